#include "desk/printing/ui/listscreen.h"

#include "desk/core/modError.h"
#include "desk/core/ui/modCdLt.h"
#include "desk/core/ui/modUtil.h"
#include "desk/printing/ui/printing.h"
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

void keepPeriod(QDateEdit *from, QDateEdit *to, PeriodRule rule)
{
    QObject::connect(from, &QDateEdit::dateChanged, to, [to, rule](const QDate &start) {
        const QDate monthEnd(start.year(), start.month(), start.daysInMonth());
        const QDate end = to->date();
        switch (rule) {
        case PeriodRule::SameDay:
            to->setDate(start);
            break;
        case PeriodRule::WithinMonth:
            if (start > end || start.month() != end.month() || start.year() != end.year())
                to->setDate(monthEnd);
            break;
        case PeriodRule::MonthEnd:
            to->setDate(monthEnd);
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
    nKeyName1 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName1"));
    nKeyName2 = modUtil::HiddenTextBox(this, QStringLiteral("nKeyName2"));
}

QGroupBox *ListScreenBase::makeSearchFrame(const QString &frameName, const QString &title, SecondInput second)
{
    if (m_searchFrame)
        return m_searchFrame;
    m_searchFrame = new QGroupBox(title, this);
    m_searchFrame->setObjectName(frameName);
    m_searchRows = new QGridLayout(m_searchFrame);
    m_second = second;
    if (second == SecondInput::PairedWide)
        m_searchRows->setColumnStretch(1, 1);
    return m_searchFrame;
}

void ListScreenBase::addSearchRow(const QString &caption, QWidget *input, QWidget *second, const QString &between)
{
    m_searchRows->addWidget(platform::ui::captionFor(input, caption, m_searchFrame), m_searchRow, 0, Qt::AlignRight);
    if (qobject_cast<QDateEdit *>(input) && qobject_cast<QDateEdit *>(second))
        platform::ui::nameRange(input, second, caption);
    switch (m_second) {
    case SecondInput::Paired:
    case SecondInput::PairedWide:
        if (second) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(input, 1);
            if (!between.isEmpty())
                pair->addWidget(new QLabel(between, m_searchFrame));
            pair->addWidget(second, 1);
            m_searchRows->addLayout(pair, m_searchRow, 1);
        } else {
            m_searchRows->addWidget(input, m_searchRow, 1);
        }
        break;
    case SecondInput::OwnColumn:
        if (second) {
            m_searchRows->addWidget(input, m_searchRow, 1);
            m_searchRows->addWidget(second, m_searchRow, 2);
        } else {
            m_searchRows->addWidget(input, m_searchRow, 1, 1, 2);
        }
        break;
    case SecondInput::Below:
        m_searchRows->addWidget(input, m_searchRow, 1);
        if (second)
            m_searchRows->addWidget(second, ++m_searchRow, 1);
        break;
    }
    ++m_searchRow;
}

platform::ui::CodeCombo *ListScreenBase::newCodeCombo(const char *name)
{
    auto *box = new platform::ui::CodeCombo(m_searchFrame ? static_cast<QWidget *>(m_searchFrame) : this);
    box->setObjectName(QLatin1String(name));
    return box;
}

void ListScreenBase::fillCodes(platform::ui::CodeCombo *combo, const QString &group, bool byName)
{
    modCdLt::FillCodeCombo(combo, group, byName ? modCdLt::CodeOrder::Name : modCdLt::CodeOrder::Code, 1);
    combo->setCurrentIndex(0);
}

QDateEdit *ListScreenBase::newDateBox(const char *name, const QDate &date)
{
    auto *box = new QDateEdit(m_searchFrame ? static_cast<QWidget *>(m_searchFrame) : this);
    box->setObjectName(QLatin1String(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        box->setDate(date);
    return box;
}

void ListScreenBase::previewGrid(const platform::ui::Grid &grid, const QString &key1, const QString &key2,
                                 const std::array<QString, 3> &labels, const std::array<QString, 3> &values,
                                 bool openWhenEmpty)
{
    if (grid.maxRows() <= 0 && !openWhenEmpty)
        return;
    nKeyName1->setText(key1);
    nKeyName2->setText(key2);
    printView(this, grid, {windowTitle(), labels, values, headerVariantFor(nKeyName1->text(), nKeyName2->text())},
              {.openWhenEmpty = openWhenEmpty});
}

QString ListScreenBase::exportGrid(const platform::ui::Grid &grid, ExcelReport report, bool summary) const
{
    if (report.title.isEmpty())
        report.title = windowTitle();
    return summary ? excelSummary(grid, report) : excelList(grid, report);
}

QString excelListScreen(QWidget *screen, const platform::ui::Grid &grid, const std::array<QString, 3> &labels,
                        const std::array<QString, 3> &values, int keyColumns)
{
    ExcelReport report;
    report.title = screen->windowTitle();
    report.labels = {labels[0], labels[1], labels[2], QStringLiteral("출력일자")};
    report.values = {values[0], values[1], values[2],
                     modError::FormatDateParts(modError::DateText(QDate::currentDate()), 3, QStringLiteral("/"))};
    report.keyColumns = keyColumns;
    return excelList(grid, report);
}

} // namespace desk::printing
