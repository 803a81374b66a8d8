// Attendance over any period, grouped by employee or by work day with subtotals, and the count
// of each reason per department. The screen only reads.
#pragma once

#include "desk/attendscreens/modEGabDuty.h"
#include "desk/attendscreens/ui/dutygrid.h"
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

class frmEGabDuty : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEGabDuty(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override;
    void Print_View() override;
    void Excel_View() override;

    // Reads the controls at the time of the call and keeps nothing; GetData holds on to one result
    // for a whole search.
    modEGabDuty::Filter filter() const;

private:
    void buildUi();
    // Shows counts that were already read; an empty vector leaves the reason grid empty.
    void GetSumData(const std::vector<modEGabDuty::ReasonCount> &reasons);

    QComboBox *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QComboBox *cmbSearch5 = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdDate = nullptr;
    QPushButton *cmdOK = nullptr;
    // Frame around pB, shown only while GetData fills the list.
    QFrame *Pic = nullptr;
    QProgressBar *pB = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    // Style numbers belonging to fpSpread1, set once in the constructor after the grid's columns.
    // GetData picks one for each row, by subtotal or by the record's departure date.
    dutygrid::RowStyles m_rowStyles;
};
