#include "platform/settings/settings.h"
#include "platform/testing/testing.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::settings;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty)
{
    platform::testing::TempHome home;
    IniFile ini;
    EXPECT_EQ(ini.path(), home.file(QStringLiteral("Horalux.INI")));
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Name")), QString());
    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1")));
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("Other"), QStringLiteral("S_Name")), QString());
}

TEST(IniFile, CaseInsensitiveNamesAndWriteKeepsOtherLines)
{
    platform::testing::TempHome home;
    const QString path = home.file(QStringLiteral("Horalux.INI"));
    writeAll(path, "; comment\r\n[Server]\r\nS_Name=pc1\r\ns_port=7331\r\n\r\n[Alias]\r\nAlias0=사원\r\n");
    IniFile ini;
    EXPECT_EQ(ini.read(QStringLiteral("SERVER"), QStringLiteral("S_NAME")), QStringLiteral("pc1"));
    EXPECT_EQ(ini.read(QStringLiteral("alias"), QStringLiteral("alias0")), QStringLiteral("사원"));

    ASSERT_TRUE(ini.write(QStringLiteral("SERVER"), QStringLiteral("S_Port"), QStringLiteral("8000")));
    ASSERT_TRUE(ini.write(QStringLiteral("server"), QStringLiteral("S_Time"), QStringLiteral("5")));
    ASSERT_TRUE(ini.write(QStringLiteral("BACKUP"), QStringLiteral("B_PATH"), QStringLiteral("/백업")));
    EXPECT_EQ(QString::fromUtf8(readAll(path)),
              QStringLiteral("; comment\r\n[Server]\r\nS_Name=pc1\r\ns_port=8000\r\nS_Time=5\r\n\r\n"
                             "[Alias]\r\nAlias0=사원\r\n\r\n[BACKUP]\r\nB_PATH=/백업\r\n"));
}

TEST(IniFile, LongValuesArriveCutTo1023Bytes)
{
    platform::testing::TempHome home;
    IniFile ini;
    ini.write(QStringLiteral("S"), QStringLiteral("ascii"), QString(1500, QLatin1Char('a')));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("ascii")).size(), kMaxIniValueLength);
    // Korean syllables take three bytes: the cut never splits one.
    ini.write(QStringLiteral("S"), QStringLiteral("korean"), QString(400, QChar(0xAC00)));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("korean")), QString(341, QChar(0xAC00)));
}

TEST(UserStore, ValuesLiveUnderTheApplicationName)
{
    platform::testing::TempHome home;
    UserStore product(QStringLiteral("Horalux"));
    UserStore desk(QStringLiteral("Horadesk"));
    product.setValue(QStringLiteral("LogID"), QStringLiteral("1001"));
    desk.setValue(QStringLiteral("MainLeft"), QStringLiteral("300"));
    EXPECT_EQ(product.value(QStringLiteral("LogID")), QStringLiteral("1001"));
    EXPECT_EQ(desk.value(QStringLiteral("LogID"), QStringLiteral("none")), QStringLiteral("none"));
    product.clearSection();
    EXPECT_EQ(product.value(QStringLiteral("LogID")), QString());
    EXPECT_EQ(desk.value(QStringLiteral("MainLeft")), QStringLiteral("300"));
}

} // namespace
