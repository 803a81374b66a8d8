// "사원별 급여설정": each employee's pay type, monthly, daily and hourly pay, the date they apply
// from and four pay options. One employee is loaded into the editor; its values are saved for
// every ticked employee.
#pragma once

#include "desk/paysettings/modSaleSet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class AmountEdit;
class CodeCombo;
class Grid;
}

class frmESaleMan : public QDialog {
    Q_OBJECT

public:
    explicit frmESaleMan(QWidget *parent = nullptr);

    void GetData();
    void GetLoadData(const QString &empid);
    void GetPayData(int row);
    void SetData();

    int editorRow() const { return m_editorRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSearch();
    QWidget *buildEditor();
    void fillRows(const std::vector<modSaleSet::Line> &lines, bool countProgress);
    void INIT_FORM();
    void ddChange();
    void cellClicked(int col, int row);
    void shade(int row);
    // 전체선택 shows whether the rows it ticks are all ticked.
    void showAllTicked();

    bool m_editorReady = false;
    int m_editorRow = 0;
    QString m_storedMonthly;
    QString m_storedDaily;

    platform::ui::Grid *fpSpread1;
    QComboBox *cmbSearch1;
    QComboBox *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    platform::ui::CodeCombo *cmbSearch5;
    QLineEdit *txtSearch1;
    QLabel *lblCount;
    QPushButton *cmdOk;
    QLineEdit *txtempName;
    QDateEdit *dtInsdate;
    platform::ui::CodeCombo *cmbPay1;
    platform::ui::AmountEdit *txtPay1;
    platform::ui::AmountEdit *txtPay2;
    platform::ui::AmountEdit *txtPay3;
    QComboBox *cmbOpt1;
    QComboBox *cmbOpt2;
    QComboBox *cmbOpt3;
    QComboBox *cmbOpt4;
    QCheckBox *chkAll;
    QCheckBox *chkVal;
    QPushButton *cmdSaveAs;
    QPushButton *cmdExt;
};
