// Days off and absences of a period with a count per reason; registered, opened for correction
// and deleted from here.
#pragma once

#include "desk/attendrecords/modEAbsence.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEAbsenceList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEAbsenceList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the list and then the totals.
    void GetData() override;
    void Ins_Data() override;
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    modEAbsence::ListFilter filter() const;

private:
    void buildUi();
    void GetSumData(const std::vector<modEAbsence::ReasonCount> &totals);
    void openEdit(int row);

    platform::ui::CodeCombo *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    QComboBox *cmbSearch3 = nullptr;
    QComboBox *cmbSearch4 = nullptr;
    QLineEdit *txtName = nullptr;
    QDateEdit *dtInsdate = nullptr;
    QDateEdit *dtEnddate = nullptr;
    QPushButton *cmdOK = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    // The conditions of the last search, which the totals reuse.
    modEAbsence::ListFilter m_lastFilter;
};
