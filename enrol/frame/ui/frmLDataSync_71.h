// The users of the outside terminal database, listed by import state; the ticked ones become
// employees or administrators (by their grade), and the new ones among them are marked imported
// in the outside database.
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

class frmLDataSync_71 : public QDialog {
    Q_OBJECT

public:
    explicit frmLDataSync_71(QWidget *parent = nullptr);
    ~frmLDataSync_71() override;

    // Reloads the list for the filter of cmbSearch1. Throws platform::odbc::OdbcError.
    void GetData();

private:
    void cmdSave_Click();

    platform::ui::Grid *fpSpread1;
    QComboBox *cmbSearch1;
    QCheckBox *chkAll;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
    // The listed users, one per grid row.
    std::vector<modTransper_Att::OutsideUser> m_users;
};
