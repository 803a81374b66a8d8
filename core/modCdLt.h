// modCdLt, the logic half: the shared database routines (first-run test, terminal model code,
// default work setting, removal of an employee, next employee number, pay periods, outing unit,
// the work-time and pay-setting tests, head counts) and the rows that fill the code combos.
// Every routine runs on modMain::DbConn() and throws platform::db::DbError on a database
// failure (the caller's handler shows it through modError::ShowError). The combo fillers that
// take a QComboBox are in core/ui/modCdLt.h.
#pragma once

#include "platform/db/db.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

namespace modCdLt {

// One entry of a code combo: the text shown and the whole number it carries.
struct ComboEntry {
    QString text;
    qint64 data = 0;
};

// "select <valueColumn>,<textColumn> from <table> [where <condition>] [order by <order>]".
// Table, columns, condition and order are fixed in the caller's code; every value in the
// condition is a "?" bound from params, in order.
std::vector<ComboEntry> TableEntries(const QString &table, const QString &valueColumn, const QString &textColumn,
                                     const QString &condition = QString(), const std::vector<QVariant> &params = {},
                                     const QString &order = QString());
// The items of a TCode group: text = name, data = scode as a number. extraCondition is
// "and"-ed to the group test ("isview=1"); order defaults to scode.
std::vector<ComboEntry> SubCodeEntries(const QString &group, const QString &extraCondition = QString(),
                                       const QString &order = QStringLiteral("scode"));
// Earlier free texts and similar lists: columns names two columns, the first giving the data,
// the second the text. With marker "-" the rows are grouped by the columns (distinct values);
// rows whose first column is empty are left out.
std::vector<ComboEntry> QueryEntries(const QString &table, const QString &columns, const QString &marker,
                                     const QString &condition = QString(), const std::vector<QVariant> &params = {});

// The lists the windows' combos show, each with its condition and order fixed here:
// the in-use items of a TCode group in an order; the workplaces in use by code; the terminals in
// use of a kind (TMechine.ntype: 0 attendance, 1 meals) by name, code as data; the items of a
// TCode group by name with their spkey as data; and the earlier texts a person may pick again
// (absence reasons, day remarks, outing memos), as QueryEntries gives them.
enum class CodeOrder { Code, CodeDescending, Name };
std::vector<ComboEntry> CodeEntries(const QString &group, CodeOrder order);
std::vector<ComboEntry> WorkplaceEntries();
std::vector<ComboEntry> TerminalEntries(int ntype);
// The registered name of each terminal number (TMechine.code), for lists of authentications of
// kind ntype: the name of the terminal of that number and kind, else of any kind. A number not
// registered has no entry (the lists show the number). The few terminals are read once.
QHash<QString, QString> TerminalNames(const platform::db::Reader &db, int ntype);
std::vector<ComboEntry> CodeKeyEntries(const QString &group);
enum class EarlierTexts { AbsenceReasons, DayRemarks, OutingMemos };
std::vector<ComboEntry> EarlierTextEntries(EarlierTexts which);

// The picture file bytes of the employee's stored photo (the first psize bytes of TPhoto.photo);
// empty when there is none.
QByteArray StoredPhoto(const QString &empId);

// True when TLOffice holds at least one workplace (no first-run set-up needed).
bool HasCompany();

// The installation's terminal model code (Horalux.INI [Install] Model, "30" when absent);
// the first-run set-up stores it in TInitLoad.
QString InstallModelCode();
// The terminal model code: mechine of the first TInitLoad row, or empty text without a row.
QString GetTerminalModelCode();
// The display name of a terminal model code ("30" gives "Stampora"); empty for an unknown one.
QString TerminalModelName(const QString &deviceCode);

// Gives a new employee the default work setting (no rotation, team 1) valid from the first
// day of the entry month, unless the employee has one already. payType "E04001" turns the
// weekly-holiday pay off. regid is modMain::UserId.
void AddDefaultEmpSet(const QString &empId, const QString &entryDate, const QString &workCode,
                      const QString &workName, const QString &timeCode, const QString &payType);

// Removes everything stored about an employee, from every table, all or nothing.
void DeleteEmployeeData(const QString &empId);

// The next employee number: the largest numeric number plus 1 ("100000" for an empty
// register); for the model-50 family padded with zeros to the length of the longest number.
QString NextEmployeeId();

// A monthly period, both ends "yyyy-mm-dd" and inclusive.
struct Period {
    QString start;
    QString end;
};
// The period of the month of monthDate for closing day closingDay. Below 2: the calendar month
// (from monthDate itself). 2 to 27: from day d+1 of the previous month to day d. 28 and
// more: the period ends on day d, or on the month's last day when the month is shorter, and
// starts on the day after the previous month's period ended, so that the periods of
// consecutive months meet without a gap or an overlap. Empty ends when monthDate is no date.
Period PayPeriodFor(int closingDay, const QString &monthDate);
// The closing day of the workplace (of the first workplace when compCode is empty); 0 when
// there is none.
int ClosingDay(const QString &compCode);
// PayPeriodFor(ClosingDay(compCode), monthDate): the one period every pay, attendance and meal
// screen uses.
Period GetPayPeriod(const QString &compCode, const QString &monthDate);
QString GetPayPeriodStart(const QString &compCode, const QString &monthDate);

// The outing unit: A3 of the standard setting "C" in use, 0 without one; on modMain::DbConn() or
// on conn (a run's own connection).
int GetOutingRule();
int GetOutingRule(platform::db::Connection &conn);

// The work-time and pay-setting tests. Each returns empty text when the save may go on, or
// the refusal that the window shows in an information box before it stops the save.
QString CheckTimeSetOverlap(qint64 rowNum, const QString &workCode, const QString &timeCode,
                            const QString &weekdays, const QString &validFrom);
QString CheckShiftOrder(const QString &workCode, const QString &newTimeCode);
// A second row of the same pay type and employee type for the same month of application.
QString CheckPaySetDuplicate(qint64 rowNum, const QString &payType, const QString &service,
                             const QString &validFrom);

// SQL condition "employee e is employed on the date bound as :ondate": isview 1 and entered on
// or before it, or isview 0 with the date between entry and leaving (9999-01-31 when empty).
// Waiting employees (isview 2) never count.
QString EmployedOnCondition(const QString &alias = QStringLiteral("e"));
bool IsEmployedOn(const QString &empId, const QString &date);
// Head counts on a date by department / employee type, by name (byName) or by code, read in the
// report's read.
int CountStaffOnDate(const platform::db::Reader &reader, bool byName, const QString &department, const QString &date);
int CountServiceOnDate(const platform::db::Reader &reader, bool byName, const QString &serviceType,
                       const QString &date);

} // namespace modCdLt
