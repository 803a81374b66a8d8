// Brings the model-30 terminal's users or administrators in line with the database: takes the
// terminal's new ones into the database, then rewrites that whole kind on the terminal with the
// ticked persons and their templates; or empties the terminal.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmLDataSync_30 : public QDialog {
    Q_OBJECT

public:
    explicit frmLDataSync_30(QWidget *parent = nullptr);
    ~frmLDataSync_30() override;

    void GetDataList();

private:
    void cmdInit_Click();
    void cmdSync_Click();
    void SetButtons(bool enabled);

    platform::ui::Grid *fpSpread1;
    platform::ui::CodeCombo *cmbSearch1;
    QComboBox *cmbSearch2;
    QComboBox *cmbSearch3;
    QCheckBox *chkAll;
    QPushButton *cmdOK;
    QLabel *lblFlow;
    QProgressBar *pB1;
    QPushButton *cmdInit;
    QPushButton *cmdSync;
    QPushButton *cmdExt;
};
