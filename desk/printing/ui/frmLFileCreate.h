// The text-export window: the export layout, the export folder, export runs, and the list of
// files already written in the folder (open, delete).
#pragma once

#include "desk/printing/textexport.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLFileCreate : public QDialog {
    Q_OBJECT

public:
    explicit frmLFileCreate(QWidget *parent = nullptr);

    // How "설정.." asks for the folder: a save dialog proposing a file in the current folder;
    // the folder of the chosen file becomes the export folder. Empty text: cancelled.
    using FolderChooser = std::function<QString(QWidget *parent, const QString &proposedFile)>;
    static FolderChooser setFolderChooser(FolderChooser chooser);

    // Reloads the list of exported files of the folder.
    void GetData();
    // The layout as the controls show it now.
    desk::printing::ExportLayout layoutFromControls() const;

private:
    void buildControls();
    void setUp();
    void putLayout(const desk::printing::ExportLayout &layout);
    void FileDown();
    void cmdSet_Click();
    void cmdSave_Click();
    void cmdDel_Click();
    void cellDoubleClicked(int col, int row);

    QString m_folder;

    QLineEdit *txtBackUp;
    QPushButton *cmdBackup;
    platform::ui::Grid *fpSpread1;
    QCheckBox *chkAll;
    QPushButton *cmdDel;
    QPushButton *cmdSet;
    QPushButton *cmdSave;
    QPushButton *emdExt;
    QComboBox *cmbSearch;
    QDateEdit *dtInsDate;
    QDateEdit *dtEndDate;
    std::array<QComboBox *, 2> cmbSearch3;
    std::array<QComboBox *, 7> cmbSearch1;
    std::array<QComboBox *, 7> cmbSearch2;
};
