// The authentication history: the terminals' raw records of a period with the result their
// processing gave each, and the start of a download from the terminals.
#pragma once

#include "desk/attendrecords/modEAHistory.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEAHistoryList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEAHistoryList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the attendance records (record kind 0) under the search conditions.
    void GetData() override { GetData(0); }
    void GetData(int nLog);
    void Print_View() override;
    void Excel_View() override;

    modEAHistory::Filter filter(int nLog) const;

private:
    void buildUi();
    void loadCombos();
    void onSend();

    platform::ui::CodeCombo *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    QComboBox *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSend = nullptr;
    QFrame *Pic = nullptr;
    QProgressBar *pB = nullptr;
    QFrame *fMemo = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
};
