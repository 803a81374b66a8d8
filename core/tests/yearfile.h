// A working file holding a year of attendance as a year of processing leaves it, for the runs that
// an office makes on such a file: 1,000 employees with a work setting and one 09:00-18:00 shift,
// and for each of 365 days their day rows (arrival and departure), their outings and their four
// punches, processed. Made once per process (its rows written by the engine in a few statements)
// and copied for each side of a benchmark, or for a test, so that every side starts from the same file.
#pragma once

#include "core/tests/workdatabase.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>
#include <memory>

namespace benchyear {

constexpr int kEmployees = 1000;
constexpr int kDays = 365;

inline QString empid(int e) { return QString::number(100000 + e); }
// Day d of the year (0 to kDays - 1, from 2025-03-01 to 2026-02-28) and of the days after it
// (kDays on, from 2026-03-01).
inline QString dayText(int d) { return QDate(2025, 3, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")); }

// The history rows a year leaves: kDays days of four punches (arrival, going out, return and
// departure, minutes apart by employee) for each employee.
constexpr qint64 kYearPunches = qint64(kDays) * kEmployees * 4;

namespace detail {

// The year's rows in the order processing writes them: day by day, employee by employee. Written
// by a plain connection of the engine's, which writes a statement's pages into the file as its
// cache fills, so that the making holds little memory.
inline void fill(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        std::abort();
    const QByteArray rows =
        "with recursive d(n) as (select 0 union all select n + 1 from d where n < " + QByteArray::number(kDays - 1) +
        "), e(n) as (select 0 union all select n + 1 from e where n < " + QByteArray::number(kEmployees - 1) +
        "), p(n) as (select 0 union all select n + 1 from p where n < 3), "
        "x as (select d.n as d, e.n as e, date('2025-03-01', '+' || d.n || ' days') as day, "
        "cast(100000 + e.n as text) as id, e.n % 10 as m from d, e) ";
    const QByteArray script =
        "begin; " + rows +
        "insert into TEAttend (attid, attpart, attdate, atttime, moddate, bccid, enddate, endtime, endpart, timekey, "
        "jobtime, alptime) select id, '11', day, '08:5' || m || ':00', day || ' 08:5' || m || ':00', '', day, "
        "'18:0' || m || ':00', '21', 'E07001', 480, 480 from x order by d, e; " +
        rows +
        "insert into TESalDuty (attid, outpart, outdate, outtime, funcode, moddate, bccid, inspart, insdate, instime) "
        "select id, '31', day, '12:0' || m || ':00', 19, day, '', '41', day, '12:5' || m || ':00' from x "
        "order by d, e; " +
        rows +
        "insert into TEHistory (empid, hisdate, histime, funckey, btype, isview, attoption, etc) select id, day, "
        "case p.n when 0 then '08:5' when 1 then '12:0' when 2 then '12:5' else '18:0' end || m || ':00', "
        "case p.n when 0 then 16 when 1 then 18 when 2 then 19 else 17 end, 0, 1, "
        "case p.n when 0 then 11 when 1 then 31 when 2 then 41 else 21 end, "
        "case p.n when 0 then '" + QStringLiteral("출근기록 정상처리(O)").toUtf8() + "' when 1 then '" +
        QStringLiteral("외출기록 정상처리(O)").toUtf8() + "' when 2 then '" + QStringLiteral("복귀기록 정상처리(O)").toUtf8() +
        "' else '" + QStringLiteral("퇴근기록 정상처리(O)").toUtf8() + "' end from x, p order by d, e, p.n; commit;";
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_close(db);
}

} // namespace detail

// The year's file, made on the first call in a folder that lasts as long as the process.
inline const QString &yearFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (path.isEmpty()) {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("year.db"));
        {
            platform::db::Connection db;
            platform::db::openDatabase(db, path, 5);
            platform::db::Transaction tx(db);
            benchwork::addDayShift(db, kEmployees, empid);
            tx.commit();
        }
        detail::fill(path);
    }
    return path;
}

// Puts a copy of the year's file at path (which must not exist), for the user alone.
inline void copyYear(const QString &path)
{
    if (!QFile::copy(yearFile(), path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        std::abort();
}

} // namespace benchyear
