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
    "TLog", "TInitLoad", "TMaster", "TLOffice", "TCode", "TBodCode", "TLHoliday", "TLOption", "ZipCode",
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

TEST_F(SchemaTest, DefaultsTheReadersRelyOn)
{
    db().exec(QStringLiteral("INSERT INTO TLog (login) VALUES ('AT')"));
    const QString logdate = db().scalar(QStringLiteral("SELECT logdate FROM TLog")).toString();
    EXPECT_TRUE(QDateTime::fromString(logdate, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid()) << logdate.toStdString();
    EXPECT_LE(qAbs(QDateTime::fromString(logdate, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       .secsTo(QDateTime::currentDateTime())),
              120);

    db().exec(QStringLiteral("INSERT INTO TMaster (empid) VALUES ('1000')"));
    const auto admin = db().rows(QStringLiteral("SELECT isview, enddate FROM TMaster"));
    EXPECT_EQ(admin.at(0).integer(QStringLiteral("isview")), 1);
    EXPECT_EQ(admin.at(0).text(QStringLiteral("enddate")), QStringLiteral("9999-12-31"));

    // The import of departments writes only the group, item and name.
    db().exec(QStringLiteral("INSERT INTO TCode (mcode, scode, name) VALUES ('E01', '900', '수입부서')"));
    const auto code = db().rows(QStringLiteral("SELECT isview, ischeck, num FROM TCode WHERE scode = '900'"));
    EXPECT_EQ(code.at(0).integer(QStringLiteral("isview")), 1);
    EXPECT_EQ(code.at(0).integer(QStringLiteral("ischeck")), 0);
    EXPECT_GT(code.at(0).integer(QStringLiteral("num")), 0);

    for (const char *sql : {"INSERT INTO TLOffice (code, name) VALUES ('00001', 'a')",
                            "INSERT INTO TLOption (code) VALUES ('T')", "INSERT INTO TLHoliday (insdate) VALUES ('2026-01-01')"}) {
        db().exec(QLatin1String(sql));
    }
    for (const char *table : {"TLOffice", "TLOption", "TLHoliday"}) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT isview FROM %1").arg(QLatin1String(table))).toInt(), 1) << table;
    }
}

TEST_F(SchemaTest, NaturalKeysRefuseASecondRow)
{
    // Two administrators adding a code or workplace at the same moment read the same maximum.
    const char *const twice[] = {
        "INSERT INTO TCode (mcode, scode, name) VALUES ('E01', '001', '중복')",
        "INSERT INTO TBodCode (num, bod, code, name) VALUES (99, 'E', '01', '중복')",
        "INSERT INTO TMaster (empid) VALUES ('1')",
        "INSERT INTO TLHoliday (insdate, name) VALUES ('2026-03-01', '삼일절')",
    };
    db().exec(QStringLiteral("INSERT INTO TMaster (empid) VALUES ('1')"));
    db().exec(QStringLiteral("INSERT INTO TLHoliday (insdate, name) VALUES ('2026-03-01', '삼일절')"));
    for (const char *sql : twice)
        EXPECT_THROW(db().exec(QLatin1String(sql)), DbError) << sql;

    db().exec(QStringLiteral("INSERT INTO TLOffice (code, name) VALUES ('00001', 'a')"));
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO TLOffice (code, name) VALUES ('00001', 'b')")), DbError);
}

} // namespace
