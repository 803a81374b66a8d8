// The log download window of the Portico terminals (family 50): the access logs of a date range
// from the server, kept for the nodes registered with the window's kind.
#pragma once

#include "desk/terminals/ui/frmLFileDataDown.h"

class frmLFileDataDown_50 : public frmLFileDataDown {
    Q_OBJECT
public:
    explicit frmLFileDataDown_50(QWidget *parent = nullptr);

protected:
    qint64 download() override;
};
