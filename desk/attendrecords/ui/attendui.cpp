/*
 * Builds the widgets and small layouts that the attendance screens put together, and turns typed
 * boxes into values for their records. Widgets get object names, by which the tests find them, and
 * a parent that owns them. Search frames and code combos are passed on to the list-screen base, so
 * they look and behave the same here. The reading functions build on one another: typedOuting
 * calls typedTime and typedMinutes, which show the refusal themselves, so a caller only has to
 * stop when it gets nothing back.
 */
#include "desk/attendrecords/ui/attendui.h"

#include "core/modError.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "desk/printing/ui/listscreen.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/input/stored.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace attendui {

QDate loginDay()
{
    const QDate d = modError::ParseDate(modMain::Today);
    return d.isValid() ? d : QDate::currentDate();
}

QDateEdit *dateBox(QWidget *parent, const char *name, const QDate &date)
{
    QDateEdit *box = platform::ui::newDateBox(parent, QLatin1String(name), date);
    box->setMinimumWidth(105);
    return box;
}

QString dayText(const QDateEdit *box) { return modError::DateText(box->date()); }

QString periodText(const QDateEdit *from, const QDateEdit *to, int mode, const QString &joiner)
{
    return desk::printing::periodText(from, to, mode, joiner);
}

SearchFrame::SearchFrame(QWidget *parent, const QString &title)
    : m_strip(parent, QString(), title, desk::printing::SecondInput::PairedWide)
{
}

void SearchFrame::addRow(const QString &caption, QWidget *input, QWidget *second, const QString &between)
{
    m_strip.addRow(caption, input, second, between);
}

void SearchFrame::addRange(const QString &caption, QWidget *from, QWidget *to, const QString &between)
{
    addRow(caption, from, to, between);
    platform::ui::nameRange(from, to, caption);
}

void setUpListGrid(platform::ui::Grid *grid, const std::vector<modSpread::ListColumn> &columns)
{
    modSpread::InitListGrid(grid, columns);
    // Starts at 1 because entry 0 of the table describes the row header, not a list column.
    for (int c = 1; c < int(columns.size()); ++c)
        grid->setColAlignment(c, columns[size_t(c)].align);
    grid->setOperationMode(platform::ui::OperationMode::ReadOnly);
}

void fillCodeFilters(platform::ui::CodeCombo *department, platform::ui::CodeCombo *service)
{
    if (department)
        desk::printing::fillCodeCombo(department, QStringLiteral("E01"), modCdLt::CodeOrder::Name);
    if (service)
        desk::printing::fillCodeCombo(service, QStringLiteral("E06"));
}

platform::ui::CodeCombo *codeCombo(QWidget *parent, const char *name)
{
    return desk::printing::makeCodeCombo(parent, name);
}

QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items, bool editable)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    combo->setEditable(editable);
    return combo;
}

platform::ui::Grid *grid(QWidget *parent, const char *name)
{
    auto *g = new platform::ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QString chosenCode(const platform::ui::CodeCombo *combo)
{
    // Index 0 is the blank entry for all and -1 means nothing is selected; both give empty text,
    // which sets no condition.
    return combo->currentIndex() > 0 ? modError::GetComboCode(combo) : QString();
}

modEmpList::Filter employeeFilter(int state, const QString &name, const platform::ui::CodeCombo *department,
                                  const platform::ui::CodeCombo *service)
{
    modEmpList::Filter f;
    f.state = state;
    f.namePart = name.trimmed();
    // Both combos must exist here, unlike in fillCodeFilters, because chosenCode reads them
    // without a null check.
    f.staff = chosenCode(department);
    f.service = chosenCode(service);
    return f;
}

namespace {

// Slot holds a QObject because widgets and layouts share no nearer base with a cast at run time;
// the kind is found here. An item that is neither, or null, is passed over.
void addSlots(QVBoxLayout *column, const std::vector<Slot> &items)
{
    for (const Slot &slot : items) {
        if (auto *w = qobject_cast<QWidget *>(slot.item))
            column->addWidget(w, slot.stretch);
        else if (auto *l = qobject_cast<QLayout *>(slot.item))
            column->addLayout(l, slot.stretch);
    }
}

} // namespace

void layOutScreen(QWidget *screen, int leftWidth, const std::vector<Slot> &left, const std::vector<Slot> &right)
{
    auto *leftColumn = new QVBoxLayout;
    leftColumn->setContentsMargins(0, 0, 0, 0);
    addSlots(leftColumn, left);
    // A layout has no fixed width of its own, so the left column is wrapped in a widget that does.
    // The right column needs none: its stretch of 1 takes the remaining width. The screen must not
    // have a layout yet, as Qt accepts only one.
    auto *leftBox = new QWidget(screen);
    leftBox->setLayout(leftColumn);
    leftBox->setFixedWidth(leftWidth);
    auto *rightColumn = new QVBoxLayout;
    addSlots(rightColumn, right);
    auto *layout = new QHBoxLayout(screen);
    layout->addWidget(leftBox);
    layout->addLayout(rightColumn, 1);
}

int appendRow(platform::ui::Grid *grid)
{
    // Rows count from 1, with 0 as the header, so the new row count is also the new row's number:
    // an empty grid gives 1. The row has to exist before its height is set.
    const int row = grid->maxRows() + 1;
    grid->setMaxRows(row);
    grid->setRowHeight(row, grid->rowHeight(0));
    return row;
}

QString failureText(const std::exception &error, bool spaced)
{
    const QString text = modError::FailureRemark(error);
    // remove edits in place, so it works on a copy of the const text; every blank goes, not just
    // the first.
    return spaced ? text : QString(text).remove(QLatin1Char(' '));
}

namespace {

// An event filter that belongs to the input it watches and is deleted with it. The button is only
// pointed to, so it must live as long as the input can get the focus.
class FocusDefault : public QObject {
public:
    FocusDefault(QWidget *input, QPushButton *button, bool clear) : QObject(input), m_button(button), m_clear(clear) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Only a QLineEdit is emptied; for other inputs clear has no effect.
            if (m_clear)
                if (auto *edit = qobject_cast<QLineEdit *>(watched))
                    edit->clear();
            m_button->setDefault(true);
        }
        // The event is not consumed, so the input still handles its own focus change.
        return false;
    }

private:
    QPushButton *m_button;
    bool m_clear;
};

} // namespace

void defaultOnFocus(QWidget *input, QPushButton *button, bool clear)
{
    input->installEventFilter(new FocusDefault(input, button, clear));
}


// Three outcomes: empty text for an empty box, the time, or nullopt after a refusal. Callers must
// test the optional and not the text, since an empty time is a valid answer.
std::optional<QString> typedTime(platform::ui::TimeEdit *box, const QString &field)
{
    if (box->isEmptyTime())
        return QString();
    const auto r = box->reading(field);
    if (!platform::ui::acceptReading(box, r))
        return std::nullopt;
    // The reading is in minutes and the text is made from seconds: 09:05 is 545, times 60 is
    // 32700, which gives "09:05:00".
    return platform::input::clockTimeText(r.value * 60, {23, true});
}

std::optional<int> typedMinutes(platform::ui::MinutesEdit *box, const QString &field)
{
    const auto r = box->reading(field);
    if (!platform::ui::acceptReading(box, r))
        return std::nullopt;
    return int(r.value);
}

bool typedOuting(platform::ui::TimeEdit *out, platform::ui::TimeEdit *back, platform::ui::MinutesEdit *minutes,
                 modEGoesDuty::OutingInput &in)
{
    const auto outTime = typedTime(out, QStringLiteral("외출시간"));
    if (!outTime)
        return false;
    const auto returnTime = typedTime(back, QStringLiteral("복귀시간"));
    if (!returnTime)
        return false;
    const auto settled = typedMinutes(minutes, QStringLiteral("외출계산시간"));
    if (!settled)
        return false;
    // Written only after all three boxes were read, so a refusal leaves in as it was.
    in.outTime = *outTime;
    in.returnTime = *returnTime;
    in.minutes = *settled;
    return true;
}

void setTimeText(platform::ui::TimeEdit *box, const QString &time)
{
    if (time.isEmpty()) {
        box->setMinutes(-1);
        return;
    }
    const auto secs = platform::input::storedTime(time);
    // -1 empties the box, also for text that cannot be read as a time. Seconds are dropped by the
    // division: "08:55:30" is 32130 seconds and shows as minute 535, 08:55.
    box->setMinutes(secs ? *secs / 60 : -1);
}

QHBoxLayout *counterRow(QWidget *parent, const QString &caption, QLabel *&done, QLabel *&planned)
{
    // Both labels are handed back through the reference parameters, so the caller can update the
    // counts during the run; what the pointers held before is overwritten.
    done = new QLabel(fourDigits(0), parent);
    done->setObjectName(QStringLiteral("lblCount1"));
    planned = new QLabel(fourDigits(0), parent);
    planned->setObjectName(QStringLiteral("lblCount2"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, parent));
    for (QLabel *l : {done, planned}) {
        l->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); font-weight: bold;"));
        row->addWidget(l);
        if (l == done)
            row->addWidget(new QLabel(QStringLiteral("/"), parent));
    }
    row->addStretch(1);
    return row;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog push buttons are auto-default from the start and would take over Enter;
    // switched off, the choice stays with defaultOnFocus.
    b->setAutoDefault(false);
    return b;
}

QLabel *noteLabel(QWidget *parent, const QString &text, const char *name)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    return label;
}

} // namespace attendui
