#include "platform/db/schema.h"

namespace platform::db {

namespace {

using T = ColumnType;

// The moment a row is inserted, as the "yyyy-mm-dd hh:mm:ss" text every reader compares.
// Local time: the lists show it to the people who made the rows.
constexpr const char *kNowStamp = "(strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime'))";

// Columns that come back with the same meaning in many tables.
ColumnShape text(const char *name) { return {name, T::Text}; }
ColumnShape integer(const char *name, const char *def = nullptr) { return {name, T::Integer, def}; }
ColumnShape rowNumber() { return {"num", T::Integer}; }
// Text that readers test for emptiness or splice into lists: never null.
ColumnShape emptyText(const char *name) { return {name, T::Text, "''"}; }
// Minutes, counts and amounts that readers add up: never null.
ColumnShape zero(const char *name) { return {name, T::Integer, "0"}; }
ColumnShape isview(const char *def = "1") { return {"isview", T::Integer, def}; }
ColumnShape stamp(const char *name) { return {name, T::Text, kNowStamp}; }

// Tables of the core: login log, installation rows, administrators, workplaces, codes,
// holidays, standard settings and postal codes. Everything else refers to these.
void addCoreTables(std::vector<Table> &tables)
{
    tables.push_back({"TLog",
                      columnsSince(1, {rowNumber(), text("compcode"), text("logpc"), text("logip"), text("logpath"),
                                       text("login"), text("logacc"), stamp("logdate")}),
                      {"num"},
                      1,
                      {{"logdate"}}});

    // No key: the rows come from the first-run set-up and only feed the login's list.
    tables.push_back({"TInitLoad", columnsSince(1, {integer("comcode"), text("dummy1"), text("mechine")}), {}});

    std::vector<Column> master =
        columnsSince(1, {text("compcode"), {"empid", T::Text, nullptr, true}, text("empcd"), text("name"), text("admin"),
                         text("tel"), text("email"), text("insdate"), {"enddate", T::Text, "'9999-12-31'"},
                         text("regid"), text("lastlog"), integer("plusF1", "0"), integer("finger", "0"), isview()});
    // firstrun 1: the row the first run made (an import's row has its own number as regid too).
    // choosecd: while empcd awaits a password, the scrambled password that opens only the choice of
    // a new one (the version-7 step's, where no other all-rights login would remain).
    for (const Column &c : columnsSince(7, {integer("firstrun", "0"), text("choosecd")}))
        master.push_back(c);
    tables.push_back({"TMaster", master, {"empid"}});

    // Notes to the first all-rights administrator who logs in: one row per kind, taken (deleted)
    // by the login that tells it.
    tables.push_back({"TAdminNotice",
                      columnsSince(6, {{"kind", T::Text, nullptr, true}, {"count", T::Integer, "0", true}}),
                      {"kind"},
                      6});

    // The database's identity: one row, a random text written when the file is made (by the step of
    // 8 for an older file). A PC keeps it beside the address it confirmed, and a file at another
    // address that holds another identity is not its office's database.
    tables.push_back({"TDbIdentity", columnsSince(8, {{"ident", T::Text, nullptr, true}}), {"ident"}, 8});

    tables.push_back({"TLOffice",
                      columnsSince(1, {rowNumber(), text("code"), text("name"), integer("paydate", "0"),
                                       text("regname"), isview()}),
                      {"num"},
                      1,
                      {},
                      {{"code"}}});

    tables.push_back({"TBodCode",
                      columnsSince(1, {rowNumber(), text("bod"), text("code"), text("name"), isview()}),
                      {"num"},
                      1,
                      {},
                      {{"bod", "code"}}});

    tables.push_back({"TCode",
                      columnsSince(1, {rowNumber(), text("compcode"), text("mcode"), text("scode"), text("name"),
                                       {"spkey", T::Text, "''"}, integer("ischeck", "0"), isview()}),
                      {"num"},
                      1,
                      {},
                      {{"mcode", "scode"}}});

    tables.push_back({"TLHoliday",
                      columnsSince(1, {text("name"), {"insdate", T::Text, nullptr, true}, integer("defday", "0"),
                                       isview()}),
                      {"insdate"}});

    tables.push_back({"TLOption",
                      columnsSince(1, {rowNumber(), text("code"), integer("A1"), integer("A2"), integer("A3"),
                                       integer("A4"), integer("A5"), integer("A6"), integer("A7"), integer("A8"),
                                       integer("A9"), integer("B1"), integer("B2"), integer("B3"), integer("B4"),
                                       integer("B5"), integer("B6"), text("regid"), isview()}),
                      {"num"},
                      1,
                      {{"code"}}});

    tables.push_back({"ZipCode",
                      columnsSince(1, {text("Zipcode"), text("Sido"), text("GuGun"), text("Dong"), text("Bunji"),
                                       text("Note2")}),
                      {}});
}

// The employee register: every per-employee table refers to Temp.empid.
void addEmployeeTables(std::vector<Table> &tables)
{
    tables.push_back({"Temp",
                      columnsSince(1, {rowNumber(), text("compcode"), {"empid", T::Text, nullptr, true}, text("empcd"),
                                       emptyText("barcode"), text("name"), emptyText("jumin"), text("sex"),
                                       emptyText("admin"), emptyText("staff"), emptyText("staffname"),
                                       emptyText("station"), emptyText("statname"), emptyText("nation"),
                                       emptyText("zipcode"), emptyText("address"), emptyText("details"),
                                       emptyText("photo"), emptyText("tel"), emptyText("email"), text("paytype"),
                                       text("service"), text("insdate"), emptyText("enddate"), emptyText("bankown"),
                                       emptyText("bank"), emptyText("banknum"), zero("plusF1"), zero("finger"),
                                       isview(), text("regid"), stamp("regdate")}),
                      {"num"},
                      1,
                      {{"staff"}},
                      {{"empid"}}});

    tables.push_back({"TPhoto", columnsSince(1, {{"empid", T::Text, nullptr, true}, {"photo", T::Blob},
                                                 integer("psize")}), {"empid"}});

    // Only ever appended to; nothing reads it back by key.
    tables.push_back({"TEmpCareer",
                      columnsSince(1, {text("empid"), text("name"), text("insdate"), text("enddate"), emptyText("etc"),
                                       text("regid")}),
                      {}});
}

// Shift definitions per work type and team, and each employee's one work setting.
void addWorkTimeTables(std::vector<Table> &tables)
{
    tables.push_back({"TETimeSet",
                      columnsSince(1, {rowNumber(), text("code"), text("timecode"), integer("instime"),
                                       integer("lunstime"), integer("lunetime"), integer("outtime"), integer("ovetime"),
                                       integer("alltime"), integer("etctime"), integer("endtime"), zero("evtime1"),
                                       zero("evtime2"), emptyText("part"), text("datetype"), text("datename"),
                                       text("insdate"), zero("maxove"), zero("maxall"), zero("maxetc"), zero("sgab"),
                                       zero("egab"), zero("time1"), zero("time2"), zero("time3"), emptyText("intergab"),
                                       text("regid"), isview(), stamp("regdate")}),
                      {"num"},
                      1,
                      // The shift in force by timecode; the shifts of a work type by start time.
                      {{{"code", "timecode"}, 1, 4}, {{"code", "timecode", "insdate"}, 3}, {{"code", "instime"}, 4}}});

    tables.push_back({"TEmpSet",
                      columnsSince(1, {rowNumber(), text("empid"), text("insdate"), text("code"), text("codename"),
                                       text("times"), zero("empgroup"), emptyText("groupname"), emptyText("holiday"),
                                       emptyText("part"), text("dummy1"), text("regid"), isview(), stamp("regdate")}),
                      {"num"},
                      1,
                      {},
                      {{"empid"}}});
}

// Terminals, their download dates, and the raw authentication records they deliver.
void addTerminalTables(std::vector<Table> &tables)
{
    tables.push_back({"TMechine",
                      columnsSince(1, {{"code", T::Text, nullptr, true}, text("name"), zero("ntype"),
                                       {"nKey", T::Text, nullptr, true}, isview()}),
                      {"code", "nKey"}});

    tables.push_back({"TInitLog",
                      columnsSince(1, {rowNumber(), text("comcode"), text("mechine"), text("regdate")}),
                      {"num"},
                      1,
                      {},
                      {{"mechine"}}});

    // A new record is unprocessed until a processor writes its result. The queue is walked in
    // key order by type, from the earliest unprocessed date that the isview index gives: isview
    // is not in the walk's index, whose entries would otherwise move as every punch is marked.
    tables.push_back({"TEHistory",
                      columnsSince(1, {rowNumber(), text("empid"), text("hisdate"), text("histime"), integer("funckey"),
                                       zero("btype"), text("hardno"), isview("0"), integer("attoption"),
                                       emptyText("etc")}),
                      {"num"},
                      1,
                      {{"empid", "hisdate"},
                       {"hisdate", "histime"},
                       {{"isview"}, 1, 4},
                       {{"btype", "isview", "hisdate", "histime"}, 3, 4},
                       {{"isview", "btype", "hisdate"}, 4},
                       {{"btype", "hisdate", "histime"}, 4}}});
}

// One attendance row per employee and work day, and the outings of a day.
void addAttendanceTables(std::vector<Table> &tables)
{
    tables.push_back({"TEAttend",
                      columnsSince(1, {rowNumber(), text("attid"), text("attdate"), text("atttime"), text("attpart"),
                                       emptyText("enddate"), emptyText("endtime"), emptyText("endpart"),
                                       text("moddate"), emptyText("attetc"), emptyText("timekey"), zero("defset"),
                                       zero("holdate"), zero("mindate"), isview(), emptyText("bccid"), zero("jobtime"),
                                       zero("gostime"), zero("lattime"), zero("eartime"), zero("alptime"),
                                       zero("ovetime"), zero("etctime"), zero("spatime"), zero("alltime"),
                                       zero("plstime")}),
                      {"num"},
                      1,
                      {{"attdate"}, {{"attid", "moddate"}, 1, 4}, {{"attid", "moddate desc"}, 3}},
                      {{{"attid", "attdate"}, 2}}});

    tables.push_back({"TESalDuty",
                      columnsSince(1, {rowNumber(), text("attid"), text("moddate"), emptyText("outdate"),
                                       emptyText("outtime"), emptyText("outpart"), emptyText("insdate"),
                                       emptyText("instime"), emptyText("inspart"), integer("funcode"), zero("jobtime"),
                                       emptyText("memo"), emptyText("timekey"), zero("defset"), emptyText("bccid"),
                                       isview()}),
                      {"num"},
                      1,
                      {{{"attid", "moddate"}, 1, 4}, {"outdate"}, {{"attid", "moddate", "outdate", "outtime"}, 3}}});
}

// Pay rules, each employee's pay basis, the yearly allowance catalogue and amounts, and
// the monthly pay records.
void addPayTables(std::vector<Table> &tables)
{
    tables.push_back({"TEPaySet",
                      columnsSince(1, {rowNumber(), text("paytype"), text("payname"), text("service"),
                                       integer("dftday"), integer("dfttime"), integer("overate"), integer("allrate"),
                                       integer("etcrate"), integer("sptrate"), integer("sptoverate"),
                                       integer("sptallrate"), integer("foodpay"), integer("abslog"), integer("latlog"),
                                       integer("earlog"), text("insdate"), text("regid"), isview(), stamp("regdate")}),
                      {"num"},
                      1,
                      {},
                      {{"paytype", "service"}}});

    tables.push_back({"TESaleSet",
                      columnsSince(1, {rowNumber(), text("empid"), text("insdate"), emptyText("paydate"),
                                       zero("salepay"), zero("datepay"), zero("timepay"), zero("option1"),
                                       zero("option2"), zero("option3"), zero("option4"), integer("option5", "1"),
                                       zero("pluspay1"), zero("pluspay2"), text("regid"), isview()}),
                      {"num"},
                      1,
                      {},
                      {{"empid"}}});

    std::vector<ColumnShape> catalogue{rowNumber(), text("compcode"), text("insdate")};
    static const char *const slotCodes[] = {"boncode1", "boncode2", "boncode3", "boncode4",
                                            "boncode5", "boncode6", "boncode7", "boncode8", "boncode9"};
    static const char *const slotValues[] = {"bonus1", "bonus2", "bonus3", "bonus4", "bonus5",
                                             "bonus6", "bonus7", "bonus8", "bonus9"};
    static const char *const slotNames[] = {"bonname1", "bonname2", "bonname3", "bonname4", "bonname5",
                                            "bonname6", "bonname7", "bonname8", "bonname9"};
    for (int i = 0; i < 8; ++i)
        catalogue.push_back(emptyText(slotCodes[i]));
    // In the catalogue the bonus columns hold the slot names.
    for (int i = 0; i < 8; ++i)
        catalogue.push_back(emptyText(slotValues[i]));
    // Several rows of one year are tolerated: readers take the first one.
    tables.push_back({"TBonusCode", columnsSince(1, catalogue), {"num"}, 1, {{"insdate"}}});

    std::vector<ColumnShape> allowances{rowNumber(), text("empid"), text("insdate")};
    for (int i = 0; i < 9; ++i)
        allowances.push_back(emptyText(slotCodes[i]));
    for (int i = 0; i < 9; ++i)
        allowances.push_back(zero(slotValues[i]));
    tables.push_back({"TEBonus", columnsSince(1, allowances), {"num"}, 1, {{"empid", "insdate"}}});

    std::vector<ColumnShape> income{rowNumber(), text("compcode"), text("empid"), text("paytype"), text("insdate"),
                                    zero("workdate"), zero("worktime"), zero("workpay"), zero("salepay"),
                                    zero("datepay"), zero("timepay"), zero("foodpay"), zero("monpay"), zero("bonus")};
    for (const char *c : {"mintax1", "mintax2", "mintax3", "mintax4", "mintax5", "minpay1", "minpay2", "minpay3"})
        income.push_back(zero(c));
    for (int i = 0; i < 9; ++i)
        income.push_back(emptyText(slotNames[i]));
    for (int i = 0; i < 9; ++i)
        income.push_back(zero(slotValues[i]));
    for (const char *c : {"ovepay1", "ovepay2", "ovepay3", "ovepay4", "ovepay5", "ovepay6", "ovepay7", "ovetime1",
                          "ovetime2", "ovetime3", "ovetime4", "ovetime5", "ovetime6", "ovetime7", "ovetime8",
                          "ovetime9", "sumpay1", "sumpay2", "sumpay3", "sumpay4", "sumpay5", "sumpay6"})
        income.push_back(zero(c));
    // An empty closing date is an open record.
    income.insert(income.end(), {emptyText("clsdate"), emptyText("memo"), text("regid"), isview()});
    tables.push_back({"TEIncome", columnsSince(1, income), {"num"}, 1, {{"insdate"}}, {{"empid", "insdate"}}});
}

// Meal periods and menus, each employee's meal group, and the meal records.
void addMealTables(std::vector<Table> &tables)
{
    tables.push_back({"TFoodSet",
                      columnsSince(1, {{"compcode", T::Text, nullptr, true}, {"code", T::Text, nullptr, true},
                                       text("name"), integer("instime"), integer("endtime"), text("insdate"),
                                       text("modid"), isview()}),
                      {"compcode", "code"}});

    tables.push_back({"TFoodMenu",
                      columnsSince(1, {{"foodcd", T::Text, nullptr, true}, {"menucd", T::Text, nullptr, true},
                                       text("name"), zero("sales1"), zero("sales2"), zero("sales3"), integer("funckey"),
                                       isview()}),
                      {"foodcd", "menucd"}});

    // A new member may take one meal per meal, key and day until a count is set.
    tables.push_back({"TFoodMan",
                      columnsSince(1, {{"empid", T::Text, nullptr, true}, text("code"), integer("iscount", "1"),
                                       isview()}),
                      {"empid"}});

    tables.push_back({"TFAttend",
                      columnsSince(1, {rowNumber(), text("compcode"), text("attid"), text("attdate"), text("atttime"),
                                       text("foodcd"), text("menucd"), text("menunm"), zero("sales1"), zero("sales2"),
                                       integer("iscount", "1"), zero("funckey"), text("modid"), stamp("moddate"),
                                       emptyText("memo"), isview()}),
                      {"num"},
                      1,
                      {{"attid", "attdate"}, {"attdate"}}});
}

// The marks of the long runs under way (platform::db::RunMark): each run writes its own at its
// start, moves it on at every batch and removes it at its end.
void addRunTables(std::vector<Table> &tables)
{
    tables.push_back({"TRunMark",
                      columnsSince(5, {{"token", T::Text, nullptr, true}, {"batch", T::Integer, "0", true}}),
                      {"token"},
                      5});
}

// The numbers whose rights Horadesk changed while the Portico server could not be told: each waits
// here until an all-rights connect carries it. kept counts the changes, so a carry removes the row
// only while no change came after the one it read.
void addServerTables(std::vector<Table> &tables)
{
    tables.push_back({"TServerCarry",
                      columnsSince(6, {{"empid", T::Text, nullptr, true}, {"kept", T::Integer, "1", true}}),
                      {"empid"},
                      6});
}

// Fingerprint templates of employees and administrators, per terminal family.
void addEnrolmentTables(std::vector<Table> &tables)
{
    tables.push_back({"TFingers",
                      columnsSince(1, {{"ID", T::Integer}, text("empid"), {"fingerID", T::Blob}, zero("fingers"),
                                       zero("nmaster"), text("devices"), isview()}),
                      {"ID"},
                      1,
                      {{"empid", "devices", "nmaster"}}});
}

} // namespace

// 2: TEAttend keeps one row per employee and work date (unique index on attid, attdate).
// 3: the history queue, an employee's latest day row and outing and the shift in force are read in
// index order.
// 4: indexes named by their columns, none a prefix of another, the history queue's without isview;
// unprocessed repeated punches marked as such.
// 5: the marks of the long runs under way.
// 6: notes to the first all-rights login (this version's build made the default-PIN rows of imports
// wait; the step of 7 does it now, for every password); server rights that could not be carried wait
// for the next connect.
// 7: administrator rows an earlier build's import made lose the login they came with and wait for a
// password, or, where no other all-rights login would remain, open only the choice of a new one; the
// first run's row is marked as such.
// 8: the database's identity; where the PC that carried the step of 7 could not tell the first run's
// row, the file says that the decision waits for a PC that can.

const std::vector<Table> &schemaTables()
{
    static const std::vector<Table> tables = [] {
        std::vector<Table> all;
        addCoreTables(all);
        addEmployeeTables(all);
        addWorkTimeTables(all);
        addTerminalTables(all);
        addAttendanceTables(all);
        addPayTables(all);
        addMealTables(all);
        addEnrolmentTables(all);
        addRunTables(all);
        addServerTables(all);
        return all;
    }();
    return tables;
}

} // namespace platform::db
