// Backup and restore of the database file: the copies in the backup folder with size and date,
// a copy on demand, deletion of ticked copies, the choice of the folder, and the restore of a
// chosen copy over the working file.
#pragma once

#include <QDialog>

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

    // The file dialogs; tests replace them. Empty text means cancelled.
    static inline std::function<QString(QWidget *, const QString &suggested)> PickSavePath;
    static inline std::function<QString(QWidget *)> PickOpenPath;

    // Fills the list with the copies of the backup folder (created when missing).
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
    QLineEdit *txtRepair = nullptr;
    QLineEdit *txtBackup = nullptr;
    QPushButton *cmdFile = nullptr;
    QPushButton *cmdBackup = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdMod = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *emdExt = nullptr;
};
