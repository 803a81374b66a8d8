// The working database the benchmarks of the runs start from: modMain's database in a program
// folder of the benchmark's own, and the one shift the employees' work settings name.
#pragma once

#include "core/modMain.h"
#include "platform/db/db.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace benchwork {

// Makes home the program folder and opens modMain's working database in it.
inline void openWorkDatabase(const QTemporaryDir &home)
{
    qputenv("HORALUX_HOME", home.path().toUtf8());
    modMain::DbPath = modMain::LocalDatabasePath();
    if (!modMain::OpenDatabase())
        std::abort();
}

// The shift E07001 (09:00-18:00 every day of the week) and a work setting naming it for each of
// count employees, numbered by empid.
inline void addDayShift(platform::db::Connection &db, int count, const std::function<QString(int)> &empid)
{
    db.exec(QStringLiteral("insert into TETimeSet (code, timecode, datetype, insdate, instime, lunstime, lunetime, "
                           "outtime, ovetime, alltime, etctime, endtime, maxove, maxall, part) values ('E07001', "
                           "'E07001', '1234567', '2026-01-01', 540, 720, 780, 1080, 1080, 1320, 1320, 1800, 240, "
                           "480, 'Y')"));
    auto setting = db.prepare(QStringLiteral("insert into TEmpSet (empid, insdate, code, times, empgroup, holiday, "
                                             "dummy1) values (?1, '2026-01-01', 'E07001', 'E07001', 0, '10', '10000')"));
    for (int e = 0; e < count; ++e) {
        setting.bindAll({empid(e)});
        setting.execute();
        setting.reset();
    }
}

} // namespace benchwork
