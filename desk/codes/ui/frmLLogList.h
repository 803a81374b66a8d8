// The access log: login attempts of a period with a count per administrator and address;
// ticked attempts can be deleted.
#pragma once

#include "desk/codes/modAccessLog.h"
#include "core/screens.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLLogList : public QWidget, public desk::ListScreen {
    Q_OBJECT

public:
    explicit frmLLogList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    // Reloads the list and the count with the filter of the controls.
    void GetData() override;
    void DelRow() override;
    void Print_View() override;
    void Excel_View() override;

    // The filter the controls describe.
    modAccessLog::Filter filter() const;

private:
    void buildUi();
    void GetSumData(const std::vector<modAccessLog::Count> &counts);
    void onSearch();

    QComboBox *cmbSearch1 = nullptr;
    QComboBox *cmbSearch2 = nullptr;
    QDateEdit *dtSearch1 = nullptr;
    QDateEdit *dtSearch2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    // The preview reads the page-header choice from these two hidden boxes.
    QLineEdit *nKeyName1 = nullptr;
    QLineEdit *nKeyName2 = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
};
