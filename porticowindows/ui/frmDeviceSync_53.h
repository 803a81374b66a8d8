// Adds employees of the database to one terminal: lists the active employees the terminal does
// not hold yet, and adds the ticked ones, masters where ticked.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmDeviceSync_53 : public QDialog {
    Q_OBJECT

public:
    // Takes the node id from modMain::PopupArg and empties it.
    explicit frmDeviceSync_53(QWidget *parent = nullptr);

    void GetUserList(int nodeId);
    int nodeId() const { return m_node; }

    platform::ui::Grid *fpSpread1 = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QComboBox *cmbSearch2 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    QPushButton *btnNodeAddUser = nullptr;
    QPushButton *cmdExt = nullptr;
    QProgressBar *pB = nullptr;

private:
    void onAdd();

    int m_node = 0;
};
