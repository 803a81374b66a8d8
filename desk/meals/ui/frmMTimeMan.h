// "사원별 식수설정": which employees belong to one meal group and how many authentications per
// meal each member may make.
#pragma once

#include "desk/meals/modFoodMan.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmMTimeMan : public QDialog {
    Q_OBJECT

public:
    // Takes the group key from modMain::PopupArg and empties it.
    explicit frmMTimeMan(QWidget *parent = nullptr);

    // Reloads the upper list (0) or the lower list (any other value).
    void GetTimeData(const platform::db::Reader &db, int list);
    QString groupKey() const { return m_groupKey; }

private:
    QWidget *buildHalf(int index);
    modFoodMan::Filter filter(int list) const;
    std::vector<QString> ticked(platform::ui::Grid *grid) const;
    void addMembers();
    void removeMembers();
    void setCount();

    QString m_groupKey;
    platform::ui::Grid *fpSpread2;
    platform::ui::Grid *fpSpread3;
    QCheckBox *chkAll[2];
    platform::ui::CodeCombo *cmbSearch1;
    platform::ui::CodeCombo *cmbSearch2;
    platform::ui::CodeCombo *cmbSearch3;
    platform::ui::CodeCombo *cmbSearch4;
    QLineEdit *txtSearch1;
    QLineEdit *txtSearch2;
    QPushButton *cmdOk[2];
    QPushButton *cmdSave;
    QPushButton *cmdSaveAs;
    QLineEdit *txtCount;
    QPushButton *cmdSet;
    QPushButton *cmdExt;
};
