// The employee detail window: one employee of the list with every field, the photo and the
// state; saves changes, retires or re-enters, and steps through the list's rows.
#pragma once

#include <QDialog>

class EmpFields;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmEmpMod : public QDialog {
    Q_OBJECT

public:
    // list: the employee list's grid, whose column 2 holds the numbers; row: the row shown first.
    frmEmpMod(platform::ui::Grid *list, int row, QWidget *parent = nullptr);

    // Loads the employee of the current row.
    void Get_Data();
    // Checks, confirms and saves the changes.
    void Set_Data();
    // Retires the employee on day when active, otherwise re-enters it on day.
    void GetRetire(const QDate &day);
    void stepBack();
    void stepNext();

    EmpFields *fields() const { return m_fields; }
    int currentRow() const { return m_row; }
    QString employeeNumber() const { return m_empid; }
    int state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QFrame *buildRetirePanel();
    void applyFamily();
    void showState();
    void askDeletePhoto();
    void choosePhotoFile();
    void toggleRetirePanel();
    void retire(const QString &entryDate, const QString &day);
    void reenter(const QString &entryDate, const QString &day);

    platform::ui::Grid *m_list;
    int m_row = 0;
    QString m_empid;
    int m_state = 1;
    bool m_loaded = false;
    QString m_storedPhoto;

    EmpFields *m_fields = nullptr;
    QLabel *lblview = nullptr;
    QLabel *lblInfo = nullptr;
    QLineEdit *txtEnddate = nullptr;
    QFrame *spRetire = nullptr;
    QCalendarWidget *MonthView1 = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdRetire = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
};
