/*
 * Translates between stored option numbers and the list positions that the settings pages work
 * with. Load fetches a row, the FromRow functions turn it into positions or defaults, and the
 * ToValues functions turn positions back into the lists that Save writes. Each such pair has to
 * stay an exact inverse, or a page would change its values by being loaded and saved. The lower
 * part does the same for the settings file: the Env switches, and the Alias names, which are also
 * held in modMain.
 */
#include "desk/codes/modOption.h"

#include "core/modError.h"
#include "core/modMain.h"

namespace modOption {

using platform::db::Connection;
using platform::db::Transaction;

namespace {

// NULL, empty text and text that is not a whole number all become nullopt, so each page decides
// with value_or what a missing value means.
std::optional<int> intOrNull(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString columnName(QChar letter, int index) { return QString(letter) + QString::number(index + 1); }

// Accepts 0 to count - 1. Anything else throws instead of being clamped, because a clamped
// position would show a choice that was never stored and the next save would write it.
int checkedPosition(int position, int count, const char *what)
{
    if (position < 0 || position >= count)
        throw OutOfRange("저장된 옵션 값을 읽을 수 없습니다: " + std::string(what) + " " + std::to_string(position));
    return position;
}

} // namespace

std::optional<OptionRow> Load(Connection &conn, const QString &code)
{
    // Values are read by position below: 0 to 8 are A1 to A9 and 9 to 14 are B1 to B6, so the
    // column order must not change. If several rows are in force, the one with the lowest num is
    // used.
    auto stmt = conn.prepare(QStringLiteral("SELECT A1, A2, A3, A4, A5, A6, A7, A8, A9, B1, B2, B3, B4, B5, B6 "
                                            "FROM TLOption WHERE code = ? AND isview = 1 ORDER BY num"));
    stmt.bind(1, code);
    if (!stmt.next())
        return std::nullopt;
    OptionRow row;
    for (int i = 0; i < 9; ++i)
        row.a[i] = intOrNull(stmt.value(i));
    for (int i = 0; i < 6; ++i)
        row.b[i] = intOrNull(stmt.value(9 + i));
    return row;
}

void Save(Connection &conn, const QString &code, const std::vector<int> &a, const std::vector<int> &b,
          const QString &regid)
{
    // Column names come from the fixed letters A and B and the counts of the caller's lists.
    QStringList columns;
    std::vector<QVariant> values;
    // Entries beyond the nine A columns, or the six B columns below, are ignored. A shorter list
    // names fewer columns, so an update leaves the remaining ones as they were.
    for (size_t i = 0; i < a.size() && i < 9; ++i) {
        columns << columnName(QLatin1Char('A'), int(i));
        values.emplace_back(a[i]);
    }
    for (size_t i = 0; i < b.size() && i < 6; ++i) {
        columns << columnName(QLatin1Char('B'), int(i));
        values.emplace_back(b[i]);
    }

    Transaction tx(conn);
    // The count ignores isview, so a hidden row is updated and put back in force rather than
    // joined by a second one.
    const bool exists =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TLOption WHERE code = ?"), {code}).toInt() > 0;
    if (exists) {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        sets << QStringLiteral("isview = 1");
        // Values bind in the order of the placeholders: the code follows the column values because
        // WHERE comes last.
        values.emplace_back(code);
        conn.exec(QStringLiteral("UPDATE TLOption SET %1 WHERE code = ?").arg(sets.join(QStringLiteral(", "))),
                  values);
    } else {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // In the insert the code is the first placeholder and regid the last, with the column
        // values between them.
        values.insert(values.begin(), QVariant(code));
        values.emplace_back(regid);
        conn.exec(QStringLiteral("INSERT INTO TLOption (code, %1, regid) VALUES (?, %2, ?)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
    }
    tx.commit();
}

// ---- Page "근무계산설정" ------------------------------------------------------------------------

const std::vector<int> &UnitValues(int row)
{
    // Positions in these lists are what the page holds, and the numbers are what A1 to A4 store.
    // Only row 3 uses the longer list.
    static const std::vector<int> units{1, 5, 10, 30, 60};
    static const std::vector<int> overtime{1, 5, 10, 30, 60, 90, 120, 150, 180};
    return row == 3 ? overtime : units;
}

WorkCalcPage WorkCalcFromRow(const std::optional<OptionRow> &row)
{
    WorkCalcPage page;
    // Without a row the first four calculations are on with their first entries, departure is on
    // with position 2 (120 minutes), and the margin is off.
    if (!row) {
        for (int i = 0; i < 4; ++i)
            page[i] = {1, 0, 0};
        page[4] = {1, 0, 2};
        page[5] = {0, 0, 0};
        return page;
    }
    // Columns A1 to A4 hold the unit and B1 to B4 the rounding choice. A1 = 10 with B1 = 1 gives
    // {1, 2, 1}, since 10 is at position 2.
    for (int i = 0; i < 4; ++i) {
        const int unit = row->a[i].value_or(0);
        const auto &units = UnitValues(i);
        // A calculation that is off stores 0, which no list entry carries: its lists fall back to
        // their first entries.
        int first = 0;
        for (size_t k = 0; k < units.size(); ++k)
            if (units[k] == unit)
                first = int(k);
        page[i] = {unit == 0 ? 0 : 1, first, checkedPosition(row->b[i].value_or(0), 3, "시간 절사")};
    }
    // A5 is -1 or 0 and shows entry 0 or 1; an empty column counts as -1, and any other number
    // throws. B5 is in minutes, so 120 shows position 2.
    const int leave = row->a[4].value_or(-1);
    page[4] = {leave <= 0 ? 1 : 0, checkedPosition(leave + 1, 2, "퇴근 기준"),
               checkedPosition(row->b[4].value_or(0) / 60, 10, "퇴근 인정시간")};
    // The margin is split over two columns, both in minutes: A6 holds the whole hours and B6 the
    // rest. A6 = 120 and B6 = 30 give positions 2 and 3. The switch is on when their sum is not 0.
    const int hours = row->a[5].value_or(0);
    const int minutes = row->b[5].value_or(0);
    page[5] = {hours + minutes == 0 ? 0 : 1, checkedPosition(hours / 60, 10, "근무 선택 여유시간"),
               checkedPosition(minutes / 10, 6, "근무 선택 여유분")};
    return page;
}

std::optional<QString> CheckWorkCalc(const WorkCalcPage &page)
{
    // With entry 1 of the departure row chosen, position 0 would store a time of 0 minutes, so a
    // time has to be picked.
    if (page[4].onOff == 1 && page[4].first == 1 && page[4].second == 0)
        return QStringLiteral("퇴근설정시 설정시간을 선택하셔야 합니다.");
    // A margin of 0 hours and 0 minutes would load again as switched off, so it is refused while
    // the switch is on.
    if (page[5].onOff == 1 && page[5].first == 0 && page[5].second == 0)
        return QStringLiteral("지각 기준시간을 선택하셔야 합니다. 다시 확인 하십시오. ");
    return std::nullopt;
}

// The inverse of WorkCalcFromRow: {1, 2, 1} in row 0 stores A1 = 10 and B1 = 1, while a row that
// is off stores 0 in both. A departure row of {1, 1, 3} stores A5 = 0 and B5 = 180.
WorkCalcValues WorkCalcToValues(const WorkCalcPage &page)
{
    WorkCalcValues v;
    for (int i = 0; i < 4; ++i) {
        const bool on = page[i].onOff == 1;
        v.a.push_back(on ? UnitValues(i).at(page[i].first) : 0);
        v.b.push_back(on ? page[i].second : 0);
    }
    // A switch on its first entry shows its lists on fixed entries: "퇴근전" with "2시간", and
    // no margin.
    const bool leaveAuto = page[4].onOff == 1;
    v.a.push_back(leaveAuto && page[4].first == 1 ? 0 : -1);
    v.b.push_back(leaveAuto ? 60 * page[4].second : 120);
    const bool margin = page[5].onOff == 1;
    v.a.push_back(margin ? 60 * page[5].first : 0);
    v.b.push_back(margin ? 10 * page[5].second : 0);
    return v;
}

// ---- Pages D, C, FD -----------------------------------------------------------------------------

std::array<int, 9> DayColumnsFromRow(const std::optional<OptionRow> &row)
{
    // These defaults apply only without a row. In a stored row an empty column counts as 0,
    // hidden.
    std::array<int, 9> shown{1, 1, 1, 0, 1, 1, 1, 1, 1};
    if (row)
        for (int i = 0; i < 9; ++i)
            shown[i] = checkedPosition(row->a[i].value_or(0), 2, "근무일지 표시항목");
    return shown;
}

const std::vector<int> &OutingUnits()
{
    static const std::vector<int> units{0, 1, 5, 10, 20, 30, 60};
    return units;
}

namespace {
// The outing unit is chosen by its stored number; a number that no entry carries leaves the
// list on its first (blank) entry instead of failing the page.
int outingPosition(int unit)
{
    const auto &units = OutingUnits();
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i] == unit)
            return int(i);
    return 0;
}
} // namespace

std::array<int, 3> LimitsFromRow(const std::optional<OptionRow> &row)
{
    if (!row)
        return {6, 1, 0};
    // Positions are offsets from the lowest entry: A1 = 16 gives 6 and A2 = 2 gives 1. The
    // accepted ranges are 10 to 27 and 1 to 5, so an empty column, read as 0, throws.
    return {checkedPosition(row->a[0].value_or(0) - 10, 18, "이전 기록 조회시간"),
            checkedPosition(row->a[1].value_or(0) - 1, 5, "중복 인증시간"),
            outingPosition(row->a[2].value_or(0))};
}

std::vector<int> LimitsToValues(const std::array<int, 3> &positions)
{
    // The inverse of LimitsFromRow: positions 6, 1 and 3 store 16, 2 and 10. A third position
    // outside the list makes at() throw.
    return {10 + positions[0], 1 + positions[1], OutingUnits().at(positions[2])};
}

std::vector<MealPeriod> MealPeriods(Connection &conn)
{
    std::vector<MealPeriod> periods;
    // The group's key is the last two characters of "M10" followed by its scode, so an scode of 01
    // selects compcode 1001. Without a group in use the subquery is NULL and no period is
    // returned.
    const auto rows = conn.rows(QStringLiteral(
        "SELECT name, code FROM TFoodSet WHERE isview = 1 AND compcode = "
        "(SELECT substr(mcode, -2) || scode FROM TCode WHERE mcode = 'M10' AND isview = 1 ORDER BY num LIMIT 1)"));
    for (const auto &r : rows)
        periods.push_back({r.text(QStringLiteral("code")).trimmed().toInt(), r.text(QStringLiteral("name"))});
    return periods;
}

MealPage MealFromRow(const std::optional<OptionRow> &row)
{
    if (!row)
        return {};
    const int end = row->a[0].value_or(0);
    // The remainder is tested before dividing, because integer division would turn 1450 into
    // position 0. A value of 1500 gives (1500 - 1440) / 30 = 2. An empty A1 counts as 0 and ends
    // at position -48, which throws.
    if ((end - 1440) % 30 != 0)
        throw OutOfRange("저장된 옵션 값을 읽을 수 없습니다: 식수 마감시간 " + std::to_string(end));
    return {checkedPosition((end - 1440) / 30, MealDayEntries, "식수 마감시간"), row->a[1].value_or(0)};
}

// ---- Settings file ------------------------------------------------------------------------------

const std::vector<EnvKey> &EnvKeys()
{
    // The index here is the position used by ReadEnv, WriteEnv and StoredOrder, so moving an entry
    // means changing StoredOrder too.
    static const std::vector<EnvKey> keys{
        {QStringLiteral("OpenMode"), 1},  {QStringLiteral("SecurityType"), 0}, {QStringLiteral("OpenSound"), 1},
        {QStringLiteral("OpenPhoto"), 0}, {QStringLiteral("LogAddIns"), 0},    {QStringLiteral("OpenMX"), 0},
        {QStringLiteral("OpenInit"), 0},
    };
    return keys;
}

namespace {
const QString EnvSection = QStringLiteral("Env");
// The section keeps its keys in this order of the page positions.
constexpr std::array<int, 7> StoredOrder{0, 1, 2, 3, 5, 4, 6};
}

std::array<int, 7> ReadEnv()
{
    std::array<int, 7> values{};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        const int v = modError::ReadIni(EnvSection, EnvKeys()[i].key).trimmed().toInt(&ok);
        values[i] = ok ? v : EnvKeys()[i].defaultValue;
    }
    // Writing the repaired values back is a courtesy to the next reader: the page shows them
    // either way, and its save reports a file that cannot be written.
    try {
        WriteEnv(values);
    } catch (const platform::settings::WriteError &) {
    }
    return values;
}

void WriteEnv(const std::array<int, 7> &values)
{
    platform::settings::KeyValues keys;
    // Values and keys are both looked up by page position, so the stored order changes only the
    // sequence in the file. Any number other than 0 is written as "1".
    for (int i : StoredOrder)
        keys.push_back({EnvKeys()[i].key, values[i] != 0 ? QStringLiteral("1") : QStringLiteral("0")});
    modError::WriteIniKeys(EnvSection, keys);
}

const QStringList &AliasKeys()
{
    // The numbers in the keys have a gap: position 3 is Alias5, not Alias3. The order must match
    // aliasValues, which is paired with this list by position.
    static const QStringList keys{QStringLiteral("Alias0"), QStringLiteral("Alias1"), QStringLiteral("Alias2"),
                                  QStringLiteral("Alias5"), QStringLiteral("Alias6"), QStringLiteral("Alias7")};
    return keys;
}

namespace {
// Returns pointers to the modMain variables, so SaveAliases can assign through them and
// CurrentAliases reads the values in force.
std::array<QString *, 6> aliasValues()
{
    return {&modMain::AliasOvertime, &modMain::AliasNight,    &modMain::AliasHoliday,
            &modMain::AliasAdvance,  &modMain::AliasMutualAid, &modMain::AliasOtherDeduction};
}
}

QStringList CurrentAliases()
{
    QStringList out;
    for (QString *v : aliasValues())
        out << *v;
    return out;
}

void SaveAliases(const QStringList &texts)
{
    const auto values = aliasValues();
    platform::settings::KeyValues keys;
    // Always builds six entries: a list that is too short leaves the remaining names empty, and
    // texts after the sixth are ignored.
    for (int i = 0; i < 6; ++i)
        keys.push_back({AliasKeys()[i], i < texts.size() ? texts[i].trimmed() : QString()});
    modError::WriteIniKeys(QStringLiteral("Alias"), keys);
    // Runs only after the file was written, and takes the trimmed texts from keys so that memory
    // and file agree.
    for (int i = 0; i < 6; ++i)
        *values[i] = keys[i].second;
}

} // namespace modOption
