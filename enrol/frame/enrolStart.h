// The start of Horaenrol, from the single-instance check to the enrolment window of the
// configured terminal family, with every window it shows passed in so a test can drive each path.
#pragma once

#include "platform/db/db.h"

#include <QString>

#include <functional>
#include <optional>

namespace enrolStart {

// The enrolment window a terminal family works in.
enum class Family { None, Scanner, Model30, Model50 };

// The family of a terminal model code, by its first two characters: 10 the PC scanner, 30 and
// 71 the model-30 window, 50 the Portico window, any other number none. Throws
// std::invalid_argument when the code does not begin with a number.
Family FamilyOf(const QString &deviceCode);

struct Hooks {
    // An information box titled with the program's title.
    std::function<void(const QString &text)> inform;
    // The error box, for a failure the start reports and goes on after.
    std::function<void(const platform::db::DbError &error)> showError;
    // The server-settings dialog, modal.
    std::function<void()> serverDialog;
    // The login window, modal: fills modMain::UserId on a login, clears modMain::Proceed when
    // abandoned.
    std::function<void()> login;
    // The choice of a new password for empId, whose handed-over oldPassword opens only that
    // (modLogin::Outcome::MustChoosePassword), modal: the new password once saved, nothing when
    // abandoned.
    std::function<std::optional<QString>(const QString &empId, const QString &oldPassword)> choosePassword;
    // Shows the family's window; false when no window opened.
    std::function<bool(Family family)> openWindow;
    // The moment the hand-over's age is judged at, in milliseconds since the epoch; unset: now.
    std::function<qint64()> nowMs;
    // Whether to restore the backup the text names in place of the damaged working file, modal
    // (startup::OpenDatabaseOrAskServer). True for yes.
    std::function<bool(const QString &text)> askRestore;
};

enum class Result { Running, Ended };

inline const QString NoServerText = QStringLiteral("서버에 접근할 수 없습니다. 서버 또는 네트워크를 확인 하십시오.");
inline const QString NoModelText =
    QStringLiteral("관리모드에서  기본설정을 하셔야 합니다. 관리모드를 실행하십시오. ");

// The values handed over from Horadesk (application "Horalux", section "Settings"): the
// workplace code under "Horalux", the administrator under LogID, LogPW and LogName.
struct HandOver {
    QString compCode;
    QString userId;
    QString password;
    QString name;
};
// The hand-over, or an empty compCode when Horadesk handed nothing over or handed it over more
// than desk::menus::HandOverLifetimeMs before nowMs (or with no moment, or one to come). The
// workplace value and the moment are removed as they are read (LogID, LogPW and LogName stay):
// a hand-over serves one start only.
HandOver TakeHandOver(qint64 nowMs);

// Runs the start sequence: the hand-over taken first, by every start (a start refused as a
// second instance takes it too, so the next start by hand asks for a login), one instance, then
// the server
// settings (defaults used, never written), the database path and connection (the server dialog
// once when it cannot be opened; a name corrected there is settled by the login,
// startup::SettleCorrectedServer), the terminal model code, and the family's window. The login
// window is skipped only when the hand-over's LogID and LogPW pass the login's own check, at a
// confirmed name; a handed-over password that opens only the choice of a new one has it chosen
// first (choosePassword), and the start ends when that is abandoned. Once logged in, the notes an
// all-rights login is told once (modTransper_Att::TakeAdministratorNotices) are told (inform).
// Running when a window is open; Ended when the program is to end.
Result run(const Hooks &hooks);

} // namespace enrolStart
