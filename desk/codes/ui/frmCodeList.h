// The basic-codes window: picks a code group, adds codes to it, renames them, sets their
// abbreviation and takes them into or out of use.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::ui {
class Grid;
}

class frmCodeList : public QDialog {
    Q_OBJECT

public:
    explicit frmCodeList(QWidget *parent = nullptr);

    // Reloads the group grid for one category and forgets the chosen group and code.
    void GetData(const QString &category);
    // The save of the save button.
    void SetInsData();

private:
    void buildUi();
    void buildGrids();
    void loadCategoryBar();
    void chooseCategory(QPushButton *button);
    void chooseGroup(int row);
    void selectCode(int row);
    void onNameEdited();
    void setMode(bool change);
    void refuse(const QString &message, bool error, bool focusName, bool windowTitle = true);

    QLabel *fpSpread1 = nullptr;
    QWidget *fpSpread4 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    platform::ui::Grid *fpSpread3 = nullptr;
    QLineEdit *txtCode1 = nullptr;
    QLineEdit *txtCode2 = nullptr;
    QLineEdit *txtCode3 = nullptr;
    QComboBox *cmbUse = nullptr;
    QLabel *SSPanel2 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    bool m_change = false;    // change mode: the selected code will be changed
    QString m_groupCode;      // the chosen group, "E01"
    int m_groupRow = 0;
    QString m_code;           // the selected code, "E01003"
    QString m_oldName;        // its name as selected
    int m_codeRow = 0;
};
