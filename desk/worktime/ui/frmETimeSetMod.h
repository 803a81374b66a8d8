// "근무설정관리": the work-time definitions. The list shows every definition in use; a double
// click (or Enter) loads one into the editor below, where a definition is registered, modified
// or deleted.
#pragma once

#include "desk/worktime/modTimeSet.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TimeGrids;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmETimeSetMod : public QDialog {
    Q_OBJECT

public:
    explicit frmETimeSetMod(QWidget *parent = nullptr);

    // Refills the list; disables "삭제".
    void GetDataList();
    // Loads the definition of list row row into the editor.
    void GetData(int row);
    // Unloads the definition (수정 and 삭제 off) at opening and after a register or a delete; the
    // boxes keep what they show for the next entry.
    void InitForm();
    void SetInsData();
    void SetModData();
    void GetDelData(qint64 num);

    qint64 currentNum() const { return CurNum; }
    int currentRow() const { return CurRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildEditor();
    QGridLayout *buildFields(QWidget *editor);
    QWidget *buildOtherSettings();
    QWidget *buildBiweekly();
    void fillCombos();
    void setUpList();
    void fillListRow(int row, const modTimeSet::ListRow &line);
    void showDefinition(const modTimeSet::Definition &d);
    modTimeSet::Entry entryFromControls();
    // The checks of the editor and against the other rows; false (after the message) when refused.
    bool checkEntry(qint64 num, const modTimeSet::Entry &entry, modTimeSet::Definition &out);
    // The early-arrival boxes hold whole hours and minutes; else the refusal is shown on the box.
    bool earlyBoxesReadable();
    void showInputError(const modTimeSet::InputError &error);
    void placeBiweeklySwitch();

    // Enabling rules of the early-arrival boxes and the bi-weekly frame.
    void chkEar1_Click();
    void lstDay_Click();
    void chkHolyType_Click();
    bool saturdayTicked() const;

    qint64 CurNum = 0;
    int CurRow = 0;
    // The work type and team of the loaded definition: a modify keeps them, so its checks and
    // its question use them too.
    QString m_loadedCode;
    QString m_loadedTeam;

    platform::ui::Grid *fpSpread1;
    QFrame *SSPanel1;
    platform::ui::CodeCombo *cmbTime1;
    platform::ui::CodeCombo *cmbTime2;
    QDateEdit *txtInsDate;
    QComboBox *cmbSpatype;
    QListWidget *lstDay;
    platform::ui::Grid *fpSpread2;
    platform::ui::Grid *fpSpread3;
    platform::ui::Grid *fpSpread4;
    QGroupBox *Frame4;
    QCheckBox *chkEar1;
    std::array<QLineEdit *, 4> txtEar;
    QCheckBox *chkLate;
    QGroupBox *frmHol;
    QCheckBox *chkHolyType;
    std::array<QCheckBox *, 5> chkHol;
    QPushButton *cmdDelete;
    QPushButton *cmdSaveAs;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
    TimeGrids *m_grids = nullptr;
};
