// The history list, the day-off and absence list with its totals, and the registration,
// change and deletion of days off, against small fixture databases.
#include "desk/attendrecords/modEAHistory.h"
#include "desk/attendrecords/modEAbsence.h"
#include "desk/attendrecords/tests/attend_fixture.h"
#include "core/modMain.h"
#include "desk/employees/modEmpList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Calls the list, total and write functions directly, with no window, and compares what they
// return or leave in the tables. Rows are flattened to short strings, so one comparison covers
// both content and order. Filter tables change one field of a shared base filter per case, which
// ties a failure to a single condition. Lists are read through oneRead(), while registrations,
// changes and deletions go through db(). In the long absence test the later steps work on rows
// seeded or changed earlier, so their order matters.
class HistoryList : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        // The percent sign is part of the name, so that a typed % can be told apart from an SQL
        // wildcard, which would match the other employee too.
        addEmployee(QStringLiteral("1001"), QStringLiteral("김%수"));
        addEmployee(QStringLiteral("1002"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"));
        // num, empid, date, time, terminal, key, kind, result
        add(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("08:55:00"), QStringLiteral("1"), 16, 0, 11);
        add(QStringLiteral("1002"), QStringLiteral("2026-03-10"), QStringLiteral("08:50:00"), QStringLiteral("2"), 10, 0, 12);
        // The last second of the 11th and the next record, at the first second of the 12th, sit on
        // either side of a day's end: a search up to the 11th must take the one and leave the
        // other.
        add(QStringLiteral("1001"), QStringLiteral("2026-03-11"), QStringLiteral("23:59:59"), QStringLiteral("1"), 17, 0, 21);
        add(QStringLiteral("1002"), QStringLiteral("2026-03-12"), QStringLiteral("00:00:00"), QStringLiteral("1"), 0, 0, 1);
        // No employee has this id, so the record must stay out of every list.
        add(QStringLiteral("9999"), QStringLiteral("2026-03-10"), QStringLiteral("09:00:00"), QStringLiteral("1"), 10, 0, 11);
        add(QStringLiteral("1001"), QStringLiteral("2026-03-10"), QStringLiteral("12:00:00"), QStringLiteral("1"), 10, 1, 11);
    }
    // The result code goes into attoption. The etc text is the same in every row, so the applied
    // and not applied cases can't be told apart by it.
    void add(const QString &empid, const QString &date, const QString &time, const QString &hardno, int key, int btype,
             int result)
    {
        db().exec(QStringLiteral("insert into TEHistory(empid,hisdate,histime,hardno,funckey,btype,attoption,etc,isview) "
                                 "values(?1,?2,?3,?4,?5,?6,?7,'출근 정상처리(O)',1)"),
                  {empid, date, time, hardno, key, btype, result});
    }
    QStringList listed(const modEAHistory::Filter &f)
    {
        // Shortens a record to id, day of the month and hour with minutes: 1001 on 2026-03-10 at
        // 08:55:00 becomes "1001 10 08:55".
        QStringList out;
        for (const auto &e : modEAHistory::List(oneRead(), f))
            out << e.empid + QLatin1Char(' ') + e.hisdate.right(2) + QLatin1Char(' ') + e.histime.left(5);
        return out;
    }
};

TEST_F(HistoryList, FiltersAndOrder)
{
    using modEAHistory::ResultFilter;
    modEAHistory::Filter day;
    // Equal dates mean that one whole day. The fields left unset must not narrow the search, apart
    // from the kind, which by default leaves meal records out.
    day.from = day.to = QStringLiteral("2026-03-10");
    struct Case {
        const char *what;
        std::function<void(modEAHistory::Filter &)> set;
        QStringList expected;
    };
    const Case cases[] = {
        {"one day, by time, records of unknown employees and meals left out", [](auto &) {},
         {QStringLiteral("1002 10 08:50"), QStringLiteral("1001 10 08:55")}},
        {"the end day counts whole", [](auto &f) { f.to = QStringLiteral("2026-03-11"); },
         {QStringLiteral("1002 10 08:50"), QStringLiteral("1001 10 08:55"), QStringLiteral("1001 11 23:59")}},
        {"start after end", [](auto &f) { f.from = QStringLiteral("2026-03-11"); }, {}},
        {"department", [](auto &f) { f.staff = QStringLiteral("E01002"); }, {QStringLiteral("1002 10 08:50")}},
        {"terminal", [](auto &f) { f.hardno = QStringLiteral("2"); }, {QStringLiteral("1002 10 08:50")}},
        {"key", [](auto &f) { f.funckey = 16; }, {QStringLiteral("1001 10 08:55")}},
        {"applied", [](auto &f) { f.result = ResultFilter::Applied; }, {QStringLiteral("1001 10 08:55")}},
        {"not applied", [](auto &f) { f.result = ResultFilter::NotApplied; }, {QStringLiteral("1002 10 08:50")}},
        {"a % in the name matches only itself", [](auto &f) { f.name = QStringLiteral("%"); },
         {QStringLiteral("1001 10 08:55")}},
        {"meal records", [](auto &f) { f.btype = 1; }, {QStringLiteral("1001 10 12:00")}},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that one case's change does not carry over into the next.
        modEAHistory::Filter f = day;
        c.set(f);
        EXPECT_EQ(listed(f), c.expected) << c.what;
    }
    modEAHistory::Filter all;
    all.from = QStringLiteral("2026-03-01");
    all.to = QStringLiteral("2026-03-31");
    const auto rows = modEAHistory::List(oneRead(), all);
    // An assertion that stops the test, because the rows are indexed below. By date and time they
    // run 08:50 and 08:55 on the 10th, then the 11th, then the 12th, with key codes 10, 16, 17 and
    // 0.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].funckey, QStringLiteral("F1"));
    EXPECT_EQ(rows[0].funckey, QStringLiteral("Enter"));
    EXPECT_EQ(rows[3].funckey, QString()) << "a key code other than 10 and 16 to 19 has no name";
    EXPECT_EQ(rows[1].staffname, QStringLiteral("관리부"));

    // The terminal shows by the name of the terminal of its number and the record's kind; a
    // number no terminal has shows as it is.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values"
                             "('1','식당',1,'30',1),('1','정문',0,'50',1)"));
    // Number 1 now belongs to two terminals, and the one of kind 1 was inserted first. The listed
    // records are of kind 0, so a lookup by number alone could return the wrong name. Number 2 has
    // no terminal.
    QStringList terminals;
    for (const auto &e : modEAHistory::List(oneRead(), all))
        terminals << e.hardno + QLatin1Char('=') + e.terminal;
    EXPECT_EQ(terminals, (QStringList{QStringLiteral("2=2"), QStringLiteral("1=정문"), QStringLiteral("1=정문"),
                                      QStringLiteral("1=정문")}));
}

// The two employees differ in department, employee type and hire date, so each filter can single
// one out. The ids 1001 and 101 also differ in length, which shows whether a list sorts them as
// plain text.
class Absences : public recordstest::RecordsFixture {
protected:
    void SetUp() override
    {
        RecordsFixture::SetUp();
        addEmployee(QStringLiteral("1001"), QStringLiteral("김철수"));
        addEmployee(QStringLiteral("101"), QStringLiteral("이영희"), 1, QStringLiteral("E01002"),
                    QStringLiteral("2026-03-03"), QString(), QStringLiteral("E06002"));
    }
    // Joins the columns in the order of the select, one string per day, oldest first. A change to
    // the column list shifts the fields in every expected string.
    QStringList rowsOf(const QString &empid)
    {
        QStringList out;
        for (const auto &r : db().rows(QStringLiteral("select attdate,atttime,attpart,holdate,mindate,defset,attetc,timekey,"
                                                      "moddate from TEAttend where attid=? order by attdate"),
                                       {empid}))
            out << QStringList{r.text(QStringLiteral("attdate")), r.text(QStringLiteral("atttime")),
                               r.text(QStringLiteral("attpart")), r.text(QStringLiteral("holdate")),
                               r.text(QStringLiteral("mindate")), r.text(QStringLiteral("defset")),
                               r.text(QStringLiteral("attetc")), r.text(QStringLiteral("timekey")),
                               r.text(QStringLiteral("moddate"))}
                       .join(QLatin1Char('|'));
        return out;
    }
    // The braces fill the request by position, with the kind after the two dates, whereas this
    // helper takes it before them. Keep both orders in mind when adding a field.
    modEAbsence::RegistrationRun registerDays(const QString &empid, const QString &hired, modEAbsence::Kind kind,
                                              const QString &from, const QString &to, const QString &reason)
    {
        modEAbsence::RegistrationRun run;
        modEAbsence::PeriodRegistration(db()).add({empid, hired, from, to, kind, reason}, run);
        return run;
    }
};

TEST_F(Absences, RegistrationWritesEveryFreeDayFromTheHireDate)
{
    // A worked day in the middle of the period. It must survive unchanged and be reported as
    // skipped, while the days on both sides are written.
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-03"));
    auto run = registerDays(QStringLiteral("1001"), QStringLiteral("2025-01-02"), modEAbsence::Kind::DayOff,
                            QStringLiteral("2026-03-02"), QStringLiteral("2026-03-04"), QStringLiteral("연차"));
    EXPECT_EQ(run.written, 2);
    ASSERT_EQ(run.skips.size(), 1u);
    EXPECT_EQ(run.skips[0].day, QStringLiteral("2026-03-03"));
    EXPECT_EQ(run.skips[0].text, QStringLiteral("근무기록 존재"));
    // A day off sets holdate and timekey 10; an absence, further down, sets mindate and timekey
    // 20. Both are stamped one second after midnight of their own day, not with the time of
    // registration.
    EXPECT_EQ(rowsOf(QStringLiteral("1001")),
              (QStringList{QStringLiteral("2026-03-02|00:00:00|11|1|0|1|연차|10|2026-03-02 00:00:01"),
                           QStringLiteral("2026-03-03|08:50:00|11|0|0|0|||2026-03-03 08:50:00"),
                           QStringLiteral("2026-03-04|00:00:00|11|1|0|1|연차|10|2026-03-04 00:00:01")}));

    run = registerDays(QStringLiteral("101"), QStringLiteral("2026-03-03"), modEAbsence::Kind::Absence,
                       QStringLiteral("2026-03-01"), QStringLiteral("2026-03-04"), QStringLiteral("무단"));
    EXPECT_EQ(run.written, 2) << "the days before the hire date are left out";
    EXPECT_EQ(rowsOf(QStringLiteral("101")).first(), QStringLiteral("2026-03-03|00:00:00|11|0|1|1|무단|20|2026-03-03 00:00:01"));

    // The whole period lies before the hire date. That gives one skip with an empty day for the
    // period, not one for each day.
    run = registerDays(QStringLiteral("101"), QStringLiteral("2026-03-03"), modEAbsence::Kind::Absence,
                       QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"), QStringLiteral("무단"));
    EXPECT_EQ(run.written, 0);
    ASSERT_EQ(run.skips.size(), 1u);
    EXPECT_EQ(run.skips[0].day, QString());
    EXPECT_EQ(run.skips[0].text, QStringLiteral("입사일자 확인"));
}

TEST_F(Absences, AFailedRegistrationLeavesNothingOfTheEmployee)
{
    // Refuses the second of three days, after the first has already been inserted. An empty table
    // afterwards therefore proves that the first day was rolled back too.
    db().exec(QStringLiteral("create trigger refuse before insert on TEAttend when new.attdate = '2026-03-03' "
                             "begin select raise(abort, 'refused'); end"));
    // Declared outside the call because it has to be read after the exception: it names the day
    // that failed, and its count must not include the day undone.
    modEAbsence::RegistrationRun run;
    modEAbsence::PeriodRegistration registration(db());
    EXPECT_THROW(registration.add({QStringLiteral("1001"), QStringLiteral("2025-01-02"), QStringLiteral("2026-03-02"),
                                   QStringLiteral("2026-03-04"), modEAbsence::Kind::DayOff, QStringLiteral("연차")},
                                  run),
                 platform::db::DbError);
    EXPECT_EQ(run.day, QStringLiteral("2026-03-03"));
    EXPECT_EQ(run.written, 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEAttend")), 0);
    // A missing hire date is reported as a bad argument, a different exception type from a
    // database failure.
    EXPECT_THROW(registration.add({QStringLiteral("1001"), QString(), QStringLiteral("2026-03-02"),
                                   QStringLiteral("2026-03-04"), modEAbsence::Kind::DayOff, QStringLiteral("연차")},
                                  run),
                 std::invalid_argument);
}

TEST_F(Absences, ListTotalsChangeAndDelete)
{
    // Column lists matched by position with the values given to addDay: a 1 for the flag, then the
    // reason.
    const QStringList hol{QStringLiteral("holdate"), QStringLiteral("attetc")};
    const QStringList min{QStringLiteral("mindate"), QStringLiteral("attetc")};
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-05"), QStringLiteral("00:00:00"), hol, {1, QStringLiteral("연차")});
    addDay(QStringLiteral("101"), QStringLiteral("2026-03-05"), QStringLiteral("00:00:00"), min, {1, QStringLiteral("병가")});
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-02"), QStringLiteral("00:00:00"), hol, {1, QStringLiteral("연차")});
    // This row and the next two must stay out of the March list: a plain worked day, a day off in
    // April and a day off of an unknown employee. Three of the six seeded rows remain.
    addDay(QStringLiteral("1001"), QStringLiteral("2026-03-06"));
    addDay(QStringLiteral("1001"), QStringLiteral("2026-04-01"), QStringLiteral("00:00:00"), hol, {1, QStringLiteral("연차")});
    addDay(QStringLiteral("9999"), QStringLiteral("2026-03-07"), QStringLiteral("00:00:00"), hol, {1, QStringLiteral("연차")});

    modEAbsence::ListFilter f;
    f.from = QStringLiteral("2026-03-01");
    f.to = QStringLiteral("2026-03-31");
    QStringList listed;
    for (const auto &e : modEAbsence::List(oneRead(), f))
        listed << QStringList{e.empid, e.staffname, e.name, e.attdate, e.kindText, e.attetc}.join(QLatin1Char('|'));
    // Ordered by date, then by employee. On 2026-03-05 the id 101 comes ahead of 1001, although
    // plain text order would put 1001 first.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1001|관리부|김철수|2026-03-02|휴무|연차"),
                                   QStringLiteral("101|총무부|이영희|2026-03-05|결근|병가"),
                                   QStringLiteral("1001|관리부|김철수|2026-03-05|휴무|연차")}));
    auto totals = modEAbsence::Totals(oneRead(), f);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].reason, QStringLiteral("병가"));
    EXPECT_EQ(totals[0].days, 1);
    EXPECT_EQ(totals[1].days, 2);

    struct Case { const char *what; std::function<void(modEAbsence::ListFilter &)> set; int rows; };
    // Each condition is run through both the list and the totals. The days summed over all reasons
    // must equal the number of listed rows, so the two queries can't drift apart in how they
    // filter.
    const Case cases[] = {
        {"days off", [](auto &g) { g.kind = modEAbsence::Kind::DayOff; }, 2},
        {"absences", [](auto &g) { g.kind = modEAbsence::Kind::Absence; }, 1},
        {"department", [](auto &g) { g.staff = QStringLiteral("E01002"); }, 1},
        {"employee type", [](auto &g) { g.service = QStringLiteral("E06002"); }, 1},
        {"reason", [](auto &g) { g.reason = QStringLiteral("연차"); }, 2},
        {"name", [](auto &g) { g.name = QStringLiteral("영희"); }, 1},
        {"start after end", [](auto &g) { g.from = QStringLiteral("2026-04-01"); }, 0},
    };
    for (const Case &c : cases) {
        modEAbsence::ListFilter g = f;
        c.set(g);
        EXPECT_EQ(int(modEAbsence::List(oneRead(), g).size()), c.rows) << c.what;
        int sum = 0;
        for (const auto &t : modEAbsence::Totals(oneRead(), g))
            sum += t.days;
        EXPECT_EQ(sum, c.rows) << c.what << " (totals)";
    }

    // Gives the day off working figures, so that the change below has something to clear and
    // something to keep.
    db().exec(QStringLiteral("update TEAttend set jobtime=480, lattime=5, enddate='2026-03-05', endtime='18:00:00' "
                             "where attid='1001' and attdate='2026-03-05'"));
    ASSERT_TRUE(modEAbsence::ChangeDay(db(), QStringLiteral("1001"), QStringLiteral("2026-03-05"), modEAbsence::Kind::Absence,
                                       QStringLiteral("무단")));
    // The first part reads holdate 0, mindate 1, timekey 20, defset 1, jobtime 0 and lattime 0,
    // run together as 0120100. The minutes worked and late are reset, but the end time of 18:00:00
    // stays.
    EXPECT_EQ(value(QStringLiteral("select holdate||mindate||timekey||defset||jobtime||lattime||'|'||attetc||'|'||endtime||'|'||"
                                   "moddate from TEAttend where attid='1001' and attdate='2026-03-05'")),
              QStringLiteral("0120100|무단|18:00:00|2026-03-05 00:00:01"));
    // No row exists on that day. The change reports false and adds none, which the count of two
    // days below confirms.
    EXPECT_FALSE(modEAbsence::ChangeDay(db(), QStringLiteral("1001"), QStringLiteral("2026-03-09"),
                                        modEAbsence::Kind::DayOff, QStringLiteral("연차")));

    const auto days = modEAbsence::EmployeeDays(db(), QStringLiteral("1001"), QStringLiteral("2026-03-01"),
                                                QStringLiteral("2026-03-31"));
    // The 2nd and the 5th; the worked day on the 6th is not counted. The 5th now reads as an
    // absence.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[1].kindText, QStringLiteral("결근"));

    EXPECT_EQ(modEAbsence::DeleteDay(db(), QStringLiteral("1001"), QStringLiteral("2026-03-06")), 1)
        << "a day's rows go whatever their kind";
    // Deleting a day without rows is no error; it returns 0.
    EXPECT_EQ(modEAbsence::DeleteDay(db(), QStringLiteral("1001"), QStringLiteral("2026-03-06")), 0);
    EXPECT_EQ(modEAbsence::EmployeeName(db(), QStringLiteral("101")), QStringLiteral("이영희"));
    EXPECT_EQ(modEAbsence::EmployeeName(db(), QStringLiteral("9999")), QString());
}

TEST_F(Absences, EmployeeListOfTheDialogsTakesTypedNamesLiterally)
{
    addEmployee(QStringLiteral("1003"), QStringLiteral("박_민"), 0);
    // State 2 appears under neither state 0 nor state 1, so the expected lists below leave this
    // employee out.
    addEmployee(QStringLiteral("1004"), QStringLiteral("최대기"), 2);
    // Empty strings for name, department and type must mean no restriction.
    auto ids = [&](int state, const QString &name, const QString &staff = {}, const QString &service = {}) {
        modEmpList::Filter f;
        f.state = state;
        f.namePart = name;
        f.staff = staff;
        f.service = service;
        QStringList out;
        for (const auto &e : modEmpList::load(oneRead(), f))
            out << e.empid;
        return out;
    };
    EXPECT_EQ(ids(1, {}), (QStringList{QStringLiteral("101"), QStringLiteral("1001")}));
    EXPECT_EQ(ids(0, {}), QStringList{QStringLiteral("1003")});
    // Finds the one name that really contains an underscore. In state 1 no name has one, where a
    // wildcard would have matched both employees.
    EXPECT_EQ(ids(0, QStringLiteral("_")), QStringList{QStringLiteral("1003")});
    EXPECT_EQ(ids(1, QStringLiteral("_")), QStringList{}) << "a typed _ is no wildcard";
    EXPECT_EQ(ids(1, QStringLiteral("%")), QStringList{});
    EXPECT_EQ(ids(1, {}, QStringLiteral("E01002")), QStringList{QStringLiteral("101")});
    // Employee 1001 was added without a type, so this relies on the fixture's default being
    // E06001.
    EXPECT_EQ(ids(1, {}, {}, QStringLiteral("E06001")), QStringList{QStringLiteral("1001")});
}

} // namespace
