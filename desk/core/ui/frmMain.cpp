/*
 * Builds the main window around one QMdiArea, set as the central widget.
 */
#include "desk/core/ui/frmMain.h"

#include <QMdiArea>

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
}

frmMain::~frmMain() = default;

void frmMain::applyRights() {}
