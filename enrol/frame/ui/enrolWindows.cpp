/*
 * Binds the start sequence to real windows: windowHooks hands enrolStart lambdas that show
 * messages, the server dialog, the login and the password choice, and that open the enrolment
 * window through RunModelCommand. RunModelCommand turns modMain::DeviceCode into a family and
 * looks that family up in a map of factories. RegisterFamilyWindow fills the map, so registration
 * has to come before a window is opened; a family missing from the map gets a message instead.
 */
#include "enrol/frame/ui/enrolWindows.h"

#include "core/modDamage.h"
#include "core/modMain.h"
#include "core/ui/frmLPwdNew.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modError.h"
#include "core/ui/startupWindows.h"
#include "enrol/frame/modEnrolLogin.h"
#include "enrol/frame/ui/frmDeviceFinger_10.h"
#include "enrol/frame/ui/frmDeviceFinger_30.h"
#include "platform/ui/prompter.h"

#include <map>

namespace enrolWindows {

namespace {

// Built at the first call, so a registration made during static initialisation of another source
// file still finds a constructed map.
std::map<enrolStart::Family, Factory> &factories()
{
    static std::map<enrolStart::Family, Factory> f;
    return f;
}

} // namespace

// Registering a family a second time replaces its earlier factory.
void RegisterFamilyWindow(enrolStart::Family family, Factory factory) { factories()[family] = std::move(factory); }

void registerFrameWindows()
{
    RegisterFamilyWindow(enrolStart::Family::Scanner, [] { return new frmDeviceFinger_10; });
    RegisterFamilyWindow(enrolStart::Family::Model30, [] { return new frmDeviceFinger_30; });
}

QWidget *RunModelCommand(const QString &command)
{
    const enrolStart::Family family = enrolStart::FamilyOf(modMain::DeviceCode);
    if (command.toLower() != QLatin1String("secu") || family == enrolStart::Family::None)
        return nullptr;
    // find rather than [], which would insert an empty std::function, and calling that throws.
    const auto it = factories().find(family);
    if (it == factories().end()) {
        platform::ui::info(NotAvailableText);
        return nullptr;
    }
    QWidget *window = it->second();
    // Closing the window deletes it, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    window->setFocus();
    return window;
}

LoginProfile EnrolLoginProfile()
{
    LoginProfile p;
    p.caption = QStringLiteral(" Rerovi Daravod Adureda");
    p.versionLine = [] { return modEnrolLogin::VersionLine(); };
    p.workplaces = [] { return modEnrolLogin::Workplaces(); };
    p.login = [](const QString &compCode, const QString &id, const QString &password, const modLogin::Announce &announce) {
        return modEnrolLogin::Login(compCode, id, password, announce);
    };
    p.lastLoginId = [] { return modEnrolLogin::LastLoginId(); };
    p.offersFirstAdministrator = false;
    p.showsDeviceModel = false;
    p.refusalTitledByWindow = true;
    p.clearsWrongPassword = false;
    p.titlesMessagesByWorkplace = false;
    return p;
}

enrolStart::Hooks windowHooks()
{
    // This goes into modDamage, not into the returned hooks: building the hooks already changes
    // how long checks run.
    modDamage::SetLongCheck([](const QString &why, const QString &figure, const modDamage::WholeCheck &check) {
        return startup::CheckWithProgress(why, check, std::chrono::milliseconds(500), figure);
    });
    enrolStart::Hooks hooks;
    hooks.inform = [](const QString &text) { platform::ui::info(text); };
    hooks.showError = [](const platform::db::DbError &error) { modError::ShowError(error); };
    hooks.serverDialog = [] {
        frmSystem dialog(nullptr, true);
        dialog.exec();
    };
    hooks.login = [] {
        DravikInfo dialog(nullptr, EnrolLoginProfile());
        dialog.exec();
    };
    hooks.choosePassword = [](const QString &empId, const QString &oldPassword) {
        return frmLPwdNew::choose(nullptr, empId, oldPassword);
    };
    hooks.askRestore = [](const QString &text) {
        return platform::ui::prompter().ask(text, platform::ui::messageTitle(), false, platform::ui::MessageIcon::Warning);
    };
    // False covers both a family without a window and one not registered.
    hooks.openWindow = [](enrolStart::Family) { return RunModelCommand(QStringLiteral("secu")) != nullptr; };
    return hooks;
}

} // namespace enrolWindows
