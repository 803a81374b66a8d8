/*
 * Holds the steps shared by the enrolment windows of the terminal: opening the link with a
 * suitable warning, reading and filling person grids, reporting batches, building the menus and
 * running a download with a progress bar. The grid helpers share one convention: data rows start
 * at 1, and column 1 holds "1" for a ticked row. AppendPersonRow creates such rows, and
 * CountTicked and TickedPersons read them back.
 */
#include "enrol/frame/ui/term30ui.h"

#include "core/modTransper_Att.h"
#include "core/ui/frmLPwdChg.h"
#include "core/ui/frmSystem.h"
#include "core/ui/modError.h"
#include "enrol/frame/modEnrolLogin.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>

namespace term30ui {

bool OpenTerminal(bool warn)
{
    const modDevice30::Open open = modDevice30::OpenTerminal();
    if (open == modDevice30::Open::Ok)
        return true;
    // With warn false the failure is left to the caller to report. The warning tells a port that
    // could not be opened from a terminal that did not answer.
    if (warn)
        platform::ui::prompter().message(open == modDevice30::Open::PortFailed ? modDevice30::PortFailureText()
                                                                                : modDevice30::NoAnswerText,
                                         platform::ui::MessageIcon::Warning, platform::ui::messageTitle());
    return false;
}

void WarnNoLink(const QString &title)
{
    platform::ui::prompter().message(modDevice30::PortFailedText, platform::ui::MessageIcon::Warning, title);
}

// Returns false as soon as one ticked row is refused, though persons then still holds the accepted
// ones, so the caller must test the result before sending. With nothing ticked it returns true and
// an empty list.
bool TickedPersons(platform::ui::Grid *grid, int idCol, int adminCol, int pwdCol, int typeCol,
                   std::vector<modDevice30::Person> &persons, const QString &title)
{
    persons.clear();
    QStringList reasons;
    for (int row = 1; row <= grid->maxRows(); ++row) {
        if (grid->text(1, row) != QLatin1String("1"))
            continue;
        modDevice30::Person person;
        QString reason;
        // "M" in the administrator column gives kind 1, and other text, blank included, gives 0.
        const int kind = grid->text(adminCol, row) == QLatin1String("M") ? 1 : 0;
        if (modDevice30::ParsePerson(grid->text(idCol, row), grid->text(pwdCol, row), grid->text(typeCol, row), kind,
                                     person, &reason))
            persons.push_back(person);
        else
            reasons << reason;
    }
    if (reasons.isEmpty())
        return true;
    // The loop runs to the end before reporting, so the user sees the bad rows together. The
    // message stops at ten reasons to stay readable: 12 refusals list the first 10.
    platform::ui::prompter().message(QStringLiteral("단말기로 보낼 수 없는 사원이 있습니다. 목록을 확인 하십시오.\n\n") +
                                         reasons.mid(0, 10).join(QLatin1Char('\n')),
                                     platform::ui::MessageIcon::Information, title);
    return false;
}

void ReportBatch(const QString &what, int ticked, int done, int skipped, int failed, const QString &title,
                 const QStringList &notes)
{
    // A batch without skips or failures stays silent, even when notes were passed.
    if (skipped == 0 && failed == 0)
        return;
    QString text = QStringLiteral("%1: 선택 %2건 중 처리 %3건, 제외 %4건, 실패 %5건").arg(what).arg(ticked).arg(done).arg(skipped).arg(failed);
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.mid(0, 10).join(QLatin1Char('\n'));
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, title);
}

} // namespace term30ui

namespace term30ui {
int CountTicked(platform::ui::Grid *grid)
{
    int n = 0;
    for (int row = 1; row <= grid->maxRows(); ++row)
        n += grid->text(1, row) == QLatin1String("1") ? 1 : 0;
    return n;
}
} // namespace term30ui

namespace term30ui {

// Adds one unticked row at the end and returns its number, so the caller can format it: with 3
// rows present it returns 4. The row takes the height of heading row 0, and texts[0] lands in
// column 2, next to the tick.
int AppendPersonRow(platform::ui::Grid *grid, const QStringList &texts)
{
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    grid->setCellType(1, row, platform::ui::CellType::Check);
    grid->setText(1, row, QStringLiteral("0"));
    for (int i = 0; i < texts.size(); ++i)
        grid->setText(i + 2, row, texts[i]);
    return row;
}

// An empty sync or outsideSync leaves its menu item out. deviceSettings is connected without such
// a test, so it must be callable. The window is the context of the connections, which end when it
// is destroyed.
void AddEnrolMenus(QMainWindow *window, const std::function<void()> &deviceSettings, const std::function<void()> &sync,
                   const std::function<void()> &outsideSync)
{
    const auto item = [](QMenu *menu, const char *caption, const char *name) {
        QAction *a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu *file = window->menuBar()->addMenu(QStringLiteral("파일(&F)"));
    QObject::connect(item(file, "서버설정 ...", "mnuConn"), &QAction::triggered, window, [window] {
        frmSystem dialog(window);
        dialog.exec();
    });
    file->addSeparator();
    QObject::connect(item(file, "종료 ...(&X)", "mnuFileClose"), &QAction::triggered, window, &QWidget::close);
    QMenu *settings = window->menuBar()->addMenu(QStringLiteral("설정(&V)"));
    QObject::connect(item(settings, "단말기 환경설정 ...", "mnuDeviceSet"), &QAction::triggered, window, deviceSettings);
    if (sync)
        QObject::connect(item(settings, "사용자 동기화 ...", "mnuEmpSync"), &QAction::triggered, window, sync);
    if (outsideSync)
        QObject::connect(item(settings, "외부 DB 사용자 가져오기 ...", "mnuExtSync"), &QAction::triggered, window, outsideSync);
    settings->addSeparator();
    // The dialog and its password policy are created at each click, so the policy is asked for
    // anew every time.
    QObject::connect(item(settings, "암호변경 ...", "mnuPwdCng"), &QAction::triggered, window, [] {
        frmLPwdChg dialog(nullptr, modEnrolLogin::PasswordPolicy());
        dialog.exec();
    });
}

modDevice30::ImportSummary DownloadWithProgress(int mode, const QString &unitId, QProgressBar *bar)
{
    bar->setValue(0);
    bar->show();
    const auto summary = modDevice30::DownloadUsers(
        mode, unitId,
        [bar](int done, int total) {
            // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so a
            // total of 0 is raised to 1.
            bar->setMaximum(qMax(total, 1));
            bar->setValue(done);
            // Lets the bar repaint while the download holds the GUI thread. Clicks are handled
            // here too, so a caller must disable the buttons that may not start a second run.
            QApplication::processEvents();
        },
        [](const platform::db::DbError &e) { modError::ShowError(e); });
    bar->hide();
    if (summary.administratorsAdded > 0)
        platform::ui::info(modTransper_Att::AddedAdministratorsText(summary.administratorsAdded));
    return summary;
}

} // namespace term30ui

namespace term30ui {
// Depends on the item order of the combo boxes: index 1 of kind means administrators, for whom the
// other two filters are not read. Department index 0, or -1 for no selection, leaves
// departmentCode unset, and the finger state is passed on as its index.
modFingers::ListQuery SearchQuery(QComboBox *department, QComboBox *fingerState, QComboBox *kind)
{
    modFingers::ListQuery query;
    query.administrators = kind->currentIndex() == 1;
    if (!query.administrators) {
        if (department->currentIndex() > 0)
            query.departmentCode = modError::GetComboCode(department);
        query.fingerState = fingerState->currentIndex();
    }
    return query;
}
} // namespace term30ui
