// The two small choice dialogs of the pay list, captioned "급여대장" but without a title bar:
// frmEPayExport (the list print or the slips, two or one a page) and frmEPayExcel (the ledger's
// grouping and whether it shows work hours). Each hands its answer back in
// modMain::DialogChoice on every way out.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

// The frame both dialogs share: a raised panel with two stacked combos and the two buttons.
class frmEPayChoice : public QDialog {
    Q_OBJECT

protected:
    frmEPayChoice(const char *name, const QStringList &lists, const QStringList &views, int list, QWidget *parent);
    virtual int chosenValue() const = 0;
    virtual int cancelValue() const = 0;
    void done(int result) override;

    QComboBox *cmbList;
    QComboBox *cmbView;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

private:
    bool m_ok = false;
};

// 0 cancelled, 1 "급여목록표", 2 slips two a page, 3 slips one a page.
class frmEPayExport : public frmEPayChoice {
    Q_OBJECT

public:
    explicit frmEPayExport(QWidget *parent = nullptr);

protected:
    int chosenValue() const override;
    int cancelValue() const override { return 0; }
};

// -1 cancelled, else 10 x (grouping entry + 1) + view entry.
class frmEPayExcel : public frmEPayChoice {
    Q_OBJECT

public:
    explicit frmEPayExcel(QWidget *parent = nullptr);

protected:
    int chosenValue() const override;
    int cancelValue() const override { return -1; }
};
