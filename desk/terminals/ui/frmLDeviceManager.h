// The registered terminals of the configured family: rename, change the kind within the limit
// per kind, delete, and for the model-30 family write the number into the connected terminal.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLDeviceManager : public QDialog {
    Q_OBJECT
public:
    explicit frmLDeviceManager(QWidget *parent = nullptr);

    // Reloads the list; no row is selected afterwards.
    void GetData();
    // Whether the selected terminal, now of kind current, may take kind wanted.
    bool GetLenCheck(int wanted, int current);

private:
    void buildUi();
    void selectRow(int row);
    void save();
    void remove();
    void writeNumber();
    void notice(const QString &text);

    platform::ui::Grid *fpSpread1 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QLineEdit *txtSearch2 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QPushButton *cmdDevice = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;
    int m_row = 0;
};
