// The frame the batch dialogs that run over ticked employees share: a title panel with its notes,
// the employee list with its tick column on the left, and on the right the search panel, the
// tick-all box with the progress counters, the run panel and the error list, with the close
// button under them.
#pragma once

#include "core/ui/modSpread.h"
#include "platform/db/run.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/tickcolumn.h"

#include <QDialog>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <vector>

class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace desk {

struct TickDialogSetup {
    QString caption;                 // the window title
    QString heading;                 // lblMonth, red and bold
    QStringList notes;               // blue lines under the heading (Label5, Label3, ...)
    QStringList noteNames;
    const char *departmentName;      // object names of the department and employee-type filters
    const char *serviceName;
    QString runCaption;              // cmdActive
    std::vector<modSpread::ListColumn> employeeColumns;
    std::vector<modSpread::ListColumn> errorColumns;
};

class TickDialog : public QDialog {
    Q_OBJECT

public:
    platform::ui::Grid *fpSpread1 = nullptr;   // employees
    platform::ui::Grid *fpSpread2 = nullptr;   // problems of the last run
    QLabel *lblMonth = nullptr;
    QLabel *lblDate = nullptr;
    QCheckBox *chkAll = nullptr;
    QLabel *lblCount1 = nullptr;
    QLabel *lblCount2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    platform::ui::CodeCombo *department = nullptr;
    platform::ui::CodeCombo *service = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdActive = nullptr;
    QPushButton *cmdExt = nullptr;

    // How the runs this window makes go (platform::db::RunOptions): tests pass a seam at their
    // batches; the programs set nothing.
    void setRunOptions(platform::db::RunOptions options) { m_runOptions = std::move(options); }

protected:
    TickDialog(const TickDialogSetup &setup, QWidget *parent);

    // Rows of the search and run panels that the dialog adds before finish() lays them out.
    QFormLayout *searchForm = nullptr;
    QFormLayout *runForm = nullptr;
    // Fills the filter combos, sets up both lists and the dates; call last in the constructor.
    void finish();
    // Widens the dialog, where the screen has room, until both lists show all their columns: a
    // column widens for its widest text (a long remark in the error list). runTicked calls it
    // when the run ends.
    void fitLists();

    // Lists the employees of state (Temp.isview) under the filters, unticked: number,
    // department and name after the tick column, then the hire date when the list has a fifth
    // column. Empties the error list.
    void search(int state);
    // Appends one problem: the employee's number and name (from the employee list) and texts.
    void addProblem(int row, const QString &empid, const QStringList &texts);
    // The period of the date boxes; false after showing why it is refused (the end before the
    // start, or more than 40 days after it).
    bool checkPeriod(QString &start, QString &end);
    // What the work of one employee reports to the run besides what the run's ledger holds: after
    // a lost connection, the engine's description.
    struct EmployeeDone {
        std::optional<QString> networkError;
        // The run stopped (its file replaced under it, a full disk): the message, shown once the
        // rows left are listed.
        std::optional<QString> stopped = std::nullopt;
    };
    // Runs work for every ticked row with the window disabled, then finish (when given) for what
    // the run kept open. lblCount1 and the error list are read from the ledger of the run work
    // made (ledger: null while there is none) alone: the count is what the ledger keeps or holds
    // in its open batch (with what the runs a lost connection ended kept), and an employee whose
    // work a failure took back is listed once, with the failure's remark, in place of what was
    // listed of him. The count is shown and the window repainted every kProgressMs or so, and
    // always once when the run ends. A lost connection is shown and the connection reopened;
    // forget then drops the run of the old connection. A stopped run is told once with the counts
    // of what is in the file (done and total, as the counters show them; none when its file was
    // replaced under it); the ticked rows it never reached are listed with the stop's remark and
    // passed, so that the list names every employee not done. Returns the stop's message when the
    // run stopped.
    std::optional<QString> runTicked(const std::function<EmployeeDone(int row, const QString &empid)> &work,
                                     const std::function<platform::db::BatchLedger *()> &ledger,
                                     const std::function<void()> &forget, const std::function<EmployeeDone()> &finish = {});
    // What work reports when the run it makes for its first employee (or after a lost connection)
    // could not be made: list gets the failure's remark for that employee; a lost connection is
    // reopened and the next employee tries again, any other failure (a restore holding the file,
    // a side file that cannot be opened) stops the run with its message.
    static EmployeeDone notStarted(const std::exception &error, const std::function<void(const QString &remark)> &list);
    const platform::db::RunOptions &runOptions() const { return m_runOptions; }
    static QString fourDigits(qint64 n) { return platform::ui::fourDigits(n); }
    static constexpr qint64 kProgressMs = 100;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setRunning(bool running);
    TickDialogSetup m_setup;
    platform::db::RunOptions m_runOptions;
};

} // namespace desk
