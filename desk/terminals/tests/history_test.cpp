// The history rows every source appends and the register of terminals.
#include "terminals/history.h"
#include "terminals/modTerminalRegister.h"
#include "terminalsFixture.h"

namespace {

using namespace modTransper_Att;

// Checks how punches become rows of TEHistory and how terminals are registered, listed and limited
// by kind in TMechine. The tests seed tables with plain SQL, call the function and read the tables
// back, so both its answer and what it stored are checked. SetUp runs the base set-up before it
// sets the device code, under which the tests expect terminals in the rows with nKey 30. The
// history helper joins the columns of one row, found by its num, into one text.
class HistoryTest : public desktest::DeskFixture<> {
protected:
    void SetUp() override
    {
        DeskFixture::SetUp();
        modMain::DeviceCode = QStringLiteral("3001");
    }
    QString history(const QString &columns, qint64 num)
    {
        // Column names can't be bound as parameters, so they are put into the text, while the row
        // number is bound as ?1.
        const auto rows = db().rows(QStringLiteral("select %1 from TEHistory where num=?1").arg(columns), {num});
        // A text of its own keeps a missing row apart from a row whose columns are empty.
        if (rows.empty())
            return QStringLiteral("<none>");
        QStringList parts;
        for (int i = 0; i < rows.front().size(); ++i)
            parts << rows.front().value(i).toString();
        return parts.join(QLatin1Char('|'));
    }
};

TEST_F(HistoryTest, EachPunchBecomesOneUnprocessedRowHoweverOftenItComes)
{
    const QDateTime midnight(QDate(2006, 3, 15), QTime(0, 0));
    ASSERT_EQ(InsertHistoryRecord(QStringLiteral("1205"), midnight, 17, 3, 0), 1);
    EXPECT_EQ(history(QStringLiteral("empid,hisdate,histime,funckey,btype,hardno,isview"), 1),
              QStringLiteral("1205|2006-03-15|00:00:00|17|0|3|0"));
    // Fetched again, also after it was processed, also through the batch inserter: still one row.
    db().exec(QStringLiteral("update TEHistory set isview=1"));
    EXPECT_EQ(InsertHistoryRecord(QStringLiteral("1205"), QStringLiteral("2006-03-15 00:00:00"), 17, 3, 0), 1);
    // The inserter is a temporary and is gone at the end of this statement, so the count below
    // sees whatever it wrote. Kind 1 instead of 0 adds no row either: the kind is not part of what
    // makes a punch the same.
    HistoryInserter().append(QStringLiteral("1205"), midnight, 17, 3, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 1);

    // A punch that differs in terminal, person, date, time or key is another punch.
    struct Other {
        const char *empid;
        QDateTime at;
        int key;
        int terminal;
    };
    // Each entry changes one field of the first punch: terminal, person, day, second, key. One
    // second is enough to make another punch.
    const Other others[] = {{"1205", midnight, 17, 4}, {"1206", midnight, 17, 3}, {"1205", midnight.addDays(1), 17, 3},
                            {"1205", midnight.addSecs(1), 17, 3}, {"1205", midnight, 16, 3}};
    for (const Other &o : others)
        EXPECT_EQ(InsertHistoryRecord(QString::fromLatin1(o.empid), o.at, o.key, o.terminal, 0), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 6);
    // One first punch and five others make six rows. The first keeps isview 1, so five are
    // unprocessed: the repeated inserts did not reset it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory where isview=0")), 5);
}

TEST_F(HistoryTest, StampTextsAreReadOrRefused)
{
    struct Case {
        const char *stamp;
        int result;
        const char *stored;
    };
    // Result 1 means stored, 2 refused. The T separator is taken, a fraction of a second is
    // dropped, and a date alone counts as midnight. A day that doesn't exist is refused, not
    // rolled over into March.
    const Case cases[] = {
        {"2006-03-15 08:30:45", 1, "2006-03-15|08:30:45"},
        {"2006-03-15T08:30:45", 1, "2006-03-15|08:30:45"},
        {"2006-03-15 08:30:45.120", 1, "2006-03-15|08:30:45"},
        {"2006-03-15", 1, "2006-03-15|00:00:00"},
        {"2006-02-30 08:00:00", 2, nullptr},
        {"", 2, nullptr},
        {"어제", 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stamp);
        db().exec(QStringLiteral("delete from TEHistory"));
        EXPECT_EQ(InsertHistoryRecord(QStringLiteral("7"), QString::fromUtf8(c.stamp), 0, 1, 1), c.result);
        if (c.stored) {
            // The number is asked for, not assumed to be 1, because numbering need not restart
            // after the delete.
            const qint64 num = count(QStringLiteral("select max(num) from TEHistory"));
            EXPECT_EQ(history(QStringLiteral("hisdate,histime"), num), QString::fromLatin1(c.stored));
        } else {
            EXPECT_EQ(count(QStringLiteral("select count(*) from TEHistory")), 0);
        }
    }
}

TEST_F(HistoryTest, ARefusedRowIsReportedButALostDatabaseIsNoRefusal)
{
    // In SQLite a temp trigger exists only on the connection that created it, so it is made on
    // modMain's connection, which the inserts use.
    modMain::DbConn().exec(QStringLiteral("create temp trigger refuse before insert on TEHistory when new.empid='13' "
                             "begin select raise(abort,'refused'); end"));
    const QDateTime at(QDate(2006, 3, 15), QTime(8, 0));
    EXPECT_EQ(InsertHistoryRecord(QStringLiteral("13"), at, 0, 1, 0), 2);
    EXPECT_EQ(InsertHistoryRecord(QStringLiteral("14"), at, 0, 1, 0), 1);
    // Closing comes last, since the inserts above need the connection. Afterwards the insert
    // throws instead of returning 2, so a caller can't mistake a lost database for a bad row.
    modMain::CloseDatabase();
    EXPECT_THROW(InsertHistoryRecord(QStringLiteral("15"), at, 0, 1, 0), platform::db::DbError);
}

TEST_F(HistoryTest, SaveTerminalRegistersNewTerminalsForAccessControlFirst)
{
    // The same code 5 in family 50 must come through all the saves below unchanged.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('5','다른 계열',1,'50')"));
    SaveTerminal(QStringLiteral("5"), QStringLiteral("정문"), 0);
    auto kindOf = [&](const char *family) {
        return db().scalar(QStringLiteral("select name||'/'||ntype from TMechine where code='5' and nKey=?1"),
                           {QString::fromLatin1(family)}).toString();
    };
    // The first save asked for kind 0 but registers kind 2; the second save, of the row now there,
    // sets 0.
    EXPECT_EQ(kindOf("30"), QStringLiteral("정문/2"));
    SaveTerminal(QStringLiteral("5"), QStringLiteral("정문"), 0);
    EXPECT_EQ(kindOf("30"), QStringLiteral("정문/0"));
    // Kind 9 is not taken over: the new name is stored and the kind stays 0.
    SaveTerminal(QStringLiteral("5"), QStringLiteral("후문"), 9);
    EXPECT_EQ(kindOf("30"), QStringLiteral("후문/0"));
    EXPECT_EQ(kindOf("50"), QStringLiteral("다른 계열/1"));
}

TEST_F(HistoryTest, TerminalIdFilterListsTheNumbersOfOneKindInEveryFamily)
{
    EXPECT_TRUE(TerminalIdFilter(1).isEmpty());
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey) values('3','a',1,'71'),('2','b',0,'71'),"
                             "('12','c',1,'30')"));
    // Codes are stored as text but come back as numbers in numeric order; as text, 12 would stand
    // before 3. They come from families 71 and 30.
    EXPECT_EQ(TerminalIdFilter(1), (QList<qint64> {3, 12}));
    EXPECT_EQ(TerminalIdFilter(0), (QList<qint64> {2}));
    EXPECT_TRUE(TerminalIdFilter(2).isEmpty());
}

TEST_F(HistoryTest, KindLimitCountsHiddenRowsAndTheRowItself)
{
    using modTerminalRegister::MayTakeKind;
    // Two terminals of a kind are allowed within family 30. The second argument names the row
    // being saved, which is left out of the count: with 1, only row 2 counts for kind 1, with 0
    // both do. The row in family 71 does not count.
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('1','식당1',1,'30',1),"
                             "('2','식당2',1,'30',0),('3','정문',0,'30',1),('4','외부',1,'71',1)"));
    EXPECT_FALSE(MayTakeKind(1, 0));   // a third meal terminal, one of them hidden
    EXPECT_TRUE(MayTakeKind(1, 1));    // renaming one of the two
    EXPECT_TRUE(MayTakeKind(0, 1));    // a second attendance terminal
    EXPECT_TRUE(MayTakeKind(2, 0));    // access control has no limit
    db().exec(QStringLiteral("update TMechine set ntype=0 where code='2' and nKey='30'"));
    // Rows 2 and 3 now hold kind 0, so row 1 would be the third.
    EXPECT_FALSE(MayTakeKind(0, 1));
}

// The window asks for room before it talks to the terminal; another PC may take the last place
// meanwhile, so the save asks again under the write lock and changes nothing when it is gone.
TEST_F(HistoryTest, ASaveIntoAKindFilledMeanwhileChangesNothing)
{
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('1','식당1',1,'30',1),"
                             "('2','식당2',1,'30',1),('3','정문',0,'30',1)"));
    EXPECT_FALSE(modTerminalRegister::RegisterNumberedUnit(QString(), 7, QStringLiteral("식당3"), 1));
    EXPECT_FALSE(modTerminalRegister::UpdateTerminal(QStringLiteral("3"), QStringLiteral("정문"), 1));
    // One text shows both refusals at once: no row 7 was added, and terminal 3 kept kind 0.
    EXPECT_EQ(db().scalar(QStringLiteral("select group_concat(code || ':' || ntype, ' ') from "
                                         "(select code, ntype from TMechine order by code)"))
                  .toString(),
              QStringLiteral("1:1 2:1 3:0"));
    // Both succeed: terminal 2 already holds its place in kind 1, and kind 0 has only terminal 3.
    EXPECT_TRUE(modTerminalRegister::UpdateTerminal(QStringLiteral("2"), QStringLiteral("식당 둘"), 1));
    EXPECT_TRUE(modTerminalRegister::RegisterNumberedUnit(QString(), 7, QStringLiteral("정문2"), 0));
}

TEST_F(HistoryTest, TerminalListIsTheFamilysListedRowsByNumberAsText)
{
    db().exec(QStringLiteral("insert into TMechine(code,name,ntype,nKey,isview) values('9','아홉',0,'30',1),"
                             "('10','열',1,'30',1),('11','숨김',0,'30',0),('1','다른',0,'50',1)"));
    QStringList shown;
    for (const auto &row : modTerminalRegister::ListTerminals())
        shown << row.code + QLatin1Char(':') + modTerminalRegister::KindName(row.kind);
    // Text order puts 10 before 9. The hidden 11 and the row of family 50 are left out.
    EXPECT_EQ(shown, (QStringList {QStringLiteral("10:식수기록"), QStringLiteral("9:근무기록")}));
}

TEST(UnitNumber, TypedNumbersWithinThirtyTwoBits)
{
    using modTerminalRegister::ParseUnitNumber;
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("007")), 7);
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("0")), 0);
    // The largest signed 32-bit number passes and the next one is refused, not wrapped round.
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("999999999999999")), std::nullopt);
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("-1")), std::nullopt);
    EXPECT_EQ(ParseUnitNumber(QStringLiteral("1a")), std::nullopt);
    // Empty input gives no number, which differs from the valid number 0 above.
    EXPECT_EQ(ParseUnitNumber(QString()), std::nullopt);
}

} // namespace
