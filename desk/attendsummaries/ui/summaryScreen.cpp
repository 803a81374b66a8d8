/*
 * Builds the search frame, period, button and grid of the summary screens and turns the inputs
 * into a filter, a print header or a workbook report. The constructor creates the widgets and the
 * first three search rows, a derived constructor adds its own rows, and build() then adds the
 * period, lays everything out and fills the lists. Helpers such as noteLabel() and
 * addBelowButton() work on layouts that exist only after build(). The derived screens do the
 * searching and filling themselves.
 */
#include "desk/attendsummaries/ui/summaryScreen.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::CodeCombo;

SummaryScreen::SummaryScreen(const QString &name, const QString &caption, QWidget *parent)
    : ListScreenBase(name, caption, parent)
{
    // A plain child widget does not paint its palette background by itself, so the white set below
    // would not show without this.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    makeSearchFrame(QString(), QStringLiteral("검색"), desk::printing::SecondInput::OwnColumn);
    cmbSearch1 = new QComboBox(searchFrame());
    cmbSearch1->setObjectName(QStringLiteral("cmbSearch1"));
    cmbSearch2 = newCodeCombo("cmbSearch2");
    cmbSearch3 = newCodeCombo("cmbSearch3");
    // Both boxes start with a null date; the derived screens give them a period through setPeriod.
    dtInsdate = newDateBox("dtInsdate", QDate());
    dtEnddate = newDateBox("dtEnddate", QDate());
    cmdOk = new QPushButton(QStringLiteral("검색"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setAccessibleName(caption);
    // The order of the calls is the order of the rows, so these three stand above whatever a
    // derived screen adds.
    addSearchRow(QStringLiteral("재직구분:"), cmbSearch1);
    addSearchRow(QStringLiteral("부서구분:"), cmbSearch2);
    addSearchRow(QStringLiteral("사원구분:"), cmbSearch3);
}

QSet<desk::ListOp> SummaryScreen::operations() const
{
    return {desk::ListOp::Print_View, desk::ListOp::Excel_View};
}

void SummaryScreen::build(const QString &frameName, const QString &stateText, const QString &periodCaption,
                          QWidget *belowFrame)
{
    searchFrame()->setObjectName(frameName);
    addSearchRow(periodCaption, dtInsdate);
    auto *tilde = new QLabel(QStringLiteral("~"), searchFrame());
    QFont bold = tilde->font();
    bold.setBold(true);
    tilde->setFont(bold);
    // The tilde and the end date are put straight into the grid layout to share one row, the tilde
    // in column 0 and the date across columns 1 and 2, so skipSearchRow() has to account for that
    // row.
    searchRows()->addWidget(tilde, nextSearchRow(), 0, Qt::AlignRight);
    searchRows()->addWidget(dtEnddate, nextSearchRow(), 1, 1, 2);
    skipSearchRow();
    platform::ui::nameRange(dtInsdate, dtEnddate, periodCaption);
    searchFrame()->setFixedWidth(230);

    auto *left = m_left = new QVBoxLayout;
    left->addWidget(searchFrame());
    if (belowFrame)
        left->addWidget(belowFrame);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdOk);
    left->addLayout(buttonRow);
    // This stretch must stay the last item, as addBelowButton() inserts just before it.
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    // noteLabel() finds the column by this name.
    right->setObjectName(QStringLiteral("gridColumn"));
    right->addWidget(fpSpread1, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // The item data, 1 or 0, is what filter() passes on as the state; the text is only for
    // display.
    cmbSearch1->addItem(stateText, 1);
    cmbSearch1->addItem(QStringLiteral("퇴직사원"), 0);
    fillCodes(cmbSearch2, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    fillCodes(cmbSearch3, QStringLiteral("E06"));
    cmbSearch1->setCurrentIndex(0);
    platform::ui::installInputBehaviour(this);
}

void SummaryScreen::previewGrid(const QString &label3, const QString &value3)
{
    // The base class must be named, because the two-argument function of the same name hides its
    // version.
    ListScreenBase::previewGrid(*fpSpread1, QStringLiteral("A"), QStringLiteral("A"),
                                {QStringLiteral("부서구분"), QStringLiteral("사원구분"), label3},
                                {cmbSearch2->currentText(), cmbSearch3->currentText(), value3});
}

desk::printing::ExcelReport SummaryScreen::excelReport(const QString &title, const QString &label4,
                                                       const QString &value4) const
{
    desk::printing::ExcelReport report;
    report.title = title;
    report.labels = {QStringLiteral("재직구분"), QStringLiteral("부서구분"), QStringLiteral("사원구분"), label4};
    report.values = {cmbSearch1->currentText(), cmbSearch2->currentText(), cmbSearch3->currentText(), value4};
    return report;
}

void SummaryScreen::setUpMeasureGrid(const QStringList &leading, const std::vector<double> &widths,
                                     const QString &closing)
{
    const auto flags = modAttendSum::measureFlags();
    QStringList texts = leading;
    std::vector<double> sizes = widths;
    texts << modAttendSum::measureHeaders() << closing;
    // A measure with flag 0 gets width 0: it stays in the grid and keeps its column number, so the
    // fill code can write by fixed positions.
    for (int flag : flags)
        sizes.push_back(8.0 * flag);
    sizes.push_back(0);
    // Three leading headers, ten measures and the closing one make 14 texts, so cols is 13: column
    // 0 is the row header and column 13 the closing one. The sizes need one entry per text in the
    // same order.
    const int cols = int(texts.size()) - 1;
    modSpread::InitListGrid(fpSpread1, texts, sizes, cols);
    fpSpread1->setColWidth(cols, 0);
}

void SummaryScreen::addBelowButton(QWidget *widget)
{
    // Goes in before the closing stretch. With the frame, the button row and the stretch the count
    // is 3, so the widget lands at index 2, right under the button. Needs build() first, since
    // m_left is null until then.
    m_left->insertWidget(m_left->count() - 1, widget);
}

QLabel *SummaryScreen::noteLabel()
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblTag"));
    QPalette blue = label->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(blue);
    // The wording comes from the aliases in modMain, so the note uses the same terms as that
    // setting at the time the label is made.
    label->setText(QStringLiteral("※ ") + modMain::AliasOvertime + QStringLiteral("= 조출+") + modMain::AliasOvertime
                   + QStringLiteral(", ") + modMain::AliasHolidayOvertime + QStringLiteral("= 조출+")
                   + modMain::AliasOvertime + QStringLiteral("(") + modMain::AliasHoliday
                   + QStringLiteral("일 경우), 정근= 정근시간-외근시간입니다."));
    // Puts the note above the grid. Before build() the column does not exist, and the label would
    // belong to the screen without a place in its layout.
    if (auto *column = findChild<QVBoxLayout *>(QStringLiteral("gridColumn")))
        column->insertWidget(0, label);
    return label;
}

modAttendSum::Filter SummaryScreen::filter() const
{
    modAttendSum::Filter f;
    f.state = cmbSearch1->currentData().toInt();
    // Index 0, or -1 in an empty list, sets no department; the next list works the same way for
    // the employee type.
    if (cmbSearch2->currentIndex() > 0)
        f.staff = modError::GetComboCode(cmbSearch2);
    if (cmbSearch3->currentIndex() > 0)
        f.service = modError::GetComboCode(cmbSearch3);
    f.start = startDate();
    f.end = endDate();
    return f;
}

QString SummaryScreen::startDate() const { return modError::DateText(dtInsdate->date()); }
QString SummaryScreen::endDate() const { return modError::DateText(dtEnddate->date()); }

QString SummaryScreen::periodText(const QString &separator) const
{
    // FormatDateParts gets all three date parts, so 2024-03-01 reads 2024/03/01.
    return modError::FormatDateParts(startDate(), 3, QStringLiteral("/")) + separator
           + modError::FormatDateParts(endDate(), 3, QStringLiteral("/"));
}

void SummaryScreen::setPeriod(const QString &start, const QString &end)
{
    dtInsdate->setDate(modError::ParseDate(start));
    dtEnddate->setDate(modError::ParseDate(end));
}

void SummaryScreen::keepEndInStartMonth()
{
    desk::printing::keepPeriod(dtInsdate, dtEnddate, desk::printing::PeriodRule::WithinMonth);
}

QString SummaryScreen::codeName(const platform::ui::CodeCombo *list, const QString &code)
{
    if (code.isEmpty())
        return {};
    // Pads each item number to three digits and compares only the last three: item 7 becomes "007"
    // and matches a code ending in "007". A code shorter than three characters, such as "7",
    // matches nothing, because only the item's side is padded.
    for (int i = 0; i < list->count(); ++i)
        if (QStringLiteral("%1").arg(list->number(i), 3, 10, QLatin1Char('0')).right(3) == code.right(3))
            return list->itemText(i);
    return {};
}

QComboBox *SummaryScreen::fixedList(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    box->setCurrentIndex(0);
    return box;
}

int SummaryScreen::leadingShownColumns() const
{
    int n = 0;
    // Stops at the first narrow column instead of counting all wide ones: widths 13, 7, 8, 0, 8
    // give 3. The column limit is tested first, so no width is asked for beyond the last column.
    for (int col = 1; col <= fpSpread1->maxCols() && fpSpread1->colWidth(col) > 1; ++col)
        ++n;
    return n;
}
