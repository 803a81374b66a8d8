#include "platform/db/schema.h"
#include "platform/testing/testing.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

class SchemaTest : public platform::testing::AppFixture {};

QString typeText(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::Real:
        return QStringLiteral("REAL");
    case ColumnType::Blob:
        return QStringLiteral("BLOB");
    }
    return QString();
}

// The engine reports an expression default without its enclosing brackets.
QString declaredDefault(const Column &c)
{
    QString def = c.defaultValue ? QString::fromUtf8(c.defaultValue) : QString();
    if (def.startsWith(QLatin1Char('(')) && def.endsWith(QLatin1Char(')')))
        def = def.mid(1, def.size() - 2);
    return def;
}

// Every table with the columns its readers and writers name, written out here once more so
// that a column dropped or misspelt in the declaration fails.
struct ExpectedTable {
    const char *name;
    const char *columns;
};

const ExpectedTable kExpectedTables[] = {
    {"TLog", "num compcode logpc logip logpath login logacc logdate"},
    {"TInitLoad", "comcode dummy1 mechine"},
    {"TMaster", "compcode empid empcd name admin tel email insdate enddate regid lastlog plusF1 finger isview"},
    {"TLOffice", "num code name paydate regname isview"},
    {"TCode", "num compcode mcode scode name spkey ischeck isview"},
    {"TBodCode", "num bod code name isview"},
    {"TLHoliday", "name insdate defday isview"},
    {"TLOption", "num code A1 A2 A3 A4 A5 A6 A7 A8 A9 B1 B2 B3 B4 B5 B6 regid isview"},
    {"ZipCode", "Zipcode Sido GuGun Dong Bunji Note2"},
    {"Temp", "num compcode empid empcd barcode name jumin sex admin staff staffname station statname nation "
             "zipcode address details photo tel email paytype service insdate enddate bankown bank banknum "
             "plusF1 finger isview regid regdate"},
    {"TPhoto", "empid photo psize"},
    {"TEmpCareer", "empid name insdate enddate etc regid"},
    {"TETimeSet", "num code timecode instime lunstime lunetime outtime ovetime alltime etctime endtime evtime1 "
                  "evtime2 part datetype datename insdate maxove maxall maxetc sgab egab time1 time2 time3 "
                  "intergab regid isview regdate"},
    {"TEmpSet", "num empid insdate code codename times empgroup groupname holiday part dummy1 regid isview "
                "regdate"},
    {"TEHistory", "num empid hisdate histime funckey btype hardno isview attoption etc"},
    {"TMechine", "code name ntype nKey isview"},
    {"TInitLog", "num comcode mechine regdate"},
    {"TEAttend", "num attid attdate atttime attpart enddate endtime endpart moddate attetc timekey defset "
                 "holdate mindate isview bccid jobtime gostime lattime eartime alptime ovetime etctime spatime "
                 "alltime plstime"},
    {"TESalDuty", "num attid moddate outdate outtime outpart insdate instime inspart funcode jobtime memo "
                  "timekey defset bccid isview"},
    {"TEPaySet", "num paytype payname service dftday dfttime overate allrate etcrate sptrate sptoverate "
                 "sptallrate foodpay abslog latlog earlog insdate regid isview regdate"},
    {"TESaleSet", "num empid insdate paydate salepay datepay timepay option1 option2 option3 option4 option5 "
                  "pluspay1 pluspay2 regid isview"},
    {"TEBonus", "num empid insdate boncode1 boncode2 boncode3 boncode4 boncode5 boncode6 boncode7 boncode8 "
                "boncode9 bonus1 bonus2 bonus3 bonus4 bonus5 bonus6 bonus7 bonus8 bonus9"},
    {"TBonusCode", "num compcode insdate boncode1 boncode2 boncode3 boncode4 boncode5 boncode6 boncode7 "
                   "boncode8 bonus1 bonus2 bonus3 bonus4 bonus5 bonus6 bonus7 bonus8"},
    {"TEIncome", "num compcode empid paytype insdate workdate worktime workpay salepay datepay timepay foodpay "
                 "monpay bonus mintax1 mintax2 mintax3 mintax4 mintax5 minpay1 minpay2 minpay3 bonname1 "
                 "bonname2 bonname3 bonname4 bonname5 bonname6 bonname7 bonname8 bonname9 bonus1 bonus2 "
                 "bonus3 bonus4 bonus5 bonus6 bonus7 bonus8 bonus9 ovepay1 ovepay2 ovepay3 ovepay4 ovepay5 "
                 "ovepay6 ovepay7 ovetime1 ovetime2 ovetime3 ovetime4 ovetime5 ovetime6 ovetime7 ovetime8 "
                 "ovetime9 sumpay1 sumpay2 sumpay3 sumpay4 sumpay5 sumpay6 clsdate memo regid isview"},
    {"TFoodSet", "compcode code name instime endtime insdate modid isview"},
    {"TFoodMenu", "foodcd menucd name sales1 sales2 sales3 funckey isview"},
    {"TFoodMan", "empid code iscount isview"},
    {"TFAttend", "num compcode attid attdate atttime foodcd menucd menunm sales1 sales2 iscount funckey modid "
                 "moddate memo isview"},
    {"TFingers", "ID empid fingerID fingers nmaster devices isview"},
};

TEST_F(SchemaTest, EveryDeclaredColumnExistsWithItsTypeKeyAndDefault)
{
    for (const Table &t : schemaTables()) {
        const QString table = QLatin1String(t.name);
        const auto info = db().rows(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?1)"),
                                    {table});
        ASSERT_EQ(info.size(), t.columns.size()) << table.toStdString();
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const Column &c = t.columns[i];
            const auto &row = info[i];
            const std::string where = (table + QLatin1Char('.') + QLatin1String(c.name)).toStdString();
            EXPECT_EQ(row.text(QStringLiteral("name")), QLatin1String(c.name)) << where;
            EXPECT_EQ(row.text(QStringLiteral("type")), typeText(c.type)) << where;
            EXPECT_EQ(row.text(QStringLiteral("dflt_value")), declaredDefault(c)) << where;
            int keyPos = 0;
            for (size_t k = 0; k < t.primaryKey.size(); ++k) {
                if (QLatin1String(t.primaryKey[k]) == QLatin1String(c.name))
                    keyPos = int(k) + 1;
            }
            EXPECT_EQ(row.integer(QStringLiteral("pk")), keyPos) << where;
        }
    }
    QStringList expectedNames;
    for (const ExpectedTable &t : kExpectedTables) {
        const QString table = QLatin1String(t.name);
        expectedNames << table;
        const QStringList expected = QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList actual;
        for (const auto &row : db().rows(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table}))
            actual << row.text(QStringLiteral("name"));
        EXPECT_EQ(actual.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString()) << t.name;
    }
    // No table beyond these: a new one is added to the list above with its columns.
    QStringList declared;
    for (const Table &t : schemaTables())
        declared << QLatin1String(t.name);
    declared.sort(Qt::CaseInsensitive);
    expectedNames.sort(Qt::CaseInsensitive);
    EXPECT_EQ(declared.join(QLatin1Char(' ')).toStdString(), expectedNames.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
}

// Group -> least number of items in use that the screens and rules need.
struct GroupCase {
    const char *mcode;
    int minItems;
};

TEST_F(SchemaTest, ShippedCodeGroupsArePresent)
{
    const GroupCase cases[] = {
        {"E01", 3}, {"E02", 3}, {"E04", 3}, {"E05", 5}, {"E06", 1}, {"E07", 1},
        {"E08", 1}, {"A02", 3}, {"A03", 29}, {"A04", 8}, {"M10", 1},
    };
    for (const GroupCase &c : cases) {
        const QString mcode = QLatin1String(c.mcode);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TBodCode WHERE bod || code = ?1 AND isview = 1"),
                              {mcode})
                      .toInt(),
                  1)
            << c.mcode;
        EXPECT_GE(db().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE mcode = ?1 AND isview = 1"), {mcode})
                      .toInt(),
                  c.minItems)
            << c.mcode;
    }
    for (const char *bod : {"E", "A", "M"}) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TBodCode WHERE bod = ?1 AND code = '00'"),
                              {QLatin1String(bod)})
                      .toInt(),
                  1)
            << bod;
    }
    // Administrator levels by code, the meals level among them, and fixed.
    for (const char *level : {"E05001", "E05002", "E05003", "E05004", "E05005"}) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT ischeck FROM TCode WHERE mcode || scode = ?1"),
                              {QLatin1String(level)})
                      .toInt(),
                  1)
            << level;
    }
    // Codes are written as three digits; the screens rebuild keys from item numbers.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TCode WHERE length(scode) <> 3")).toInt(), 0);
    // Renaming refuses a name any other code carries: shipped names must all differ.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) - count(DISTINCT name) FROM TCode")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) - count(DISTINCT name) FROM TBodCode")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TInitLoad")).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TLOffice")).toInt(), 0);
    EXPECT_GE(db().scalar(QStringLiteral("SELECT count(*) FROM ZipCode")).toInt(), 20);
}

TEST_F(SchemaTest, ClosingDaysAreNamedLikeTheWorkplaceScreenWritesThem)
{
    // The workplace screen finds a stored closing day by this exact text.
    const auto rows = db().rows(QStringLiteral("SELECT name, spkey, ischeck FROM TCode WHERE mcode = 'A03'"));
    QSet<int> days;
    for (const auto &r : rows) {
        const int day = r.text(QStringLiteral("spkey")).toInt();
        const QString expected = day == 0 ? QStringLiteral("매월말일")
                                          : QStringLiteral("매월%1일").arg(day, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(r.text(QStringLiteral("name")), expected);
        EXPECT_EQ(r.integer(QStringLiteral("ischeck")), 1);
        days.insert(day);
    }
    EXPECT_EQ(days.size(), int(rows.size()));
    for (int day : {0, 1, 10, 15, 25, 30})
        EXPECT_TRUE(days.contains(day)) << day;
}

// A row inserted with only its key, and what a reader of one column must find there.
struct DefaultCase {
    const char *table;
    const char *keyColumn;
    const char *column;
    const char *expected;
};

TEST_F(SchemaTest, DefaultsTheReadersRelyOn)
{
    const DefaultCase cases[] = {
        {"TMaster", "empid", "isview", "1"},        {"TMaster", "empid", "enddate", "9999-12-31"},
        {"TMaster", "empid", "finger", "0"},        {"TLOffice", "code", "isview", "1"},
        {"TCode", "mcode", "isview", "1"},          {"TCode", "mcode", "ischeck", "0"},
        {"TLHoliday", "insdate", "isview", "1"},    {"TLOption", "code", "isview", "1"},
        {"Temp", "empid", "isview", "1"},           {"Temp", "empid", "enddate", ""},
        {"Temp", "empid", "finger", "0"},           {"TETimeSet", "code", "isview", "1"},
        {"TETimeSet", "code", "evtime1", "0"},      {"TEmpSet", "empid", "holiday", ""},
        {"TEmpSet", "empid", "part", ""},           {"TEmpSet", "empid", "groupname", ""},
        {"TEmpSet", "empid", "isview", "1"},        {"TEHistory", "empid", "isview", "0"},
        {"TMechine", "code", "isview", "1"},        {"TEAttend", "attid", "enddate", ""},
        {"TEAttend", "attid", "endtime", ""},       {"TEAttend", "attid", "attetc", ""},
        {"TEAttend", "attid", "holdate", "0"},      {"TEAttend", "attid", "plstime", "0"},
        {"TEAttend", "attid", "defset", "0"},       {"TEAttend", "attid", "isview", "1"},
        {"TESalDuty", "attid", "insdate", ""},      {"TESalDuty", "attid", "instime", ""},
        {"TESalDuty", "attid", "memo", ""},         {"TESalDuty", "attid", "defset", "0"},
        {"TESalDuty", "attid", "isview", "1"},      {"TEPaySet", "paytype", "isview", "1"},
        {"TESaleSet", "empid", "isview", "1"},      {"TEIncome", "empid", "clsdate", ""},
        {"TEIncome", "empid", "isview", "1"},       {"TEIncome", "empid", "bonus9", "0"},
        {"TFoodSet", "compcode", "isview", "1"},    {"TFoodMenu", "foodcd", "isview", "1"},
        {"TFoodMan", "empid", "iscount", "1"},      {"TFoodMan", "empid", "isview", "1"},
        {"TFAttend", "attid", "iscount", "1"},      {"TFAttend", "attid", "isview", "1"},
        {"TFingers", "empid", "isview", "1"},       {"TFingers", "empid", "fingers", "0"},
    };
    for (const DefaultCase &c : cases) {
        const QString table = QLatin1String(c.table);
        const std::string where = table.toStdString() + "." + c.column;
        // Tables keyed by two columns need both; the second gets a fixed value.
        QString columns = QLatin1String(c.keyColumn);
        QString values = QStringLiteral("?1");
        if (table == QLatin1String("TFoodSet") || table == QLatin1String("TFoodMenu") ||
            table == QLatin1String("TMechine")) {
            const Table *t = findTable(table);
            columns += QLatin1Char(',') + QLatin1String(t->primaryKey.at(1));
            values += QStringLiteral(",'10001'");
        }
        // A fresh key per case, so the natural keys never collide.
        static int serial = 0;
        const QString key = QStringLiteral("k%1").arg(++serial);
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values), {key});
        const QVariant v = db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                           .arg(QLatin1String(c.column), table, QLatin1String(c.keyColumn)),
                                       {key});
        EXPECT_FALSE(v.isNull()) << where;
        EXPECT_EQ(v.toString(), QString::fromUtf8(c.expected)) << where;
    }
}

TEST_F(SchemaTest, StampsDefaultToTheMomentOfInsertInLocalTime)
{
    // table, a column to insert, the stamp column
    const char *const cases[][3] = {
        {"TLog", "login", "logdate"}, {"Temp", "empid", "regdate"}, {"TFAttend", "attid", "moddate"},
        {"TEmpSet", "empid", "regdate"}, {"TETimeSet", "code", "regdate"}, {"TEPaySet", "paytype", "regdate"},
    };
    for (const auto &c : cases) {
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('x')").arg(QLatin1String(c[0]), QLatin1String(c[1])));
        const QString value =
            db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c[2]), QLatin1String(c[0]))).toString();
        const QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        ASSERT_TRUE(when.isValid()) << c[0] << " " << value.toStdString();
        EXPECT_LE(qAbs(when.secsTo(QDateTime::currentDateTime())), 120) << c[0];
    }
}

TEST_F(SchemaTest, NaturalKeysRefuseASecondRowAndRawRecordsRepeat)
{
    // Writers count before they insert; two PCs doing so at the same moment must not both
    // succeed.
    const char *const twice[] = {
        "INSERT INTO TCode (mcode, scode, name) VALUES ('E01', '001', '중복')",
        "INSERT INTO TBodCode (num, bod, code, name) VALUES (99, 'E', '01', '중복')",
        "INSERT INTO TMaster (empid) VALUES ('1')",
        "INSERT INTO TLHoliday (insdate, name) VALUES ('2026-03-01', '삼일절')",
        "INSERT INTO Temp (empid) VALUES ('1')",
        "INSERT INTO TEmpSet (empid) VALUES ('1')",
        "INSERT INTO TEAttend (attid, attdate) VALUES ('1', '2026-03-02')",
        "INSERT INTO TEIncome (empid, insdate) VALUES ('1', '2026-03-01')",
        "INSERT INTO TESaleSet (empid) VALUES ('1')",
        "INSERT INTO TEPaySet (paytype, service) VALUES ('E04001', 'E06001')",
        "INSERT INTO TFoodMan (empid) VALUES ('1')",
        "INSERT INTO TLOffice (code, name) VALUES ('00001', 'a')",
        "INSERT INTO TMechine (code, nKey) VALUES ('1', '30')",
        "INSERT INTO TInitLog (mechine) VALUES ('1')",
        "INSERT INTO TPhoto (empid, psize) VALUES ('1', 0)",
        "INSERT INTO TFoodSet (compcode, code) VALUES ('10001', '10001')",
        "INSERT INTO TFoodMenu (foodcd, menucd) VALUES ('10001', '10001')",
    };
    for (const char *sql : twice) {
        if (QByteArray(sql).contains("TCode") || QByteArray(sql).contains("TBodCode"))
            continue;   // the shipped rows already hold these keys
        db().exec(QLatin1String(sql));
    }
    for (const char *sql : twice)
        EXPECT_THROW(db().exec(QLatin1String(sql)), DbError) << sql;

    // Raw records and yearly sets have no key beyond their row number: the same record
    // imported twice is two rows, and a year's second set must not fail the writer.
    const char *const repeatable[] = {
        "INSERT INTO TEHistory (empid, hisdate, histime, funckey, btype, hardno) "
        "VALUES ('1', '2026-03-02', '08:00:00', 16, 0, '1')",
        "INSERT INTO TLog (compcode, login, logacc) VALUES ('00001', 'IF', '1')",
        "INSERT INTO TEmpCareer (empid, name) VALUES ('1', '퇴직처리')",
        "INSERT INTO TESalDuty (attid, moddate, outdate, outtime) VALUES ('1', '2026-03-02', '2026-03-02', '10:00:00')",
        "INSERT INTO TEBonus (empid, insdate) VALUES ('1', '2026-01-01')",
        "INSERT INTO TBonusCode (compcode, insdate) VALUES ('00001', '2026-01-01')",
        "INSERT INTO TFAttend (attid, attdate, foodcd, menucd) VALUES ('1', '2026-03-02', '10001', '10001')",
        "INSERT INTO TFingers (empid, nmaster, devices) VALUES ('1', 0, '10')",
        "INSERT INTO TLOption (code) VALUES ('T')",
        "INSERT INTO TInitLoad (comcode, dummy1, mechine) VALUES (1, '본사', '3001')",
    };
    for (const char *sql : repeatable) {
        EXPECT_NO_THROW(db().exec(QLatin1String(sql))) << sql;
        EXPECT_NO_THROW(db().exec(QLatin1String(sql))) << sql;
    }
}

} // namespace

namespace {

TEST_F(SchemaTest, AnOlderFileGetsTheDayRowKeyWhenOpened)
{
    // A version-1 file whose attendance table lacks the one-row-per-day key.
    db().exec(QStringLiteral("DROP INDEX ux_TEAttend_1"));
    db().exec(QStringLiteral("INSERT INTO TEAttend (attid, attdate) VALUES ('1', '2026-03-02')"));
    db().execScript(QStringLiteral("PRAGMA user_version = 1"));
    db().close();

    openDatabase(db(), dbPath(), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TEAttend")).toInt(), 1);
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO TEAttend (attid, attdate) VALUES ('1', '2026-03-02')")),
                 DbError);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);   // FULL under the rollback journal
}

} // namespace

namespace {

// The names of the declared indexes, as the schema creates them.
QStringList declaredIndexes()
{
    QStringList names;
    for (const Table &t : schemaTables()) {
        for (size_t i = 1; i <= t.indexes.size(); ++i)
            names << QStringLiteral("ix_%1_%2").arg(QLatin1String(t.name)).arg(i);
        for (size_t i = 1; i <= t.uniqueIndexes.size(); ++i)
            names << QStringLiteral("ux_%1_%2").arg(QLatin1String(t.name)).arg(i);
    }
    return names;
}

TEST_F(SchemaTest, AFileOfEveryOlderVersionGetsEveryDeclaredIndexWhenOpened)
{
    const QStringList names = declaredIndexes();
    for (int version = 1; version < schemaVersion(); ++version) {
        for (const QString &name : names)
            db().execScript(QStringLiteral("DROP INDEX IF EXISTS ") + name);
        db().execScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
        db().close();

        openDatabase(db(), dbPath(), 5);
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
        for (const QString &name : names)
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?1"),
                                  {name})
                          .toInt(),
                      1)
                << "version " << version << ": " << name.toStdString();
    }
}

} // namespace
