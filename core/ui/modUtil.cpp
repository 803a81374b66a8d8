/*
 * Carries text between input boxes and the rules of core/modUtil.h and platform::ui, switches date
 * masks on and off, builds small boxes and the button row of a form dialog, and opens files with
 * the desktop. Opening runs from OpenOrSayWhere through RunProgram to the replaced runner, if one
 * is set, or else to xdg-open. A false result travels back the same way and ends as the message
 * that names the file's place.
 */
#include "core/ui/modUtil.h"

#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace modUtil {

void SelectAllText(QWidget *control) { platform::ui::selectAllText(control); }

bool CheckRequiredText(QLineEdit *box, const QString &label) { return platform::ui::requireText(box, label); }

bool CheckRequiredCombo(QComboBox *combo, const QString &label) { return platform::ui::requireChoice(combo, label); }

double TextBoxToNumber(QLineEdit *box)
{
    box->setText(box->text().trimmed());
    return TextToNumber(box->text());
}

void FormatAmountTextBox(QLineEdit *box)
{
    const QString formatted = FormatAmountText(box->text());
    // Writing back an unchanged text would emit textChanged for nothing, and a handler of that
    // signal that calls this function would run once more.
    if (formatted != box->text())
        box->setText(formatted);
    box->end(false);
}

void SetDateMask(QLineEdit *box)
{
    // The hyphens come off first because an empty masked box still reads as "--", which has to
    // count as no date.
    const QString digits = box->text().remove(QLatin1Char('-')).trimmed();
    if (digits.isEmpty()) {
        box->setInputMask(QString());
        box->setText(QString());
        return;
    }
    // The mask supplies the hyphens, so plain digits fill it: 20260310 shows as 2026-03-10.
    box->setInputMask(QStringLiteral("9999-99-99"));
    box->setText(digits);
}

void ClearDateMask(QLineEdit *box)
{
    const QString digits = box->text().remove(QLatin1Char('-')).trimmed();
    box->setInputMask(QString());
    box->setText(digits);
}

QLineEdit *HiddenTextBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // Hidden explicitly, so that showing the parent later does not bring the box up with it.
    box->hide();
    return box;
}

QLineEdit *PasswordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

namespace {
std::function<bool(const QString &)> &programRunner()
{
    static std::function<bool(const QString &)> runner;
    return runner;
}

// Whether the desktop names a program for the file's type: false only when it says it has none
// (a desktop without the query answers nothing either way, and is then trusted to open it).
bool desktopHasProgramFor(const QString &path)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess mime;
    mime.start(query, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(path).name()});
    if (!mime.waitForFinished(5000) || mime.exitStatus() != QProcess::NormalExit || mime.exitCode() != 0)
        return true;
    return !mime.readAllStandardOutput().trimmed().isEmpty();
}

// xdg-open, which ends with a failure status when no program took the file. Some desktops keep
// it running as long as the program runs: still running after a short wait counts as taken,
// and it is left to end on its own.
bool openWithDesktop(const QString &path)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!desktopHasProgramFor(path))
        return false;
    // Owned by the application, not by this call, because the process may still be running when
    // the function returns.
    auto *open = new QProcess(QCoreApplication::instance());
    QObject::connect(open, &QProcess::finished, open, &QObject::deleteLater);
    // A process that failed to start sends no finished signal and needs its own deletion; one that
    // crashes later does send it.
    QObject::connect(open, &QProcess::errorOccurred, open, [open](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            open->deleteLater();
    });
    open->start(opener, {path});
    if (!open->waitForStarted(5000))
        return false;
    if (!open->waitForFinished(3000))
        return true;
    // deleteLater waits for the event loop, so the finished process can still be asked for its
    // status here.
    return open->exitStatus() == QProcess::NormalExit && open->exitCode() == 0;
}

} // namespace

bool RunProgram(const QString &path)
{
    if (programRunner())
        return programRunner()(path);
    return openWithDesktop(path);
}

void SetProgramRunner(std::function<bool(const QString &path)> runner) { programRunner() = std::move(runner); }

void OpenOrSayWhere(const QString &path)
{
    if (RunProgram(path))
        return;
    platform::ui::info(QStringLiteral("파일을 열 수 있는 프로그램이 없습니다. 파일은 다음 위치에 저장되어 있습니다.\r\n\r\n") +
                       QDir::toNativeSeparators(path));
}

OkCancelButtons LayOutFormDialog(QDialog *dialog, QFormLayout *form, int width)
{
    auto *ok = new QPushButton(QStringLiteral("확인"), dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("취소"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Buttons of a dialog are auto-default unless told otherwise: with the focus on this one,
    // Enter would cancel instead of confirm.
    cancel->setAutoDefault(false);
    // The OK button is left unconnected; the caller gets it back and decides when the dialog is
    // accepted.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(rule);
    layout->addLayout(buttons);
    // Measured once the rows are in: the height for the width covers wrapped labels, and the
    // minimum height takes over when no row depends on the width. Rows added to form afterwards
    // are not counted.
    dialog->setFixedSize(width, std::max(layout->totalHeightForWidth(width), layout->totalMinimumSize().height()));
    return {ok, cancel};
}

} // namespace modUtil
