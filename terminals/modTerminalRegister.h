// The terminal list of the configured family as the administrator edits it: names, kinds with
// their per-kind limit, deletion, and the registration of a model-30 unit by its number.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace modTerminalRegister {

// Attendance and meal terminals a family may have at most, each.
inline constexpr int kMaxPerKind = 2;

struct TerminalRow {
    QString code;
    QString name;
    int kind = 0;
};

// Kind names in kind order: "근무기록", "식수기록", "출입통제".
const std::vector<QString> &KindNames();
QString KindName(int kind);

// The listed terminals (isview 1) of the configured family, ordered by their number as text.
std::vector<TerminalRow> ListTerminals();
// Whether a terminal now of kind current may take kind wanted: access control always; the
// other kinds while the family has at most kMaxPerKind of them, counting hidden rows too.
bool MayTakeKind(int wanted, int current);
// The refusal of a kind that has its kMaxPerKind terminals already; kindText names the kind.
inline QString KindFullText(const QString &kindText)
{
    return kindText + QStringLiteral(" 단말기는 2대이상 설정 할 수 없습니다. 다시 확인하십시오. ");
}
// Renames code's terminal and gives it kind; false, and nothing changed, when the kind has no
// room for it (MayTakeKind, asked again under the write lock, so that two PCs changing
// terminals at once cannot pass the limit together).
bool UpdateTerminal(const QString &code, const QString &name, int kind);
void DeleteTerminal(const QString &code);

// The name under which code is registered in the configured family; nullopt when it is not.
std::optional<QString> RegisteredName(const QString &code);

// A unit number typed by the administrator: digits only, 0 to 2,147,483,647 ("007" is 7);
// nullopt otherwise.
std::optional<qint64> ParseUnitNumber(const QString &text);
inline const QString UnitNumberRangeText =
    QStringLiteral("단말기 번호는 0부터 2147483647까지의 숫자로 입력하십시오. ");
// Registers a numbered unit: renames the row of registeredCode when the unit was registered,
// otherwise adds the unit as a terminal of kind; false, and nothing added, when the kind has no
// room left by then (asked again under the write lock). All functions throw
// platform::db::DbError.
bool RegisterNumberedUnit(const QString &registeredCode, qint64 number, const QString &name, int kind);

} // namespace modTerminalRegister
