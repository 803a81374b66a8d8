// Start-up of the registration program: the hand-over from Horadesk, the login path, the model
// dispatch, and the ways the start ends.
#include "enrol/frame/enrolStart.h"
#include "enrol/frame/tests/enrol_fixture.h"

#include <QLockFile>

namespace {

using enrolStart::Family;

class EnrolStartTest : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        EnrolFixture::SetUp();
        desktest::clearLogin();
        modMain::CompCode.clear();
        modMain::DbPath.clear();
        modMain::CloseDatabase();
        hooks.inform = [this](const QString &text) { informed << text; };
        hooks.showError = [this](const platform::db::DbError &e) { informed << e.message(); };
        hooks.serverDialog = [this] { ++serverDialogs; };
        hooks.login = [this] {
            ++logins;
            if (loginSucceeds)
                modMain::UserId = QStringLiteral("900");
            else
                modMain::Proceed = false;
        };
        hooks.openWindow = [this](Family f) {
            opened.push_back(f);
            return f != Family::None;
        };
    }

    platform::settings::UserStore handOverStore {QStringLiteral("Horalux")};
    enrolStart::Hooks hooks;
    QStringList informed;
    int serverDialogs = 0;
    int logins = 0;
    bool loginSucceeds = true;
    std::vector<Family> opened;
};

TEST_F(EnrolStartTest, HandOverSkipsTheLoginAndIsConsumedOnce)
{
    setModel(QStringLiteral("3001"));
    handOverStore.setValue(QStringLiteral("Horalux"), QStringLiteral("00007"));
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
    handOverStore.setValue(QStringLiteral("LogPW"), QStringLiteral("1234"));
    handOverStore.setValue(QStringLiteral("LogName"), QStringLiteral("김관리"));
    const qint64 logRows = count(QStringLiteral("select count(*) from TLog"));

    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(modMain::CompCode, QStringLiteral("00007"));
    EXPECT_EQ(modMain::UserId, QStringLiteral("900"));
    EXPECT_EQ(modMain::UserPwd, QStringLiteral("1234"));
    EXPECT_EQ(modMain::UserName, QStringLiteral("김관리"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from TLog")), logRows) << "no login row for a hand-over";
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QString());
    EXPECT_EQ(handOverStore.value(QStringLiteral("LogID")), QStringLiteral("900")) << "the login values stay";
    EXPECT_EQ(opened, std::vector<Family> {Family::Model30});

    // The next start has no hand-over: it asks for a login.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    desktest::clearLogin();
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(logins, 1);
}

TEST_F(EnrolStartTest, HandOverWithoutNameLeavesTheNameEmpty)
{
    setModel(QStringLiteral("10"));
    handOverStore.setValue(QStringLiteral("Horalux"), QStringLiteral("00001"));
    handOverStore.setValue(QStringLiteral("LogID"), QStringLiteral("900"));
    handOverStore.remove(QStringLiteral("LogName"));
    modMain::UserName = QStringLiteral("stale");
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Running);
    EXPECT_EQ(modMain::UserName, QString());
}

TEST_F(EnrolStartTest, EndingPaths)
{
    // No model code: the message, and a waiting hand-over stays for the next start.
    db().exec(QStringLiteral("delete from TInitLoad"));
    handOverStore.setValue(QStringLiteral("Horalux"), QStringLiteral("00001"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList {enrolStart::NoModelText});
    EXPECT_EQ(handOverStore.value(QStringLiteral("Horalux")), QStringLiteral("00001"));
    handOverStore.remove(QStringLiteral("Horalux"));

    // A cancelled login ends without a message and opens nothing.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    informed.clear();
    setModel(QStringLiteral("30"));
    loginSucceeds = false;
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_TRUE(opened.empty());

    // A family without a window: the start runs to its end and the program ends.
    startup::releaseInstanceLock();
    modMain::CloseDatabase();
    loginSucceeds = true;
    setModel(QStringLiteral("40"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(opened, std::vector<Family> {Family::None});
}

TEST_F(EnrolStartTest, SecondInstanceIsRefused)
{
    setModel(QStringLiteral("30"));
    QLockFile other(platform::settings::programPath(QStringLiteral("Horaenrol.lock")));
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(informed, QStringList {startup::SecondInstanceText});
}

TEST_F(EnrolStartTest, UnreachableDatabaseOffersTheServerDialogOnceAndWritesNoSettings)
{
    platform::settings::writeIni(QStringLiteral("SERVER"), QStringLiteral("S_Name"), QStringLiteral("nohost.invalid"));
    EXPECT_EQ(enrolStart::run(hooks), enrolStart::Result::Ended);
    EXPECT_EQ(serverDialogs, 1);
    EXPECT_EQ(informed, QStringList {enrolStart::NoServerText});
    EXPECT_EQ(platform::settings::readIni(QStringLiteral("SERVER"), QStringLiteral("S_Port")), QString());
    EXPECT_EQ(modMain::ServerPort, QStringLiteral("7331"));
}

TEST(EnrolDispatch, FamilyOfModelCode)
{
    const std::pair<const char *, Family> cases[] = {
        {"10", Family::Scanner}, {"1001", Family::Scanner}, {"30", Family::Model30}, {"3099", Family::Model30},
        {"71", Family::Model30}, {"50", Family::Model50},  {"11", Family::None},     {"40", Family::None},
        {"72", Family::None},    {"20", Family::None}};
    for (const auto &[code, family] : cases)
        EXPECT_EQ(enrolStart::FamilyOf(QString::fromLatin1(code)), family) << code;
    EXPECT_THROW(enrolStart::FamilyOf(QStringLiteral("AB")), std::invalid_argument);
}

} // namespace
