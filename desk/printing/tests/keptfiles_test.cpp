// Files the user keeps, printed PDFs and workbooks: a write that fails half-way (a full disk)
// or cannot start leaves the earlier file of that name as it was, leaves nothing of itself
// behind, and says which file could not be saved.
#include "desk/printing/excelexport.h"
#include "platform/print/printer.h"
#include "platform/testing/testing.h"
#include "platform/xlsx/readback.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

struct KeptFileCase {
    const char *what;
    const char *fileName;
    // Writes a report of the given number of lines to path; false with *error set on failure.
    std::function<bool(const QString &path, int lines, QString *error)> write;
};

bool writeKeptPdf(const QString &path, int lines, QString *error)
{
    std::vector<platform::print::Page> pages(1);
    for (int i = 0; i < lines; ++i)
        pages.front().text(10, 10 + 5 * i, QStringLiteral("근무기록 %1").arg(i));
    return platform::print::printPagesToPdf(path, pages, error);
}

bool writeKeptWorkbook(const QString &path, int lines, QString *error)
{
    platform::xlsx::Sheet sheet;
    for (int i = 1; i <= lines; ++i)
        sheet.write(i, 1, QStringLiteral("근무기록 %1").arg(i));
    return desk::printing::writeReport(sheet, path, error);
}

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KeptFiles : public ::testing::TestWithParam<KeptFileCase> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(KeptFiles, AFailedWriteKeepsTheEarlierFileAndNamesIt)
{
    const platform::testing::UmaskScope usual(022);
    const KeptFileCase &c = GetParam();
    const QString path = m_dir.filePath(QString::fromLatin1(c.fileName));
    QString error;
    ASSERT_TRUE(c.write(path, 3, &error)) << error.toStdString();
    const QByteArray earlier = contentsOf(path);
    ASSERT_FALSE(earlier.isEmpty());
    EXPECT_EQ(platform::testing::fileMode(path), 0600u) << c.what << ": a report holds personal data";

    {
        // The disk fills up a few kilobytes into the new file.
        platform::testing::FileSizeLimit full(4096);
        EXPECT_FALSE(c.write(path, 40, &error)) << c.what;
    }
    EXPECT_EQ(error, QStringLiteral("파일을 저장할 수 없습니다: ") + path) << c.what;
    EXPECT_EQ(contentsOf(path), earlier) << c.what;
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(c.fileName)})
        << c.what << ": nothing of the failed write stays";

    // A folder that is a plain file cannot take the file at all.
    const QString blocked = m_dir.filePath(QStringLiteral("plain"));
    QFile plain(blocked);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString inside = blocked + QLatin1Char('/') + QString::fromLatin1(c.fileName);
    EXPECT_FALSE(c.write(inside, 3, &error)) << c.what;
    EXPECT_EQ(error, QStringLiteral("파일을 저장할 수 없습니다: ") + inside) << c.what;

    // With room, the new file takes the old one's place whole, and the user's alone even where
    // the old one was open to everybody.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ReadOther);
    ASSERT_TRUE(c.write(path, 40, &error)) << error.toStdString();
    EXPECT_NE(contentsOf(path), earlier) << c.what;
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("plain"), QString::fromLatin1(c.fileName)}))
        << c.what;
    EXPECT_EQ(platform::testing::fileMode(path), 0600u) << c.what;
}

// In a group's folder another member takes every temporary name and plants a journal beside
// every name as it appears: the report is still written whole to its own name, and none of his
// files receives it. A write killed half-way leaves nothing once the next one is done.
TEST_P(KeptFiles, AFolderOthersWriteInGetsOnlyTheFinishedFileAndNoLeftovers)
{
    const KeptFileCase &c = GetParam();
    const QString folder = m_dir.path();
    const QString path = m_dir.filePath(QString::fromLatin1(c.fileName));
    ASSERT_TRUE(platform::testing::killedWhileWriting(4096, [&] { c.write(path, 400, nullptr); }));
    ASSERT_FALSE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), 0, platform::testing::OtherUserId), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
    QString error;
    {
        platform::testing::Intruder him(folder, "his journal", "his own");
        if (!him.started())
            GTEST_SKIP() << "needs root to act as another user";
        for (int round = 0; round < 3; ++round)
            ASSERT_TRUE(c.write(path, 40, &error)) << error.toStdString();
    }
    const QByteArray written = contentsOf(path);
    EXPECT_TRUE(written.startsWith(c.fileName == std::string("report.pdf") ? "%PDF" : "PK")) << c.what;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.fileName() != QString::fromLatin1(c.fileName)) {
            EXPECT_EQ(info.ownerId(), platform::testing::OtherUserId) << info.fileName().toStdString();
            EXPECT_NE(contentsOf(info.filePath()), written) << info.fileName().toStdString();
        }
    }
}

// A workbook goes into Files/ of the program folder, made for the user alone when missing.
TEST(KeptWorkbook, ItsFolderIsTheUsersAlone)
{
    const platform::testing::UmaskScope usual(022);
    const platform::testing::TempHome home;
    const QString path = desk::printing::reportPath(QStringLiteral("근무집계"), QDateTime::currentDateTime());
    QString error;
    ASSERT_TRUE(writeKeptWorkbook(path, 2, &error)) << error.toStdString();
    EXPECT_EQ(platform::testing::fileMode(QFileInfo(path).absolutePath()), 0700u);
    EXPECT_EQ(platform::testing::fileMode(path), 0600u);
}

INSTANTIATE_TEST_SUITE_P(PdfAndWorkbook, KeptFiles,
                         ::testing::Values(KeptFileCase{"Pdf", "report.pdf", writeKeptPdf},
                                           KeptFileCase{"Workbook", "report.xlsx", writeKeptWorkbook}),
                         [](const auto &info) { return std::string(info.param.what); });

} // namespace
