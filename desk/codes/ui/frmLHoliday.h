// The holidays dialog: the holiday calendar of a year, date by date.
#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLHoliday : public QDialog {
    Q_OBJECT

public:
    explicit frmLHoliday(QWidget *parent = nullptr);

    // Disables the delete and reloads the list of the chosen year; failures reach the caller.
    void GetData();
    // Checks and saves the entry.
    void SetData();

private:
    void buildUi();
    void selectRow(int row);
    void remove();
    QString pickedDate() const;

    QComboBox *cmbSearch1 = nullptr;
    QPushButton *cmdSearch = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    QComboBox *cmbDate = nullptr;
    QDateEdit *dtInsDate = nullptr;
    QLineEdit *txtName = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
};
