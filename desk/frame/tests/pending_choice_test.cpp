// While the first-run decision waits: the default PIN opens no choice of a password beside a row
// holding a password of its own, a choice made meanwhile is told after the decision, and the
// login says why a row's own password opens only the choice on this PC.
#include "core/modError.h"
#include "core/tests/core_fixture.h"
#include "core/tests/pending_choice.h"
#include "core/ui/DravikInfo.h"
#include "desk/frame/ui/frmLoginOther.h"
#include "platform/db/schema.h"

#include <memory>
#include <tuple>

namespace {

using modLogin::Outcome;
using modTransper_Att::PasswordOpens;

QString scrambled(const QString &password) { return modHyDroc::EncodeText(password, modHyDroc::PasswordKey); }

// The rule itself: the default PIN, with blanks around it or not, is the default PIN; while the
// decision waits and nobody else can give passwords, it opens the choice only where every row the
// decision waits for holds it.
TEST(PendingChoiceRule, TheDefaultPinOpensNoChoiceBesideARowHoldingItsOwnPassword)
{
    using W = platform::db::FirstRunWait;
    const QString all = modTransper_Att::AllRightsLevel;
    const struct {
        W wait;
        bool anotherOwn;
        QString level;
        const char *stored, *typed;
        PasswordOpens opens;
    } cases[] = {
        {W::Alone, true, all, "7395", "7395", PasswordOpens::FirstRunUndecided},
        {W::Alone, true, all, "7395", " 7395 ", PasswordOpens::FirstRunUndecided},
        {W::Alone, false, all, "7395", "7395", PasswordOpens::OnlyChoice},
        {W::Alone, true, all, "1234", " 1234", PasswordOpens::OnlyChoice},
        {W::Alone, true, all, "7395", "1234", PasswordOpens::Nothing},
        {W::Waits, false, all, "7395", "7395", PasswordOpens::FirstRunUndecided},
        {W::None, false, all, "7395", " 7395 ", PasswordOpens::OnlyChoice},
        {W::None, false, all, "7395", "7395\t", PasswordOpens::OnlyChoice},
        {W::None, false, all, "7395", "7395", PasswordOpens::OnlyChoice},
        {W::None, false, QStringLiteral("E05002"), "7395", " 7395 ", PasswordOpens::Login},
        {W::None, false, all, "1234", " 1234 ", PasswordOpens::Login},
    };
    for (const auto &c : cases) {
        modTransper_Att::StoredLogin row{scrambled(QLatin1String(c.stored)), QString(), c.level, c.wait, c.anotherOwn};
        EXPECT_EQ(int(modTransper_Att::WhatPasswordOpens(row, QLatin1String(c.typed))), int(c.opens))
            << int(c.wait) << c.anotherOwn << " [" << c.typed << "] " << c.level.toStdString();
    }
}

class PendingChoice : public coretest::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1,'본사','30')"));
        pendingchoice::addRows(db());
        reopenAsVersion(6);   // on this PC, whose settings name no first-run administrator
    }
    Outcome login(const char *empid, const char *password)
    {
        desktest::clearLogin();
        return modLogin::Login(QStringLiteral("00001"), QLatin1String(empid), QLatin1String(password));
    }
    QString notices(const char *empid)
    {
        return modTransper_Att::TakeAdministratorNotices(db(), QLatin1String(empid), today());
    }
};

// Horadesk's login and 다른 이름으로 로그인, each typed and clicked as a person does.
TEST_F(PendingChoice, InHoradesksLoginWindowsTheDefaultPinWaitsAndTheChosenPasswordOpensTheChoice)
{
    const struct {
        const char *what, *button;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"login", "cmdAdmin", [] { return std::make_unique<DravikInfo>(); }},
        {"다른 이름으로 로그인", "cmdOK",
         [] {
             modMain::CompCode = QStringLiteral("00001");
             return std::make_unique<frmLoginOther>();
         }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.what);
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from TAdminNotice where kind <> ?1"), {platform::db::kFirstRunUndecidedNotice});
        pendingchoice::addRows(db());
        desktest::clearLogin();
        const auto window = w.make();
        platform::testing::showActive(window.get());
        pendingchoice::expectPendingChoice(window.get(), w.button, db(), [&] { return prompts().lastText(); });
    }
}

// A choice made while the decision waits keeps the row's password and rights whatever the decision
// finds; the first all-rights login after the decision, and only that one, is told which rows made
// it, beside the rows the decision left waiting for a password.
TEST_F(PendingChoice, AChoiceMadeWhileTheDecisionWaitsIsToldAfterIt)
{
    pendingchoice::addCandidate(db(), "2002", "4321");
    EXPECT_EQ(login("2002", "4321"), Outcome::MustChoosePassword);
    EXPECT_EQ(login("7778", "7395"), Outcome::FirstRunUndecided);
    ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2002"), QStringLiteral("4321"),
                                              QStringLiteral("5678")));
    EXPECT_EQ(login("2002", "5678"), Outcome::LoggedIn);
    EXPECT_EQ(notices("2002"), QString()) << "nothing is told before the decision";

    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    EXPECT_EQ(login("1000", "1234"), Outcome::LoggedIn);
    EXPECT_EQ(login("7778", "7395"), Outcome::WrongPassword);
    EXPECT_EQ(login("2002", "5678"), Outcome::LoggedIn) << "kept through the decision";
    EXPECT_EQ(notices("1000"), modTransper_Att::AwaitingPasswordsNoticeText(1) + QStringLiteral("\n\n")
                                   + modTransper_Att::PendingChoicesNoticeText({QStringLiteral("2002")}));
    EXPECT_EQ(notices("2002"), QString()) << "told once";
}

// The note of a choice made while the decision waited is for somebody else to check: the row it
// names, and the rows it made meanwhile (7790, which 7791 made in turn), logging in first after the
// decision, are told nothing and leave it in the file (through 다른 이름으로 로그인 too); the
// first-run administrator logging in next is told it, once.
TEST_F(PendingChoice, TheNoteOfAChoiceIsKeptFromTheRowItNamesForTheNextAllRightsLogin)
{
    pendingchoice::addCandidate(db(), "2002", "4321");
    ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2002"), QStringLiteral("4321"),
                                              QStringLiteral("5678")));
    // Saved in 관리자 관리 as the build before let them: the acting administrator in regid.
    for (const auto &[empid, password, maker] : {std::tuple{"7790", "8642", "2002"}, std::tuple{"7791", "8643", "7790"}})
        db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, regid) "
                                 "values('00001', ?1, 'x', ?2, 'E05001', '2020-01-01', '9999-12-31', ?3)"),
                  {QLatin1String(empid), scrambled(QLatin1String(password)), QLatin1String(maker)});
    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    const QString note = modTransper_Att::PendingChoicesNoticeText({QStringLiteral("2002")});
    const auto noted = [&] {
        return db().scalar(QStringLiteral("select count(*) from TAdminNotice where kind = ?1"),
                           {modTransper_Att::kPendingChoiceNotice + QStringLiteral("2002")})
            .toInt();
    };
    const auto shownThroughLoginOther = [&](const char *empid, const char *password) {
        desktest::clearLogin();
        modMain::CompCode = QStringLiteral("00001");
        prompts().clear();
        frmLoginOther window;
        platform::testing::showActive(&window);
        pendingchoice::logIn(&window, "cmdOK", QLatin1String(empid), QLatin1String(password));
        EXPECT_EQ(modMain::UserId, QLatin1String(empid));
        return prompts().texts().join(QStringLiteral("\n"));
    };
    EXPECT_FALSE(notices("2002").contains(note));
    EXPECT_FALSE(shownThroughLoginOther("2002", "5678").contains(note));
    EXPECT_FALSE(shownThroughLoginOther("7790", "8642").contains(note));
    EXPECT_FALSE(notices("7791").contains(note));
    EXPECT_EQ(noted(), 1);
    EXPECT_TRUE(shownThroughLoginOther("1000", "1234").contains(note));
    EXPECT_EQ(noted(), 0);
    EXPECT_EQ(notices("1000"), QString()) << "told once";
}

// Where another candidate's stored password is the default PIN, blanks around it or not, nobody
// chose it: the all-rights row's default PIN opens the choice of a new one, through the login's
// own read of the file. Only a password somebody chose keeps it waiting.
TEST_F(PendingChoice, AnotherCandidatesDefaultPinIsNoPasswordOfHisOwn)
{
    db().exec(QStringLiteral("delete from TMaster where empid = '1000'"));
    const struct {
        const char *stored;
        Outcome opens;
    } others[] = {
        {"7395", Outcome::MustChoosePassword},
        {"7395 ", Outcome::MustChoosePassword},
        {" 7395 ", Outcome::MustChoosePassword},
        {"4321", Outcome::FirstRunUndecided},
    };
    for (const auto &other : others) {
        SCOPED_TRACE(std::string("[") + other.stored + "]");
        db().exec(QStringLiteral("delete from TMaster where empid = '7781'"));
        pendingchoice::addCandidate(db(), "7781", other.stored);
        EXPECT_EQ(login("7778", "7395"), other.opens);
    }
}

// Only an all-rights row can give passwords in the default PIN's place: beside a lower row holding
// its own password, the all-rights row with the default PIN still opens the choice, so the office
// keeps an all-rights login.
TEST_F(PendingChoice, ALowerRowsOwnPasswordLeavesTheDefaultPinItsChoice)
{
    db().exec(QStringLiteral("delete from TMaster where empid = '1000'"));
    pendingchoice::addCandidate(db(), "2003", "4321", "E05002");
    EXPECT_EQ(login("7778", "7395"), Outcome::MustChoosePassword);
    pendingchoice::addCandidate(db(), "2004", "8765");
    EXPECT_EQ(login("7778", "7395"), Outcome::FirstRunUndecided);
}

// The reason 암호 지정 gives, in Horadesk's login: on this PC, which cannot tell the first-run
// administrator, that the first-run PC keeps his password; on the first-run PC whose start met the
// file held by another PC (its settings name 1000, the decision still waits), that starting again
// does. A refusal while another can give passwords says the same on the first-run PC.
TEST_F(PendingChoice, TheChoiceSaysWhyTheRowsOwnPasswordOpensOnlyIt)
{
    db().exec(QStringLiteral("delete from TMaster where empid = '7778'"));
    for (const bool firstRunPc : {false, true}) {
        SCOPED_TRACE(firstRunPc ? "the first-run PC, held at its start" : "another PC");
        if (firstRunPc)
            modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
        DravikInfo window;
        platform::testing::showActive(&window);
        const QString note = pendingchoice::choiceNote(&window, QStringLiteral("1000"), QStringLiteral("1234"));
        EXPECT_TRUE(note.startsWith(firstRunPc ? modLogin::FirstRunBusyText : modLogin::FirstRunChoiceText))
            << note.toStdString();
        EXPECT_EQ(note.count(QStringLiteral("새 암호를 정해야 로그인할 수 있습니다")), 1) << note.toStdString();
    }
    db().exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate) "
                             "values('00001', '3000', 'x', ?1, 'E05001', '2020-01-01')"),
              {scrambled(QStringLiteral("3333"))});
    EXPECT_EQ(login("1000", "1234"), Outcome::FirstRunUndecided);
    EXPECT_EQ(modLogin::RefusalText(Outcome::FirstRunUndecided), modLogin::FirstRunBusyText);
}

} // namespace
