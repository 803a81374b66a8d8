// Terminal options: the options of one terminal shown and edited, and written to the ticked
// terminals; options the window does not show keep each terminal's own values.
#pragma once

#include "portico/client.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace platform::ui {
class Grid;
}

class frmDeviceOpt_50 : public QDialog {
    Q_OBJECT

public:
    explicit frmDeviceOpt_50(QWidget *parent = nullptr);

    void NodeReload();
    void GetDeviceInfo(int nodeId);
    void SetDeviceInfo();
    // The options the controls show.
    portico::NodeValues shownOptions() const;

    QCheckBox *chkAll = nullptr;
    platform::ui::Grid *fpSpread1 = nullptr;
    QGroupBox *frm1 = nullptr;
    QCheckBox *chkOpt = nullptr;
    std::array<QCheckBox *, 5> chkList{};
    std::array<QLineEdit *, 3> txtLimit{};
    std::array<QScrollBar *, 3> VsLimit{};
    QComboBox *cmbMode = nullptr;
    QComboBox *cmbSelect = nullptr;
    QComboBox *cmbType = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdMode = nullptr;
    QPushButton *cmdExt = nullptr;

private:
    void reset(bool serverAuth);
};
