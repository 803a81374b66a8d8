// Backup and restore of the database file: the copies in the backup folder with size and date,
// the damaged files restores kept beside the working file, a copy on demand, deletion of ticked
// copies, the choice of the folder, and the restore of a chosen copy over the working file.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLBackUp : public QDialog {
    Q_OBJECT

public:
    explicit frmLBackUp(QWidget *parent = nullptr);

    // Told after a restore that closed the windows open on the file it replaced.
    static inline const QString ClosedForRestoreText =
        QStringLiteral("열려 있던 작업 창은 복원 전의 자료를 보여 주고 있어 모두 닫았습니다. 필요한 창을 다시 여십시오.");

    // The file dialogs; tests replace them. Empty text means cancelled.
    static inline std::function<QString(QWidget *, const QString &suggested)> PickSavePath;
    static inline std::function<QString(QWidget *)> PickOpenPath;

    // Fills the list with the copies of the backup folder (created when missing), newest first as
    // the start offers them (modTstData::BackupsNewestFirst), and the list of kept damaged files
    // with those beside the working file.
    void GetData();
    // Lets the user choose another backup folder through the save dialog.
    void FileDown();
    QString backupFolder() const { return m_folder; }

private:
    void buildUi();
    void onSave();
    void onFile();
    void onRestore();
    void onDelete();
    void notice(const QString &text);

    QString m_folder;
    QCheckBox *chkAll = nullptr;
    QLabel *lblSize = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    QLineEdit *txtRepair = nullptr;
    QLineEdit *txtBackup = nullptr;
    QPushButton *cmdFile = nullptr;
    QPushButton *cmdBackup = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdMod = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *emdExt = nullptr;
};
