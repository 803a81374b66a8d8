// "식수인증 기록관리": the meal authentications of a period with the result of their processing,
// and the start of the log download in meal mode.
#pragma once

#include "desk/printing/ui/listscreen.h"
#include "desk/meals/modMealHistory.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmMAHistoryList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmMAHistoryList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the list of meal authentications under the search conditions.
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

    modMealHistory::Filter filter() const;
    platform::ui::Grid *list() const { return fpSpread1; }

private:
    void fillBoxes();
    void cmdSend_Click();
    QString periodText() const;

    platform::ui::CodeCombo *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    QComboBox *cmbSearch3;
    QComboBox *cmbSearch4;
    QDateEdit *dtInsDate;
    QDateEdit *dtEndDate;
    QLineEdit *txtSearch1;
    QPushButton *cmdSend;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
    QWidget *Pic;
    QProgressBar *pB;
    QLabel *lblCount;
};
