// "개인별 급여": one monthly pay record of the pay list in six label-and-value grids, where it
// is corrected, re-totalled, saved, closed or reopened, deleted and printed, and from which the
// list's previous or next record is reached.
#pragma once

#include "desk/paycalc/modPayCalc.h"
#include "desk/paycalc/modPayMode.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class Grid;
}

class frmEPayMode : public QDialog {
    Q_OBJECT

public:
    // list is the pay list's grid: record rows with the pay month in column 16 and the record
    // number in column 17, and a totals row last. The editor opens on row modMain::SelRow.
    frmEPayMode(platform::ui::Grid *list, QWidget *parent = nullptr);

    // Loads the record of the list row ListRow.
    void GetData();
    void cmdSum_Click();
    void cmdSave_Click();
    void chkAll_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void cmdBack_Click();
    void cmdNext_Click();
    void storeMemo();

    int listRow() const { return m_listRow; }
    qint64 recordNum() const { return m_recordNum; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The close box does nothing while a record is being loaded.
    void closeEvent(QCloseEvent *event) override;

private:
    platform::ui::Grid *makeGrid(QWidget *parent, const char *name, const QStringList &labels, bool editable);
    void setValues(platform::ui::Grid *grid, const QStringList &values, Qt::Alignment align);
    // The amounts of the four editable grids, or nothing after a refusal was shown.
    std::optional<modPayMode::Amounts> amountsOnScreen();
    void gridKey(platform::ui::Grid *grid, int key);
    void step(int delta);
    int lastRecordRow() const;

    platform::ui::Grid *m_list;
    int m_listRow = 0;
    qint64 m_recordNum = 0;
    QString m_empId;
    QString m_recordMonth;
    bool m_loaded = false;
    bool m_closed = false;
    modPayCalc::BonusCatalogue m_catalogue;

    platform::ui::Grid *fpSpread1;
    platform::ui::Grid *fpSpread2;
    platform::ui::Grid *fpSpread3;
    platform::ui::Grid *fpSpread4;
    platform::ui::Grid *fpSpread5;
    platform::ui::Grid *fpSpread6;
    QLabel *lblDate;
    QLineEdit *txtMemo;
    QCheckBox *chkAll;
    QPushButton *cmdBack;
    QPushButton *cmdNext;
    QPushButton *cmdPrint;
    QPushButton *cmdDelete;
    QPushButton *cmdSum;
    QPushButton *cmdSave;
    QPushButton *cmdExt;
};
