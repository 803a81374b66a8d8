// The model-30 window, Horaenrol's main window for the serial terminal (and the model code 71):
// the employees or administrators with their authentication mode, the terminal's user and
// administrator counts and clock, and the export, import and delete of the ticked persons.
#pragma once

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmDeviceFinger_30 : public QMainWindow {
    Q_OBJECT

public:
    explicit frmDeviceFinger_30(QWidget *parent = nullptr);
    ~frmDeviceFinger_30() override;

    void GetDataList();
    void GetUserCount_300();
    void GetInitDevice();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void cmdOutTool_Click();
    void cmdInsTool_Click();
    void cmdDelete_Click();
    // The start every operation shares: counters, ticked rows (export and delete), the
    // question, the link. False when the operation is not to go on.
    bool StartOperation(QComboBox *combo, const QString &question, bool needsTicks, int &ticked);
    void PlaceProgress(QComboBox *combo, int maximum);
    void SetBusy(bool busy);

    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    platform::ui::CodeCombo *cmbSearch1;
    QComboBox *cmbSearch2;
    QComboBox *cmbSearch3;
    QComboBox *cmbSearch4;
    QLineEdit *txtSearch1;
    QPushButton *cmdOK;
    QLabel *lblCount;
    QCheckBox *chkAll;
    QGroupBox *spTime;
    QLabel *lblTime;
    QGroupBox *spDevice;
    QLabel *lblCount1;
    QLabel *lblCount2;
    QComboBox *cmbOutTool;
    QPushButton *cmdOutTool;
    QComboBox *cmbInsTool;
    QPushButton *cmdInsTool;
    QComboBox *cmbDelete;
    QPushButton *cmdDelete;
    QProgressBar *pB1;
    QPushButton *cmdExt;
    QTimer *Timer1;
};
