// The standard settings: the TLOption rows that the attendance and meal rules read, the
// settings-file switches of section Env and the term names of section Alias, and the mapping
// between the choices of the standard-settings pages and the values stored for them.
#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

namespace modOption {

// A stored value that no entry of its page list can show: the page is not loaded.
class OutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- TLOption rows ---------------------------------------------------------------------------

// The values of one option code; an empty column reads as nullopt.
struct OptionRow {
    std::array<std::optional<int>, 9> a;
    std::array<std::optional<int>, 6> b;
};

// The row of code in force (isview 1); nothing when the code has none. Throws DbError.
std::optional<OptionRow> Load(platform::db::Connection &conn, const QString &code);

// Stores a[0..] in A1.. and b[0..] in B1..: when no row of the code exists, whatever its
// isview, one row is added with regid; otherwise every row of the code gets the values and
// isview 1 (regid stays). All or nothing; throws DbError.
void Save(platform::db::Connection &conn, const QString &code, const std::vector<int> &a,
          const std::vector<int> &b, const QString &regid);

// ---- Page "근무계산설정" (code "T") ------------------------------------------------------------

// One row of the page: its switch (0 first entry, 1 second) and the positions of its two lists.
struct Choice {
    int onOff = 0;
    int first = 0;
    int second = 0;
    bool operator==(const Choice &) const = default;
};

// Rows 0..3 regular work, lateness, early leave, overtime; 4 departure; 5 shift margin.
using WorkCalcPage = std::array<Choice, 6>;

// The stored numbers of list 1 of the four calculations (rows 0..3).
const std::vector<int> &UnitValues(int row);

// The page as it loads from the stored row, or its defaults without a row. Throws OutOfRange.
WorkCalcPage WorkCalcFromRow(const std::optional<OptionRow> &row);

// The refusal of a page that may not be saved, or nothing.
std::optional<QString> CheckWorkCalc(const WorkCalcPage &page);

// A1..A6 and B1..B6 of the page.
struct WorkCalcValues {
    std::vector<int> a;
    std::vector<int> b;
};
WorkCalcValues WorkCalcToValues(const WorkCalcPage &page);

// ---- Pages "근무일지설정" (D), "기타추가설정" (C), "식수기본설정" (FD) ----------------------------

// The nine list positions (0 hidden, 1 shown); without a row every column but 외근 is shown.
std::array<int, 9> DayColumnsFromRow(const std::optional<OptionRow> &row);

// The three list positions of page C; without a row 16 hours, 2 minutes and no outing unit.
// Hours or minutes outside their lists throw OutOfRange; an outing unit the list does not
// offer shows its blank entry.
std::array<int, 3> LimitsFromRow(const std::optional<OptionRow> &row);
std::vector<int> LimitsToValues(const std::array<int, 3> &positions);
// Stored values of the outing-unit list, by position.
const std::vector<int> &OutingUnits();

// A meal period offered for authentications outside every meal period.
struct MealPeriod {
    int code = 0;
    QString name;
};
// The periods in use of the first meal group in use (group M10 item with the lowest num).
std::vector<MealPeriod> MealPeriods(platform::db::Connection &conn);

// Position of the meal-day list (0 blank = 1440, then every 30 minutes to 1920), and the
// stored period code (0 none). Throws OutOfRange for a meal-day end outside the list.
struct MealPage {
    int dayEnd = 0;
    int period = 0;
};
MealPage MealFromRow(const std::optional<OptionRow> &row);
constexpr int MealDayEntries = 17;

// ---- Section Env and Alias of the settings file ---------------------------------------------

struct EnvKey {
    QString key;
    int defaultValue;
};
// The seven keys in the order the page shows them.
const std::vector<EnvKey> &EnvKeys();
// Reads the seven keys, replaces a value that is not a number by its default, writes all seven
// back (in their stored order) and returns them in page order.
std::array<int, 7> ReadEnv();
// Writes the seven values ("0" or "1"), given in page order, in one rewrite of the file; throws
// platform::settings::WriteError when it cannot be written.
void WriteEnv(const std::array<int, 7> &values);

// Keys of the six term names, in page order, and the program-wide values they fill.
const QStringList &AliasKeys();
QStringList CurrentAliases();
// Writes the six texts trimmed and sets the program-wide term values to them; throws
// platform::settings::WriteError (the values in force stay as they were) when the file cannot be
// written.
void SaveAliases(const QStringList &texts);

} // namespace modOption
