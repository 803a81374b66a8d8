// What the model-30 windows share: opening the link with its warning, the warning of a lost
// link, the person grid's rows (ticked through platform/ui's tick column), and the rows a batch
// sends to the terminal.
#pragma once

#include "enrol/frame/modDevice30.h"
#include "enrol/frame/modFingers.h"

#include <QString>

#include <functional>

#include <vector>

namespace platform::ui {
class Grid;
}
class QWidget;

namespace term30ui {

// Opens the link; on failure with warn the exclamation box says why (the program's title).
bool OpenTerminal(bool warn);
// "단말기 정보를 확인 할 수 없습니다. [연결 상태확인]" with the exclamation icon and title.
void WarnNoLink(const QString &title);

// The ticked rows as persons to send, read from the number, "M", password and type columns.
// When a row cannot go to the terminal its reason is shown with the others and the result is
// false: nothing is sent until the list is corrected.
bool TickedPersons(platform::ui::Grid *grid, int idCol, int adminCol, int pwdCol, int typeCol,
                   std::vector<modDevice30::Person> &persons, const QString &title);

// The summary shown after a batch that did not do every row: how many were done, passed over
// and refused.
void ReportBatch(const QString &what, int ticked, int done, int skipped, int failed, const QString &title,
                 const QStringList &notes = {});

} // namespace term30ui

namespace term30ui {
// The rows whose check column reads 1.
int CountTicked(platform::ui::Grid *grid);
} // namespace term30ui

class QMainWindow;
class QProgressBar;

namespace term30ui {

// Appends a row with the header row's height, an unticked check box in column 1 and texts from
// column 2 on; the new row's number.
int AppendPersonRow(platform::ui::Grid *grid, const QStringList &texts);

// The menus of an enrolment window: "파일(&F)" with the server settings and the close, "설정(&V)"
// with the terminal settings, the user synchronisation (when sync is given), the import from the
// outside terminal database (when outsideSync is given) and the password.
void AddEnrolMenus(QMainWindow *window, const std::function<void()> &deviceSettings,
                   const std::function<void()> &sync = {}, const std::function<void()> &outsideSync = {});

// The download of the terminal's users (mode 0) or administrators (mode 1) into the database,
// the progress bar following it, each person's database error shown, and then the new
// administrators, who need a password in 관리자 관리 to log in.
modDevice30::ImportSummary DownloadWithProgress(int mode, const QString &unitId, QProgressBar *bar);

} // namespace term30ui

class QComboBox;

namespace term30ui {
// The list the model-30 windows' search boxes ask for: employees of the chosen department and
// fingerprint state, or the administrators with all rights (who ignore both).
modFingers::ListQuery SearchQuery(QComboBox *department, QComboBox *fingerState, QComboBox *kind);
} // namespace term30ui
