// The terminals of one employee: those that do not hold him (to add him to) and those that do
// (to remove him from).
#pragma once

#include "portico/client.h"

#include <QDialog>
#include <QStringList>

class QPushButton;

namespace platform::ui {
class Grid;
}

class frmDeviceSync_50 : public QDialog {
    Q_OBJECT

public:
    // Takes the employee number from modMain::PopupArg and empties it.
    explicit frmDeviceSync_50(QWidget *parent = nullptr);

    void GetUseNodeList();
    void GetNonNodeList();

    platform::ui::Grid *fpSpread1 = nullptr;   // nodes without the employee
    platform::ui::Grid *fpSpread2 = nullptr;   // nodes with the employee
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;

private:
    void onAdd();
    void onRemove();
    // The partial-result message after an add or a remove on ticked nodes.
    void tellPartial(int ticked, const QStringList &failed);
    void fillRow(platform::ui::Grid *grid, const portico::Node &node, bool upper);

    QString m_empId;
};
