#include "enrol/frame/enrolStart.h"

#include "core/modCdLt.h"
#include "core/modDamage.h"
#include "core/modError.h"
#include "core/menu_rights.h"
#include "core/modMain.h"
#include "core/modPwdChg.h"
#include "core/modServerCarry.h"
#include "core/modTransper_Att.h"
#include "core/startup.h"
#include "enrol/frame/modEnrolLogin.h"
#include "platform/settings/settings.h"

#include <QDate>
#include <QDateTime>

#include <optional>
#include <stdexcept>

namespace enrolStart {

namespace {

const QString HandOverApp = QStringLiteral("Horalux");
const QString HandOverKey = QStringLiteral("Horalux");

} // namespace

Family FamilyOf(const QString &deviceCode)
{
    bool ok = false;
    const int family = deviceCode.left(2).trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("형식이 일치하지 않습니다. (단말기 모델: " + deviceCode.toStdString() + ")");
    switch (family) {
    case 10:
        return Family::Scanner;
    case 30:
    case 71:
        return Family::Model30;
    case 50:
        return Family::Model50;
    default:
        return Family::None;
    }
}

HandOver TakeHandOver(qint64 nowMs)
{
    const platform::settings::UserStore store(HandOverApp);
    HandOver h;
    h.compCode = store.value(HandOverKey);
    const QString stamp = store.value(desk::menus::HandOverStampKey);
    if (h.compCode.isEmpty() && stamp.isEmpty())
        return h;
    store.remove(HandOverKey);
    store.remove(desk::menus::HandOverStampKey);
    bool ok = false;
    const qint64 age = nowMs - stamp.toLongLong(&ok);
    if (!ok || age < 0 || age > desk::menus::HandOverLifetimeMs) {
        h.compCode.clear();
        return h;
    }
    h.userId = store.value(QStringLiteral("LogID"));
    h.password = store.value(QStringLiteral("LogPW"));
    h.name = store.value(QStringLiteral("LogName"));
    return h;
}

namespace {

// Takes over the administrator Horadesk handed over. The per-user store can be written by anybody
// who runs as the user: the hand-over is believed only for an administrator the login itself would
// let in, and one whose password opens only the choice of a new one chooses it first (an abandoned
// choice ends the start: nothing else opens). False when the login window is to ask instead.
bool takeHandOver(const HandOver &handed, const Hooks &hooks)
{
    const QString empId = handed.userId.trimmed();
    const QString handedPassword = handed.password.trimmed();
    const modLogin::Outcome outcome = modEnrolLogin::Check(empId, handedPassword).outcome;
    std::optional<QString> chosen;
    if (outcome == modLogin::Outcome::MustChoosePassword) {
        chosen = hooks.choosePassword ? hooks.choosePassword(empId, handedPassword) : std::nullopt;
        if (!chosen) {
            modMain::Proceed = false;
            return false;
        }
    } else if (outcome != modLogin::Outcome::LoggedIn) {
        return false;
    }
    modMain::CompCode = handed.compCode;
    modMain::UserId = empId;
    modMain::UserPwd = chosen ? chosen->trimmed() : handedPassword;
    modMain::UserName = handed.name;
    if (chosen) {
        // As his own password change would: the saved login of Horadesk takes the new one (or he
        // is told that the next hand-over will ask for it), and the server, which still holds the
        // old one for him, hears of it.
        if (!modPwdChg::FollowLogin(modMain::UserPwd))
            hooks.inform(modPwdChg::StoreFailedText);
        modServerCarry::CarryNow(empId, handedPassword);
    }
    return true;
}

} // namespace

Result run(const Hooks &hooks)
{
    // Taken before any step that may end the start, the instance check included: a value left
    // behind by a refused or failed start would be found by the next start by hand.
    const HandOver handed = TakeHandOver(hooks.nowMs ? hooks.nowMs() : QDateTime::currentMSecsSinceEpoch());
    if (const startup::InstanceCheck instance = startup::checkSingleInstance(QStringLiteral("Horaenrol")); !instance.held) {
        hooks.inform(instance.refusal);
        return Result::Ended;
    }
    try {
        modMain::Proceed = true;
        modError::LoadServerSettings(QStringLiteral("SERVER"));
        startup::ResolveDatabasePath();
        startup::TightenPersonalFiles();
        startup::RemoveLeftovers();
        if (!startup::OpenDatabaseOrAskServer(hooks.serverDialog, hooks.askRestore)) {
            const QString refusal = startup::CorrectedFileRefusal();
            hooks.inform(refusal.isEmpty() ? NoServerText : refusal);
            return Result::Ended;
        }
        if (const QString note = modDamage::TakeCheckNote(); !note.isEmpty())
            hooks.inform(note);
        if (const QString note = startup::RestoreNote(); !note.isEmpty())
            hooks.inform(note);
        try {
            modMain::DeviceCode = modCdLt::GetTerminalModelCode();
        } catch (const platform::db::DbError &e) {
            modMain::DeviceCode.clear();
            hooks.showError(e);
        }
        if (modMain::DeviceCode.isEmpty()) {
            hooks.inform(NoModelText);
            return Result::Ended;
        }
        if (const QString refusal = startup::CorrectedServerRefusal(); !refusal.isEmpty()) {
            hooks.inform(refusal);
            return Result::Ended;
        }
        if (const QString note = startup::CorrectedServerNote(); !note.isEmpty())
            hooks.inform(note);
        // A name corrected in this start's server dialog is confirmed by a login typed there only.
        if (handed.compCode.isEmpty() || !startup::CorrectedServerName().isEmpty() || !takeHandOver(handed, hooks)) {
            if (!modMain::Proceed)
                return Result::Ended;
            hooks.login();
            if (!modMain::Proceed || modMain::UserId.isEmpty())
                return Result::Ended;
            if (const startup::Settlement settled = startup::SettleCorrectedServer(modMain::UserId);
                !settled.message.isEmpty()) {
                hooks.inform(settled.message);
                if (!settled.goesOn)
                    return Result::Ended;
            }
        }
        // The notes an all-rights login is told once, as Horadesk's login tells them.
        if (const QString notice = modTransper_Att::TakeAdministratorNotices(
                modMain::DbConn(), modMain::UserId, modError::DateText(QDate::currentDate()));
            !notice.isEmpty())
            hooks.inform(notice);
        return hooks.openWindow(FamilyOf(modMain::DeviceCode)) ? Result::Running : Result::Ended;
    } catch (const std::exception &e) {
        if (const QString told = startup::FailureText(e); !told.isEmpty())
            hooks.inform(told);
    }
    return Result::Ended;
}

} // namespace enrolStart
