#include "desk/codes/modAdminData.h"

#include "core/modHyDroc.h"
#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "platform/testing/testing.h"

#include <QScopeGuard>

#include <ostream>

using namespace modAdminData;

namespace {

const QString kToday = QStringLiteral("2026-06-15");

class AdminData : public platform::testing::AppFixture {
protected:
    // Adds an administrator as the first one added, who sets the file up.
    void add(const QString &id, const QString &from, const QString &to, const QString &level = QStringLiteral("E05001"))
    {
        if (m_first.isEmpty())
            m_first = id;
        ASSERT_FALSE(Save(db(), Admin{id, QString(), QStringLiteral("관리자") + id, {}, {}, from, to, level},
                          QStringLiteral("00001"), m_first, kToday)
                         .refusal);
    }
    QString m_first;
};

TEST_F(AdminData, ListsByValidityWithLevelName)
{
    add(QStringLiteral("12"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("3"), QStringLiteral("2026-01-01"), NoEnd, QStringLiteral("E05099"));
    add(QStringLiteral("7"), QStringLiteral("2025-01-01"), QStringLiteral("2026-06-14"));   // ended yesterday
    add(QStringLiteral("8"), QStringLiteral("2026-07-01"), QStringLiteral("2026-01-01"));   // start after end

    const auto valid = List(db(), true, kToday);
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0].empid, QStringLiteral("3"));   // shorter numbers first
    EXPECT_EQ(valid[0].levelName, QString());          // level without a code
    EXPECT_EQ(valid[1].empid, QStringLiteral("12"));
    EXPECT_EQ(valid[1].levelName, QStringLiteral("전체관리자"));

    const auto invalid = List(db(), false, kToday);
    ASSERT_EQ(invalid.size(), 2u);
    EXPECT_EQ(invalid[0].empid, QStringLiteral("7"));
    EXPECT_EQ(invalid[1].empid, QStringLiteral("8"));
}

TEST_F(AdminData, EmptyPasswordIsStoredAsScrambledDefaultPin)
{
    Admin a{QStringLiteral("5"), QStringLiteral("  "), QStringLiteral(" 홍길동 "), QStringLiteral("010"),
            QStringLiteral("a@b.c"), QStringLiteral("2026-01-01"), NoEnd, LevelCode(3)};
    EXPECT_TRUE(Save(db(), a, QStringLiteral("00002"), QStringLiteral("9"), kToday).added);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT empcd FROM TMaster WHERE empid = '5'")).toString(),
              modHyDroc::EncodeText(QStringLiteral("7395"), QStringLiteral("qj")));
    const auto loaded = Load(db(), QStringLiteral("5"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->password, QStringLiteral("7395"));
    EXPECT_EQ(loaded->name, QStringLiteral("홍길동"));
    EXPECT_EQ(loaded->level, QStringLiteral("E05003"));
}

TEST_F(AdminData, SavingAnExistingNumberChangesItAndKeepsItsOrigin)
{
    add(QStringLiteral("5"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("6"), QStringLiteral("2026-01-01"), NoEnd);   // keeps all rights while 5 changes level
    Admin a{QStringLiteral("5"), QStringLiteral("1234"), QStringLiteral("새이름"), {}, {}, QStringLiteral("2026-02-01"),
            NoEnd, LevelCode(2)};
    EXPECT_FALSE(Save(db(), a, QStringLiteral("00009"), QStringLiteral("6"), kToday).added);
    const auto row = db().rows(QStringLiteral("SELECT * FROM TMaster WHERE empid = '5'"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].text(QStringLiteral("compcode")), QStringLiteral("00001"));
    EXPECT_EQ(row[0].text(QStringLiteral("regid")), QStringLiteral("5"));
    EXPECT_EQ(row[0].text(QStringLiteral("name")), QStringLiteral("새이름"));
    EXPECT_EQ(row[0].text(QStringLiteral("admin")), QStringLiteral("E05002"));
    EXPECT_EQ(Load(db(), QStringLiteral("5"))->password, QStringLiteral("1234"));
}

struct InputCase {
    const char *family;
    const char *number;
    const char *password;
    const char *message;   // nullptr: accepted
    const char *level = "";
    bool awaiting = false;   // the row awaits its password (an import made it)
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.family << " " << c.number << " " << c.password << " " << c.level << (c.awaiting ? " awaiting" : "");
}

const char *const kServerPassword = "이 관리권한에는 Portico 서버 로그인이 주어집니다. 서버 로그인에 쓰일 관리암호를 "
                                    "입력 하십시오. ";
const char *const kDefaultPin = "기본 암호(7395)는 쓸 수 없습니다. 다른 암호를 입력하십시오.";

class AdminInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(AdminInput, FamilyRules)
{
    const InputCase &c = GetParam();
    Admin admin;
    admin.empid = QString::fromUtf8(c.number);
    admin.password = QString::fromUtf8(c.password);
    admin.level = QString::fromUtf8(c.level);
    admin.awaitingPassword = c.awaiting;
    const auto refusal = CheckInput(admin, QString::fromUtf8(c.family));
    if (!c.message) {
        EXPECT_FALSE(refusal) << refusal->message.toStdString();
        return;
    }
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdminInput,
    ::testing::Values(
        InputCase{"30", "1234567890", "", "관리번호를 1-9자리 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
        InputCase{"30", "0123", "", "관리번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
        InputCase{"30", "123", "0123", "관리암호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
        InputCase{"30", "123", "123", "관리암호를 4자리로 입력 하십시오. "},
        InputCase{"30", "123456789", "", nullptr}, InputCase{"30", "123", "1234", nullptr},
        InputCase{"71", "0123", "12", "관리암호를 입력하시려면 3자리 이상으로 입력하십시오."},
        InputCase{"71", "0123", "123", nullptr}, InputCase{"71", "0123", "", nullptr},
        InputCase{"70", "0123", "123", "관리번호를 0으로 시작하는 번호를 입력 할 수 없습니다. 다시 확인 하십시오. "},
        InputCase{"", "0", "1", "관리암호를 입력하시려면 3자리 이상으로 입력하십시오."},
        // Model 50: a level that logs in to the Portico server needs a password of its own, all
        // rights too (the server may hold him as its administrator); a row awaiting its password
        // may go on awaiting it.
        InputCase{"50", "123", "", kServerPassword, "E05003"}, InputCase{"50", "123", "7395", kDefaultPin, "E05005"},
        InputCase{"50", "123", "", kServerPassword, "E05002"}, InputCase{"50", "123", "4321", nullptr, "E05004"},
        InputCase{"50", "123", "", kServerPassword, "E05001"},
        InputCase{"50", "123", "7395", kDefaultPin, "E05001"},
        InputCase{"50", "123", "", nullptr, "E05001", true}, InputCase{"50", "123", "", nullptr, "E05003", true},
        InputCase{"71", "123", "", nullptr, "E05003"}, InputCase{"30", "123", "", nullptr, "E05001"}));

// The save itself refuses the default PIN on model 50 where the window's check could not see it: a
// row loaded while it awaited its password, given one on another PC since, saved with the box
// still empty would store the PIN. Nothing is written, the row keeps the password it was given.
TEST_F(AdminData, ASaveStoresNoDefaultPinForAServerLoginOnModel50)
{
    add(QStringLiteral("5"), QStringLiteral("2026-01-01"), NoEnd);
    const auto family = qScopeGuard([was = modMain::DeviceCode] { modMain::DeviceCode = was; });
    modMain::DeviceCode = QStringLiteral("5001");
    Admin given{QStringLiteral("5"), QStringLiteral("2580"), QStringLiteral("관리자5"), {}, {},
                QStringLiteral("2026-01-01"), NoEnd, modTransper_Att::AllRightsLevel};
    ASSERT_FALSE(Save(db(), given, QStringLiteral("00001"), QStringLiteral("5"), kToday).refusal);
    Admin loadedAwaiting = given;
    loadedAwaiting.password.clear();
    loadedAwaiting.awaitingPassword = true;
    ASSERT_FALSE(CheckInput(loadedAwaiting, QStringLiteral("50")));
    const auto saved = Save(db(), loadedAwaiting, QStringLiteral("00001"), QStringLiteral("5"), kToday);
    ASSERT_TRUE(saved.refusal);
    EXPECT_EQ(saved.refusal->message, QString::fromUtf8(kServerPassword));
    EXPECT_EQ(Load(db(), QStringLiteral("5"))->password, QStringLiteral("2580"));
}

TEST_F(AdminData, LastValidAdministratorStays)
{
    add(QStringLiteral("1"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("2"), QStringLiteral("2025-01-01"), QStringLiteral("2026-01-01"));   // ended

    // Deleting the only valid one is refused; the ended one does not count as remaining.
    auto refusal = Delete(db(), QStringLiteral("1"), QStringLiteral("1"), kToday);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("관리자 정보는 한 명 이상 존재하여야 합니다. 다시 확인 하십시오. "));
    EXPECT_TRUE(Exists(db(), QStringLiteral("1")));

    // Ending its validity by a change is refused the same way; a valid change passes.
    Admin ending{QStringLiteral("1"), {}, QStringLiteral("a"), {}, {}, QStringLiteral("2026-01-01"),
                 QStringLiteral("2026-06-14"), LevelCode(1)};
    EXPECT_TRUE(CheckKeepsValidAdmin(db(), ending, kToday));
    // The save checks for itself, in its own transaction, and writes nothing when refused.
    const auto refused = Save(db(), ending, QStringLiteral("00001"), QStringLiteral("1"), kToday);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->message, LastAdminMessage());
    EXPECT_EQ(Load(db(), QStringLiteral("1"))->enddate, NoEnd);
    ending.enddate = kToday;
    ending.level = LevelCode(2);
    EXPECT_EQ(CheckKeepsValidAdmin(db(), ending, kToday)->message, modTransper_Att::LastAllRightsText)
        << "still valid today, but no longer with all rights";

    // The ended one may go; and with a second valid one, the first may go too.
    EXPECT_FALSE(Delete(db(), QStringLiteral("2"), QStringLiteral("1"), kToday));
    add(QStringLiteral("3"), QStringLiteral("2026-06-15"), NoEnd);
    EXPECT_FALSE(Delete(db(), QStringLiteral("1"), QStringLiteral("1"), kToday));
    EXPECT_FALSE(Exists(db(), QStringLiteral("1")));
}

// A delete whose number has no row (deleted on another PC since the window loaded it) is refused
// inside its transaction, and on model 50 keeps nothing for the server to lower.
TEST_F(AdminData, ADeleteOfANumberWithNoRowIsRefusedAndKeepsNothing)
{
    add(QStringLiteral("1"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("2"), QStringLiteral("2026-01-01"), NoEnd);
    const auto family = qScopeGuard([was = modMain::DeviceCode] { modMain::DeviceCode = was; });
    modMain::DeviceCode = QStringLiteral("5001");
    db().exec(QStringLiteral("DELETE FROM TServerCarry"));
    const auto refusal = Delete(db(), QStringLiteral("3"), QStringLiteral("1"), kToday);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, NoSuchAdministratorText.arg(QStringLiteral("3")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TServerCarry")).toInt(), 0);
}

TEST_F(AdminData, LastValidAllRightsAdministratorStays)
{
    add(QStringLiteral("1"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("2"), QStringLiteral("2026-01-01"), NoEnd, LevelCode(2));
    add(QStringLiteral("3"), QStringLiteral("2025-01-01"), QStringLiteral("2026-01-01"));   // ended
    add(QStringLiteral("4"), QStringLiteral("2026-07-01"), NoEnd);                          // not yet valid
    // Imported, awaiting the password that would let him log in.
    db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, empcd, name, admin, insdate, enddate) "
                             "VALUES ('00001', '9', ?, '가져옴', 'E05001', '2026-01-01', ?)"),
              {modTransper_Att::AwaitingPasswordCode(), NoEnd});
    const QString lastAllRights = modTransper_Att::LastAllRightsText;

    // Another administrator remains, but none with all rights who can log in: refused, nothing written.
    auto refusal = Delete(db(), QStringLiteral("1"), QStringLiteral("1"), kToday);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, lastAllRights);
    EXPECT_TRUE(Exists(db(), QStringLiteral("1")));

    const struct {
        const char *what;
        QString level;
        QString enddate;
        Field focus;
    } changes[] = {{"demoted", LevelCode(2), NoEnd, Field::Level},
                   {"ended", LevelCode(1), QStringLiteral("2026-06-14"), Field::Dates},
                   {"demoted and ended", LevelCode(3), QStringLiteral("2026-06-14"), Field::Dates}};
    for (const auto &c : changes) {
        SCOPED_TRACE(c.what);
        const Admin change{QStringLiteral("1"), {}, QStringLiteral("a"), {}, {}, QStringLiteral("2026-01-01"),
                           c.enddate, c.level};
        const auto saved = Save(db(), change, QStringLiteral("00001"), QStringLiteral("1"), kToday);
        ASSERT_TRUE(saved.refusal);
        EXPECT_EQ(saved.refusal->message, lastAllRights);
        EXPECT_EQ(saved.refusal->focus, c.focus);
        EXPECT_EQ(Load(db(), QStringLiteral("1"))->level, LevelCode(1));
        EXPECT_EQ(Load(db(), QStringLiteral("1"))->enddate, NoEnd);
    }

    // Administrators of other levels come and go; once a second all-rights administrator is
    // valid, the first may be demoted and then deleted.
    add(QStringLiteral("6"), QStringLiteral("2026-01-01"), NoEnd, LevelCode(3));
    EXPECT_FALSE(Delete(db(), QStringLiteral("6"), QStringLiteral("1"), kToday));
    add(QStringLiteral("5"), kToday, NoEnd);
    const Admin demoted{QStringLiteral("1"), {}, QStringLiteral("a"), {}, {}, QStringLiteral("2026-01-01"), NoEnd,
                        LevelCode(2)};
    EXPECT_FALSE(Save(db(), demoted, QStringLiteral("00001"), QStringLiteral("1"), kToday).refusal);
    EXPECT_FALSE(Delete(db(), QStringLiteral("1"), QStringLiteral("5"), kToday));
    refusal = Delete(db(), QStringLiteral("5"), QStringLiteral("5"), kToday);
    ASSERT_TRUE(refusal) << "now the last one with all rights";
    EXPECT_EQ(refusal->message, lastAllRights);
}

// An end date that will come locks everybody out from the day after it, with no set-up offered
// again: the last all-rights administrator who can log in without an end gets none, also when
// the others' logins are still valid today but end some day.
TEST_F(AdminData, TheLastAllRightsAdministratorGetsNoEndDate)
{
    add(QStringLiteral("1"), QStringLiteral("2026-01-01"), NoEnd);
    add(QStringLiteral("2"), QStringLiteral("2026-01-01"), NoEnd, LevelCode(2));
    const auto endOne = [&](const QString &enddate) {
        return Save(db(), Admin{QStringLiteral("1"), {}, QStringLiteral("a"), {}, {}, QStringLiteral("2026-01-01"), enddate,
                                LevelCode(1)},
                    QStringLiteral("00001"), QStringLiteral("1"), kToday);
    };
    const struct {
        const char *what;
        QString otherEnd;   // of a second all-rights administrator; empty: none
        QString enddate;
        bool refused;
    } cases[] = {
        {"alone, ending today", {}, kToday, true},
        {"alone, ending later", {}, QStringLiteral("2030-12-31"), true},
        {"beside one who ends tomorrow", QStringLiteral("2026-06-16"), QStringLiteral("2030-12-31"), true},
        {"beside one without an end", NoEnd, kToday, false},
        {"alone, without an end", {}, NoEnd, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(QStringLiteral("delete from TMaster where empid='3'"));
        db().exec(QStringLiteral("update TMaster set enddate=?1 where empid='1'"), {NoEnd});
        if (!c.otherEnd.isEmpty())
            add(QStringLiteral("3"), QStringLiteral("2026-01-01"), c.otherEnd);
        const SaveResult saved = endOne(c.enddate);
        EXPECT_EQ(saved.refusal.has_value(), c.refused);
        if (c.refused) {
            EXPECT_EQ(saved.refusal->message, modTransper_Att::LastAllRightsText);
            EXPECT_EQ(saved.refusal->focus, Field::Dates);
        }
        EXPECT_EQ(Load(db(), QStringLiteral("1"))->enddate, c.refused ? NoEnd : c.enddate);
    }

    // Two PCs, each with the list showing two lasting all-rights administrators, end one each:
    // the second save asks again under its own write lock and is refused.
    add(QStringLiteral("3"), QStringLiteral("2026-01-01"), NoEnd);
    platform::db::Connection otherPc;
    otherPc.open(dbPath());
    EXPECT_FALSE(endOne(kToday).refusal);
    const SaveResult second = Save(otherPc, Admin{QStringLiteral("3"), {}, QStringLiteral("b"), {}, {},
                                                  QStringLiteral("2026-01-01"), kToday, LevelCode(1)},
                                   QStringLiteral("00001"), QStringLiteral("1"), kToday);
    ASSERT_TRUE(second.refusal);
    EXPECT_EQ(second.refusal->message, modTransper_Att::LastAllRightsText);
    EXPECT_EQ(Load(db(), QStringLiteral("3"))->enddate, NoEnd);
}

// A file written by an earlier build, where both all-rights administrators end some day: it
// works, says once what the rule needs, and refuses only what would leave nobody with all rights
// who can log in; giving one of them no end date ends the notice.
TEST_F(AdminData, AFileWhoseAllRightsAdministratorsAllEndWorks)
{
    for (const char *id : {"1", "2"})
        db().exec(QStringLiteral("insert into TMaster(compcode,empid,empcd,name,admin,insdate,enddate) "
                                 "values('00001',?1,'',?1,'E05001','2020-01-01','2030-12-31')"),
                  {QString::fromLatin1(id)});
    m_first = QStringLiteral("1");
    add(QStringLiteral("3"), QStringLiteral("2020-01-01"), NoEnd, LevelCode(2));
    EXPECT_EQ(modTransper_Att::AllRightsRuleNotice(db(), kToday), modTransper_Att::NoLastingAllRightsText);
    const auto admin = [](const char *id, const QString &level, const QString &enddate) {
        return Admin{QString::fromLatin1(id), {}, QStringLiteral("새이름"), {}, {}, QStringLiteral("2020-01-01"), enddate,
                     level};
    };
    const QString ends = QStringLiteral("2030-12-31");
    EXPECT_FALSE(Save(db(), admin("1", LevelCode(1), ends), QStringLiteral("00001"), QStringLiteral("1"), kToday).refusal)
        << "a change that takes nothing away";
    EXPECT_FALSE(Save(db(), admin("1", LevelCode(2), ends), QStringLiteral("00001"), QStringLiteral("2"), kToday).refusal)
        << "2 still logs in with all rights";
    const auto last = Save(db(), admin("2", LevelCode(3), ends), QStringLiteral("00001"), QStringLiteral("2"), kToday);
    ASSERT_TRUE(last.refusal);
    EXPECT_EQ(last.refusal->message, modTransper_Att::LastAllRightsText);
    EXPECT_EQ(Delete(db(), QStringLiteral("2"), QStringLiteral("2"), kToday)->message, modTransper_Att::LastAllRightsText);
    EXPECT_EQ(Load(db(), QStringLiteral("2"))->level, LevelCode(1));

    EXPECT_FALSE(Save(db(), admin("2", LevelCode(1), NoEnd), QStringLiteral("00001"), QStringLiteral("2"), kToday).refusal);
    EXPECT_EQ(modTransper_Att::AllRightsRuleNotice(db(), kToday), QString());
}

} // namespace
