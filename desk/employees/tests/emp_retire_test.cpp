/*
 * Checks retirement, re-entry and deletion against a real database: the employee's row, the career
 * rows, the fingerprint templates, the administrator accounts and what the terminals are told.
 * Some tests call the plain database changes (retire, reenter, deleteEverywhere); others go
 * through retireEmployee and deleteEmployee, which first ask whether the number's administrator
 * account may be withdrawn. Tests that count terminal calls install a CountingSync for the whole
 * program and must put the previous sync back before they end. The last tests of texts and date
 * limits need no database.
 */
#include "desk/employees/modEmpRetire.h"

#include "core/modHyDroc.h"
#include "core/modLogin.h"
#include "core/modTransper_Att.h"

#include "empFixture.h"
#include "platform/db/schema.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// A sync that lets every change go on and counts what the terminals were told.
struct CountingSync : modEmpRetire::TerminalUserSync {
    // The counter belongs to the test, because the sync itself is moved into modEmpRetire and can
    // no longer be read from here. It must outlive the sync.
    int *calls;
    explicit CountingSync(int *c) : calls(c) {}
    // The increment comes first, so even the first call compares 1 > 0 and returns true, which
    // lets the change go on.
    bool removeUserFromNodes(const QString &, const QString &) override { return ++*calls > 0; }
    bool setUserRetireDate(const QString &, const QString &) override { return ++*calls > 0; }
    bool deleteServerUser(const QString &) override { return ++*calls > 0; }
};

// Adds fingerprint templates to the employee fixture. A template is told apart by its family in
// devices and by nmaster, and isview says whether it is in use.
class EmployeeRetire : public emptest::EmpFixture {
protected:
    void addTemplate(const QString &empid, const QString &devices, int nmaster)
    {
        db().exec(QStringLiteral("insert into TFingers(empid,devices,nmaster,isview) values(?1,?2,?3,1)"),
                  {empid, devices, nmaster});
    }
    // Selects isview itself, not a number of rows: the result is the flag of the one template
    // employee 5 has for this family and nmaster. A test should add no second row for the same
    // pair.
    qint64 inUse(const QString &devices, int nmaster)
    {
        return count(QStringLiteral("select isview from TFingers where empid='5' and devices=?1 and nmaster=?2"),
                     {devices, nmaster});
    }
};

TEST_F(EmployeeRetire, RetireAndReenterKeepTheCareerAndTheTemplates)
{
    addEmployee(QStringLiteral("5"), QStringLiteral("김"), 1, QStringLiteral("E01001"), QStringLiteral("2024-01-01"));
    // Three templates that differ in one respect at a time: the one the retirement must switch
    // off, one with another nmaster and one of another family.
    addTemplate(QStringLiteral("5"), QStringLiteral("30"), 0);
    addTemplate(QStringLiteral("5"), QStringLiteral("30"), 1);
    addTemplate(QStringLiteral("5"), QStringLiteral("50"), 0);

    // The user id is passed with blanks around it; the career row below must hold it trimmed.
    modEmpRetire::retire(QStringLiteral("5"), QStringLiteral("2024-01-01"), QStringLiteral("2026-02-28"),
                         QStringLiteral(" admin "), QStringLiteral("30"));
    auto standing = modEmpRetire::standingOf(QStringLiteral("5"));
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->state, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select enddate from Temp where empid='5'")).toString(),
              QStringLiteral("2026-02-28"));
    EXPECT_EQ(inUse(QStringLiteral("30"), 0), 0);
    EXPECT_EQ(inUse(QStringLiteral("30"), 1), 1);   // administrator templates stay
    EXPECT_EQ(inUse(QStringLiteral("50"), 0), 1);   // other families stay

    // Two dates take part: the old entry date goes into the career row, the new one replaces it in
    // the employee's row.
    modEmpRetire::reenter(QStringLiteral("5"), QStringLiteral("2024-01-01"), QStringLiteral("2026-04-01"),
                          QStringLiteral("admin"), QStringLiteral("30"));
    standing = modEmpRetire::standingOf(QStringLiteral("5"));
    EXPECT_EQ(standing->state, 1);
    EXPECT_EQ(standing->insdate, QStringLiteral("2026-04-01"));
    // The retire date must be emptied again, or the employee would be active and still carry an
    // end date.
    EXPECT_EQ(db().scalar(QStringLiteral("select enddate from Temp where empid='5'")).toString(), QString());
    // The same template that the retirement switched off is back in use, so it was kept and not
    // deleted.
    EXPECT_EQ(inUse(QStringLiteral("30"), 0), 1);

    // Ordering by rowid gives the rows as they were written, the retirement before the re-entry.
    const auto career = db().rows(QStringLiteral("select name,insdate,enddate,etc,regid from TEmpCareer "
                                                 "where empid='5' order by rowid"));
    ASSERT_EQ(career.size(), 2u);
    EXPECT_EQ(career[0].text(QStringLiteral("name")), QStringLiteral("퇴직처리"));
    EXPECT_EQ(career[0].text(QStringLiteral("enddate")), QStringLiteral("2026-02-28"));
    EXPECT_EQ(career[0].text(QStringLiteral("regid")), QStringLiteral("admin"));
    EXPECT_EQ(career[1].text(QStringLiteral("name")), QStringLiteral("입사처리"));
    // In the re-entry row insdate holds the entry date from before, and enddate holds the day of
    // the re-entry, not the end of anything.
    EXPECT_EQ(career[1].text(QStringLiteral("insdate")), QStringLiteral("2024-01-01"));
    EXPECT_EQ(career[1].text(QStringLiteral("enddate")), QStringLiteral("2026-04-01"));
    EXPECT_EQ(career[1].text(QStringLiteral("etc")), QString());
}

TEST_F(EmployeeRetire, RetireWithoutAFamilyLeavesTheTemplates)
{
    addEmployee(QStringLiteral("5"), QStringLiteral("김"));
    addTemplate(QStringLiteral("5"), QStringLiteral("30"), 0);
    // The family argument is left out and so is empty; no template may then be touched, though the
    // employee does retire.
    modEmpRetire::retire(QStringLiteral("5"), QStringLiteral("2025-01-02"), QStringLiteral("2026-03-10"),
                         QStringLiteral("admin"));
    EXPECT_EQ(inUse(QStringLiteral("30"), 0), 1);
    EXPECT_EQ(modEmpRetire::standingOf(QStringLiteral("5"))->state, 0);
}

// Every table that carries an employee number, filled for two employees; the deletion of one
// must leave no row of it anywhere and every row of the other, but his administrator account and
// the change of it the Portico server is still to hear of.
TEST_F(EmployeeRetire, DeleteRemovesTheEmployeeFromEveryTable)
{
    addEmployee(QStringLiteral("5"), QStringLiteral("김"), 0);
    addEmployee(QStringLiteral("6"), QStringLiteral("이"), 0);

    // Pairs of table and key column taken from the schema itself, so a table added later with an
    // empid or attid column is tested without any change here.
    std::vector<std::pair<QString, QString>> keyed;
    for (const auto &table : platform::db::schemaTables()) {
        const QString name = QString::fromLatin1(table.name);
        for (const auto &column : table.columns) {
            // Lower case serves the comparison alone; the pair keeps the column name as the schema
            // spells it.
            const QString col = QString::fromLatin1(column.name).toLower();
            if (col != QStringLiteral("empid") && col != QStringLiteral("attid"))
                continue;
            keyed.emplace_back(name, QString::fromLatin1(column.name));
            // Temp already has both employees, and TMaster gets its single account further down.
            // The other tables receive rows with nothing but the number filled in, so their
            // remaining columns must accept that.
            if (name != QStringLiteral("Temp") && name != QStringLiteral("TMaster")) {
                for (const char *id : {"5", "6"})
                    db().exec(QStringLiteral("insert into %1(%2) values(?1)").arg(name, keyed.back().second),
                              {QString::fromLatin1(id)});
            }
        }
    }
    // Guards against an empty or shortened search: without it the loop below could pass having
    // checked next to nothing.
    ASSERT_GE(keyed.size(), 13u);
    db().exec(QStringLiteral("insert into TMaster(empid,name) values('5','관리자')"));   // waits for the server too

    modEmpRetire::deleteEverywhere(QStringLiteral("5"));

    for (const auto &[table, column] : keyed) {
        // Table and column names cannot be bound as parameters, so they are put into the text;
        // they come from the schema. The number itself is bound.
        const auto sql = QStringLiteral("select count(*) from %1 where %2=?1").arg(table, column);
        // For these two tables the row of number 5 must survive the deletion, so the general
        // expectation of 0 does not apply.
        if (table == QStringLiteral("TMaster") || table == QStringLiteral("TServerCarry")) {
            EXPECT_EQ(count(sql, {QStringLiteral("5")}), 1) << "administrator accounts and their waits stay";
            continue;
        }
        EXPECT_EQ(count(sql, {QStringLiteral("5")}), 0) << table.toStdString();
        // The other employee's row must still be there, which catches a deletion that lacks its
        // condition on the number.
        EXPECT_EQ(count(sql, {QStringLiteral("6")}), 1) << table.toStdString();
    }
}

TEST_F(EmployeeRetire, DeleteThatFailsLeavesEverything)
{
    addEmployee(QStringLiteral("5"), QStringLiteral("김"), 0);
    db().exec(QStringLiteral("insert into TEmpCareer(empid,name) values('5','퇴직처리')"));
    // With this table missing the deletion fails late, after other rows have already been removed
    // inside the transaction.
    db().execScript(QStringLiteral("drop table TFoodMan"));   // the last table of the shared routine
    EXPECT_THROW(modEmpRetire::deleteEverywhere(QStringLiteral("5")), platform::db::DbError);
    // Both rows being there again shows that the whole transaction was rolled back, not just the
    // failing statement.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='5'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer where empid='5'")), 1);
}

// Terminals of every family make some of their users administrators: one who retires or is
// deleted loses his login to the programs, whatever the family.
TEST_F(EmployeeRetire, RetireAndDeleteWithdrawTheAdministratorInEveryFamily)
{
    // A withdrawn account ends on the day before the computer's current date. Neither the
    // fixture's fixed Today nor the chosen retire date counts here.
    const QString dayBefore = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    // By familyOf these are the families 50, 30, 71 and 10, and 0 for the empty code.
    for (const char *deviceCode : {"5001", "3001", "7101", "1001", ""}) {
        for (const bool retire : {true, false}) {
            SCOPED_TRACE(std::string(deviceCode) + (retire ? " retire" : " delete"));
            // Each round has to start afresh, because the one before left number 5 retired or
            // deleted and his account withdrawn.
            db().exec(QStringLiteral("delete from TMaster"));
            db().exec(QStringLiteral("delete from Temp"));
            // A retirement starts from an active employee, a deletion from one already retired.
            addEmployee(QStringLiteral("5"), QStringLiteral("김"), retire ? 1 : 0, QStringLiteral("E01001"),
                        QStringLiteral("2024-01-01"));
            // Number 1 is the acting administrator and also keeps the withdrawal of number 5 from
            // hitting the last all-rights account. The password is stored encoded because Login
            // below is given the plain one.
            for (const char *id : {"1", "5"})
                db().exec(QStringLiteral("insert into TMaster(empid,name,empcd,admin,insdate,enddate,isview) "
                                         "values(?1,'김',?2,'E05001','2024-01-01','9999-12-31',1)"),
                          {QString::fromLatin1(id), modHyDroc::EncodeText(QStringLiteral("4321"), modHyDroc::PasswordKey)});
            const QString device = QString::fromLatin1(deviceCode);
            ASSERT_TRUE(retire ? modEmpRetire::retireEmployee(modEmpRetire::Origin::Detail, QStringLiteral("5"),
                                                              QStringLiteral("2024-01-01"), QStringLiteral("2026-03-10"),
                                                              QStringLiteral("1"), device)
                               : modEmpRetire::deleteEmployee(QStringLiteral("5"), QStringLiteral("1"), device));
            // The account is not removed: its row stays, switched off and with an end date in the
            // past.
            const auto row = db().rows(QStringLiteral("select isview,enddate from TMaster where empid='5'"));
            ASSERT_EQ(row.size(), 1u);
            EXPECT_EQ(row.front().integer(QStringLiteral("isview")), 0);
            EXPECT_EQ(row.front().text(QStringLiteral("enddate")), dayBefore);
            // Both accounts were stored with the same password and level, so the different
            // outcomes of the two logins come from the withdrawal alone.
            EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("5"), QStringLiteral("4321")),
                      modLogin::Outcome::NoAccount);
            EXPECT_EQ(modLogin::Login(QStringLiteral("00001"), QStringLiteral("1"), QStringLiteral("4321")),
                      modLogin::Outcome::LoggedIn);
        }
    }
}

TEST(EmployeeRetireTexts, TheListRetiresFromTheEntryDayTheDetailWindowFromTheDayAfter)
{
    using modEmpRetire::Origin;
    struct Case {
        Origin origin;
        const char *day;
        bool refused;
        const char *what;
    };
    const Case cases[] = {
        {Origin::List, "2026-03-09", true, "list, the day before the entry"},
        {Origin::List, "2026-03-10", false, "list, the entry day itself"},
        {Origin::Detail, "2026-03-10", true, "detail window, the entry day itself"},
        {Origin::Detail, "2026-03-11", false, "detail window, the day after the entry"},
    };
    // An allowed day is expected as an empty text. The entry day is the same in all cases, so the
    // day and the origin alone decide.
    for (const Case &c : cases)
        EXPECT_EQ(modEmpRetire::retireRefusal(c.origin, QStringLiteral("2026-03-10"), QLatin1String(c.day)),
                  c.refused ? modEmpRetire::RetireBeforeEntryText : QString())
            << c.what;
}

// Withdrawing the last all-rights administrator would leave nobody to manage the others: the
// retire or deletion is refused before anything changes, the terminals not told either.
TEST_F(EmployeeRetire, TheLastAllRightsAdministratorCannotLeave)
{
    int calls = 0;
    // The previous sync is kept so that it can be put back at the end; the sync in force is shared
    // by the whole program.
    auto previous = modEmpRetire::setTerminalUserSync(std::make_unique<CountingSync>(&calls));
    // Number 2 has another level and number 3 has ended, so number 5 is the one all-rights
    // administrator left.
    db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) values "
                             "('5','김','E05001','2024-01-01','9999-12-31',1), "
                             "('2','이','E05002','2024-01-01','9999-12-31',1), "
                             "('3','박','E05001','2024-01-01','2025-12-31',1)"));   // ended
    for (const bool retire : {true, false}) {
        SCOPED_TRACE(retire ? "retire" : "delete");
        db().exec(QStringLiteral("delete from Temp"));
        addEmployee(QStringLiteral("5"), QStringLiteral("김"), retire ? 1 : 0);
        // Number 5 acts on his own account, which his level covers, so the refusal can come only
        // from his being the last one.
        EXPECT_EQ(modTransper_Att::WithdrawalRefusal(QStringLiteral("5"), QStringLiteral("5")),
                  modTransper_Att::LastAllRightsText);
        // The device code is of family 50, for which the terminals would be told of a change that
        // goes on.
        EXPECT_FALSE(retire ? modEmpRetire::retireEmployee(modEmpRetire::Origin::List, QStringLiteral("5"),
                                                           QStringLiteral("2025-01-02"), QStringLiteral("2026-03-10"),
                                                           QStringLiteral("5"), QStringLiteral("5001"))
                            : modEmpRetire::deleteEmployee(QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("5001")));
        // The state is compared with the one the employee was added with: 1 before a retirement, 0
        // before a deletion. Finding the row proves that neither change happened.
        EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='5' and isview=?1"), {retire ? 1 : 0}), 1);
        EXPECT_EQ(count(QStringLiteral("select isview from TMaster where empid='5'")), 1);
    }
    // The counter was never reset, so this covers the retirement and the deletion together.
    EXPECT_EQ(calls, 0);
    // Another PC may have ended the other one since a window asked: the withdrawal itself refuses.
    EXPECT_THROW(modTransper_Att::WithdrawAdministrator(QStringLiteral("5"), QStringLiteral("5")), std::runtime_error);
    // The refused withdrawal must also leave the account switched on.
    EXPECT_EQ(count(QStringLiteral("select isview from TMaster where empid='5'")), 1);
    EXPECT_EQ(modTransper_Att::WithdrawalRefusal(QStringLiteral("2"), QStringLiteral("5")), QString())
        << "not an all-rights administrator";
    // Must happen before the test returns: the counting sync holds a pointer to the local counter.
    modEmpRetire::setTerminalUserSync(std::move(previous));
}

// Nobody takes away rights beyond his own: a retire or deletion withdraws the number's
// administrator account only when the acting administrator's level covers it, and is refused
// with nothing changed (the terminals not told) when it does not.
TEST_F(EmployeeRetire, OnlyAccountsWithinTheActingAdministratorsRightsAreWithdrawn)
{
    struct Case {
        const char *acting;
        const char *account;   // "" : the number holds no administrator account
        bool refused;
    };
    // The levels are not simply ranked by their number: E05004 may withdraw an E05005 account, but
    // E05003 may not withdraw an E05004 one. Equal levels pass in the cases E05001 and E05005.
    // Without an account there is nothing to withdraw, so even E05005 may go on.
    const Case cases[] = {
        {"E05001", "E05001", false}, {"E05001", "E05005", false}, {"E05001", "", false},
        {"E05005", "E05001", true},  {"E05005", "E05002", true},  {"E05005", "E05005", false},
        {"E05005", "", false},       {"E05004", "E05005", false}, {"E05004", "E05001", true},
        {"E05003", "E05004", true},
    };
    int calls = 0;
    auto previous = modEmpRetire::setTerminalUserSync(std::make_unique<CountingSync>(&calls));
    // Puts level, flag and end date into one text, such as "E05001,1,9999-12-31", so that one
    // comparison shows whether anything changed. Without an account the text is empty.
    const auto accountRow = [&] {
        const auto rows = db().rows(QStringLiteral("select admin||','||isview||','||enddate as r from TMaster where empid='5'"));
        return rows.empty() ? QString() : rows.front().text(QStringLiteral("r"));
    };
    for (const Case &c : cases) {
        for (const bool retire : {true, false}) {
            SCOPED_TRACE(std::string(c.acting) + " on " + (*c.account ? c.account : "none") + (retire ? ", retire" : ", delete"));
            db().exec(QStringLiteral("delete from TMaster"));
            db().exec(QStringLiteral("delete from Temp"));
            db().exec(QStringLiteral("delete from TEmpCareer"));
            // The calls are expected per round, 0 or 1, so the counter must start from zero each
            // time.
            calls = 0;
            // The acting administrator "1", and an all-rights one "9" so that no case is about the last of them.
            db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) values "
                                     "('1','행위자',?1,'2024-01-01','9999-12-31',1), "
                                     "('9','전체','E05001','2024-01-01','9999-12-31',1)"),
                      {QString::fromLatin1(c.acting)});
            if (*c.account)
                db().exec(QStringLiteral("insert into TMaster(empid,name,admin,insdate,enddate,isview) "
                                         "values('5','계정',?1,'2024-01-01','9999-12-31',1)"),
                          {QString::fromLatin1(c.account)});
            addEmployee(QStringLiteral("5"), QStringLiteral("김"), retire ? 1 : 0);
            // Taken after the setup and before the change, as the state a refusal has to preserve.
            const QString before = accountRow();

            // Number 1 acts on number 5. The ternary runs just one of the two flows, and both
            // return whether the change was made.
            const bool changed = retire ? modEmpRetire::retireEmployee(modEmpRetire::Origin::List, QStringLiteral("5"),
                                                                       QStringLiteral("2025-01-02"), QStringLiteral("2026-03-10"),
                                                                       QStringLiteral("1"), QStringLiteral("5001"))
                                        : modEmpRetire::deleteEmployee(QStringLiteral("5"), QStringLiteral("1"),
                                                                       QStringLiteral("5001"));
            EXPECT_EQ(changed, !c.refused);
            // An accepted change tells the terminals once, whether it is a retirement or a
            // deletion; a refused one must stop before that call.
            EXPECT_EQ(calls, c.refused ? 0 : 1);
            // One query serves both flows, since it looks for the state the employee began with.
            // After a retirement the row has state 0 instead of 1, after a deletion it is gone, so
            // 0 is expected either way; a refusal leaves 1.
            EXPECT_EQ(count(QStringLiteral("select count(*) from Temp where empid='5' and isview=?1"), {retire ? 1 : 0}),
                      c.refused ? 1 : 0);
            // The condition reads as (not refused and retire): a retirement writes one career row,
            // while a deletion or a refusal leaves the table empty.
            EXPECT_EQ(count(QStringLiteral("select count(*) from TEmpCareer")), !c.refused && retire ? 1 : 0);
            if (c.refused) {
                EXPECT_EQ(accountRow(), before);
                // The refusal text names the level of the account. TCode keeps the code in two
                // columns, which are joined to match the full code.
                const QString levelName = db().scalar(QStringLiteral("select name from TCode where mcode||scode=?1"),
                                                      {QString::fromLatin1(c.account)}).toString();
                EXPECT_EQ(modTransper_Att::WithdrawalRefusal(QStringLiteral("5"), QStringLiteral("1")),
                          modTransper_Att::HigherAccountText(QStringLiteral("5"), levelName));
                // Checked again inside the change: another PC may have raised the account since.
                EXPECT_THROW(modTransper_Att::WithdrawAdministrator(QStringLiteral("5"), QStringLiteral("1")),
                             std::runtime_error);
                // Compared again, because the direct call above must fail without having altered
                // the account.
                EXPECT_EQ(accountRow(), before);
            } else if (*c.account) {
                EXPECT_EQ(count(QStringLiteral("select isview from TMaster where empid='5'")), 0) << "withdrawn";
            }
            // Neither the acting administrator nor the uninvolved one may lose an account,
            // whatever the outcome.
            EXPECT_EQ(count(QStringLiteral("select count(*) from TMaster where empid in ('1','9') and isview=1")), 2);
        }
    }
    // Puts the shared sync back while the local counter still exists; the counting one is returned
    // and destroyed here.
    modEmpRetire::setTerminalUserSync(std::move(previous));
}

TEST(EmployeeRetireTexts, Questions)
{
    // The same date is written 2026/03/10 in the deletion question, but stays 2026-03-10 in the
    // retirement and re-entry questions. Line breaks and the closing blank belong to the compared
    // text.
    EXPECT_EQ(modEmpRetire::deleteQuestion(QStringLiteral("김"), QStringLiteral("5"), QStringLiteral("2026-03-10")),
              QStringLiteral("선택하신 사원을 삭제 하실 경우,\n사원과 관련된 인사, 지문, 근무, 식수정보등등 모든 기록이 "
                             "삭제 됩니다. \n\n김(사원번호: 5)님을 [2026/03/10]일자로 삭제처리 하시겠습니까? "));
    EXPECT_EQ(modEmpRetire::retireQuestionFromList(QStringLiteral("김"), QStringLiteral("2026-03-10")),
              QStringLiteral("김님을 [2026-03-10]일자로 퇴직처리 하시겠습니까? "));
    EXPECT_EQ(modEmpRetire::reenterQuestion(QStringLiteral("김"), QStringLiteral("2026-03-10")),
              QStringLiteral("김님을 [2026-03-10]일 입사처리 하시겠습니까? "));
}

} // namespace
