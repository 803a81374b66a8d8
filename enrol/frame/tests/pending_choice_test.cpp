// Horaenrol's login while the first-run decision waits, as Horadesk's: the default PIN opens no
// choice of a password beside a row holding its own, and the choice gives the same reason.
#include "core/modError.h"
#include "core/tests/pending_choice.h"
#include "core/ui/DravikInfo.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/tests/enrol_fixture.h"
#include "enrol/frame/ui/enrolWindows.h"

namespace {

class EnrolPendingChoice : public enroltest::EnrolFixture {
protected:
    void SetUp() override
    {
        EnrolFixture::SetUp();
        db().exec(QStringLiteral("update TMaster set isview = 0 where empid = '900'"));   // nobody else logs in
        pendingchoice::addRows(db());
        reopenAsVersion(6);   // on this PC, whose settings name no first-run administrator
        desktest::clearLogin();
    }
};

TEST_F(EnrolPendingChoice, TheDefaultPinWaitsAndTheChosenPasswordOpensTheChoice)
{
    DravikInfo window(nullptr, enrolWindows::EnrolLoginProfile());
    platform::testing::showActive(&window);
    pendingchoice::expectPendingChoice(&window, "cmdAdmin", db(), [&] { return prompts().lastText(); });
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

// On the first-run PC whose start met the file held by another PC (its settings name 1000, the
// decision still waits), Horaenrol's choice says what Horadesk's says: starting again keeps his
// password. The default PIN typed with blanks around it is the default PIN there too.
TEST_F(EnrolPendingChoice, TheChoiceOnTheFirstRunPcHeldAtItsStartSaysWhatHoradeskSays)
{
    db().exec(QStringLiteral("delete from TMaster where empid = '7778'"));
    modError::SaveVersionInfo(QStringLiteral("LOGID"), modMain::ProductName, QStringLiteral("1000"));
    DravikInfo window(nullptr, enrolWindows::EnrolLoginProfile());
    platform::testing::showActive(&window);
    const QString note = pendingchoice::choiceNote(&window, QStringLiteral("1000"), QStringLiteral("1234"));
    EXPECT_TRUE(note.startsWith(modLogin::FirstRunBusyText)) << note.toStdString();
    EXPECT_TRUE(modMain::UserId.isEmpty());

    db().exec(QStringLiteral("update TMaster set isview = 1, empcd = ?1 where empid = '900'"),
              {modHyDroc::EncodeText(modHyDroc::DefaultPin, modHyDroc::PasswordKey)});
    for (const char *typed : {"7395", " 7395 ", "7395 "})
        EXPECT_EQ(modEnrolLogin::Check(QStringLiteral("900"), QLatin1String(typed)).outcome,
                  modLogin::Outcome::MustChoosePassword)
            << "[" << typed << "]";
}

} // namespace
