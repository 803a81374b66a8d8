#include "platform/db/schema.h"
#include "platform/db/sharing.h"
#include "platform/testing/oldschema.h"
#include "platform/testing/testing.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <type_traits>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    {"TMaster", "compcode empid empcd name admin tel email insdate enddate regid lastlog plusF1 finger isview firstrun choosecd"},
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
    {"TRunMark", "token batch"},
    {"TAdminNotice", "kind count"},
    {"TDbIdentity", "ident"},
    {"TServerCarry", "empid kept"},
};

TEST_F(SchemaTest, EveryDeclaredColumnExistsWithItsTypeKeyAndDefault)
{
    for (const Table &t : schemaTables()) {
        const QString table = QLatin1String(t.name);
        const auto info = db().rows(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?1)"),
                                    {table});
        std::vector<Column> columns;
        for (const Column &c : t.columns) {
            if (columnInVersion(t, c, kSchemaVersion))
                columns.push_back(c);
        }
        ASSERT_EQ(info.size(), columns.size()) << table.toStdString();
        for (size_t i = 0; i < columns.size(); ++i) {
            const Column &c = columns[i];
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

// An index as the file describes it: "TEAttend unique (attid, attdate)", columns with "desc"
// where they run backwards.
using IndexSet = std::map<std::string, std::string>;

std::string describe(const QString &table, bool unique, const QStringList &columns)
{
    return (table + (unique ? QStringLiteral(" unique (") : QStringLiteral(" (")) + columns.join(QStringLiteral(", ")) +
            QLatin1Char(')'))
        .toStdString();
}

// Every index the file's own statements made (not those of primary keys), read back through
// the engine's index pragmas.
IndexSet fileIndexes(Connection &conn)
{
    IndexSet found;
    for (const auto &table : conn.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        const QString name = table.text(QStringLiteral("name"));
        for (const auto &index : conn.rows(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?1)"),
                                           {name})) {
            if (index.text(QStringLiteral("origin")) != QLatin1String("c"))
                continue;
            QStringList columns;
            for (const auto &c : conn.rows(QStringLiteral("SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 "
                                                          "ORDER BY seqno"),
                                           {index.text(QStringLiteral("name"))}))
                columns << c.text(QStringLiteral("name")) + (c.integer(QStringLiteral("desc")) ? QStringLiteral(" desc")
                                                                                                 : QString());
            found[index.text(QStringLiteral("name")).toStdString()] =
                describe(name, index.integer(QStringLiteral("unique")) != 0, columns);
        }
    }
    return found;
}

// What a file holds, to compare two files, an entry for each thing a difference is named by:
// "table <name>", "column <table>.<name>" (its place, type, not null, default and place in the key,
// 0 for none), "index <name>" as fileIndexes() tells it, "trigger <name>" (its table and statement).
IndexSet fileSchema(Connection &conn)
{
    IndexSet found;
    for (const auto &[name, index] : fileIndexes(conn))
        found["index " + name] = index;
    for (const auto &table : conn.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        const QString name = table.text(QStringLiteral("name"));
        found["table " + name.toStdString()] = "";
        for (const auto &c : conn.rows(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM "
                                                      "pragma_table_info(?1) ORDER BY cid"),
                                       {name})) {
            QStringList parts;
            for (int i : {0, 2, 3, 4, 5})
                parts << (c.value(i).isNull() ? QStringLiteral("null") : c.value(i).toString());
            found["column " + (name + QLatin1Char('.') + c.text(QStringLiteral("name"))).toStdString()] =
                parts.join(QLatin1Char(' ')).toStdString();
        }
    }
    for (const auto &trigger : conn.rows(QStringLiteral("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger'")))
        found["trigger " + trigger.text(QStringLiteral("name")).toStdString()] =
            (trigger.text(QStringLiteral("tbl_name")) + QLatin1Char(' ') + trigger.text(QStringLiteral("sql")).simplified())
                .toStdString();
    return found;
}

// The entries in which a file differs from the expected one, one a line: empty when none does.
std::string differences(const IndexSet &file, const IndexSet &expected)
{
    std::set<std::string> keys;
    for (const auto &[key, value] : file)
        keys.insert(key);
    for (const auto &[key, value] : expected)
        keys.insert(key);
    std::string out;
    for (const std::string &key : keys) {
        const auto f = file.find(key), e = expected.find(key);
        const std::string has = f == file.end() ? "(none)" : f->second;
        const std::string wanted = e == expected.end() ? "(none)" : e->second;
        if (has != wanted)
            out += key + ": " + has + "\n  expected: " + wanted + "\n";
    }
    return out;
}

// The file a new program makes, as fileSchema() tells it.
IndexSet newFileSchema(const QString &path)
{
    QFile::remove(path);
    Connection fresh;
    openDatabase(fresh, path, 5);
    return fileSchema(fresh);
}

IndexSet declaredIndexes()
{
    IndexSet declared;
    for (const Table &t : schemaTables()) {
        for (bool unique : {false, true}) {
            for (const Index &index : unique ? t.uniqueIndexes : t.indexes) {
                if (!index.inVersion(kSchemaVersion))
                    continue;
                QStringList columns;
                for (const char *c : index.columns)
                    columns << QLatin1String(c);
                declared[indexName(t, index, unique).toStdString()] = describe(QLatin1String(t.name), unique, columns);
            }
        }
    }
    return declared;
}

QStringList withoutOrder(const std::vector<const char *> &columns)
{
    QStringList names;
    for (const char *c : columns)
        names << QString::fromLatin1(c).section(QLatin1Char(' '), 0, 0);
    return names;
}

TEST_F(SchemaTest, ANewFileHasTheDeclaredIndexesAndNoneServesOnlyWhatAWiderOneServes)
{
    EXPECT_EQ(fileIndexes(db()), declaredIndexes());
    // Every index costs each write of its table: one whose columns begin another's is redundant
    // (a unique one is kept for its refusal).
    for (const Table &t : schemaTables()) {
        for (const Index &narrow : t.indexes) {
            if (!narrow.inVersion(kSchemaVersion))
                continue;
            for (bool unique : {false, true}) {
                for (const Index &wide : unique ? t.uniqueIndexes : t.indexes) {
                    if (&narrow == &wide || !wide.inVersion(kSchemaVersion))
                        continue;
                    const QStringList a = withoutOrder(narrow.columns), b = withoutOrder(wide.columns);
                    EXPECT_FALSE(b.mid(0, a.size()) == a)
                        << indexName(t, narrow, false).toStdString() << " within " << indexName(t, wide, unique).toStdString();
                }
            }
        }
    }
}

// A history row of the repeat cases: which row of the case it is, what an earlier program stored
// and whether the upgrade should find it a repeat.
struct HistoryCase {
    const char *what;
    const char *empid, *time, *hardno;
    int funckey;
    int isview, attoption;   // as stored
    bool repeat;
};

const HistoryCase kHistoryCases[] = {
    {"first of two unprocessed", "1", "08:00:00", "1", 16, 0, 0, false},
    {"second of two unprocessed", "1", "08:00:00", "1", 16, 0, 0, true},
    {"third of three unprocessed", "1", "08:00:00", "1", 16, 0, 0, true},
    {"processed", "2", "12:00:00", "3", 10, 1, 1, false},
    {"unprocessed after a processed one", "2", "12:00:00", "3", 10, 0, 0, true},
    {"processed after a processed one", "2", "12:00:00", "3", 10, 1, 203, false},
    {"first of its key", "3", "18:00:00", "1", 17, 0, 0, false},
    {"another key", "3", "18:00:00", "1", 19, 0, 0, false},
    {"another terminal", "3", "18:00:00", "2", 17, 0, 0, false},
    {"another person", "4", "18:00:00", "1", 17, 0, 0, false},
    {"another time", "3", "18:00:01", "1", 17, 0, 0, false},
};

void addHistoryCases(Connection &conn)
{
    for (const HistoryCase &c : kHistoryCases)
        conn.exec(QStringLiteral("INSERT INTO TEHistory (empid, hisdate, histime, funckey, btype, hardno, isview, "
                                 "attoption, etc) VALUES (?1, '2026-03-02', ?2, ?3, 0, ?4, ?5, ?6, 'stored')"),
                  {QLatin1String(c.empid), QLatin1String(c.time), c.funckey, QLatin1String(c.hardno), c.isview,
                   c.attoption});
}

// The rows of the tables a version change touches, with their counts, so that a lost, doubled or
// changed row shows (of the history, what the upgrade leaves as it is: it marks repeats).
std::string rowDigest(Connection &conn)
{
    std::string digest;
    for (const char *table : {"TEHistory", "TEAttend", "TESalDuty", "TCode", "ZipCode"}) {
        const bool history = QByteArray(table) == "TEHistory";
        QCryptographicHash hash(QCryptographicHash::Sha1);
        int rows = 0;
        Statement st = conn.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(history ? QStringLiteral("num, empid, hisdate, histime, funckey, btype, hardno")
                                                     : QStringLiteral("*"),
                                             QLatin1String(table)));
        while (st.next()) {
            ++rows;
            for (int c = 0; c < st.columnCount(); ++c)
                hash.addData(st.text(c).toUtf8() + '\x1f');
        }
        digest += std::string(table) + ":" + std::to_string(rows) + ":" + hash.result().toHex().left(12).toStdString() + " ";
    }
    return digest;
}

TEST_F(SchemaTest, AFileOfEachEarlierVersionIsBroughtUpToTheDeclaration)
{
    db().exec(QStringLiteral("INSERT INTO TEAttend (attid, attdate, moddate) VALUES ('1', '2026-03-02', "
                             "'2026-03-02 08:00:00')"));
    db().exec(QStringLiteral("INSERT INTO TESalDuty (attid, moddate, outdate, outtime) VALUES ('1', '2026-03-02', "
                             "'2026-03-02', '10:00:00')"));
    const IndexSet expected = newFileSchema(dbPath() + QStringLiteral(".new"));
    for (int version = 1; version < schemaVersion(); ++version) {
        SCOPED_TRACE(version);
        db().exec(QStringLiteral("DELETE FROM TEHistory"));
        addHistoryCases(db());
        platform::testing::makeOldVersion(db(), version);
        ASSERT_NE(differences(fileSchema(db()), expected), "")
            << "a file of version " << version << " already has every table, column and index of version "
            << kSchemaVersion << ": what the versions after it bring is declared without its version";
        const std::string rows = rowDigest(db());
        db().close();

        openDatabase(db(), dbPath(), 5);
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
        EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);   // FULL under the rollback journal
        EXPECT_EQ(differences(fileSchema(db()), expected), "");
        // What the steps' own statements left is what the open compares with: nothing to put back.
        EXPECT_EQ(schemaDifferences(db()), QStringList());
        EXPECT_EQ(rowDigest(db()), rows);
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO TEAttend (attid, attdate) VALUES ('1', '2026-03-02')")),
                     DbError);

        const auto history = db().rows(QStringLiteral("SELECT isview, attoption, etc FROM TEHistory ORDER BY num"));
        ASSERT_EQ(history.size(), std::size(kHistoryCases));
        for (size_t i = 0; i < history.size(); ++i) {
            const HistoryCase &c = kHistoryCases[i];
            const auto &row = history[i];
            // Files of version 4 on were written by programs that store a punch once.
            if (c.repeat && version < 4) {
                EXPECT_EQ(row.integer(QStringLiteral("isview")), 1) << c.what;
                EXPECT_EQ(row.integer(QStringLiteral("attoption")), kRepeatedHistoryRow) << c.what;
                EXPECT_EQ(row.text(QStringLiteral("etc")), QStringLiteral("중복기록")) << c.what;
            } else {
                EXPECT_EQ(row.integer(QStringLiteral("isview")), c.isview) << c.what;
                EXPECT_EQ(row.integer(QStringLiteral("attoption")), c.attoption) << c.what;
                EXPECT_EQ(row.text(QStringLiteral("etc")), QStringLiteral("stored")) << c.what;
            }
        }
    }
}

// A declaration of the test's own, with what a later version may bring to a file: a new table,
// columns added to an older table (one not null with its default, one without), a column dropped,
// an index added, one dropped.
const std::vector<Table> &laterVersions()
{
    using T = ColumnType;
    static const std::vector<Table> tables{
        {"TOld",
         {Column(1, {"num", T::Integer}), Column(1, {"a", T::Text}), Column(1, {"d", T::Text}, 3),
          Column(2, {"b", T::Integer, "7", true}), Column(3, {"c", T::Text})},
         {"num"},
         1,
         {{{"a"}, 1, 3}, {{"a", "b"}, 2}, {{"c"}, 3}},
         {{"num", "a"}}},
        {"TNew", columnsSince(2, {{"x", T::Text}, {"y", T::Text, "''"}}), {}, 2, {{{"y"}, 2}}},
    };
    return tables;
}

// A file of version 3 of that declaration made new, one brought up from version 1 step by step:
// the same tables, columns and indexes, and the old rows with the added columns' defaults and
// without the dropped one.
TEST_F(SchemaTest, AnUpgradeStepAddsWhatTheDeclarationGivesItsVersion)
{
    constexpr int kLast = 3;
    const auto make = [](Connection &conn) {
        for (const Table &t : laterVersions()) {
            conn.execScript(createTableSql(t, kLast));
            for (bool unique : {false, true}) {
                for (const Index &index : unique ? t.uniqueIndexes : t.indexes) {
                    if (index.inVersion(kLast))
                        conn.execScript(createIndexSql(t, index, unique, kLast));
                }
            }
        }
    };
    Connection made;
    made.open(dbPath() + QStringLiteral(".made"));
    make(made);

    Connection conn;
    conn.open(dbPath() + QStringLiteral(".upgraded"));
    make(conn);
    conn.exec(QStringLiteral("INSERT INTO TOld (num, a, b, c) VALUES (1, 'kept', 3, 'gone')"));
    platform::testing::makeOldVersion(conn, 1, laterVersions());
    EXPECT_EQ(fileSchema(conn), (IndexSet{{"table TOld", ""},
                                          {"column TOld.num", "0 INTEGER 0 null 1"},
                                          {"column TOld.a", "1 TEXT 0 null 0"},
                                          {"column TOld.d", "2 TEXT 0 null 0"},
                                          {"index ix_TOld_1", "TOld (a)"},
                                          {"index ux_TOld_1", "TOld unique (num, a)"}}));
    conn.exec(QStringLiteral("UPDATE TOld SET d = 'dropped'"));
    for (int version = 2; version <= kLast; ++version) {
        Transaction tx(conn);
        applyDeclaredStep(conn, laterVersions(), version);
        tx.commit();
    }
    EXPECT_EQ(differences(fileSchema(conn), fileSchema(made)), "");
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT num || '|' || a || '|' || b || '|' || ifnull(c, 'null') FROM TOld"))
                  .toString(),
              QStringLiteral("1|kept|7|null"));
}

// A column says the version it came in: one appended to a table without it does not compile.
static_assert(!std::is_constructible_v<Column, const char *, ColumnType>);
static_assert(!std::is_constructible_v<Column, ColumnShape>);
static_assert(std::is_constructible_v<Column, int, ColumnShape>);

// What the declaration states of versions after current, one line for each table, column and
// index that comes or goes in one of them.
std::string aboveVersion(const std::vector<Table> &tables, int current)
{
    std::string found;
    const auto note = [&](const std::string &what, const char *change, int version) {
        if (version > current)
            found += what + " " + change + " in version " + std::to_string(version) + "\n";
    };
    for (const Table &t : tables) {
        note(std::string("table ") + t.name, "comes", t.sinceVersion);
        for (const Column &c : t.columns) {
            note(std::string("column ") + t.name + "." + c.name, "comes", c.sinceVersion);
            note(std::string("column ") + t.name + "." + c.name, "goes", c.untilVersion);
        }
        for (bool unique : {false, true}) {
            for (const Index &index : unique ? t.uniqueIndexes : t.indexes) {
                const std::string name = "index " + indexName(t, index, unique).toStdString();
                note(name, "comes", index.sinceVersion);
                note(name, "goes", index.untilVersion);
            }
        }
    }
    return found;
}

// A version above the current one has no step: what it brings would never reach a file.
TEST_F(SchemaTest, NothingIsDeclaredAboveTheCurrentVersion)
{
    EXPECT_EQ(aboveVersion(schemaTables(), kSchemaVersion), "");
    EXPECT_EQ(aboveVersion(laterVersions(), 1), "column TOld.d goes in version 3\n"
                                                "column TOld.b comes in version 2\n"
                                                "column TOld.c comes in version 3\n"
                                                "index ix_TOld_a goes in version 3\n"
                                                "index ix_TOld_a_b comes in version 2\n"
                                                "index ix_TOld_c comes in version 3\n"
                                                "table TNew comes in version 2\n"
                                                "column TNew.x comes in version 2\n"
                                                "column TNew.y comes in version 2\n"
                                                "index ix_TNew_y comes in version 2\n");
}

// Each version as it shipped: what a new file of it held, made once by that version's own build
// and kept as a text file per version, an entry of fileSchema() a line. Made from a file of a
// version's build with HORALUX_RECORD_SCHEMA=<its path> (a path where no file is yet: a new file
// of this build is made there first). A record is never written again: a later build that finds
// its file differing from the record is the fault the record is kept to show.
QString shippedFolder()
{
    return QStringLiteral(HORALUX_SOURCE_DIR "/platform/db/tests/schema");
}

QString shippedPath(int version, const QString &folder = shippedFolder())
{
    return QStringLiteral("%1/version-%2.txt").arg(folder).arg(version);
}

// Writes the record of the version of conn's file into folder, unless one is there already:
// empty when written, else why not.
std::string recordShipped(Connection &conn, const QString &folder)
{
    const int version = conn.scalar(QStringLiteral("PRAGMA user_version")).toInt();
    QFile file(shippedPath(version, folder));
    // NewOnly: made only where none is, even against another run doing the same at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (file.exists())
            return "version " + std::to_string(version) + " is recorded already (" + file.fileName().toStdString() +
                   "): a version's record is made once, by its own build, and never written again";
        return "cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString();
    }
    std::string text = "# What a new file of schema version " + std::to_string(version) +
                       " held, as that version's own build made it. One entry a line:\n"
                       "#   table <name>\n"
                       "#   column <table>.<name> = <place> <type> <not null> <default> <place in the key, 0: none>\n"
                       "#   index <name> = <table> [unique] (<columns>)\n"
                       "#   trigger <name> = <table> <its statement>\n";
    for (const auto &[key, value] : fileSchema(conn))
        text += value.empty() ? key + "\n" : key + " = " + value + "\n";
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush())
        return "cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString();
    return {};
}

// The SHA-256 of each version's record as it was made (sha256sum version-N.txt), the current
// version's included. A record changed, or removed and made again by a later build, fails here
// until its line is changed too: a second edit, in the open. A new version's record is pinned in
// the change that records it: its line goes last here, and until it is there the test names it
// with its digest.
const std::map<int, std::string> kShippedDigests{
    {1, "d1dc1f9ff34f21b4f1b4daec8f8e69425ca8685ffbe3070da719976ca4a1586a"},
    {2, "2ccaf5be496c097ab2e710f37192fdf23da69a957a89894386a277954cfb5fc7"},
    {3, "7dc031d7158c95f86aecc8d97af577b1cc3afe6a9f660e90af2cd384b442c91a"},
    {4, "35cc2f41053dac60be6104710874ec986ce84400162ebf57f29cfedd510ba68f"},
    {5, "cb2b354af02d110f6489e8c846f640a8ed26f192b3183d80a9dd714ee08a6243"},
    {6, "726e45b83d0f590b7ce399b77eda62e293c02848a558cd4c0204e607a1acc2e3"},
    {7, "703ec3bbc73dcc6602dedf523e91690aee780bddcdd7ce85be4b754b53a795fd"},
    {8, "9e7b4d52730fc68fbc22f14a0a37c3f87e51af019d19f6f6960947dff9218a30"},
    // A new version's digest goes on the next line.
};

// Where the records in folder of versions 1 to current, the current one's too, differ from the
// digests pinned for them, a line each: empty when they agree.
std::string againstPinned(const QString &folder, const std::map<int, std::string> &pinned, int current)
{
    std::string found;
    for (int version = 1; version <= current; ++version) {
        QFile file(shippedPath(version, folder));
        const auto pin = pinned.find(version);
        if (!file.open(QIODevice::ReadOnly)) {
            if (pin != pinned.end())
                found += "version " + std::to_string(version) + ": the record is gone\n";
            continue;
        }
        const std::string digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
        if (pin == pinned.end()) {
            found += "version " + std::to_string(version) + ": its record's digest is not pinned (add {" +
                     std::to_string(version) + ", \"" + digest + "\"} to kShippedDigests in platform/db/tests/schema_test.cpp)\n";
        } else if (pin->second != digest) {
            found += "version " + std::to_string(version) + ": the record is not the one that shipped (SHA-256 " + digest +
                     ", pinned " + pin->second + ")\n";
        }
    }
    return found;
}

// The record of a version, or nothing when there is none.
std::optional<IndexSet> shipped(int version, const QString &folder = shippedFolder())
{
    QFile file(shippedPath(version, folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    IndexSet entries;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int split = line.indexOf(" = ");
        entries[(split < 0 ? line : line.left(split)).toStdString()] =
            split < 0 ? std::string() : line.mid(split + 3).toStdString();
    }
    return entries;
}

// Where the old file that the upgrade tests make of that version from the declaration tables
// differs from the version as it shipped: empty when they agree.
std::string againstShipped(const QString &path, const std::vector<Table> &tables, int version)
{
    const std::optional<IndexSet> record = shipped(version);
    if (!record)
        return "no record of version " + std::to_string(version) + " as it shipped: make it from a new file of that "
               "version's build with HORALUX_RECORD_SCHEMA=<the file> " + shippedPath(version).toStdString();
    QFile::remove(path);
    Connection conn;
    openDatabase(conn, path, 5);
    platform::testing::makeOldVersion(conn, version, tables);
    return differences(fileSchema(conn), *record);
}

TEST_F(SchemaTest, TheOldFileOfEachVersionIsTheOneThatVersionShipped)
{
    if (const char *record = std::getenv("HORALUX_RECORD_SCHEMA")) {
        Connection file;
        if (QFile::exists(QString::fromLocal8Bit(record)))
            file.open(QString::fromLocal8Bit(record));
        else
            openDatabase(file, QString::fromLocal8Bit(record), 5);
        ASSERT_EQ(recordShipped(file, shippedFolder()), "");
        GTEST_SKIP() << "recorded " << record;
    }
    for (int version = 1; version <= kSchemaVersion; ++version)
        EXPECT_EQ(againstShipped(dbPath() + QStringLiteral(".old"), schemaTables(), version), "") << version;
    EXPECT_FALSE(QFile::exists(shippedPath(kSchemaVersion + 1))) << "a version above the current one shipped";
    EXPECT_EQ(againstPinned(shippedFolder(), kShippedDigests, kSchemaVersion), "");
}

// The recorder makes a record where none is, once: a file of a version recorded already leaves
// the record as it is, whether the current build's own or a shipped one's, and says so.
TEST_F(SchemaTest, TheRecorderNeverWritesARecordThatIsThere)
{
    const QString base = QFileInfo(dbPath()).absolutePath();
    const auto text = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString made = base + QStringLiteral("/made");
    ASSERT_TRUE(QDir().mkpath(made));
    Connection current;
    openDatabase(current, dbPath() + QStringLiteral(".current"), 5);
    EXPECT_EQ(recordShipped(current, made), "");
    EXPECT_EQ(shipped(kSchemaVersion, made), fileSchema(current));
    const auto refused = [](int version, const QString &folder) {
        return "version " + std::to_string(version) + " is recorded already (" +
               shippedPath(version, folder).toStdString() +
               "): a version's record is made once, by its own build, and never written again";
    };
    const QByteArray first = text(shippedPath(kSchemaVersion, made));
    current.exec(QStringLiteral("CREATE TABLE TAdded (num INTEGER)"));
    EXPECT_EQ(recordShipped(current, made), refused(kSchemaVersion, made));
    EXPECT_EQ(text(shippedPath(kSchemaVersion, made)), first);

    // Shipped version 5's record, and a file of version 5 from a later build that added a column to it.
    const QString kept = base + QStringLiteral("/kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(QFile::copy(shippedPath(5), shippedPath(5, kept)));
    Connection later;
    openDatabase(later, dbPath() + QStringLiteral(".later"), 5);
    platform::testing::makeOldVersion(later, 5);
    later.exec(QStringLiteral("ALTER TABLE TEAttend ADD COLUMN restmin INTEGER DEFAULT 0"));
    EXPECT_EQ(recordShipped(later, kept), refused(5, kept));
    EXPECT_EQ(text(shippedPath(5, kept)), text(shippedPath(5)));
    EXPECT_EQ(differences(fileSchema(later), *shipped(5, kept)), "column TEAttend.restmin: 26 INTEGER 0 0 0\n  expected: (none)\n");
}

// A record rewritten or made again fails against its pinned digest, naming the version, the
// current version's as every earlier one's; a record without a pin fails, naming the digest and
// where it goes; a pinned record that is gone fails.
TEST_F(SchemaTest, EveryRecordIsHeldToItsPinnedDigest)
{
    const QString folder = QFileInfo(dbPath()).absolutePath() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int version = 1; version <= kSchemaVersion; ++version)
        ASSERT_TRUE(QFile::copy(shippedPath(version), shippedPath(version, folder)));
    ASSERT_EQ(againstPinned(folder, kShippedDigests, kSchemaVersion), "");

    const auto rewrite = [&](int version) {
        QFile file(shippedPath(version, folder));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("column TEAttend.restmin = 26 INTEGER 0 0 0\n");
    };
    // Each line up to its bracket.
    const auto lines = [](const std::string &found) {
        std::string heads;
        for (const QString &line : QString::fromStdString(found).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            heads += line.section(QStringLiteral(" ("), 0, 0).toStdString() + "|";
        return heads;
    };
    const std::string current = "version " + std::to_string(kSchemaVersion);
    rewrite(kSchemaVersion);
    EXPECT_EQ(lines(againstPinned(folder, kShippedDigests, kSchemaVersion)),
              current + ": the record is not the one that shipped|");
    rewrite(3);
    std::map<int, std::string> pinned = kShippedDigests;
    pinned.erase(kSchemaVersion);
    pinned.erase(4);
    const std::string found = againstPinned(folder, pinned, kSchemaVersion);
    EXPECT_EQ(lines(found), "version 3: the record is not the one that shipped|version 4: its record's digest is not "
                            "pinned|" + current + ": its record's digest is not pinned|");
    QFile record(shippedPath(kSchemaVersion, folder));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray digest = QCryptographicHash::hash(record.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_NE(found.find("(add {" + std::to_string(kSchemaVersion) + ", \"" + digest.toStdString() +
                         "\"} to kShippedDigests in platform/db/tests/schema_test.cpp)\n"),
              std::string::npos)
        << found;
    QFile::remove(shippedPath(2, folder));
    EXPECT_NE(againstPinned(folder, pinned, kSchemaVersion).find("version 2: the record is gone\n"), std::string::npos);
}

// The declaration misstated two ways, each shown against the version as it shipped by what it
// changed: a column appended with its table's first version, though no file before has it, and a
// key declared a version later than it came.
TEST_F(SchemaTest, AMisstatedVersionIsNamedAgainstTheVersionAsItShipped)
{
    std::vector<Table> appended = schemaTables();
    for (Table &t : appended) {
        if (QLatin1String(t.name) == QLatin1String("TEAttend"))
            t.columns.push_back(Column(1, {"restmin", ColumnType::Integer, "0"}));
    }
    EXPECT_EQ(againstShipped(dbPath() + QStringLiteral(".old"), appended, kSchemaVersion),
              "column TEAttend.restmin: 26 INTEGER 0 0 0\n  expected: (none)\n");

    std::vector<Table> later = schemaTables();
    for (Table &t : later) {
        if (QLatin1String(t.name) == QLatin1String("TEAttend"))
            t.uniqueIndexes.front().sinceVersion = 3;
    }
    EXPECT_EQ(againstShipped(dbPath() + QStringLiteral(".old"), later, 2),
              "index ux_TEAttend_1: (none)\n  expected: TEAttend unique (attid, attdate)\n");
}

// The names of a version-3 file's indexes come from the file: a table named to close the
// statement that drops its old index must not run statements of its own.
TEST_F(SchemaTest, AnOldIndexNameIsDroppedAsANameOnly)
{
    platform::testing::makeOldVersion(db(), 3);
    // Spliced in, the old name would read "DROP INDEX ix_y; DROP TABLE TEAttend; --_1".
    const QString table = QStringLiteral("y; DROP TABLE TEAttend; --");
    db().execScript(QStringLiteral("CREATE TABLE \"%1\" (a); CREATE INDEX ix_y ON \"%1\" (a); "
                                   "CREATE INDEX \"ix_%1_1\" ON \"%1\" (a)")
                        .arg(table));
    db().close();

    openDatabase(db(), dbPath(), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
    EXPECT_TRUE(db().tableExists(QStringLiteral("TEAttend")));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1"),
                          {QStringLiteral("ix_") + table + QStringLiteral("_1")})
                  .toInt(),
              0);
}

TEST_F(SchemaTest, AFileOfANewerVersionIsRefusedUnwritten)
{
    db().execScript(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion() + 1));
    db().close();
    const QByteArray before = platform::testing::fileBytes(dbPath());
    ASSERT_FALSE(before.isEmpty());
    try {
        openDatabase(db(), dbPath(), 5);
        FAIL() << "opened";
    } catch (const NewerSchemaError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("데이터 파일의 버전(%1)이 프로그램의 버전(%2)보다 새롭습니다. 프로그램을 새 버전으로 "
                                 "바꾸십시오.")
                      .arg(schemaVersion() + 1)
                      .arg(schemaVersion()));
    }
    EXPECT_FALSE(db().isOpen());
    EXPECT_EQ(platform::testing::fileBytes(dbPath()), before);
    EXPECT_FALSE(QFile::exists(dbPath() + QStringLiteral("-journal")));
}

// Another PC holds the file while it brings it up (its step's write lock): this one's upgrade
// waits its time-out and then says so, not that the server cannot be reached.
TEST_F(SchemaTest, AnUpgradeMeetingAnotherPcsUpgradeSaysToWaitAndStartAgain)
{
    platform::testing::makeOldVersion(db(), 4);
    db().close();
    Connection upgrading;
    upgrading.open(dbPath(), 1);
    upgrading.execScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        openDatabase(db(), dbPath(), 1);
        FAIL() << "opened";
    } catch (const UpgradeError &e) {
        EXPECT_EQ(e.cause(), UpgradeError::Cause::AnotherUpgrading);
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("다른 PC에서 데이터 파일을 새 버전으로 바꾸고 있습니다. 잠시 "
                                                              "기다린 후 프로그램을 다시 실행 하십시오."));
    }
    EXPECT_FALSE(db().isOpen());
    upgrading.execScript(QStringLiteral("COMMIT"));
    openDatabase(db(), dbPath(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
}

// Another PC holds the file past the time-out: whole (as an upgrade or a repair does while it
// writes), so that this one cannot even read the version, or by its write lock while this one has
// a schema to put back. The side file tells an upgrade or a repair from any other holder, and a
// repair by another program of this PC from another PC's; none is told as a server out of reach.
TEST_F(SchemaTest, AnOpenMeetingTheFileHeldSaysWhatHoldsIt)
{
    const QString upgrading = QStringLiteral("다른 PC에서 데이터 파일을 새 버전으로 바꾸고 있습니다. 잠시 기다린 후 "
                                             "프로그램을 다시 실행 하십시오.");
    const QString repairing = QStringLiteral("다른 PC에서 데이터 파일의 구조를 되돌리고 있습니다. 잠시 기다린 후 "
                                             "프로그램을 다시 실행 하십시오.");
    const QString repairingHere = QStringLiteral("이 PC의 다른 프로그램에서 데이터 파일의 구조를 되돌리고 있습니다. "
                                                 "잠시 기다린 후 프로그램을 다시 실행 하십시오.");
    const QString inUse = QStringLiteral("다른 PC나 프로그램이 데이터 파일을 사용하고 있어 열지 못했습니다. 데이터 "
                                         "파일은 그대로 있습니다. 잠시 기다린 후 프로그램을 다시 실행 하십시오.");
    enum class Says { Nothing, Upgrading, Repairing, RepairingHere };
    const struct {
        const char *what;
        Says says;
        const char *hold;
        const char *plant;
        QString told;
    } cases[] = {
        {"an upgrade holds it whole", Says::Upgrading, "BEGIN EXCLUSIVE", "", upgrading},
        {"another PC's repair holds it whole", Says::Repairing, "BEGIN EXCLUSIVE", "", repairing},
        {"another program's repair on this PC holds it whole", Says::RepairingHere, "BEGIN EXCLUSIVE", "",
         repairingHere},
        {"another PC's work holds it whole", Says::Nothing, "BEGIN EXCLUSIVE", "", inUse},
        {"another PC holds the write lock of a file to put back", Says::Nothing, "BEGIN IMMEDIATE",
         "CREATE TABLE planted (x TEXT);", inUse},
    };
    db().close();
    const QString clean = dbPath() + QStringLiteral(".clean");
    ASSERT_TRUE(QFile::copy(dbPath(), clean));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dbPath());
        ASSERT_TRUE(QFile::copy(clean, dbPath()));
        Connection holder;
        holder.open(dbPath(), 1);
        holder.execScript(QString::fromUtf8(c.plant));
        ASSERT_NE(holder.share(), nullptr);
        holder.share()->setUpgrading(c.says == Says::Upgrading);
        holder.share()->setRepairing(c.says == Says::Repairing || c.says == Says::RepairingHere,
                                     c.says == Says::Repairing ? QStringLiteral("PC-B") : QString());
        holder.execScript(QString::fromUtf8(c.hold));
        Connection opening;
        try {
            openDatabase(opening, dbPath(), 1);
            ADD_FAILURE() << "opened";
        } catch (const UpgradeError &e) {
            EXPECT_EQ(e.cause(), UpgradeError::Cause::AnotherUpgrading);
            EXPECT_EQ(QString::fromUtf8(e.what()), c.told);
        } catch (const DbError &e) {
            EXPECT_EQ(e.code(), SQLITE_BUSY);
            EXPECT_EQ(e.message(), c.told);
        }
        EXPECT_FALSE(opening.isOpen());
    }
}

// The upgrade says so through the side file at every moment of its steps, and no longer once
// it is done.
TEST_F(SchemaTest, AnUpgradeSaysThroughTheSideFileThatItIsUnderWay)
{
    platform::testing::makeOldVersion(db(), 1);
    struct Seen {
        ShareFile other;
        int said = 0, unsaid = 0;
    } seen{ShareFile(dbPath())};
    ASSERT_TRUE(seen.other.isOpen());
    sqlite3_progress_handler(
        db().handle(), 50,
        [](void *p) {
            auto *s = static_cast<Seen *>(p);
            ++(s->other.othersUpgrading() ? s->said : s->unsaid);
            return 0;
        },
        &seen);
    upgradeSchema(db(), 1);
    sqlite3_progress_handler(db().handle(), 0, nullptr, nullptr);
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
    EXPECT_GT(seen.said, 0);
    EXPECT_EQ(seen.unsaid, 0);
    EXPECT_FALSE(seen.other.othersUpgrading());
}

// A file of version 1 holding 100 days of arrivals and departures of employees people, compacted:
// an upgrade of it has a table of some size to rewrite.
void fillVersionOneWithPunches(Connection &conn, int employees)
{
    Transaction tx(conn);
    Statement punch = conn.prepare(QStringLiteral("INSERT INTO TEHistory (empid, hisdate, histime, funckey, "
                                                  "hardno, isview) VALUES (?1, ?2, ?3, 16, '1', 1)"));
    for (int e = 0; e < employees; ++e) {
        for (int d = 0; d < 100; ++d) {
            for (const char *time : {"08:00:00", "18:00:00"}) {
                punch.bindAll({QString::number(1000 + e),
                               QDate(2026, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")),
                               QLatin1String(time)})
                    .execute();
                punch.reset();
            }
        }
    }
    tx.commit();
    platform::testing::makeOldVersion(conn, 1);
    conn.execScript(QStringLiteral("VACUUM"));
}

// An old file on a disk without room for its upgrade: the message names the disk and the room to
// make, the file stays as it was, and once there is that much room the next start finishes the
// upgrade. The file is several megabytes, so the room named is not just the rounding's.
TEST_F(SchemaTest, AnUpgradeOnAFullDiskNamesTheDiskAndTheRoomItNeeds)
{
    const QString folder = dbPath() + QStringLiteral(".disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    platform::testing::SmallDisk small(folder, 32 << 20);
    if (!small.mounted())
        GTEST_SKIP() << "mounting a small file system is not permitted here";
    const QString file = folder + QStringLiteral("/Horalux.db");
    const QString filler = folder + QStringLiteral("/filler");
    {
        Connection conn;
        openDatabase(conn, file, 5);
        fillVersionOneWithPunches(conn, 300);
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'x');
        while (fill.write(block) == block.size()) {
        }
    }
    const QByteArray before = platform::testing::fileBytes(file);
    Connection conn;
    QString message;
    try {
        openDatabase(conn, file, 5);
    } catch (const UpgradeError &e) {
        EXPECT_EQ(e.cause(), UpgradeError::Cause::DiskFull);
        message = QString::fromUtf8(e.what());
    }
    const QByteArray after = platform::testing::fileBytes(file);
    // Exactly the room the message names, made by shortening the filler.
    const QRegularExpressionMatch named = QRegularExpression(QStringLiteral("(\\d+) MB")).match(message);
    QStorageInfo disk(folder);
    const qint64 missing = (named.captured(1).toLongLong() << 20) - disk.bytesAvailable();
    QFile::resize(filler, std::max<qint64>(0, QFileInfo(filler).size() - missing));
    disk.refresh();
    const qint64 room = disk.bytesAvailable();
    QString again;
    int version = 0;
    if (!message.isEmpty()) {
        try {
            Connection reopened;
            openDatabase(reopened, file, 5);
            version = reopened.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        } catch (const std::exception &e) {
            again = QString::fromUtf8(e.what());
        }
    }
    conn.close();
    small.unmount();

    ASSERT_FALSE(message.isEmpty()) << "no upgrade error";
    EXPECT_TRUE(message.startsWith(QStringLiteral("디스크 공간이 부족하여 데이터 파일을 새 버전으로 바꾸지 못했습니다. "
                                                  "데이터 파일이 있는 디스크(") + folder + QStringLiteral(")에 ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(" MB 이상의 빈 공간"))) << message.toStdString();
    EXPECT_GE(before.size(), 4 << 20);
    EXPECT_EQ(after, before);
    EXPECT_LE(room, (named.captured(1).toLongLong() + 1) << 20) << "more room than the message names";
    EXPECT_EQ(again.toStdString(), "");
    EXPECT_EQ(version, schemaVersion());
}

// A disk that runs full after one or more steps of an upgrade leaves the file at the version the
// last finished step made: the message says the file is as it was only when no step finished, and
// otherwise names the version it reached. Tried with the room growing from none to what the whole
// upgrade needs, so that the stop falls before the first step and after later ones.
TEST_F(SchemaTest, AnUpgradeStoppedByAFullDiskNamesTheVersionTheFileHas)
{
    const QString source = dbPath() + QStringLiteral(".v1");
    {
        Connection conn;
        openDatabase(conn, source, 5);
        fillVersionOneWithPunches(conn, 100);
    }
    const qint64 size = QFileInfo(source).size();
    const QString folder = dbPath() + QStringLiteral(".disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::set<int> stoppedAt;
    for (qint64 room = 0; room <= 3 * size; room += size / 6) {
        SCOPED_TRACE(testing::Message() << "room " << room << " of " << size);
        platform::testing::SmallDisk small(folder, size + room + (16 << 10));
        if (!small.mounted())
            GTEST_SKIP() << "mounting a small file system is not permitted here";
        const QString file = folder + QStringLiteral("/Horalux.db");
        ASSERT_TRUE(QFile::copy(source, file));
        QString message;
        try {
            Connection conn;
            openDatabase(conn, file, 5);
        } catch (const UpgradeError &e) {
            EXPECT_EQ(e.cause(), UpgradeError::Cause::DiskFull);
            message = QString::fromUtf8(e.what());
        }
        int version = 0;
        {
            Connection look;
            look.openCopy(file, true);
            version = look.scalar(QStringLiteral("PRAGMA user_version")).toInt();
        }
        small.unmount();
        if (message.isEmpty()) {
            EXPECT_EQ(version, schemaVersion());
            break;
        }
        stoppedAt.insert(version);
        if (version == 1) {
            EXPECT_TRUE(message.endsWith(QStringLiteral(" 데이터 파일은 그대로 있습니다."))) << message.toStdString();
        } else {
            EXPECT_TRUE(message.endsWith(
                QStringLiteral(" 데이터 파일은 버전 1에서 버전 %1까지 바뀌었고, 나머지는 다음 실행 때 바뀝니다.").arg(version)))
                << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("그대로"))) << message.toStdString();
        }
    }
    EXPECT_TRUE(stoppedAt.count(1)) << "no stop before the first step";
    EXPECT_GT(stoppedAt.size(), 1u) << "no stop after a step";
}

// The room a full disk is told to make covers what the rest of the upgrade may need (twice the file
// before the step that renames the indexes, the file's size after it) and is in whole megabytes
// rounded up, never down: a file a little over a megabyte is not told one.
TEST_F(SchemaTest, TheRoomAnUpgradeAsksForIsRoundedUpToTheNextMegabyte)
{
    for (const auto &[version, times] : {std::pair{3, 2}, std::pair{schemaVersion() - 1, 1}}) {
        for (const int fillKb : {0, 300, 700, 1100, 2500}) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", " << fillKb << " KB");
            const QString file = dbPath() + QStringLiteral(".room-%1-%2").arg(version).arg(fillKb);
            Connection conn;
            openDatabase(conn, file, 5);
            platform::testing::makeOldVersion(conn, version);
            conn.execScript(QStringLiteral("CREATE TABLE filler (b BLOB)"));
            if (fillKb > 0)
                conn.exec(QStringLiteral("INSERT INTO filler VALUES (zeroblob(?1))"), {fillKb * 1024});
            const qint64 need = times * conn.scalar(QStringLiteral("PRAGMA page_count")).toLongLong() *
                                conn.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
            const qint64 named = upgradeRoomMb(conn);
            EXPECT_GE(named << 20, need) << "less room than the upgrade may need";
            EXPECT_LT((named - 1) << 20, std::max<qint64>(need, 1)) << "a whole megabyte more than needed";
        }
    }
}

// A version-1 file large enough that its upgrade takes a while, killed by SIGKILL at random
// moments of the upgrade in a child process: the next open finds every row and finishes it.
TEST_F(SchemaTest, AnUpgradeKilledAtAnyMomentFinishesAtTheNextOpen)
{
    {
        Transaction tx(db());
        Statement punch = db().prepare(QStringLiteral("INSERT INTO TEHistory (empid, hisdate, histime, funckey, "
                                                      "btype, hardno, isview) VALUES (?1, ?2, ?3, 16, 0, '1', ?4)"));
        Statement day = db().prepare(QStringLiteral("INSERT INTO TEAttend (attid, attdate, moddate) VALUES (?1, ?2, ?3)"));
        Statement outing = db().prepare(
            QStringLiteral("INSERT INTO TESalDuty (attid, moddate, outdate, outtime) VALUES (?1, ?2, ?2, '10:00:00')"));
        for (int e = 0; e < 500; ++e) {
            for (int d = 0; d < 120; ++d) {
                const QString empid = QString::number(1000 + e);
                const QString date = QDate(2026, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
                // Every tenth employee's last days: the same punch stored twice, not yet processed.
                const bool repeated = e % 10 == 0 && d >= 110;
                for (int copy = 0; copy < (repeated ? 2 : 1); ++copy) {
                    punch.bindAll({empid, date, QStringLiteral("08:00:00"), d >= 110 ? 0 : 1}).execute();
                    punch.reset();
                }
                punch.bindAll({empid, date, QStringLiteral("18:00:00"), d >= 110 ? 0 : 1}).execute();
                punch.reset();
                day.bindAll({empid, date, date + QStringLiteral(" 08:00:00")}).execute();
                day.reset();
                if (d % 4 == 0) {
                    outing.bindAll({empid, date}).execute();
                    outing.reset();
                }
            }
        }
        tx.commit();
    }
    platform::testing::makeOldVersion(db(), 1);
    const std::string rows = rowDigest(db());
    const IndexSet expected = newFileSchema(dbPath() + QStringLiteral(".new"));
    db().close();
    const QString original = dbPath() + QStringLiteral(".v1");
    ASSERT_TRUE(QFile::copy(dbPath(), original));
    const auto freshCopy = [&](const QString &path) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        return QFile::copy(original, path);
    };

    // What an upgrade left alone does, and how long it takes.
    const QString whole = dbPath() + QStringLiteral(".whole");
    ASSERT_TRUE(freshCopy(whole));
    Connection reference;
    const auto started = std::chrono::steady_clock::now();
    openDatabase(reference, whole, 5);
    const auto upgradeTime = std::chrono::steady_clock::now() - started;
    const auto marked = reference.scalar(QStringLiteral("SELECT count(*) FROM TEHistory WHERE attoption = ?1"),
                                         {kRepeatedHistoryRow});
    EXPECT_EQ(marked.toInt(), 50 * 10);
    reference.close();

    std::random_device seed;
    const unsigned seedValue = seed();
    SCOPED_TRACE(seedValue);
    std::mt19937 random(seedValue);
    std::uniform_int_distribution<qint64> moment(
        std::chrono::duration_cast<std::chrono::microseconds>(upgradeTime).count() / 20,
        std::chrono::duration_cast<std::chrono::microseconds>(upgradeTime).count() * 9 / 10);
    int killedMidway = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const QString path = dbPath() + QStringLiteral(".killed");
        ASSERT_TRUE(freshCopy(path));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                Connection conn;
                openDatabase(conn, path, 5);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status))
            ++killedMidway;
        else
            EXPECT_EQ(WEXITSTATUS(status), 0);

        Connection conn;
        openDatabase(conn, path, 5);
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
        EXPECT_EQ(conn.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(differences(fileSchema(conn), expected), "");
        EXPECT_EQ(rowDigest(conn), rows);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT count(*) FROM TEHistory WHERE attoption = ?1"),
                              {kRepeatedHistoryRow})
                      .toInt(),
                  marked.toInt());
    }
    EXPECT_GT(killedMidway, 0);
}

} // namespace

namespace {

// A disk that runs out of room at its nth write that needs room (one that makes a file under the
// folder longer) and stays full while this lives: every later such write fails too, as the
// engine's file layer reports a full disk. Without n it counts those writes.
class DiskFullAt {
public:
    explicit DiskFullAt(const QString &folder, int n = 0) : m_folder(QFile::encodeName(folder)), m_n(n)
    {
        s_self = this;
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "diskfullat";
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.xOpen = &DiskFullAt::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~DiskFullAt()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
        s_self = nullptr;
    }
    DiskFullAt(const DiskFullAt &) = delete;
    DiskFullAt &operator=(const DiskFullAt &) = delete;

    int points() const { return m_count; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file *real;
        bool watched;
    };
    static File *file(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
    static sqlite3_file *real(sqlite3_file *f) { return file(f)->real; }

    // Whether this point of the disk finds it full.
    bool full() { return ++m_count >= m_n && m_n > 0; }

    static int write(sqlite3_file *f, const void *bytes, int n, sqlite3_int64 at)
    {
        sqlite3_int64 size = 0;
        if (file(f)->watched && real(f)->pMethods->xFileSize(real(f), &size) == SQLITE_OK && at + n > size) {
            if (s_self->full())
                return SQLITE_FULL;
        }
        return real(f)->pMethods->xWrite(real(f), bytes, n, at);
    }

    static int open(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
    {
        File *opened = file(f);
        opened->real = reinterpret_cast<sqlite3_file *>(opened + 1);
        opened->watched = name && QByteArray(name).startsWith(s_self->m_folder);
        const int rc = s_self->m_real->xOpen(s_self->m_real, name, opened->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            opened->base.pMethods = nullptr;
            return rc;
        }
        static const sqlite3_io_methods methods = {
            1,
            [](sqlite3_file *f) { return real(f)->pMethods->xClose(real(f)); },
            [](sqlite3_file *f, void *b, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), b, n, at); },
            &DiskFullAt::write,
            [](sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
            [](sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file *f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file *f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        };
        opened->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static inline DiskFullAt *s_self = nullptr;
    QByteArray m_folder;
    int m_n;
    int m_count = 0;
    sqlite3_vfs *m_real = nullptr;
    sqlite3_vfs m_vfs{};
};

} // namespace

// A disk that runs full at any write of an upgrade (a step's tables, columns and indexes, its rows,
// the version it writes, the identity, the first-run administrator's decision or the mark that it
// waits, the journal, the commit) stops it with the full disk's words and the
// version the file has, and leaves the file whole; the next open with room finishes it. Tried on a
// version-1 file opened by the first-run PC and by another, and on a version-7 file still waiting
// for the first-run PC's decision.
TEST_F(SchemaTest, AnUpgradeStoppedByAFullDiskAtAnyPointNamesTheVersionTheFileHas)
{
    const auto administrators = [](Connection &conn) {
        for (const char *empid : {"1000", "2001"})
            conn.exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, "
                                     "regid, isview) VALUES ('00001', ?1, 'x', 'x', 'E05001', '2020-01-01', "
                                     "'9999-12-31', ?1, 1)"),
                      {QLatin1String(empid)});
    };
    const QString v1 = dbPath() + QStringLiteral(".v1");
    {
        Connection conn;
        openDatabase(conn, v1, 5);
        administrators(conn);
        fillVersionOneWithPunches(conn, 1);
    }
    const QString v7 = dbPath() + QStringLiteral(".v7");
    {
        Connection conn;
        openDatabase(conn, v7, 5);
        administrators(conn);
        conn.exec(QStringLiteral("INSERT INTO TAdminNotice (kind, count) VALUES (?1, 0)"), {kFirstRunUndecidedNotice});
        platform::testing::makeOldVersion(conn, 7);
    }
    const struct {
        const char *what;
        QString source;
        int from;
        QString logid;
        bool decided;
    } cases[] = {
        {"version 1 on the first-run PC", v1, 1, QStringLiteral("1000"), true},
        {"version 1 on another PC", v1, 1, QString(), false},
        {"version 7 waiting, on the first-run PC", v7, 7, QStringLiteral("1000"), true},
    };
    const QString folder = dbPath() + QStringLiteral(".disk");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A disk in memory where one can be mounted: hundreds of upgrades, each flushed.
    const platform::testing::SmallDisk memory(folder, 64 << 20);
    const QString file = folder + QStringLiteral("/Horalux.db");
    const auto fresh = [&](const QString &source) {
        QFile::remove(file);
        return QFile::copy(source, file);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int points = 0;
        {
            ASSERT_TRUE(fresh(c.source));
            const DiskFullAt counting(folder);
            Connection conn;
            openDatabase(conn, file, 5, Connection::Place::Local, {c.logid});
            points = counting.points();
        }
        EXPECT_GT(points, c.from == 1 ? 100 : 5);
        std::set<int> reached;
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE(testing::Message() << "full at point " << n << " of " << points);
            ASSERT_TRUE(fresh(c.source));
            QString message;
            {
                const DiskFullAt full(folder, n);
                try {
                    Connection conn;
                    openDatabase(conn, file, 5, Connection::Place::Local, {c.logid});
                } catch (const UpgradeError &e) {
                    EXPECT_EQ(e.cause(), UpgradeError::Cause::DiskFull);
                    message = QString::fromUtf8(e.what());
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "not told as an upgrade stopped by a full disk: " << e.what();
                    continue;
                }
            }
            int version = 0;
            {
                Connection look;   // with room again: a journal left behind is rolled back
                look.open(file, 5, false);
                version = look.scalar(QStringLiteral("PRAGMA user_version")).toInt();
            }
            Connection after;
            openDatabase(after, file, 5, Connection::Place::Local, {c.logid});
            EXPECT_EQ(after.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            EXPECT_EQ(after.scalar(QStringLiteral("PRAGMA user_version")).toInt(), schemaVersion());
            EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM TAdminNotice WHERE kind = ?1"),
                                   {kFirstRunUndecidedNotice})
                          .toInt(),
                      c.decided ? 0 : 1);
            ASSERT_TRUE(message.startsWith(QStringLiteral("디스크 공간이 부족하여 데이터 파일을 새 버전으로 바꾸지 "
                                                          "못했습니다.")))
                << message.toStdString();
            const QRegularExpressionMatch told =
                QRegularExpression(QStringLiteral(" 데이터 파일은 버전 (\\d+)에서 버전 (\\d+)까지 바뀌었고, 나머지는 "
                                                  "다음 실행 때 바뀝니다\\.$"))
                    .match(message);
            if (version > c.from) {
                ASSERT_TRUE(told.hasMatch()) << message.toStdString();
                EXPECT_EQ(told.captured(1).toInt(), c.from);
                EXPECT_EQ(told.captured(2).toInt(), version);
            } else {
                EXPECT_TRUE(message.endsWith(QStringLiteral(" 데이터 파일은 그대로 있습니다."))) << message.toStdString();
            }
            reached.insert(version);
        }
        // The stops fall before the first step, after every step, and (where a decision is written
        // after the last step) after the last one.
        for (int v = c.from; v < schemaVersion(); ++v)
            EXPECT_TRUE(reached.count(v)) << "no stop at version " << v;
        EXPECT_EQ(reached.count(schemaVersion()), c.from == 7 ? 1u : 0u);
    }
}

// Two PCs open a file waiting for its first run's row, each naming another candidate in its
// settings: the second has read that the file waits when the first decides. It reads again under
// the write lock and decides nothing: the file keeps the first decision alone.
TEST_F(SchemaTest, APcThatReadTheWaitBeforeAnotherDecidedDecidesNothing)
{
    for (const char *empid : {"1000", "2001"})
        db().exec(QStringLiteral("INSERT INTO TMaster (compcode, empid, name, empcd, admin, insdate, enddate, regid, "
                                 "isview) VALUES ('00001', ?1, 'x', 'x', 'E05001', '2020-01-01', '9999-12-31', ?1, 1)"),
                  {QLatin1String(empid)});
    db().exec(QStringLiteral("INSERT INTO TAdminNotice (kind, count) VALUES (?1, 0)"), {kFirstRunUndecidedNotice});
    Connection first;
    Connection second;
    first.open(dbPath());
    second.open(dbPath());
    pauseBeforeFirstRunLock([&] { decideFirstRun(first, {QStringLiteral("1000")}); });
    decideFirstRun(second, {QStringLiteral("2001")});
    pauseBeforeFirstRunLock(nullptr);

    const auto rows = db().rows(QStringLiteral("SELECT empid, firstrun, empcd FROM TMaster ORDER BY empid"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value(QStringLiteral("firstrun")).toInt(), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("empcd")), QStringLiteral("x"));
    EXPECT_EQ(rows[1].value(QStringLiteral("firstrun")).toInt(), 0) << "decided twice, for another row";
    EXPECT_EQ(rows[1].text(QStringLiteral("empcd")), kAwaitingPasswordCode);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM TAdminNotice WHERE kind = ?1"), {kFirstRunUndecidedNotice})
                  .toInt(),
              0);
}
