/*
 * Lists the backup copies in a folder and lets a person make, delete or restore them, or choose
 * another folder. The constructor builds the widgets, works out m_folder, sets up both grids and
 * calls GetData, which refills the lists and button states. txtRepair holds the copy to restore
 * and txtBackup the working database it would replace. The handlers check, ask and report, while
 * modTstData does the file work. They call GetData again after a change, so the grids follow the
 * disk.
 */
#include "desk/frame/ui/frmLBackUp.h"

#include "core/modMain.h"
#include "core/modTransper_Att.h"
#include "core/modTstData.h"
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "platform/settings/settings.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

const QString Caption = QStringLiteral("자료 백업 및 복원(관리자 로그인시 50개 초과시 자동 삭제)");

QString megabytes(double mb) { return QLocale(QLocale::English).toString(mb, 'f', 2) + QStringLiteral(" M"); }

QLineEdit *readOnlyBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #ffffe1; }"));
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, which lets Enter press one
    // of them. Two of the buttons made here delete files and replace the database.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmLBackUp::frmLBackUp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLBackUp"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only an unset picker gets the file dialog; one already set is kept. Cancelling returns an
    // empty string, which the callers take as no choice.
    if (!PickSavePath)
        PickSavePath = [](QWidget *owner, const QString &suggested) {
            return QFileDialog::getSaveFileName(owner, QStringLiteral("백업경로"), suggested,
                                                QStringLiteral("데이터파일(*.db)"));
        };
    if (!PickOpenPath)
        PickOpenPath = [](QWidget *owner) {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("복원파일찾기"), QString(),
                                                QStringLiteral("데이터파일(*.db)"));
        };
    buildUi();
    platform::ui::installInputBehaviour(this);

    // A failure while reading settings or listing is shown in a box instead of leaving the
    // constructor, so the dialog still comes up with its widgets built.
    try {
        txtBackup->setText(modMain::DbPath);
        // This value only tells whether a folder has been stored. The folder itself comes from
        // BackupFolder, and it is written to the settings when none was there.
        const QString stored = modError::ReadIni(QStringLiteral("BACKUP"), QStringLiteral("B_PATH")).trimmed();
        m_folder = modTstData::BackupFolder();
        if (stored.isEmpty())
            modTstData::SetBackupFolder(m_folder);
        // Headings and widths run in parallel from column 0. Other methods read this grid by
        // number: column 1 is the tick, and column 2 the full path that onDelete and a
        // double-click take. Moving a column means changing those reads too.
        modSpread::InitListGrid(fpSpread1,
                                {QString(), QStringLiteral("CK"), QStringLiteral("백 업 명"), QStringLiteral("파일크기"),
                                 QStringLiteral("생성일자"), QStringLiteral("비고")},
                                {0, 3, 48, 8, 20, 30}, 5);
        fpSpread1->setColType(1, platform::ui::CellType::Check);
        fpSpread1->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread1->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        modSpread::InitListGrid(fpSpread2,
                                {QString(), QStringLiteral("손상 파일명"), QStringLiteral("파일크기"),
                                 QStringLiteral("수정일자")},
                                {0, 51, 8, 20}, 3);
        fpSpread2->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
        fpSpread2->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        GetData();
    } catch (const std::exception &e) {
        platform::ui::info(QString::fromLocal8Bit(e.what()));
    }
}

void frmLBackUp::buildUi()
{
    chkAll = new QCheckBox(QStringLiteral("전체선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    lblSize = new QLabel(QStringLiteral("0 M"), this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fpSpread1 = new Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    // The damaged working files a restore moved aside, listed for the person to find them again.
    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));

    txtRepair = readOnlyBox(this, "txtRepair");
    txtBackup = readOnlyBox(this, "txtBackup");
    auto *files = new QGroupBox(this);
    auto *form = new QGridLayout(files);
    form->addWidget(platform::ui::captionFor(txtRepair, QStringLiteral("복원파일:"), files), 0, 0);
    form->addWidget(txtRepair, 0, 1);
    form->addWidget(platform::ui::captionFor(txtBackup, QStringLiteral("기존파일:"), files), 1, 0);
    form->addWidget(txtBackup, 1, 1);

    cmdFile = button(this, "cmdFile", QStringLiteral("복원파일찾기"));
    cmdBackup = button(this, "cmdBackup", QStringLiteral("백업경로"));
    cmdDel = button(this, "cmdDel", QStringLiteral("삭제"));
    cmdMod = button(this, "cmdMod", QStringLiteral("복원"));
    cmdSave = button(this, "cmdSave", QStringLiteral("백업"));
    emdExt = button(this, "emdExt", QStringLiteral("닫기(X)"));
    // Both start disabled because nothing is listed or chosen yet. GetData enables delete when
    // copies exist; restore waits until a double-click or onFile has filled txtRepair.
    cmdDel->setEnabled(false);
    cmdMod->setEnabled(false);

    connect(cmdFile, &QPushButton::clicked, this, &frmLBackUp::onFile);
    connect(cmdBackup, &QPushButton::clicked, this, &frmLBackUp::FileDown);
    connect(cmdDel, &QPushButton::clicked, this, &frmLBackUp::onDelete);
    connect(cmdMod, &QPushButton::clicked, this, &frmLBackUp::onRestore);
    connect(cmdSave, &QPushButton::clicked, this, &frmLBackUp::onSave);
    connect(emdExt, &QPushButton::clicked, this, &QDialog::accept);
    platform::ui::installTickColumn(fpSpread1, chkAll);
    // A double-click chooses the one copy to restore, while the ticks serve deletion. Copies start
    // at row 1. On row 0 restore is switched off and txtRepair keeps its text.
    connect(fpSpread1, &Grid::doubleClickedAt, this, [this](int, int row) {
        if (row >= 1 && row <= fpSpread1->maxRows()) {
            txtRepair->setText(fpSpread1->text(2, row));
            cmdMod->setEnabled(true);
        } else if (row == 0) {
            cmdMod->setEnabled(false);
        }
    });

    auto *top = new QHBoxLayout;
    top->addWidget(chkAll);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("총 파일 용량:"), this));
    top->addWidget(lblSize);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdFile, cmdBackup, cmdDel, cmdMod, cmdSave, emdExt})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The backup list gets three parts of the spare height and the list of damaged files one.
    layout->addWidget(fpSpread1, 3);
    layout->addWidget(platform::ui::captionFor(fpSpread2, QStringLiteral("복원할 때 옮겨 둔 손상된 데이터 파일:"), this));
    layout->addWidget(fpSpread2, 1);
    layout->addWidget(files);
    layout->addLayout(buttons);
    resize(820, 560);
}

void frmLBackUp::notice(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
}

void frmLBackUp::GetData()
{
    try {
        // Switched off first, so a listing that fails part way also leaves restore disabled until
        // a copy is chosen again.
        cmdMod->setEnabled(false);
        // Made when missing as the backups reach it: never through a link at its name.
        platform::files::Refusal refusal;
        modTstData::OpenBackupFolder(m_folder, platform::files::CheckedFolder::Missing::Made, &refusal);
        // Emptied before the copies are read, so rows from an earlier folder do not remain if that
        // reading throws.
        fpSpread1->setMaxRows(0);
        chkAll->setChecked(false);
        // Newest first, as the start offers them: by the number each copy holds, not by its name.
        const auto copies = modTstData::BackupsNewestFirst({m_folder});
        double total = 0;
        fpSpread1->setMaxRows(int(copies.size()));
        for (int i = 0; i < int(copies.size()); ++i) {
            const auto &copy = copies[size_t(i)].file;
            const int row = i + 1;
            // A megabyte here is 1,000,000 bytes, so 2,500,000 bytes show as "2.50 M". The total
            // adds the unrounded values and can differ from the sum of the rows: three files of
            // 1,004,000 bytes show 1.00 each but 3.01 together.
            const double mb = double(copy.bytes) / 1000000.0;
            total += mb;
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            platform::ui::setTicked(fpSpread1, row, false);
            fpSpread1->setText(2, row, copy.path);
            fpSpread1->setText(3, row, megabytes(mb));
            fpSpread1->setText(4, row, copy.modified.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            // Listed after the file's own, and named for what they are.
            fpSpread1->setText(5, row, modTstData::CopyKindText(copies[size_t(i)].kind));
        }
        lblSize->setText(megabytes(total));
        // Depends on copies being listed, not ticked; onDelete handles the case where none is
        // ticked.
        cmdDel->setEnabled(!copies.empty());
        // Looked up by the working database's path, not by m_folder, so choosing another backup
        // folder does not change what is asked for here.
        const auto keptFiles = modTstData::KeptDamagedFiles(modMain::DbPath);
        fpSpread2->setMaxRows(int(keptFiles.size()));
        for (int i = 0; i < int(keptFiles.size()); ++i) {
            const auto &kept = keptFiles[size_t(i)];
            const int row = i + 1;
            fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
            fpSpread2->setText(1, row, kept.path);
            fpSpread2->setText(2, row, megabytes(double(kept.bytes) / 1000000.0));
            fpSpread2->setText(3, row, kept.modified.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        }
    } catch (const std::exception &e) {
        platform::ui::info(QString::fromLocal8Bit(e.what()));
    }
}

void frmLBackUp::onSave()
{
    if (!modError::AskYesNo(QStringLiteral("데이터를 백업하시겠습니까? "), 1))
        return;
    modTstData::Result result;
    // The outcome comes back through the captured result. If BackupDatabase throws, nothing is
    // assigned and result keeps its initial values.
    modError::Trap([&] { result = modTstData::BackupDatabase(m_folder, modTstData::ManualBackupName()); });
    if (result.ok) {
        notice(QStringLiteral("데이터를 정상적으로 백업하였습니다. "));
        GetData();
    } else if (result.fileDamaged) {
        // The damage first: it is what the person has to act on.
        notice(result.reason + QStringLiteral("\n\n데이터가 정상적으로 백업 되지 않았습니다. "));
    } else {
        notice(QStringLiteral("데이터가 정상적으로 백업 되지 않았습니다. ") + QStringLiteral("\n") + result.reason);
    }
    // A backup that found the working file damaged closed it: it stays closed until a restore.
    if (!modMain::DbConn().isOpen() && !result.fileDamaged)
        modError::Reopen();
}

void frmLBackUp::FileDown()
{
    // The name is appended with no separator, so m_folder has to end in a slash. The time stops at
    // the hour, so two picks within one hour suggest the same name.
    const QString suggested = m_folder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhh")) +
                              QStringLiteral("_MH.db");
    const QString chosen = PickSavePath(this, suggested);
    if (chosen.isEmpty())
        return;
    // Only the folder of the chosen path is kept: "/data/copies/x.db" gives "/data/copies/". No
    // backup is written here; that is left to onSave, which makes its own file name.
    const QString folder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    // Checked before m_folder changes, so a refused folder leaves the former one and its list in
    // use.
    const QString refused = modTstData::CheckBackupFolder(folder);
    if (!refused.isEmpty()) {
        notice(refused);
        return;
    }
    m_folder = folder;
    // m_folder has already changed, so the new folder is used even when it cannot be stored. The
    // person is told that it holds for this run only, and the list is refreshed in both cases.
    if (const QString failure = modTstData::SetBackupFolder(m_folder); !failure.isEmpty())
        notice(failure + QStringLiteral("\n백업 폴더는 이번 실행 동안만 적용됩니다."));
    GetData();
}

void frmLBackUp::onFile()
{
    const QString copy = PickOpenPath(this);
    if (copy.isEmpty())
        return;
    // Takes the text after the last dot, in either case, so "a.b.Db" passes and a name with no dot
    // is refused. Nothing is read from the file at this point.
    const int dot = copy.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || copy.mid(dot + 1).toUpper() != QLatin1String("DB")) {
        notice(QStringLiteral("복원 파일 형식이 맞지 않습니다. 다시 확인 하십시오. "));
        return;
    }
    txtRepair->setText(copy);
    cmdMod->setEnabled(true);
}

void frmLBackUp::onRestore()
{
    const QString dbPath = txtBackup->text().trimmed();
    const QString copy = txtRepair->text().trimmed();
    // Stops a restore of the working file from itself. Case is ignored, so "/a/Work.db" and
    // "/a/work.db" count as one file. If both boxes are empty they also match, and this message is
    // shown instead of the one for an empty choice.
    if (dbPath.compare(copy, Qt::CaseInsensitive) == 0) {
        notice(QStringLiteral("같은 파일을 백업 복구 하실 수 없습니다. 다시 확인 하십시오. "));
        return;
    }
    const QString failed = QStringLiteral("데이터가 정상적으로 복원 되지 않았습니다. ");
    if (copy.isEmpty()) {
        platform::ui::info(QStringLiteral("작업목록을 선택하지 않았습니다. 다시 확인 해 주십시오. "));
        notice(failed);
        return;
    }
    // A restore gives nobody rights the working file does not give him.
    QString refused;
    // If Trap returns false, refused may still be empty, which below would mean that the restore
    // is allowed. Ending here keeps an unfinished check from passing as consent.
    if (!modError::Trap([&] {
            refused = modTransper_Att::RestoreRefusal(modMain::DbConn(), copy, modMain::UserId, modMain::UserLevel,
                                                      modError::DateText(QDate::currentDate()));
        })) {
        notice(failed);
        return;
    }
    if (!refused.isEmpty()) {
        notice(failed + QStringLiteral("\n") + refused);
        return;
    }
    // Asked after the checks, so nobody confirms a restore that is then refused. Answering no is
    // reported with the same failure text.
    if (!modError::AskYesNo(QStringLiteral("모든 창을 닫은 후 복원하십시오. 선택한 데이터로 복구 하시겠습니까? "), 2)) {
        notice(failed);
        return;
    }
    modTstData::Result result;
    // Three outcomes follow: ok, replaced without being able to open the file, and not replaced.
    // The first two close the screens and refresh the lists. The last leaves both alone, since the
    // screens still match the working file.
    modError::Trap([&] { result = modTstData::RestoreDatabase(dbPath, copy); });
    if (result.ok) {
        // The open windows show what they read from the file before: they go, so that nothing
        // shows or saves over the restored file what it no longer holds.
        const int closed = desk::mainwin::CloseScreens();
        // A damaged working file is kept aside, not written over: where it went is told.
        notice(QStringLiteral("데이터를 정상적으로 복원하였습니다.")
               + (result.kept.isEmpty() ? QString() : QLatin1Char('\n') + modTstData::KeptAsideText.arg(result.kept))
               + (closed > 0 ? QLatin1Char('\n') + ClosedForRestoreText : QString()));
        // Refreshing also puts a file that was just kept aside into the second grid, and disables
        // restore until a copy is chosen again.
        GetData();
    } else if (result.replaced) {
        // The copy is in place though the file could not be opened now: the screens go all the
        // same, and what happened is told in one box.
        const int closed = desk::mainwin::CloseScreens();
        notice(result.reason + (closed > 0 ? QLatin1Char('\n') + ClosedForRestoreText : QString()));
        GetData();
    } else {
        notice(failed + QStringLiteral("\n") + result.reason);
    }
}

void frmLBackUp::onDelete()
{
    // The paths are gathered before anything is deleted, because GetData rebuilds the rows and
    // clears the ticks. The count is also needed for the closing message.
    std::vector<QString> paths;
    for (int row = 1; row <= fpSpread1->maxRows(); ++row)
        if (fpSpread1->isChecked(1, row))
            paths.push_back(fpSpread1->text(2, row));
    if (paths.empty()) {
        notice(QStringLiteral("삭제 할 백업파일이 선택되지 않았습니다. 다시 확인 하십시오. "));
        return;
    }
    if (!modError::AskYesNo(QStringLiteral("선택한 데이터 파일을 삭제하시겠습니까? "), 2))
        return;
    const int failures = modTstData::DeleteFiles(paths);
    // Runs whatever the number of failures, so copies that could not be deleted are listed again
    // and the grid is current before the message appears.
    GetData();
    cmdMod->setEnabled(false);
    // The path in the box may name a copy that has just been deleted, so it is cleared, even when
    // it was picked from elsewhere.
    txtRepair->clear();
    const int attempts = int(paths.size());
    // Shows successes over attempts: three ticked files with one failure give "[ 2 / 3 ]".
    notice(QStringLiteral("데이터 파일[ %1 / %2 ]이 정상적으로 삭제하였습니다. ").arg(attempts - failures).arg(attempts));
}
