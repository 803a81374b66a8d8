// The administrator ptserver's set-up makes logs in to it through Horadesk's own login: a password
// that login could never send whole is refused at the set-up, with the reason.
#include "network_fixture.h"

#include "core/modHyDroc.h"
#include "core/modTransper_Att.h"
#include "core/ui/DravikInfo.h"
#include "platform/testing/typing.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <ostream>
#include <string>

namespace {

using networktest::NetworkFixture;

const QString ServerProgram = QStringLiteral(HORALUX_BINARY_DIR "/bin/ptserver");

struct SetUpCase {
    const char *name;
    QString password;
    const char *refusal;   // what the set-up says; null: set up, and 900 logs in with it through Horadesk
};

void PrintTo(const SetUpCase &c, std::ostream *os) { *os << c.name; }

class SetUpPasswordLogin : public NetworkFixture, public ::testing::WithParamInterface<SetUpCase> {
protected:
    // Horadesk holds password for 900 as the office gave it (the same as the server's), and nothing
    // of his row waits to be carried: what the server holds is the set-up's alone.
    void holdInHoradesk(const QString &password)
    {
        db().exec(QStringLiteral("delete from TMaster"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("관리자"),
                                             modTransper_Att::AllRightsLevel, QStringLiteral("1234"),
                                             QStringLiteral("2020-01-01"));
        db().exec(QStringLiteral("update TMaster set empcd = ?1 where empid = '900'"),
                  {modHyDroc::EncodeText(password, modHyDroc::PasswordKey)});
        db().exec(QStringLiteral("delete from TServerCarry"));
        if (count(QStringLiteral("select count(*) from TInitLoad")) == 0)
            db().exec(QStringLiteral("insert into TInitLoad(comcode, dummy1, mechine) values(1, '본사', '50')"));
    }
};

// Each password is refused by the set-up with its reason and nothing is set up, or it is set up,
// typed into Horadesk's login box and sent with a click, and that login logs in to the server the
// set-up made.
TEST_P(SetUpPasswordLogin, IsRefusedWithItsReasonOrLogsInThroughHoradesksLogin)
{
    const SetUpCase &c = GetParam();
    const portico::ProgramRun setUp = portico::runServer(ServerProgram, m_serverHome.path(),
                                                         {QStringLiteral("--setup"), QStringLiteral("900")},
                                                         c.password.toUtf8() + '\n');
    if (c.refusal) {
        EXPECT_EQ(1, setUp.exitCode) << setUp.err.toStdString();
        EXPECT_TRUE(setUp.err.contains(QString::fromUtf8(c.refusal))) << setUp.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(m_serverHome.filePath(QStringLiteral("SERVER/ptserver.json"))));
        return;
    }
    ASSERT_EQ(0, setUp.exitCode) << setUp.err.toStdString();
    ASSERT_TRUE(m_server.start(ServerProgram, m_serverHome.path())) << m_server.errorText().toStdString();
    desktest::useLocalServer(m_server.port(), m_server.fingerprint());
    holdInHoradesk(c.password);
    desktest::clearLogin();

    DravikInfo login;
    platform::testing::showActive(&login);
    platform::testing::typeKeys(child<QLineEdit>(&login, "txtUserName"), QStringLiteral("900"));
    platform::testing::typeComposed(child<QLineEdit>(&login, "txtPassword"), c.password);
    platform::testing::clickButton(child<QPushButton>(&login, "cmdAdmin"));
    ASSERT_EQ(modMain::UserId, QStringLiteral("900")) << prompts().lastText().toStdString();

    connect();
    EXPECT_EQ(1, server().loginState());
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, SetUpPasswordLogin,
    ::testing::Values(
        SetUpCase{"LongestTheBoxHolds", QStringLiteral("Abcdefgh1234567"), nullptr},
        SetUpCase{"HangulTheBoxHolds", QStringLiteral("암호는열다섯글자까지들어갑니다"), nullptr},
        SetUpCase{"BlankInside", QStringLiteral("Secr3t Pw"), nullptr},
        SetUpCase{"OneLonger", QStringLiteral("Abcdefgh12345678"), "longer than 15 characters"},
        SetUpCase{"BlankAtTheEnd", QStringLiteral("Secr3tPw "), "begins or ends with a blank"},
        SetUpCase{"BlankFirst", QStringLiteral(" Secr3tPw"), "begins or ends with a blank"},
        SetUpCase{"FullWidthSpaceAtTheEnd", QStringLiteral("Secr3tPw\u3000"), "begins or ends with a blank"},
        SetUpCase{"NoBreakSpaceFirst", QStringLiteral("\u00A0Secr3tPw"), "begins or ends with a blank"},
        SetUpCase{"OnlyBlanks", QStringLiteral("   "), "begins or ends with a blank"},
        SetUpCase{"LineSeparatorInside", QStringLiteral("Secr3t\u2028Pw"), "line or paragraph separator"},
        // Beyond the basic plane: the file keeps U+20001 at every place, U+1D400 not at the sixth.
        SetUpCase{"BeyondTheBasicPlaneTheFileKeeps", QStringLiteral("𠀁𠀁𠀁𠀁𠀁𠀁𠀁a"), nullptr},
        SetUpCase{"BeyondTheBasicPlaneTheFileCannotKeep", QStringLiteral("𝐀𝐀𝐀𝐀𝐀𝐀𝐀"),
                  "Horadesk's data file cannot keep it"}),
    [](const ::testing::TestParamInfo<SetUpCase> &info) { return std::string(info.param.name); });

} // namespace
