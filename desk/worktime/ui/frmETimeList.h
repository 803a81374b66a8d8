// "사원별 근무설정": every employee, active or retired, with the work setting beside them. One
// employee chosen from the list loads the edit frame; the edited setting is then written to
// every ticked employee.
#pragma once

#include <array>

#include "desk/printing/ui/listscreen.h"
#include "desk/worktime/modETimeList.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmETimeList : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    explicit frmETimeList(QWidget *parent = nullptr);

    QSet<desk::ListOp> operations() const override;
    void GetData() override { GetDataList(); }
    void Print_View() override;
    void Excel_View() override;

    // Reloads the list under the search conditions and resets the edit frame.
    void GetDataList();
    // Chooses the employee of list row row and loads the setting into the edit frame.
    void GetTimeData(int row);
    // Writes the edited setting to every ticked employee.
    void cmdMod_Click();

    int chosenRow() const { return m_chosenRow; }
    platform::ui::Grid *list() const { return fpSpread1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QGroupBox *buildSearch();
    QGroupBox *buildEditor();
    void fillBoxes();
    void setUpGrid();
    modETimeList::Filter filter() const;
    void fillRow(int row, const modETimeList::Row &r);
    void GetInfo(qint64 num);
    void cellClicked(int col, int row);
    // 수정 acts on the ticked rows: it is on while a row is ticked or an employee is loaded.
    void updateModButton();
    // The setting as the edit frame holds it.
    modEmpSet::SettingInput editedSetting(const QString &workCode, const QString &teamCode) const;
    // Shows an employee's saved setting (num above 0) in its row; 1 when it was saved, else 0.
    int SetModData(int row, const modEmpSet::SettingInput &in, qint64 num);
    void openStandardSettings();

    int m_chosenRow = 0;
    qint64 m_chosenNum = 0;
    QString m_chosenEmpId;
    bool m_shown = false;

    QComboBox *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    QLineEdit *txtID;
    QLineEdit *txtName;
    QPushButton *cmdOpt;
    QPushButton *cmdOk;
    QLineEdit *txtEmpName;
    QDateEdit *txtInsDate;
    platform::ui::CodeCombo *cmbTime1;
    platform::ui::CodeCombo *cmbTime2;
    platform::ui::CodeCombo *cmbGroup;
    platform::ui::CodeCombo *cmbPlsTime;
    platform::ui::CodeCombo *cmbHoliday;
    platform::ui::CodeCombo *cmbSecday;
    QPushButton *cmdMod;
    QCheckBox *chkAll;
    platform::ui::Grid *fpSpread1;
    // The three search conditions the preview and the workbook name.
    static std::array<QString, 3> conditionLabels();
    std::array<QString, 3> conditionValues() const;
};
