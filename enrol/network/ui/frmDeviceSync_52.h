// Full synchronisation: the ticked terminals have their users cleared and sent again from the
// server's records.
#pragma once

#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmDeviceSync_52 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceSync_52(QWidget *parent = nullptr);

    void NodeReload();
    void onSync();

    QCheckBox *chkAll = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    QProgressBar *pB = nullptr;
    QPushButton *cmdAllSync = nullptr;
    QPushButton *cmdExt = nullptr;
};
