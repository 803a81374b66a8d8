// "사원별 급여설정" (list): employees with their pay type and pay basis, and the way into the
// per-employee pay setting, the allowances and the pay-setting types.
#pragma once

#include <array>

#include "desk/printing/ui/listscreen.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmESaleList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmESaleList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void Ins_Data() override;
    void Print_View() override;
    void Excel_View() override;

    void GetDataList();
    platform::ui::Grid *grid() const { return fpSpread1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openEmployee(int row);

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtID;
    QLineEdit *txtName;
    QPushButton *cmdPlus;
    QPushButton *cmdOK;
    platform::ui::Grid *fpSpread1;
    // The three search conditions the preview and the workbook name.
    static std::array<QString, 3> conditionLabels();
    std::array<QString, 3> conditionValues() const;
};
