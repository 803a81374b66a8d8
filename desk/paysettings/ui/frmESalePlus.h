// "수당설정관리": each employee's allowance amounts of a calendar year, one amount per slot of the
// year's allowance catalogue. The administrator ticks employees, types the amounts once and saves
// them for every ticked employee, or deletes their rows of the year. One window at a time: opened
// from the pay menu it stays beside the main window, from the pay-settings list it is modal, and
// a second request raises the open one.
#pragma once

#include "desk/paysettings/modBonus.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmESalePlus : public QDialog {
    Q_OBJECT

public:
    explicit frmESalePlus(QWidget *parent = nullptr);
    ~frmESalePlus() override;

    // The open window, if any.
    static frmESalePlus *openWindow();
    // Raises the open window, or opens one owned by parent: modal (returns when it closes) or
    // beside its owner.
    static void showShared(QWidget *parent, bool modal);

    // Reloads the employee grid for the date shown in the set-date list.
    void GetData();
    // Loads the catalogue of date: column headings and the allowance grid's slots.
    void GetOption(const QString &date);
    // Copies the amounts of employee-grid row into the allowance grid.
    void GetPayData(int row);
    // The buttons: search, catalogue, save and delete.
    void cmdOK_Click();
    void cmdSaveAs_Click();
    void SetInsData();
    void SetDelData();

    const modBonus::Catalogue &loadedCatalogue() const { return m_catalogue; }

private:
    QWidget *buildSearch();
    void fillDates();
    void setUpGrid();
    std::vector<QString> tickedEmployees() const;

    modBonus::Catalogue m_catalogue;
    QString m_lastSearched;
    static QPointer<frmESalePlus> s_open;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtSearch1;
    QPushButton *cmdOK;
    QPushButton *cmdSaveAs;
    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    QCheckBox *chkAll;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
};
