// The code-group catalogue dialog: adds groups under a category, renames them and takes them
// out of use.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmBodCode : public QDialog {
    Q_OBJECT

public:
    explicit frmBodCode(QWidget *parent = nullptr);

    // The save of the save button, for workplace 1.
    void SaveBodCode();

private:
    void buildUi();
    void buildGrids();
    void loadCategories();
    void chooseCategory(int row);
    void chooseGroup(int row);
    void onNameEdited();
    void setMode(const QString &mode, const QString &caption);

    QLabel *fpSpread3 = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    QLineEdit *txtCode1 = nullptr;
    QLineEdit *txtCode2 = nullptr;
    QComboBox *cmbUse = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;

    QString m_mode;          // "save" (new group), "mod" (change), empty before a choice
    QString m_held;          // the category letter, or the chosen group's code
    QString m_selectedName;  // the chosen group's name as it was when selected
    int m_categoryRow = 0;
    int m_groupRow = 0;
};
