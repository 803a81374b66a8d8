// The log download window of the model-30 terminal: the unit number, the program's and the
// terminal's versions and the link state, then the download of a date range from the terminal.
#pragma once

#include "desk/terminals/ui/frmLFileDataDown.h"

class QLineEdit;

class frmLFileDataDown_30 : public frmLFileDataDown {
    Q_OBJECT
public:
    explicit frmLFileDataDown_30(QWidget *parent = nullptr);

protected:
    qint64 download() override;
    bool checkBeforeAsking() override;

private:
    void buildFamilyArea();
    void load();
    void openNumbering();

    QLabel *lblVer1 = nullptr;
    QLabel *lblVer2 = nullptr;
    QLabel *lblVer3 = nullptr;
    QLineEdit *txtID = nullptr;
    QPushButton *cmdDeviceSet = nullptr;
};
