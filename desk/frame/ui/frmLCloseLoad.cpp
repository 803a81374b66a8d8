/*
 * Does the closing work of the program behind a small progress dialog: it thins out the backup
 * folder and writes the exit backup. The constructor only builds the dialog and starts a one-shot
 * timer; when that fires, GetProcess runs the steps and the dialog then accepts itself. Error
 * texts from the steps are gathered and shown in one message at the end, so a failed backup does
 * not keep the dialog open.
 */
#include "desk/frame/ui/frmLCloseLoad.h"

#include "core/modTstData.h"
#include "platform/ui/prompter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

frmLCloseLoad::frmLCloseLoad(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLCloseLoad"));
    setWindowTitle(QStringLiteral("데이터 저장"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
    auto *label = new QLabel(QStringLiteral("- 데이터 정보 저장 중.."), this);
    pB1 = new QProgressBar(this);
    pB1->setObjectName(QStringLiteral("pB1"));
    pB1->setRange(0, 3);
    pB1->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(pB1);
    layout->addStretch();
    setMinimumSize(360, 120);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    // The steps block the GUI thread, so starting them from the timer gives the dialog half a
    // second to appear first.
    connect(Timer1, &QTimer::timeout, this, [this] {
        GetProcess();
        accept();
    });
    Timer1->start();
}

void frmLCloseLoad::GetProcess()
{
    pB1->setRange(0, 3);
    pB1->setValue(0);
    QStringList failures;
    // An exception ends only the step that threw it: its text goes to failures and the bar still
    // advances, so three steps take it from 0 to 3.
    auto step = [&](const auto &body) {
        try {
            body();
        } catch (const std::exception &e) {
            failures << QString::fromUtf8(e.what());
        }
        QCoreApplication::processEvents();
        pB1->setValue(pB1->value() + 1);
    };
    // The synchronisation program whose window the exit once closed is not part of this system.
    step([] {});
    const QString folder = modTstData::BackupFolder();
    // Pruning comes first, so the copy written by the next step does not exist yet when old ones
    // are chosen.
    step([&] { modTstData::PruneBackups(folder); });
    step([&] {
        // A refused backup comes back as a result instead of an exception; both ways end in the
        // same list of failures.
        const auto result = modTstData::BackupDatabase(folder, modTstData::ExitBackupName());
        if (!result.ok)
            failures << result.reason;
    });
    // The program ends either way; the user learns that this exit left no copy.
    if (!failures.isEmpty())
        platform::ui::prompter().message(QStringLiteral("데이터가 정상적으로 백업 되지 않았습니다. \n") +
                                             failures.join(QLatin1Char('\n')),
                                         platform::ui::MessageIcon::Warning, windowTitle());
}
