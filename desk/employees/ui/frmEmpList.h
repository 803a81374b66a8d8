// The employee register screen "사원정보관리": employees of every workplace under the filters,
// the count per department beside them, and the way to the new-employee and detail windows,
// to retirement and deletion, and to the page preview and the workbook export.
#pragma once

#include "desk/employees/modEmpList.h"
#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmEmpList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmEmpList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Loads the list and the department counts from the filters.
    void GetData() override;
    void Ins_Data() override;
    // Retires the active row's employee on the login date, or deletes a retired or waiting one.
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    // Retires or deletes the employee, then reloads the list and keeps the row above active.
    void GetRetire(const QString &empid, const QString &name);
    // Opens the detail window on a list row.
    void openDetail(int row);

    platform::ui::Grid *list() const { return fpSpread1; }
    // The filters as the list reads them.
    modEmpList::Filter filter() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildFilters();
    void setUpGrids();
    void fillList(const std::vector<modEmpList::Row> &rows);
    void fillCounts(const std::vector<modEmpList::DepartmentCount> &counts);
    // Asks the terminals of a family that keeps users on a server; false when the change must stop.
    bool retireOnList(const QString &empid, const QString &name, const QString &entryDate, const QString &day);
    bool deleteOnList(const QString &empid, const QString &name, const QString &day);

    QComboBox *cmbSearch1 = nullptr;
    platform::ui::CodeCombo *cmbSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch3 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QLineEdit *txtSearch2 = nullptr;
    QLineEdit *MkSh1 = nullptr;
    QLineEdit *MkSh2 = nullptr;
    QPushButton *cmdOK = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    bool m_shown = false;
};
