// The batch registration: for one employee and a period, the missing arrival and departure
// times of the day rows taken from the employee's shift, and the weekly-holiday credit on the
// weekly day off. The dialog (ui/frmEDutyAdd) picks the employees and lists the problems.
#pragma once

#include "desk/attendcalc/querycache.h"

#include <QString>

#include <optional>

namespace modDutyAdd {

// Fill modes: the list index of "기록구분".
enum Mode { Arrival = 0, Departure = 1, Both = 2 };

struct FillOutcome {
    int days = 0;                          // the days handled; 0 after a problem
    std::optional<QString> problem;        // "입사일자 확인", "개인설정 오류", "근무설정 오류", ...
    std::optional<QString> networkError;   // a lost connection's description
};

// The shift-choice tolerance of an attendance option set (TLOption code, "T" for the batch
// registration): its A6 and B6, both 0 when the set is missing. Throws DbError.
struct Tolerance {
    int A6 = 0, B6 = 0;
};
Tolerance ReadTolerance(platform::db::Connection &conn, const QString &optionCode);

// One run over a period with the shift-choice tolerance A6 + B6, a fill mode and the
// weekly-holiday option (1 adds the credit, in mode Both only).
class DutyFill {
public:
    DutyFill(platform::db::Connection &conn, int A6, int B6, QString first, QString last, int mode, int weekly);
    // Fills the employee's days from the later of first and the hire date to last, each day
    // written before the next is read; the days written before a problem stay written.
    FillOutcome GetCal(const QString &empid, const QString &hireDate);

private:
    void fill(const QString &empid, const QString &hireDate, FillOutcome &out, QString &lastDate);

    platform::db::Connection &m_conn;
    attendcalc::QueryCache m_q;
    int m_A6, m_B6;
    QString m_first, m_last;
    int m_mode, m_weekly;
};

} // namespace modDutyAdd
