// The main window of Horadesk: menus, toolbar and status bar around the host of child screens.
#pragma once

#include <QMainWindow>

#include <functional>

class QMdiArea;

// The frame every screen opens in. The start-up code creates it once an administrator is logged in.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Sets menus and toolbar afresh for modMain::UserLevel and modMain::DeviceCode.
    // Runs after every login, also after a login under another name.
    void applyRights();

private:
    QMdiArea *m_mdi = nullptr;
};
