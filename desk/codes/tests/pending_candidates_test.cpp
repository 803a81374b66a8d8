// While the first-run decision waits, a row that took all rights through 암호 지정, or a row one
// made, removes or lowers none of the rows the decision may find to be the first run's, gives no
// other row a password and no row all rights, by any road that can; everybody else acts as always.
#include "desk/codes/modAdminData.h"
#include "core/modLogin.h"
#include "core/tests/desk_fixture.h"
#include "core/tests/pending_choice.h"
#include "platform/db/schema.h"
#include "portico/windows/modServerUser.h"
#include "terminals/modTransper_Ext.h"

#include <functional>
#include <stdexcept>

namespace {

QString scrambled(const QString &password) { return modHyDroc::EncodeText(password, modHyDroc::PasswordKey); }

void addRow(platform::db::Connection &conn, const char *empid, const char *password, const char *regid,
            const char *level = "E05001")
{
    conn.exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, regid) "
                             "values('00001', ?1, 'x', ?2, ?3, '2020-01-01', '9999-12-31', ?4)"),
              {QLatin1String(empid), scrambled(QLatin1String(password)), QLatin1String(level),
               regid ? QVariant(QLatin1String(regid)) : QVariant()});
}

class PendingCandidates : public desktest::DeskFixture<> {
protected:
    // 1000 (the first run's row, which this PC cannot tell) and 7778 wait for the decision; 2002,
    // alone with them at all rights, chose his password through 암호 지정.
    void SetUp() override
    {
        DeskFixture::SetUp();
        pendingchoice::addRows(db());
        pendingchoice::addCandidate(db(), "2002", "4321");
        reopenAsVersion(6);
        ASSERT_TRUE(modLogin::ChooseFirstPassword(db(), QStringLiteral("2002"), QStringLiteral("4321"),
                                                  QStringLiteral("5678")));
        // An all-rights row 2002 saved in 관리자 관리 meanwhile, as the build before let him.
        addRow(db(), "7790", "8642", "2002");
    }
    QString row(const QString &empid)
    {
        const auto rows = db().rows(QStringLiteral("select empcd, admin, insdate, enddate, isview from TMaster "
                                                   "where empid = ?1"),
                                    {empid});
        if (rows.empty())
            return QStringLiteral("none");
        QStringList values;
        for (const char *column : {"empcd", "admin", "insdate", "enddate", "isview"})
            values << rows.front().text(QLatin1String(column));
        return values.join(QLatin1Char('|'));
    }
    // The refusal text of each road, acted by actor on target: 관리자 관리's delete and its saves
    // that lower the row, the withdrawal every retire, delete and enrolment road takes, and the
    // server user window's saves at all rights and below.
    std::vector<std::pair<std::string, QString>> roads(const QString &target, const QString &actor)
    {
        std::vector<std::pair<std::string, QString>> told;
        const auto refusalOf = [](const std::optional<modAdminData::Refusal> &r) {
            return r ? r->message : QString();
        };
        told.emplace_back("delete", refusalOf(modAdminData::Delete(db(), target, actor, today())));
        const auto loaded = modAdminData::Load(db(), target);
        if (!loaded)
            return told;
        const struct {
            const char *what;
            std::function<void(modAdminData::Admin &)> change;
        } lowerings[] = {
            {"a lower level", [](modAdminData::Admin &a) { a.level = modAdminData::LevelCode(2); }},
            {"an earlier end", [&](modAdminData::Admin &a) { a.enddate = today(); }},
            {"a later start", [](modAdminData::Admin &a) { a.insdate = QStringLiteral("9999-01-01"); }},
            {"another password", [](modAdminData::Admin &a) { a.password = QStringLiteral("9999"); }},
        };
        for (const auto &lowering : lowerings) {
            modAdminData::Admin changed = *loaded;
            lowering.change(changed);
            told.emplace_back(lowering.what,
                              refusalOf(modAdminData::Save(db(), changed, QStringLiteral("00001"), actor, today()).refusal));
        }
        try {
            modTransper_Att::WithdrawAdministrator(target, actor);
            told.emplace_back("withdrawal", QString());
        } catch (const std::runtime_error &e) {
            told.emplace_back("withdrawal", QString::fromStdString(e.what()));
        }
        for (const int level : {1, 3}) {
            portico::User user;
            user.id = target;
            user.level = level;
            told.emplace_back("server user at level " + std::to_string(level),
                              modDevice_50_2::SaveRefusal(user, actor).value_or(QString()));
        }
        return told;
    }
};

TEST_F(PendingCandidates, NoCandidateRemovesOrLowersAnotherBeforeTheDecision)
{
    for (const char *actor : {"2002", "7790"}) {
        for (const char *target : {"1000", "7778"}) {
            SCOPED_TRACE(std::string(actor) + " on " + target);
            const QString before = row(QLatin1String(target));
            for (const auto &[road, text] : roads(QLatin1String(target), QLatin1String(actor)))
                EXPECT_EQ(text, modTransper_Att::PendingCandidateText(QLatin1String(target))) << road;
            EXPECT_EQ(row(QLatin1String(target)), before);
        }
    }
    // His own row and a change that lowers nothing stay his to make.
    auto own = modAdminData::Load(db(), QStringLiteral("2002"));
    ASSERT_TRUE(own);
    own->name = QStringLiteral("새이름");
    EXPECT_FALSE(modAdminData::Save(db(), *own, QStringLiteral("00001"), QStringLiteral("2002"), today()).refusal);
    auto first = modAdminData::Load(db(), QStringLiteral("1000"));
    ASSERT_TRUE(first);
    first->name = QStringLiteral("처음");
    EXPECT_FALSE(modAdminData::Save(db(), *first, QStringLiteral("00001"), QStringLiteral("2002"), today()).refusal);
}

// Once the first-run PC decided, the rows are administrators as any others.
TEST_F(PendingCandidates, AfterTheDecisionTheRuleNoLongerHolds)
{
    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    EXPECT_FALSE(modTransper_Att::IsPendingCandidate(db(), QStringLiteral("2002")));
    EXPECT_FALSE(modAdminData::Delete(db(), QStringLiteral("7778"), QStringLiteral("2002"), today()));
    EXPECT_EQ(row(QStringLiteral("7778")), QStringLiteral("none"));
}

// The rule, held to exactly who may not act on whom, on a file planted as the decision waits
// (plant): each acting login does each act to each target through 관리자 관리 (a lower level, its
// delete, another password, a raise to all rights) or the withdrawal every retire takes; the row
// changes exactly when nothing refuses.
class PendingRule : public desktest::DeskFixture<> {
protected:
    // 1000, the first run's row, which this PC cannot tell from an import's; 2002, who chose his
    // password through 암호 지정; 7790, an all-rights row 2002 saved in 관리자 관리 meanwhile; 3000 and
    // 3001, all-rights rows 1000 saved before the update.
    void plant()
    {
        platform::db::Transaction tx(db());
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from TAdminNotice"));
        addRow(db(), "1000", "1234", "1000");
        addRow(db(), "2002", "5678", nullptr);
        addRow(db(), "7790", "8642", "2002");
        addRow(db(), "3000", "3333", "1000");
        addRow(db(), "3001", "3131", "1000");
        db().exec(QStringLiteral("insert into TAdminNotice (kind, count) values (?1, 0), (?2, 1)"),
                  {platform::db::kFirstRunUndecidedNotice, modTransper_Att::kPendingChoiceNotice + QStringLiteral("2002")});
        tx.commit();
    }
    // The first-run PC opens the file: 1000 is the first run's.
    void decide()
    {
        platform::db::Connection firstRunPc;
        platform::db::openDatabase(firstRunPc, dbPath(), 5, platform::db::Connection::Place::Local,
                                   {QStringLiteral("1000")});
    }
    QString row(const QString &empid)
    {
        const auto rows = db().rows(QStringLiteral("select empcd || '|' || admin || '|' || isview from TMaster "
                                                   "where empid = ?1"),
                                    {empid});
        return rows.empty() ? QStringLiteral("none") : rows.front().value(0).toString();
    }
    static QString refusalOf(const std::optional<modAdminData::Refusal> &r) { return r ? r->message : QString(); }
    QString save(const modAdminData::Admin &admin, const QString &actor)
    {
        return refusalOf(modAdminData::Save(db(), admin, QStringLiteral("00001"), actor, today()).refusal);
    }
};

enum class Act { Lower, Delete, Retire, SetPassword, Raise };

TEST_F(PendingRule, OnlyACandidateOrARowOneMadeIsHeldAndOnlyFromWhatTheRuleNames)
{
    const struct {
        const char *who, *empid;
        bool decided;
    } actors[] = {
        {"a candidate", "2002", false},
        {"a row a candidate made", "7790", false},
        {"an all-rights row no candidate made", "3000", false},
        {"a candidate after the decision", "2002", true},
    };
    const struct {
        const char *what, *empid;   // nullptr: the acting row
    } targets[] = {{"another candidate", "1000"}, {"an administrator who is no candidate", "3001"}, {"himself", nullptr}};
    const Act acts[] = {Act::Lower, Act::Delete, Act::Retire, Act::SetPassword, Act::Raise};
    const char *actNames[] = {"lower", "delete", "retire", "set password", "raise to all rights"};
    // By acting login and target, one letter an act in the order of acts: . done, C
    // PendingCandidateText, P PendingPasswordText, G PendingGrantText, - not asked (a login raising
    // himself holds all rights already).
    const char *expected[4][3] = {
        {"CCCCG", "...PG", "....-"},
        {"CCCCG", "...PG", "....-"},
        {".....", ".....", "....-"},
        {".....", ".....", "....-"},
    };
    for (int a = 0; a < 4; ++a)
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 5; ++i) {
                const char outcome = expected[a][t][i];
                if (outcome == '-')
                    continue;
                const QString actor = QLatin1String(actors[a].empid);
                const QString target = targets[t].empid ? QLatin1String(targets[t].empid) : actor;
                SCOPED_TRACE(std::string(actors[a].who) + " does '" + actNames[i] + "' to " + targets[t].what);
                plant();
                if (acts[i] == Act::Raise)
                    db().exec(QStringLiteral("update TMaster set admin = 'E05002' where empid = ?1"), {target});
                if (actors[a].decided)
                    decide();
                const QString before = row(target);
                QString told;
                if (acts[i] == Act::Delete) {
                    told = refusalOf(modAdminData::Delete(db(), target, actor, today()));
                } else if (acts[i] == Act::Retire) {
                    try {
                        modTransper_Att::WithdrawAdministrator(target, actor);
                    } catch (const std::runtime_error &e) {
                        told = QString::fromStdString(e.what());
                    }
                } else {
                    auto admin = modAdminData::Load(db(), target);
                    ASSERT_TRUE(admin);
                    if (acts[i] == Act::Lower)
                        admin->level = modAdminData::LevelCode(2);
                    else if (acts[i] == Act::SetPassword)
                        admin->password = QStringLiteral("8888");
                    else
                        admin->level = modTransper_Att::AllRightsLevel;
                    told = save(*admin, actor);
                }
                const QString refusal = outcome == 'C'   ? modTransper_Att::PendingCandidateText(target)
                                        : outcome == 'P' ? modTransper_Att::PendingPasswordText(target)
                                        : outcome == 'G' ? modTransper_Att::PendingGrantText
                                                         : QString();
                EXPECT_EQ(told, refusal);
                EXPECT_EQ(row(target) != before, refusal.isEmpty()) << row(target).toStdString();
            }
}

// A form of the server user window or the first-run wizard for a level-1 user.
modDevice_50_2::UserForm levelOneForm(const char *empid, const char *password)
{
    modDevice_50_2::UserForm f;
    f.empId = QLatin1String(empid);
    f.name = QStringLiteral("새관리자");
    f.expiry = QStringLiteral("9999-12-31");
    f.level = 1;
    f.staff = QStringLiteral("E01001");
    f.staffName = QStringLiteral("총무부");
    f.password = f.confirm = QLatin1String(password);
    return f;
}

// Neither a candidate nor a row one made gives all rights by any road while the decision waits:
// not to a new row (관리자 관리, the server user window, the first-run wizard), not by a raise of a
// lower row, not through a password of his choice on another all-rights row. An import adds an
// administrator who logs in nobody, and no candidate gives him a password. A new row below all
// rights stays theirs to make, and an all-rights row no candidate made does it all.
TEST_F(PendingRule, NoCandidateNorARowOneMadeGivesAllRightsByAnyRoad)
{
    for (const char *acting : {"2002", "7790", "3000"}) {
        SCOPED_TRACE(acting);
        const QString actor = QLatin1String(acting);
        const bool held = actor != QLatin1String("3000");
        plant();
        addRow(db(), "2105", "2105", "1000", "E05002");
        const auto exists = [&](const char *empid) {
            return count(QStringLiteral("select count(*) from TMaster where empid = ?1 and isview >= 1"),
                         {QLatin1String(empid)})
                   > 0;
        };
        const QString grant = held ? modTransper_Att::PendingGrantText : QString();

        const modAdminData::Admin added{QStringLiteral("7791"), QStringLiteral("4321"), QStringLiteral("새관리자"), {}, {},
                                        QStringLiteral("2020-01-01"), modAdminData::NoEnd, modTransper_Att::AllRightsLevel};
        EXPECT_EQ(save(added, actor), grant) << "관리자 관리's new all-rights row";
        EXPECT_EQ(exists("7791"), !held);
        modAdminData::Admin lower = added;
        lower.empid = QStringLiteral("7792");
        lower.level = modAdminData::LevelCode(3);
        EXPECT_EQ(save(lower, actor), QString()) << "관리자 관리's new lower row";

        const auto serverSave = [&](const char *empid, const char *password) {
            const modDevice_50_2::UserForm f = levelOneForm(empid, password);
            try {
                modDevice_50_2::SaveUser(f, modDevice_50_2::ServerUser(f, QString(), 0), 0, false, actor);
            } catch (const std::runtime_error &e) {
                return QString::fromStdString(e.what());
            }
            return QString();
        };
        EXPECT_EQ(serverSave("7793", "4321"), grant) << "the server user window's new level-1 user";
        EXPECT_EQ(exists("7793"), !held);
        EXPECT_EQ(serverSave("2105", "2105"), grant) << "the server user window's raise of a lower row";
        EXPECT_EQ(modTransper_Att::CurrentLevel(db(), QStringLiteral("2105"), today()),
                  held ? QStringLiteral("E05002") : modTransper_Att::AllRightsLevel);
        EXPECT_EQ(serverSave("3001", "9999"), held ? modTransper_Att::PendingPasswordText(QStringLiteral("3001")) : QString())
            << "the server user window's password of another all-rights row";
        EXPECT_EQ(row(QStringLiteral("3001")).section(QLatin1Char('|'), 0, 0) == scrambled(QStringLiteral("9999")), !held);
        const modDevice_50_2::UserForm wizard = levelOneForm("7794", "4321");
        EXPECT_EQ(modDevice_50_2::FirstAdministratorRefusal(modDevice_50_2::ServerUser(wizard, QString(), 0), actor)
                      .value_or(QString()),
                  grant)
            << "the first-run wizard";

        modMain::UserId = actor;
        modTransper_Att::ImportedPerson imported;
        imported.empid = QStringLiteral("7795");
        imported.password = QStringLiteral("2468");
        imported.level = 1;
        EXPECT_TRUE(modTransper_Att::SaveImportedEmployee(imported));
        auto awaiting = modAdminData::Load(db(), QStringLiteral("7795"));
        ASSERT_TRUE(awaiting);
        EXPECT_TRUE(awaiting->awaitingPassword) << "an import gives no login";
        awaiting->password = QStringLiteral("4321");
        EXPECT_EQ(save(*awaiting, actor), held ? modTransper_Att::PendingPasswordText(QStringLiteral("7795")) : QString());
        EXPECT_EQ(modAdminData::Load(db(), QStringLiteral("7795"))->awaitingPassword, held);
    }
}

} // namespace
