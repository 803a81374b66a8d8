// "사원별 급여관리": the pay records of a pay month with a totals row and a summary per pay type
// and department; the hub from which the month's pay is calculated, a record opened in the
// editor or deleted, and the list, the slips or the ledger printed or exported.
#pragma once

#include "desk/paycalc/modPayList.h"
#include "desk/paycalc/ui/paySearchScreen.h"

class frmEPayList : public PaySearchScreen {
    Q_OBJECT

public:
    explicit frmEPayList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override { search(); }
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    // "급여정산": the calculation dialog; searches again when it stored a record.
    void cmdResult_Click();
    // Opens the record of list row row in the editor (not the totals row).
    void openRecord(int row);

    // The filter of the last search, or of the controls before the first one, as the slips and
    // the ledger take it (without the employment status).
    modPayList::PayFilter outputFilter() const;
    platform::ui::Grid *list() const { return fpSpread1; }

protected:
    void search() override;

private:
    modPayList::PayFilter currentFilter() const;
    QString serviceName(const QString &code) const;

    modPayList::PayFilter m_filter;
    bool m_searched = false;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtSearch1;
    QPushButton *cmdResult;
    platform::ui::Grid *fpSpread2;
};
