// The yearly allowances: the allowance catalogue TBonusCode (at most eight allowance kinds of
// code group A04 per calendar year, each in a numbered slot with the name it had when the set
// was saved) and each employee's allowance amounts of a year in TEBonus, laid out in the same
// slots. Every routine runs on modMain::DbConn() and throws platform::db::DbError on a database
// failure; the writes run in one transaction each, so a failure leaves nothing half written.
#pragma once

#include "desk/paysettings/modSaleSet.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace modBonus {

constexpr int SlotCount = 8;

// One catalogue set. A slot is in use when its name is not empty; codes are the kind's item
// number padded with zeros to five characters ("00003").
struct Catalogue {
    qint64 num = 0;
    QString insdate;   // "yyyy-mm-dd"; empty when there is no set
    std::array<QString, SlotCount> codes;
    std::array<QString, SlotCount> names;
};

// An employee's allowance row of one year.
struct Allowances {
    qint64 num = 0;
    QString empid;
    QString insdate;   // the setting date of the catalogue the row was last saved under
    std::array<QString, SlotCount> codes;
    std::array<qint64, SlotCount> amounts{};
};

// ---- Readers for the pay side --------------------------------------------------------------

// The catalogue set of a calendar year (the first row of the year when a second one slipped
// in); a set with empty insdate, codes and names when the year has none. The pay month's year
// chooses both the allowance names and the amounts of a month.
Catalogue catalogueOfYear(int year);
// The employee's allowance row of a calendar year, or nothing.
std::optional<Allowances> allowancesOfYear(const QString &empid, int year);

// ---- The catalogue dialog ------------------------------------------------------------------

// One allowance kind the catalogue dialog offers: the first eight A04 items by item number,
// in use or not.
struct Kind {
    QString code;   // five characters
    QString name;
};
std::vector<Kind> offeredKinds();

// Every set's date, newest first (the same date twice when two sets carry it).
std::vector<QString> catalogueDates();
// The distinct set dates, newest first: the choices of the allowance screen's date list.
std::vector<QString> distinctCatalogueDates();
// The set whose date is exactly date, or nothing.
std::optional<Catalogue> catalogueOn(const QString &date);
// True when a set of date's calendar year exists.
bool yearHasCatalogue(const QString &date);
// Saves the set of date's calendar year: rewrites the year's set (its date and workplace
// included) or adds one. Lookup and write are one transaction.
void saveCatalogue(const QString &date, const std::array<QString, SlotCount> &codes,
                   const std::array<QString, SlotCount> &names, const QString &compCode);
// Removes every set dated in date's calendar year; the employees' rows stay.
void deleteCatalogueYear(const QString &date);

// ---- The allowance screen ------------------------------------------------------------------

// One employee line: current employees (whatever filter.state says) who pass the filter, each joined with the allowance
// rows dated exactly on the chosen set date (an employee without one has empty values).
struct Line {
    QString empid;
    QString staffName;
    QString name;
    QString bonDate;
    std::array<qint64, SlotCount> amounts{};
};
std::vector<Line> employeeLines(modSaleSet::Filter filter, const QString &setDate);

// Writes for each employee the row of the catalogue's year: rewrites the employee's first row
// of that year (date, codes and amounts) or adds one. A slot without a code stores an empty
// code and 0. All employees in one transaction.
void saveAllowances(const std::vector<QString> &empids, const Catalogue &catalogue,
                    const std::array<qint64, SlotCount> &amounts);
// Removes every row of each employee dated in the calendar year of setDate, in one transaction.
void deleteAllowances(const std::vector<QString> &empids, const QString &setDate);

} // namespace modBonus
