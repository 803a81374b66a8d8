// Node management: the terminals the Portico server knows, one terminal's fields, kind and
// users; registering, changing, deleting and synchronising terminals, and adding, changing and
// removing their users.
#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace platform::ui {
class Grid;
}

class frmDeviceSync_51 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceSync_51(QWidget *parent = nullptr);

    void NodeReload();
    void GetNodeList();
    void GetData(int row);
    void GetNodeUserList(int nodeId);
    int currentNode() const { return m_node; }

    platform::ui::Grid *fpSpread1 = nullptr;
    platform::ui::Grid *fpSpread2 = nullptr;
    QLabel *lblName = nullptr;
    QWidget *picSync = nullptr;
    QLabel *lblTitle = nullptr;
    std::array<QLabel *, 4> lblCount{};   // lbl1 to lbl4
    std::array<QLineEdit *, 6> txtNode{};
    QComboBox *cmbType = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QLineEdit *txtSearch1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QCheckBox *chkAll = nullptr;
    QPushButton *btnNodeReload = nullptr;
    QPushButton *cmdAllSync = nullptr;
    QPushButton *btnNodeRegister = nullptr;
    QPushButton *btnNodeModify = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *btnNodeAddUser = nullptr;
    QPushButton *btnNodeModUser = nullptr;
    QPushButton *btnNodeRemoveUser = nullptr;
    QPushButton *cmdExt = nullptr;
    QProgressBar *pB = nullptr;

private:
    void setActions(bool enabled);
    bool serverAnswers(const QString &text);
    void tell(const QString &text);
    // Brings every log reader's mark on the server to the node kinds registered now.
    void carryLogMarks();
    // A node shown, a kind chosen and the server answering, each said when missing.
    bool nodeFieldsReady();
    void onRegister();
    void onModify();
    void onDelete();
    void onSync();
    void onAddUser();
    // Counts the ticked users, checks that the node takes user operations and asks question;
    // the number of ticked users, or 0 when the operation does not go ahead.
    int confirmUserOperation(const QString &question);
    void onModUser();
    void onRemoveUser();

    int m_node = 0;
    QString m_stateTag;
};
