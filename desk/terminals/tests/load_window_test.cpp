// The start-up user load from the model-30 terminal: administrators, then the users since the
// unit's last user download, each saved by the shared import routine.
#include "desk/terminals/ui/frmLDataLoad.h"
#include "terminalsFixture.h"

#include "platform/settings/settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

class LoadWindowTest : public termtest::TerminalsFixture {};

TEST_F(LoadWindowTest, Model30AdministratorsAndUsersBecomeWaitingPeople)
{
    terminal([&](vexsim::Terminal &t) {
        auto person = [&](std::int32_t id, int level, const char *pin) {
            vexsim::Person p;
            p.record.userId = id;
            p.record.level = std::int16_t(level);
            p.record.registered = vexsim::packMoment(2026, 3, 1, 9, 0, 0);
            std::memcpy(p.record.password, pin, std::min<std::size_t>(8, std::strlen(pin)));
            return p;
        };
        t.users = {person(101, 0, "1234"), person(102, 0, "")};
        t.masters = {person(900, 1, "4321")};
    });
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(2, count(QStringLiteral("select count(*) from Temp where isview=2 and insdate='2026-03-01'")));
    EXPECT_EQ(QStringLiteral("E05001"), db().scalar(QStringLiteral("select admin from TMaster where empid='900'")).toString());
    // The new administrator logs in once he is given a password, and the end says so.
    EXPECT_EQ(QStringList{QStringLiteral("관리자 1명이 추가되었습니다. 관리자 관리에서 암호를 지정해야 로그인할 수 있습니다.")},
              prompts().texts());
}

vexsim::Person user(std::int32_t id, std::uint32_t registered)
{
    vexsim::Person p;
    p.record.userId = id;
    p.record.registered = registered;
    return p;
}

// Users whose registration moment the terminal cannot give are in no period: a read finds nobody,
// says so, and leaves the unit's date where it was; a read that stores someone moves it to today.
TEST_F(LoadWindowTest, Model30ReadOfNobodySaysSoAndKeepsTheUnitsDate)
{
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = 7;
        t.users = {user(101, 0), user(102, 0xFFFFFFFFu)};
    });
    platform::settings::UserStore store;
    store.setValue(QStringLiteral("UserInfo_7"), QStringLiteral("2026-03-01"));
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(prompts().texts(), QStringList{NoNewUsersText.arg(QStringLiteral("2026-03-01"))});
    EXPECT_EQ(store.value(QStringLiteral("UserInfo_7")), QStringLiteral("2026-03-01"));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));

    terminal([&](vexsim::Terminal &t) { t.users.push_back(user(103, vexsim::packMoment(2026, 3, 2, 9, 0, 0))); });
    prompts().clear();
    window.GetProcess();
    EXPECT_TRUE(prompts().texts().isEmpty()) << prompts().texts().join(u'|').toStdString();
    EXPECT_EQ(store.value(QStringLiteral("UserInfo_7")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(1, count(QStringLiteral("select count(*) from Temp where empid='103'")));
}

// A full disk under LogFile keeps the lists from arriving: the message names the folder's disk,
// not the terminal, and nothing is stored or moved.
TEST_F(LoadWindowTest, Model30ReadOntoAFullDiskNamesTheDisk)
{
    terminal([&](vexsim::Terminal &t) {
        t.sysInfo.words[0] = 7;
        t.users = {user(101, vexsim::packMoment(2026, 3, 2, 9, 0, 0))};
        t.masters = {user(900, vexsim::packMoment(2026, 3, 2, 9, 0, 0))};
    });
    const QString folder = homePath() + QStringLiteral("/LogFile");
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::testing::SmallDisk disk(folder, 16 << 10);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    disk.fill();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    const QStringList texts = prompts().texts();
    disk.unmount();
    EXPECT_EQ(texts, QStringList{UserDownloadDiskFullText.arg(folder)});
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from TMaster where empid='900'")));
    EXPECT_EQ(platform::settings::UserStore().value(QStringLiteral("UserInfo_7")), QString());
}

TEST_F(LoadWindowTest, Model30WithoutATerminalClosesQuietly)
{
    sim.reset();
    frmLDataLoad window;
    window.Timer1->stop();
    window.GetProcess();
    EXPECT_EQ(0, count(QStringLiteral("select count(*) from Temp")));
    EXPECT_TRUE(prompts().entries().empty());
}

} // namespace
