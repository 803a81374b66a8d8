// The edit pane of one employee's attendance day, which the daily and the per-employee screens
// carry over their lists: it loads the day, steps through the list with Back and Next, saves
// the typed values as they are, deletes the day and closes.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class DutyPane : public QFrame {
    Q_OBJECT

public:
    // What the pane needs of its host screen.
    struct Host {
        QWidget *window = nullptr;          // the host screen (caption, message title)
        platform::ui::Grid *list = nullptr; // the host's list
        // The last row the pane may open or step to (0 when none).
        std::function<int()> lastRow;
        // Employee number, name and day of a list row; false when the row cannot be opened.
        std::function<bool(int row, QString &empid, QString &name, QString &day)> rowInfo;
        // Reloads the host's list after the pane closed on a change.
        std::function<void()> reload;
        int blankFrom = 5;                  // first list column blanked after a delete
        QString noEmployeeTitle;            // title of "목록에서 사원을 선택하여 주십시오. "
        bool showFieldsOnOpen = true;       // opening also shows spAType
    };

    DutyPane(Host host, QWidget *parent);

    // Fills the lists; run once when the host loads.
    void SetUp();
    // Opens the pane on a row of the host list, placed where it leaves that row in sight.
    void openRow(int row);
    // Loads the employee's day into the fields.
    void GetTabs(const QString &empid, const QString &day);

    int EditRow = 0;
    QString EditDay;
    bool EditChanged = false;
    QString empId() const { return m_empid; }


private:
    void buildUi();
    void step(int delta);
    void showRow(int row);
    void placeBeside(int row);
    void onSave();
    void onDelete();
    void onExit();
    void gridKey(int key);

    Host m_host;
    QString m_empid;
    QString m_name;

public:
    QLabel *spName = nullptr;
    QFrame *spAType = nullptr;
    platform::ui::CodeCombo *cmbTimeKey = nullptr;
    QDateEdit *dtAttDate = nullptr;
    QLineEdit *mkAttTime = nullptr;
    QDateEdit *dtEndDate = nullptr;
    QLineEdit *mkEndTime = nullptr;
    QComboBox *cmbState1 = nullptr;
    QComboBox *cmbState2 = nullptr;
    QComboBox *cmbPlstime = nullptr;
    QComboBox *cmbAttetc = nullptr;
    platform::ui::Grid *fpSpread4 = nullptr;
    // Shown while the day is kept by hand: where its minutes come from.
    QLabel *lblManual = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;
};
