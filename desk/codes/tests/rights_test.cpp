// Who may give all rights, and how a demotion made in Horadesk holds on the Portico server.
#include "porticowindows/tests/network_fixture.h"

#include "desk/codes/modAdminData.h"
#include "core/modTransper_Att.h"
#include "terminals/modTransper_Ext.h"
#include "porticowindows/modServerUser.h"

#include <QDate>

#include <stdexcept>

namespace {

using modDevice_50_2::UserForm;
using networktest::NetworkFixture;
using networktest::Nodes;

const QString AllRights = modTransper_Att::AllRightsLevel;

QString todayText() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

UserForm administratorForm(const QString &empId)
{
    UserForm f;
    f.empId = empId;
    f.name = QStringLiteral("새관리자");
    f.expiry = QStringLiteral("9999-12-31");
    f.level = 1;
    f.staff = QStringLiteral("E01001");
    f.staffName = QStringLiteral("총무부");
    f.password = f.confirm = QStringLiteral("4321");
    return f;
}

// A 근태관리자 with a password of his own, as a model-50 save asks of a level with a server login.
modAdminData::Admin lowerAdministrator(const QString &empId)
{
    return {empId, QStringLiteral("5555"), QStringLiteral("근태"), {}, {}, QStringLiteral("2020-01-01"),
            modAdminData::NoEnd, QStringLiteral("E05003")};
}

// Every road that gives or changes administrator rights asks the acting administrator's level as
// it stands now: he opened his window with all rights, and another PC has since set his level.
// Only an all-rights administrator gets through the first-run wizard, a model-50 save, an import
// or 관리자 관리.
TEST_F(NetworkFixture, EveryRoadToRightsAsksTheActingLevelAsItStandsNow)
{
    for (const char *code : {"E05001", "E05002", "E05003", "E05004", "E05005"}) {
        const QString level = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from Temp"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("전체"), AllRights,
                                             QStringLiteral("1234"), QStringLiteral("2020-01-01"));
        modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("800"), QStringLiteral("행위자"), AllRights,
                                             QStringLiteral("1234"), QStringLiteral("2020-01-01"));
        ASSERT_FALSE(modAdminData::Save(db(), lowerAdministrator(QStringLiteral("2104")), modMain::CompCode,
                                        QStringLiteral("900"), todayText())
                         .refusal);
        modMain::UserId = QStringLiteral("800");
        platform::db::Connection otherPc;
        otherPc.open(dbPath());
        otherPc.exec(QStringLiteral("update TMaster set admin=?1 where empid='800'"), {level});
        const bool allowed = level == AllRights;

        const UserForm wizard = administratorForm(QStringLiteral("2100"));
        EXPECT_EQ(!modDevice_50_2::FirstAdministratorRefusal(modDevice_50_2::ServerUser(wizard, QString(), 0),
                                                             modMain::UserId),
                  allowed)
            << "first-run wizard";

        const UserForm saved = administratorForm(QStringLiteral("2101"));
        bool written = true;
        try {
            modDevice_50_2::SaveUser(saved, modDevice_50_2::ServerUser(saved, QString(), 0), 0, false, modMain::UserId);
        } catch (const std::runtime_error &) {
            written = false;
        }
        EXPECT_EQ(written, allowed) << "model-50 save";

        modTransper_Att::ImportedPerson imported;
        imported.empid = QStringLiteral("2102");
        imported.password = QStringLiteral("2468");
        imported.level = 1;
        modTransper_Att::SaveImportedEmployee(imported);
        EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid='2102'")), allowed ? 1 : 0) << "import";

        const auto managed = modAdminData::Save(db(), lowerAdministrator(QStringLiteral("2103")), modMain::CompCode,
                                                modMain::UserId, todayText());
        EXPECT_EQ(!managed.refusal, allowed) << "관리자 관리 save";
        EXPECT_EQ(!modAdminData::Delete(db(), QStringLiteral("2104"), modMain::UserId, todayText()), allowed)
            << "관리자 관리 delete";
        EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid in ('2101','2103','2104')")),
                  allowed ? 2 : 1);
    }
}

// A first-run wizard offered to anybody rewrites nobody's password: a lower level is told to ask
// an all-rights administrator and the wizard does not open; an all-rights one may not take
// another's existing number.
TEST_F(NetworkFixture, TheFirstRunWizardIsAnAllRightsAdministratorsAndTakesNoOnesNumber)
{
    startServer(QStringLiteral("[]"), false);
    int opened = 0;
    modDevice_50_1::SetFirstRunWizard([&] { return ++opened, false; });
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("1000"), QStringLiteral("전체"), AllRights,
                                         QStringLiteral("1111"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("식수"),
                                         QStringLiteral("E05005"), QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(prompts().lastText(), modDevice_50_1::AskAllRightsText);

    modMain::UserId = QStringLiteral("1000");
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    EXPECT_EQ(opened, 1);
    const auto taking = [](const char *empId) {
        return modDevice_50_2::FirstAdministratorRefusal(
            modDevice_50_2::ServerUser(administratorForm(QString::fromLatin1(empId)), QString(), 0), modMain::UserId);
    };
    EXPECT_EQ(taking("900"), modDevice_50_2::ExistingAccountText(QStringLiteral("900")));
    EXPECT_FALSE(taking("1000")) << "his own number";
    EXPECT_FALSE(taking("4242")) << "a new one";
}

// A demotion made in 관리자 관리 holds on the server: the programs refuse the demoted
// administrator's own connection for work beyond his level at once, and the next connection of
// an all-rights administrator lowers him there, so his own login to the server gives him the
// logs his meals level downloads and nothing more.
TEST_F(NetworkFixture, ADemotionInHoradeskReachesTheServer)
{
    startServer(Nodes);
    db().exec(QStringLiteral("delete from TMaster"));
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("900"), QStringLiteral("전체"), AllRights,
                                         QStringLiteral("1234"), QStringLiteral("2020-01-01"));
    modTransper_Att::InsertAdministrator(modMain::CompCode, QStringLiteral("9001"), QStringLiteral("둘째"), AllRights,
                                         QStringLiteral("4321"), QStringLiteral("2020-01-01"));
    connect();
    addServerAdministrator(QStringLiteral("9001"), QStringLiteral("둘째"), QStringLiteral("4321"));
    modDevice_50_1::ReleaseServerObjects();

    modAdminData::Admin demoted = *modAdminData::Load(db(), QStringLiteral("9001"));
    demoted.level = QStringLiteral("E05005");
    ASSERT_FALSE(modAdminData::Save(db(), demoted, modMain::CompCode, QStringLiteral("900"), todayText()).refusal);

    modMain::UserId = QStringLiteral("9001");
    modMain::UserPwd = QStringLiteral("4321");
    EXPECT_FALSE(modDevice_50_1::ConnectServer());
    EXPECT_EQ(prompts().lastText(), modDevice_50_1::ServerRightsText);

    modMain::UserId = QStringLiteral("900");
    modMain::UserPwd = QStringLiteral("1234");
    connect();
    EXPECT_EQ(2, server().loadUser(QStringLiteral("9001")).level);
    EXPECT_EQ(1, server().loadUser(QStringLiteral("900")).level);
    modDevice_50_1::ReleaseServerObjects();

    portico::TcpClient raw(3000);
    raw.setServerKey(m_server.fingerprint());
    raw.connectTo(QStringLiteral("127.0.0.1"), m_server.port());
    raw.login(QStringLiteral("9001"), QStringLiteral("4321"), 2);
    ASSERT_EQ(1, raw.loginState());
    raw.users();
    EXPECT_EQ(portico::ErrNotPermitted, raw.lastError());
}

} // namespace
