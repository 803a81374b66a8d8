// "사용자 동기화": lists the users of the outside terminal database (new, taken or all) and
// imports the ticked ones as employees.
#pragma once

#include "terminals/modTransper_Ext.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmLDataSync : public QDialog {
    Q_OBJECT
public:
    explicit frmLDataSync(QWidget *parent = nullptr);
    ~frmLDataSync() override;

    // Reloads the list for the chosen list choice.
    void GetData();
    // Imports the ticked users.
    void Save();

    platform::ui::Grid *fpSpread1 = nullptr;
    QCheckBox *chkAll = nullptr;
    QComboBox *cmbSearch1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExt = nullptr;

private:
    void buildUi();

    // The listed users, one per grid row.
    std::vector<modTransper_Att::OutsideUser> m_users;
};
