// The postal-code lookup: finds postal codes and addresses by neighbourhood and writes the
// chosen one into the window named in modMain::PopupArg (its boxes txtZip and txtAddress0).
//
// Callers: set modMain::PopupArg to the window's object name, exec() the lookup, then empty
// modMain::PopupArg.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmZipSearch : public QDialog {
    Q_OBJECT

public:
    explicit frmZipSearch(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void choose(int row);
    void markRow(int row);

    QLineEdit *txtName = nullptr;
    QPushButton *cmdSearch = nullptr;
    platform::ui::Grid *MsGrid = nullptr;
    int m_markedRow = 0;
};
