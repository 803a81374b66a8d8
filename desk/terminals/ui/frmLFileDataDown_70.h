// The log download window of the outside terminal database (families 11 and 71): every untaken
// log of the terminals registered with the window's kind, without a date range.
#pragma once

#include "desk/terminals/ui/frmLFileDataDown.h"

class frmLFileDataDown_70 : public frmLFileDataDown {
    Q_OBJECT
public:
    explicit frmLFileDataDown_70(QWidget *parent = nullptr);

protected:
    qint64 download() override;
};
