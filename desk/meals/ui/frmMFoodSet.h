// "식사시간설정": the meal periods of each meal group, and the way to the group's members.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmMFoodSet : public QDialog {
    Q_OBJECT

public:
    explicit frmMFoodSet(QWidget *parent = nullptr);

    // Loads the periods of the group in row row of the group list.
    void GetTimeData(int row);
    // Checks and saves the period grid.
    void SetData();
    QString groupKey() const { return m_groupKey; }

private:
    void GetData();
    void openMembers();

    QString m_groupKey;
    QLabel *lblName;
    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    QPushButton *cmdSet;
    QPushButton *cmdSaveAs;
    QPushButton *cmdExt;
};
