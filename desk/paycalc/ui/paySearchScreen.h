// The frame every pay list and summary screen shares: a search frame captioned "검색" on the
// left with its rows of filters and the button "검색", the screen's grid filling the right,
// and the two hidden key boxes the print preview reads. A screen adds its filter rows, then
// calls finish(); "검색" runs search() inside the error box's trap.
#pragma once

#include "core/ui/modCdLt.h"
#include "desk/printing/ui/listscreen.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class CodeCombo;
class Grid;
}

class PaySearchScreen : public desk::printing::ListScreenBase {
    Q_OBJECT

public:
    QSet<desk::ListOp> operations() const override;
    void GetData() override { search(); }

protected:
    PaySearchScreen(const char *name, const QString &caption, QWidget *parent);

    // "검색" and the toolbar's reload.
    virtual void search() = 0;

    // Filter rows, top to bottom. A code combo lists the codes of group in use behind an empty
    // entry; the workplace combo the workplaces in use behind an empty entry.
    QComboBox *addCombo(const char *name, const QString &caption, const QStringList &entries = {});
    platform::ui::CodeCombo *addCodeCombo(const char *name, const QString &caption, const QString &group,
                                          modCdLt::CodeOrder order);
    QComboBox *addWorkplaceCombo(const char *name, const QString &caption);
    // "지급일자:" with the year and month combos (five years back, the month before the login
    // date chosen); a click on a year makes "검색" the default button.
    void addMonthRow();
    QLineEdit *addNameBox(const QString &caption);
    void addRow(const QString &caption, QWidget *input, QWidget *second = nullptr);

    // Puts the button "검색" under the rows, lays the screen out with under (if any) below the
    // frame, and fills the combos and runs setUp inside the error box's trap. With
    // keepRowSelection the grid keeps single-row selection once it had the focus.
    void finish(const std::function<void()> &setUp, QWidget *under = nullptr, bool keepRowSelection = false);

    QGroupBox *Frame1;
    QPushButton *cmdOK;
    QComboBox *cmbyear = nullptr;
    QComboBox *cmbmonth = nullptr;
    platform::ui::Grid *fpSpread1;

private:
    std::vector<std::function<void()>> m_fillers;
};
