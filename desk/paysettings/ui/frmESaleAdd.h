// "수당설정관리" (catalogue): which allowance kinds are in use in a calendar year. Lists the sets
// on file by date, loads one for correction, saves the ticked kinds as the set of the picked
// date's year and deletes a year's set. Sets modMain::Proceed after a save or a delete; the
// opener refills its own list of set dates when the dialog has closed.
#pragma once

#include "desk/paysettings/modBonus.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmESaleAdd : public QDialog {
    Q_OBJECT

public:
    explicit frmESaleAdd(QWidget *parent = nullptr);

    // Loads the set of that date from the list.
    void GetPayData(const QString &date);
    // Saves the ticked kinds as the set of the picked date's year.
    void SetData();
    // Deletes the set of the picked date's year.
    void cmdDelete_Click();

private:
    void GetOption();
    void GetData();
    void listChosen(int row);
    void toggle(int row);

    std::vector<modBonus::Kind> m_kinds;

    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    QDateEdit *dtInsdate;
    QPushButton *cmdDelete;
    QPushButton *cmdSaveAs;
    QPushButton *cmdExit;
};
