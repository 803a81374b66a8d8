/*
 * Holds small helpers for building pay screens: month choice, code lookup, search rows and grid
 * sizing. They keep no state and work on the widgets passed in, so a combo must be filled before
 * it is read and a grid set up before it is measured.
 */
#include "desk/paycalc/ui/payScreen.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>

namespace payScreen {

void fillMonthCombos(QComboBox *year, QComboBox *month, int yearsBack, int yearsAhead, bool previousMonth)
{
    // The login date counts as today; the computer's clock is used only when that date cannot be
    // read.
    QDate today = modError::ParseDate(modMain::Today);
    if (!today.isValid())
        today = QDate::currentDate();
    year->clear();
    month->clear();
    for (int y = today.year() - yearsBack; y <= today.year() + yearsAhead; ++y)
        year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::number(m));
    // In January the previous month lies in the year before, so previousMonth needs yearsBack of
    // at least 1 for that year to be in the list.
    const QDate chosen = previousMonth ? today.addMonths(-1) : today;
    year->setCurrentIndex(year->findText(QString::number(chosen.year())));
    month->setCurrentIndex(chosen.month() - 1);
}

QString chosenMonth(const QComboBox *year, const QComboBox *month)
{
    // The month is padded to two digits: 2006 and 5 give "2006-05-01".
    return QStringLiteral("%1-%2-01").arg(year->currentText()).arg(month->currentText().toInt(), 2, 10, QLatin1Char('0'));
}

QString monthLabel(const QComboBox *year, const QComboBox *month)
{
    return year->currentText() + QStringLiteral("년") + month->currentText() + QStringLiteral("월 ");
}

QString chosenCode(const platform::ui::CodeCombo *combo)
{
    // Index 0 is the empty entry and -1 means no selection; both give empty text.
    return combo->currentIndex() > 0 ? combo->currentCode() : QString();
}

QComboBox *namedCombo(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

void addRow(QGridLayout *grid, int r, const QString &caption, QWidget *input, QWidget *second)
{
    // The caption gets the input's parent, so the input must have been created with one.
    grid->addWidget(platform::ui::captionFor(input, caption, input->parentWidget()), r, 0, Qt::AlignRight);
    if (second) {
        auto *pair = new QHBoxLayout;
        pair->addWidget(input, 1);
        pair->addWidget(second, 1);
        grid->addLayout(pair, r, 1);
    } else {
        grid->addWidget(input, r, 1);
    }
}

int appendRow(platform::ui::Grid *grid, const std::vector<modSpread::ListColumn> &columns, const QStringList &texts)
{
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    modSpread::AlignListRow(grid, row, columns);
    // Column 0 is the row header, so the first text goes into column 1.
    for (int c = 0; c < texts.size(); ++c)
        grid->setText(c + 1, row, texts.at(c));
    return row;
}

void fitToColumns(platform::ui::Grid *grid, bool wholeRows)
{
    const int frame = 2 * grid->frameWidth();
    // A grid that shows all its rows needs no room for a scroll bar.
    const int bar = wholeRows ? 0 : grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    grid->setFixedWidth(grid->horizontalHeader()->length() + grid->verticalHeader()->width() + frame + bar);
    if (wholeRows) {
        const int header = grid->horizontalHeader()->isVisible() ? grid->horizontalHeader()->height() : 0;
        grid->setFixedHeight(grid->verticalHeader()->length() + header + frame);
    }
}

void shadeRow(platform::ui::Grid *grid, int row)
{
    grid->setRowBackColor(row, QColor(240, 240, 240));
}

QString GetCodeName(const QComboBox *combo, const QString &code)
{
    const QString item = code.right(3);
    for (int i = 0; i < combo->count(); ++i) {
        // Padding makes the numbers comparable: 12 becomes "0012", whose last three digits "012"
        // match a code such as "000012". An empty code matches nothing, because the padded number
        // has at least three characters.
        const QString number = QStringLiteral("00") + QString::number(combo->itemData(i).toLongLong());
        if (number.right(3) == item)
            return combo->itemText(i);
    }
    return QString();
}

} // namespace payScreen
