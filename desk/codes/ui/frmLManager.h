// The workplaces dialog: lists the workplaces, adds one, renames one or changes the shared
// closing day, and deletes one.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class frmLManager : public QDialog {
    Q_OBJECT

public:
    explicit frmLManager(QWidget *parent = nullptr);

    // Reloads the list; failures reach the caller.
    void GetData();
    // The code of the workplace being edited; empty while a new one is entered.
    QString selectedCode() const { return m_tag; }

private:
    void buildUi();
    void selectRow(int row);
    void enterNewMode();
    void save();
    void remove();
    void notice(const QString &text);

    platform::ui::Grid *fpSpread1 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QLineEdit *txtSearch2 = nullptr;
    platform::ui::CodeCombo *cmbSearch1 = nullptr;
    QCheckBox *chkNew = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    QString m_tag;
};
