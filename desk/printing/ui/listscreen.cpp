/*
 * Builds the search strip of a list screen and routes its grid to the preview and the workbook.
 * SearchStrip places captioned inputs row by row, keeping the next free row in m_row.
 * ListScreenBase owns at most one strip, made by makeSearchFrame, and its preview and export
 * methods pass the screen itself to the free functions previewScreenGrid and exportScreenGrid.
 * Those fill in the window title where needed and run the printing calls inside modError::Trap.
 * makeSearchFrame has to come before the methods that add, skip or count rows.
 */
#include "desk/printing/ui/listscreen.h"

#include "core/modError.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace desk::printing {

// The rule runs only when the start date changes: a pair that already breaks it stays as it is
// until then, and editing the end date corrects nothing.
void keepPeriod(QDateEdit *from, QDateEdit *to, PeriodRule rule)
{
    // Passing to as the context object ends the connection when either box is destroyed, so the
    // captured pointer is not used after its box is gone.
    QObject::connect(from, &QDateEdit::dateChanged, to, [to, rule](const QDate &start) {
        // The last day comes from the month's own length: a start of 2024-02-10 gives 2024-02-29.
        const QDate monthEnd(start.year(), start.month(), start.daysInMonth());
        const QDate end = to->date();
        switch (rule) {
        case PeriodRule::SameDay:
            to->setDate(start);
            break;
        case PeriodRule::WithinMonth:
            // The year is compared as well, since May 2023 and May 2024 share a month number. With
            // an end of 2024-03-10, a start of 2024-03-05 leaves it alone, while 2024-03-20 moves
            // it to 2024-03-31.
            if (start > end || start.month() != end.month() || start.year() != end.year())
                to->setDate(monthEnd);
            break;
        case PeriodRule::MonthEnd:
            to->setDate(monthEnd);
            break;
        case PeriodRule::NotBefore:
            if (start > end)
                to->setDate(start);
            break;
        }
    });
}

QString periodText(const QDateEdit *from, const QDateEdit *to, int mode, const QString &joiner)
{
    return modError::FormatDateParts(modError::DateText(from->date()), mode, QStringLiteral("/")) + joiner +
           modError::FormatDateParts(modError::DateText(to->date()), mode, QStringLiteral("/"));
}

ListScreenBase::ListScreenBase(const QString &name, const QString &caption, QWidget *parent, bool maximised)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    // The main window opens list screens maximised.
    if (maximised)
        setWindowState(Qt::WindowMaximized);
    // previewScreenGrid finds these two boxes by object name, not through the members, so the
    // names here and there must stay the same.
    nKeyName1 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName1"));
    nKeyName2 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName2"));
}

SearchStrip::SearchStrip(QWidget *parent, const QString &frameName, const QString &title, SecondInput second)
    : m_frame(new QGroupBox(title, parent)), m_rows(new QGridLayout(m_frame)), m_second(second)
{
    m_frame->setObjectName(frameName);
    // Without a stretch factor on column 1, the frame's spare width would not go to the inputs
    // alone.
    if (second == SecondInput::PairedWide)
        m_rows->setColumnStretch(1, 1);
}

// Places one caption row at m_row and moves m_row past whatever it used. The layout mode is fixed
// when the strip is made, so all its rows follow the same arrangement.
void SearchStrip::addRow(const QString &caption, QWidget *input, QWidget *second, const QString &between)
{
    m_rows->addWidget(platform::ui::captionFor(input, caption, m_frame), m_row, 0, Qt::AlignRight);
    // qobject_cast gives null for a null second, so a row with a single date box is not named as a
    // range.
    if (qobject_cast<QDateEdit *>(input) && qobject_cast<QDateEdit *>(second))
        platform::ui::nameRange(input, second, caption);
    switch (m_second) {
    case SecondInput::Paired:
    case SecondInput::PairedWide:
        if (second) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(input, 1);
            if (!between.isEmpty())
                pair->addWidget(new QLabel(between, m_frame));
            // Equal stretch factors share the width between the two inputs, while the text between
            // them keeps its own size.
            pair->addWidget(second, 1);
            m_rows->addLayout(pair, m_row, 1);
        } else {
            m_rows->addWidget(input, m_row, 1);
        }
        break;
    case SecondInput::OwnColumn:
        if (second) {
            m_rows->addWidget(input, m_row, 1);
            m_rows->addWidget(second, m_row, 2);
        } else {
            // Spanning both columns lines the right edge of a lone input up with the rows that
            // have two.
            m_rows->addWidget(input, m_row, 1, 1, 2);
        }
        break;
    case SecondInput::Below:
        m_rows->addWidget(input, m_row, 1);
        // The second input takes a grid row of its own, so m_row advances twice: with m_row at 3,
        // the inputs go into rows 3 and 4 and the next caption into row 5.
        if (second)
            m_rows->addWidget(second, ++m_row, 1);
        break;
    }
    ++m_row;
}

platform::ui::CodeCombo *makeCodeCombo(QWidget *parent, const char *name)
{
    auto *box = new platform::ui::CodeCombo(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

void fillCodeCombo(platform::ui::CodeCombo *combo, const QString &group, modCdLt::CodeOrder order)
{
    modCdLt::FillCodeCombo(combo, group, order, 1);
    // Refilling also discards the user's earlier choice, because the first entry is selected again
    // each time.
    combo->setCurrentIndex(0);
}

void previewScreenGrid(QWidget *screen, const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                       const std::array<QString, 3> &labels, const std::array<QString, 3> &values, bool openWhenEmpty)
{
    if (grid.maxRows() <= 0 && !openWhenEmpty)
        return;
    // The boxes are optional: a screen without them still gets its preview, as the header form
    // below is worked out from key1 and key2 directly.
    if (auto *box = screen->findChild<QLineEdit *>(QStringLiteral("nKeyName1")))
        box->setText(key1);
    if (auto *box = screen->findChild<QLineEdit *>(QStringLiteral("nKeyName2")))
        box->setText(key2);
    // printView returns only when the modal preview is closed, so the trap covers the whole time
    // the window is open.
    modError::Trap([&] {
        printView(screen, grid, {screen->windowTitle(), labels, values, headerVariantFor(key1, key2)},
                  {.openWhenEmpty = openWhenEmpty});
    });
}

QString exportScreenGrid(QWidget *screen, const platform::ui::Grid &grid, ExcelReport report, Workbook shape)
{
    // report is the function's own copy, so filling in the title leaves the caller's report
    // unchanged.
    if (report.title.isEmpty())
        report.title = screen->windowTitle();
    // Declared outside the trap so that it is still empty when the export throws.
    QString path;
    modError::Trap([&] {
        switch (shape) {
        case Workbook::List:
            path = excelList(grid, report);
            break;
        case Workbook::Summary:
            path = excelSummary(grid, report);
            break;
        case Workbook::EmployeeDuty:
            path = excelEmployeeDuty(grid, report);
            break;
        }
    });
    return path;
}

QGroupBox *ListScreenBase::makeSearchFrame(const QString &frameName, const QString &title, SecondInput second)
{
    // Later calls return the first frame and ignore their arguments; a different title or layout
    // mode has no effect once the strip exists.
    if (!m_search)
        m_search = std::make_unique<SearchStrip>(this, frameName, title, second);
    return m_search->frame();
}

void ListScreenBase::addSearchRow(const QString &caption, QWidget *input, QWidget *second, const QString &between)
{
    // m_search is empty until makeSearchFrame has run, so that call must come first.
    m_search->addRow(caption, input, second, between);
}

platform::ui::CodeCombo *ListScreenBase::newCodeCombo(const char *name)
{
    // Before the strip exists the screen itself becomes the parent. The cast gives both branches a
    // common type, as QGroupBox and ListScreenBase do not convert to each other.
    return makeCodeCombo(m_search ? static_cast<QWidget *>(m_search->frame()) : this, name);
}

void ListScreenBase::fillCodes(platform::ui::CodeCombo *combo, const QString &group, modCdLt::CodeOrder order)
{
    fillCodeCombo(combo, group, order);
}

QDateEdit *ListScreenBase::newDateBox(const char *name, const QDate &date)
{
    return platform::ui::newDateBox(m_search ? static_cast<QWidget *>(m_search->frame()) : this, QLatin1String(name),
                                    date);
}

void ListScreenBase::previewGrid(const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                                 const std::array<QString, 3> &labels, const std::array<QString, 3> &values,
                                 bool openWhenEmpty)
{
    previewScreenGrid(this, grid, key1, key2, labels, values, openWhenEmpty);
}

void ListScreenBase::clearLists(std::initializer_list<platform::ui::Grid *> lists)
{
    // The grids stay in place with their columns; only the row count drops to 0.
    for (platform::ui::Grid *grid : lists)
        grid->setMaxRows(0);
}

QString ListScreenBase::exportGrid(const platform::ui::Grid &grid, ExcelReport report, Workbook shape)
{
    return exportScreenGrid(this, grid, std::move(report), shape);
}

QString ListScreenBase::exportGrid(const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                                   const std::array<QString, 3> &values, int keyColumns)
{
    ExcelReport report;
    report.labels = {labels[0], labels[1], labels[2], QStringLiteral("출력일자")};
    report.values = {values[0], values[1], values[2],
                     modError::FormatDateParts(modError::DateText(QDate::currentDate()), 3, QStringLiteral("/"))};
    report.keyColumns = keyColumns;
    // The title is left empty here, so exportScreenGrid puts in the window title.
    return exportGrid(grid, report);
}

} // namespace desk::printing
