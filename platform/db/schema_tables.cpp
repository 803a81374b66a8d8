#include "platform/db/schema.h"

namespace platform::db {

namespace {

using T = ColumnType;

// The moment a row is inserted, as the "yyyy-mm-dd hh:mm:ss" text every reader compares.
// Local time: the lists show it to the people who made the rows.
constexpr const char *kNowStamp = "(strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))";

// Columns that come back with the same meaning in many tables.
Column text(const char *name) { return {name, T::Text}; }
Column integer(const char *name, const char *def = nullptr) { return {name, T::Integer, def}; }
Column rowNumber() { return {"num", T::Integer}; }
Column isview(const char *def = "1") { return {"isview", T::Integer, def}; }
Column stamp(const char *name) { return {name, T::Text, kNowStamp}; }

// Tables of the core: login log, installation rows, administrators, workplaces, codes,
// holidays, standard settings and postal codes. Everything else refers to these.
void addCoreTables(std::vector<Table> &tables)
{
    tables.push_back({"TLog",
                      {rowNumber(), text("compcode"), text("logpc"), text("logip"), text("logpath"), text("login"),
                       text("logacc"), stamp("logdate")},
                      {"num"},
                      1,
                      {{"logdate"}}});

    // No key: the rows come from the first-run set-up and only feed the login's list.
    tables.push_back({"TInitLoad", {integer("comcode"), text("dummy1"), text("mechine")}, {}});

    tables.push_back({"TMaster",
                      {text("compcode"), {"empid", T::Text, nullptr, true}, text("empcd"), text("name"), text("admin"),
                       text("tel"), text("email"), text("insdate"), {"enddate", T::Text, "'9999-12-31'"}, text("regid"),
                       text("lastlog"), integer("plusF1", "0"), integer("finger", "0"), isview()},
                      {"empid"}});

    tables.push_back({"TLOffice",
                      {rowNumber(), text("code"), text("name"), integer("paydate", "0"), text("regname"), isview()},
                      {"num"},
                      1,
                      {},
                      {{"code"}}});

    tables.push_back({"TBodCode",
                      {rowNumber(), text("bod"), text("code"), text("name"), isview()},
                      {"num"},
                      1,
                      {},
                      {{"bod", "code"}}});

    tables.push_back({"TCode",
                      {rowNumber(), text("compcode"), text("mcode"), text("scode"), text("name"),
                       {"spkey", T::Text, "''"}, integer("ischeck", "0"), isview()},
                      {"num"},
                      1,
                      {},
                      {{"mcode", "scode"}}});

    tables.push_back({"TLHoliday",
                      {text("name"), {"insdate", T::Text, nullptr, true}, integer("defday", "0"), isview()},
                      {"insdate"}});

    tables.push_back({"TLOption",
                      {rowNumber(), text("code"), integer("A1"), integer("A2"), integer("A3"), integer("A4"),
                       integer("A5"), integer("A6"), integer("A7"), integer("A8"), integer("A9"), integer("B1"),
                       integer("B2"), integer("B3"), integer("B4"), integer("B5"), integer("B6"), text("regid"),
                       isview()},
                      {"num"},
                      1,
                      {{"code"}}});

    tables.push_back({"ZipCode",
                      {text("Zipcode"), text("Sido"), text("GuGun"), text("Dong"), text("Bunji"), text("Note2")},
                      {}});
}

} // namespace

int schemaVersion() { return 1; }

const std::vector<Table> &schemaTables()
{
    static const std::vector<Table> tables = [] {
        std::vector<Table> all;
        addCoreTables(all);
        return all;
    }();
    return tables;
}

} // namespace platform::db
