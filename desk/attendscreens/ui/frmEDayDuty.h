// One working day of the whole workplace: every employee employed that day with the day's
// attendance, counts per department and for the workplace, and the day edit pane.
#pragma once

#include "desk/attendscreens/modEDayDuty.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class DutyPane;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEDayDuty : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEDayDuty(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the list and the counts for SearchDate.
    void GetData() override;
    void Ins_Data() override;
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    void GetSumData();
    modEDayDuty::Filter filter() const;

    // The day of the last search, "yyyy-mm-dd".
    QString SearchDate;
    DutyPane *pane() const { return spMain; }

private:
    void buildUi();
    void onSearch();
    void showCounts(const std::vector<modEDayDuty::DeptCount> &counts);
    void openRow(int row);
    bool decimal() const;

    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    platform::ui::Grid *fpSpread3 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QDateEdit *dtDate = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdDate = nullptr;
    QPushButton *cmdDuty = nullptr;
    QPushButton *cmdOK = nullptr;
    DutyPane *spMain = nullptr;
};
