// While the first-run decision waits, a row that took all rights through 암호 지정, or a row one
// made, removes or lowers none of the rows the decision may find to be the first run's, gives no
// other row a password and no row all rights, by any road that can; everybody else acts as always.
#include "desk/codes/modAdminData.h"
#include "core/modLogin.h"
#include "core/tests/desk_fixture.h"
#include "core/tests/pending_choice.h"
#include "platform/db/schema.h"
#include "porticowindows/modServerUser.h"
#include "terminals/modTransper_Ext.h"

#include <QDate>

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
    // password through 암호 지정; 7790, an all-rights row 2002 saved in 관리자 관리 meanwhile, and
    // 7800, one 7790 saved in turn; 3000 and 3001, all-rights rows 1000 saved before the update.
    void plant()
    {
        platform::db::Transaction tx(db());
        db().exec(QStringLiteral("delete from TMaster"));
        db().exec(QStringLiteral("delete from TAdminNotice"));
        addRow(db(), "1000", "1234", "1000");
        addRow(db(), "2002", "5678", nullptr);
        addRow(db(), "7790", "8642", "2002");
        addRow(db(), "7800", "8000", "7790");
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

// The acting logins of plant(): the rule holds a candidate and every row of his line, and nobody
// once the decision is made.
struct Actor {
    const char *who, *empid;
    bool held;
    bool decided = false;
};
const Actor kActors[] = {
    {"a candidate", "2002", true},
    {"a row a candidate made", "7790", true},
    {"a row made by a row a candidate made", "7800", true},
    {"an all-rights row no candidate made", "3000", false},
    {"a candidate after the decision", "2002", false, true},
};

TEST_F(PendingRule, OnlyACandidateOrARowOneMadeIsHeldAndOnlyFromWhatTheRuleNames)
{
    const struct {
        const char *what, *empid;   // nullptr: the acting row
    } targets[] = {{"another candidate", "1000"}, {"an administrator who is no candidate", "3001"}, {"himself", nullptr}};
    const Act acts[] = {Act::Lower, Act::Delete, Act::Retire, Act::SetPassword, Act::Raise};
    const char *actNames[] = {"lower", "delete", "retire", "set password", "raise to all rights"};
    // By target, for a held login and for any other, one letter an act in the order of acts: . done,
    // C PendingCandidateText, P PendingPasswordText, G PendingGrantText, - not asked (a login
    // raising himself holds all rights already).
    const char *held[3] = {"CCCCG", "...PG", "....-"};
    const char *others[3] = {".....", ".....", "....-"};
    for (const Actor &a : kActors)
        for (int t = 0; t < 3; ++t)
            for (int i = 0; i < 5; ++i) {
                const char outcome = (a.held ? held : others)[t][i];
                if (outcome == '-')
                    continue;
                const QString actor = QLatin1String(a.empid);
                const QString target = targets[t].empid ? QLatin1String(targets[t].empid) : actor;
                SCOPED_TRACE(std::string(a.who) + " does '" + actNames[i] + "' to " + targets[t].what);
                plant();
                if (acts[i] == Act::Raise)
                    db().exec(QStringLiteral("update TMaster set admin = 'E05002' where empid = ?1"), {target});
                if (a.decided)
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

// Rows a change could bring to all rights, beside plant()'s, each saved by 3000 (no candidate's):
// 7770 ended yesterday, 7771 starts in a month, 7773 ends in a month, 7772 was withdrawn though he
// still works there, 2105 is a personnel administrator, 7795, an import's all-rights row,
// awaits its password, and 7774 has no start (an earlier build could leave one).
void plantTargets(platform::db::Connection &conn)
{
    const auto day = [](int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); };
    platform::db::Transaction tx(conn);
    const struct {
        const char *empid, *level;
        QString empcd, from, to;
        int isview;
    } rows[] = {
        {"7770", "E05001", scrambled(QStringLiteral("5151")), QStringLiteral("2020-01-01"), day(-1), 1},
        {"7771", "E05001", scrambled(QStringLiteral("5252")), day(30), modAdminData::NoEnd, 1},
        {"7773", "E05001", scrambled(QStringLiteral("5353")), QStringLiteral("2020-01-01"), day(30), 1},
        {"7772", "E05001", scrambled(QStringLiteral("5454")), QStringLiteral("2020-01-01"), day(-1), 0},
        {"2105", "E05002", scrambled(QStringLiteral("2105")), QStringLiteral("2020-01-01"), modAdminData::NoEnd, 1},
        {"7795", "E05001", modTransper_Att::AwaitingPasswordCode(), QStringLiteral("2020-01-01"), modAdminData::NoEnd, 1},
        {"7774", "E05001", scrambled(QStringLiteral("5555")), QStringLiteral("2020-01-01"), modAdminData::NoEnd, 1},
    };
    for (const auto &r : rows)
        conn.exec(QStringLiteral("insert into TMaster(compcode, empid, name, empcd, admin, insdate, enddate, isview, regid) "
                                 "values('00001', ?1, 'x', ?2, ?3, ?4, ?5, ?6, '3000')"),
                  {QLatin1String(r.empid), r.empcd, QLatin1String(r.level), r.from, r.to, r.isview});
    conn.exec(QStringLiteral("update TMaster set regid = empid where empid = '7795'"));
    conn.exec(QStringLiteral("update TMaster set insdate = null where empid = '7774'"));
    conn.exec(QStringLiteral("delete from Temp"));
    conn.exec(QStringLiteral("insert into Temp(compcode, empid, name, staff, staffname, paytype, service, insdate, isview) "
                             "values('00001', '7772', 'x', 'E01001', '총무부', 'E04001', 'E06001', '2020-01-01', 1)"));
    tx.commit();
}

// Whatever lets a row log in with all rights on a day from today on when it could not before is
// refused to a candidate and to every row of his line (two rows deep too), on every road that can
// make such a change, with nothing written: a new all-rights row (also one that starts tomorrow),
// a raise, an ended or coming row's dates, a coming end put back, a withdrawal undone, a password
// for a row awaiting one, and a terminal's all-rights administrator, though he would log in
// nobody yet. A new row below all rights stays theirs to make, and an all-rights row no candidate
// made does it all.
TEST_F(PendingRule, NoCandidateNorARowOfHisLineGivesAllRightsByAnyRoad)
{
    const auto day = [](int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); };
    // Every road on the program's connection, where each change is undone after it.
    auto &conn = modMain::DbConn();
    using Act = std::function<QString(const QString &actor)>;
    const auto save = [&conn](const modAdminData::Admin &a, const QString &actor) {
        return refusalOf(modAdminData::Save(conn, a, QStringLiteral("00001"), actor, today()).refusal);
    };
    const auto admin = [&](const char *empid, std::function<void(modAdminData::Admin &)> change) -> Act {
        return [&conn, save, empid, change](const QString &actor) {
            auto loaded = modAdminData::Load(conn, QLatin1String(empid));
            if (!loaded)
                return QStringLiteral("no row");
            change(*loaded);
            return save(*loaded, actor);
        };
    };
    const auto added = [&](const char *empid, const QString &level, const QString &from) -> Act {
        return [save, empid, level, from](const QString &actor) {
            return save({QLatin1String(empid), QStringLiteral("4321"), QStringLiteral("새관리자"), {}, {}, from,
                         modAdminData::NoEnd, level},
                        actor);
        };
    };
    // The save of Horaenrol's model-50 window and of the first-run wizard, as the window calls it.
    const auto server = [](const char *empid, const char *password, bool wizard = false) -> Act {
        return [empid, password, wizard](const QString &actor) {
            const modDevice_50_2::UserForm f = levelOneForm(empid, password);
            try {
                if (wizard)
                    modDevice_50_2::SaveFirstAdministrator(f, modDevice_50_2::ServerUser(f, QString(), 0), 0, actor);
                else
                    modDevice_50_2::SaveUser(f, modDevice_50_2::ServerUser(f, QString(), 0), 0, false, actor);
            } catch (const std::runtime_error &e) {
                return QString::fromStdString(e.what());
            }
            return QString();
        };
    };
    const QString grant = modTransper_Att::PendingGrantText;
    const struct {
        const char *road, *what, *target;
        Act act;
        QString heldTold;   // what a candidate's line is told; the others are told nothing
    } changes[] = {
        {"관리자 관리", "a new all-rights row", "7791", added("7791", modTransper_Att::AllRightsLevel, today()), grant},
        {"관리자 관리", "a new all-rights row that starts tomorrow", "7792",
         added("7792", modTransper_Att::AllRightsLevel, day(1)), grant},
        {"관리자 관리", "a new row below all rights", "7794", added("7794", modAdminData::LevelCode(3), today()), {}},
        {"관리자 관리", "a raise", "2105", admin("2105", [](auto &a) { a.level = modTransper_Att::AllRightsLevel; }), grant},
        {"관리자 관리", "an ended row's end put back", "7770", admin("7770", [](auto &a) { a.enddate = modAdminData::NoEnd; }),
         grant},
        {"관리자 관리", "an ended row's dates both moved", "7770",
         admin("7770", [&](auto &a) { a.insdate = day(1), a.enddate = day(60); }), grant},
        {"관리자 관리", "a coming start brought to today", "7771", admin("7771", [&](auto &a) { a.insdate = today(); }), grant},
        {"관리자 관리", "a coming start brought nearer", "7771", admin("7771", [&](auto &a) { a.insdate = day(1); }), grant},
        {"관리자 관리", "a coming end put back", "7773", admin("7773", [](auto &a) { a.enddate = modAdminData::NoEnd; }), grant},
        {"관리자 관리", "a start given to a row without one", "7774",
         admin("7774", [](auto &a) { a.insdate = QStringLiteral("2020-01-01"); }), grant},
        {"관리자 관리", "a password for a row awaiting one", "7795",
         admin("7795", [](auto &a) { a.password = QStringLiteral("4321"); }), grant},
        {"the server user window", "a new level-1 user", "7793", server("7793", "4321"), grant},
        {"the server user window", "a raise", "2105", server("2105", "2105"), grant},
        {"the server user window", "an ended row's expiry put back", "7770", server("7770", "5151"), grant},
        {"the server user window", "a withdrawal undone", "7772", server("7772", "5454"), grant},
        {"the server user window", "another all-rights row's password", "3001", server("3001", "9999"),
         modTransper_Att::PendingPasswordText(QStringLiteral("3001"))},
        {"the first-run wizard", "a new level-1 user", "7797", server("7797", "4321", true), grant},
        // The import tells no row's refusal: the administrator it did not add stands for it.
        {"the terminal user import", "a new all-rights administrator", "7796",
         [](const QString &actor) {
             modMain::UserId = actor;
             return modTransper_Att::SaveTerminalPerson(QStringLiteral("7796"), QStringLiteral("2468"), 1, QString())
                        ? QString()
                        : modTransper_Att::PendingGrantText;
         },
         grant},
        {"the terminal user import", "a new personnel administrator", "7798",
         [](const QString &actor) {
             modMain::UserId = actor;
             return modTransper_Att::SaveTerminalPerson(QStringLiteral("7798"), QStringLiteral("2468"), 2, QString())
                        ? QString()
                        : QStringLiteral("not added");
         },
         {}},
    };
    const auto state = [&](const char *empid) {
        const auto rows = conn.rows(QStringLiteral("select empcd || '|' || admin || '|' || coalesce(insdate, 'null') || '|' || enddate || '|' "
                                                   "|| isview from TMaster where empid = ?1"),
                                    {QLatin1String(empid)});
        return rows.empty() ? QStringLiteral("none") : rows.front().value(0).toString();
    };
    for (const Actor &actor : kActors) {
        plant();
        plantTargets(db());
        if (actor.decided)
            decide();
        for (const auto &c : changes) {
            SCOPED_TRACE(std::string(actor.who) + ": " + c.road + ", " + c.what);
            // Each change meets the rows as planted: what it wrote goes with this scope.
            platform::db::Transaction undone(conn);
            const QString before = state(c.target);
            const QString told = c.act(QLatin1String(actor.empid));
            EXPECT_EQ(told, actor.held ? c.heldTold : QString());
            EXPECT_EQ(state(c.target) != before, told.isEmpty()) << state(c.target).toStdString();
        }
    }
}

// A row without a start logs in on no day, for the login as for the rule that judges a grant: it
// logs nobody in until somebody allowed to gives it one.
TEST_F(PendingRule, ARowWithoutAStartLogsInNobody)
{
    plant();
    plantTargets(db());
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("7774"), QStringLiteral("5555")),
              modLogin::Outcome::NoAccount);
    auto admin = modAdminData::Load(db(), QStringLiteral("7774"));
    ASSERT_TRUE(admin);
    admin->insdate = QStringLiteral("2020-01-01");
    EXPECT_EQ(save(*admin, QStringLiteral("3000")), QString());
    EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("7774"), QStringLiteral("5555")),
              modLogin::Outcome::LoggedIn);
}

} // namespace
