// Fingerprint sensor settings: the sensor settings of one terminal shown and edited, and
// written to the ticked terminals.
#pragma once

#include "portico/client.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;

namespace platform::ui {
class Grid;
}

class frmDeviceOpt_51 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceOpt_51(QWidget *parent = nullptr);

    void NodeReload();
    void GetDeviceInfo(int nodeId);
    void SetDeviceInfo();
    portico::NodeValues shownSettings() const;

    QCheckBox *chkAll = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    std::array<QSlider *, 3> sld{};
    std::array<QLabel *, 3> lvlSet{};
    std::array<QLineEdit *, 3> txtLimit{};
    std::array<QScrollBar *, 3> VsLimit{};
    QCheckBox *chkFinger = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdMode = nullptr;
    QPushButton *cmdExt = nullptr;

private:
    void reset();
};
