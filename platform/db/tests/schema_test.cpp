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

// A missing declaration must fail as well as a wrong one, so the tables the programs use
// are named here once more.
const char *const kRequiredTables[] = {
    "TLog",      "TInitLoad", "TMaster",   "TLOffice",   "TCode",     "TBodCode", "TLHoliday", "TLOption",
    "ZipCode",   "Temp",      "TPhoto",    "TEmpCareer", "TETimeSet", "TEmpSet",  "TEHistory", "TMechine",
    "TInitLog",  "TEAttend",  "TESalDuty", "TEPaySet",   "TESaleSet", "TEBonus",  "TBonusCode", "TEIncome",
    "TFoodSet",  "TFoodMenu", "TFoodMan",  "TFAttend",   "TFingers",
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
    for (const char *name : kRequiredTables) {
        EXPECT_NE(findTable(QLatin1String(name)), nullptr) << name;
        EXPECT_TRUE(db().tableExists(QLatin1String(name))) << name;
    }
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

TEST_F(SchemaTest, NaturalKeysRefuseASecondRow)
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
    };
    for (const char *sql : twice) {
        if (QByteArray(sql).contains("TCode") || QByteArray(sql).contains("TBodCode"))
            continue;   // the shipped rows already hold these keys
        db().exec(QLatin1String(sql));
    }
    for (const char *sql : twice)
        EXPECT_THROW(db().exec(QLatin1String(sql)), DbError) << sql;
}

} // namespace
