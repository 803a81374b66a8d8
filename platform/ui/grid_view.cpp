// The grid's look and behaviour: alignment, locks, sizes, colours, modes, keys and the active cell.
#include "platform/ui/grid.h"

#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_model.h"
#include "platform/ui/grid_private.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <set>

namespace platform::ui {
// ---- alignment, locks -----------------------------------------------------------------------

Qt::Alignment Grid::alignment(int col, int row) const
{
    // The cell's own alignment comes first, then the column's, then the grid's default. Header
    // cells leave this order after the first step: without an alignment of their own they are
    // centred, whatever the column says.
    if (validCell(col, row)) {
        const QVariant a = cellData(col, row, Qt::TextAlignmentRole);
        if (a.isValid())
            return Qt::Alignment(a.toInt());
    }
    if (row == 0)
        return Qt::AlignCenter;
    if (col >= 0 && col <= maxCols() && d->cols[col].alignment)
        return *d->cols[col].alignment;
    return d->defaultAlignment;
}

void Grid::setAlignment(int col, int row, Qt::Alignment alignment)
{
    if (validCell(col, row))
        setCellData(col, row, Qt::TextAlignmentRole, int(alignment));
}

void Grid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col >= 0 && col <= maxCols()) {
        d->cols[col].alignment = alignment;
        viewport()->update();
    }
}

void Grid::setDefaultAlignment(Qt::Alignment alignment)
{
    d->defaultAlignment = alignment;
    viewport()->update();
}

// The nearest setting wins, even when it is false: a cell set to unlocked stays editable in a
// locked column, and a column set to unlocked does so in a locked grid.
bool Grid::isLocked(int col, int row) const
{
    if (validCell(col, row)) {
        const QVariant l = cellData(col, row, LockRole);
        if (l.isValid())
            return l.toBool();
    }
    if (col >= 0 && col <= maxCols() && d->cols[col].locked)
        return *d->cols[col].locked;
    return d->gridLocked;
}

void Grid::setLocked(int col, int row, bool locked)
{
    if (validCell(col, row) && row > 0)
        setCellData(col, row, LockRole, locked);
}

void Grid::setColLocked(int col, bool locked)
{
    if (col >= 0 && col <= maxCols())
        d->cols[col].locked = locked;
}

void Grid::setGridLocked(bool locked) { d->gridLocked = locked; }

// ---- geometry -------------------------------------------------------------------------------

double Grid::colWidth(int col) const
{
    if (col < 0 || col > maxCols())
        return 0;
    return d->cols[col].width;
}

void Grid::setColWidth(int col, double width)
{
    if (col < 0 || col > maxCols())
        return;
    // A negative width becomes 0, which isColHidden() and applyColumnGeometry() treat as hidden,
    // though the hidden flag itself stays as it was.
    d->cols[col].width = std::max(0.0, width);
    applyColumnGeometry(col);
}

bool Grid::isColHidden(int col) const
{
    if (col < 0 || col > maxCols())
        return true;
    return d->cols[col].hidden || d->cols[col].width <= 0;
}

void Grid::setColHidden(int col, bool hidden)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].hidden = hidden;
    applyColumnGeometry(col);
}

double Grid::rowHeight(int row) const
{
    if (row == 0)
        return d->headerHeight;
    if (row < 0 || row > maxRows())
        return 0;
    const QVariant h = cellData(0, row, RowHeightRole);
    return h.isValid() ? h.toDouble() : kDefaultRowHeight;
}

void Grid::setRowHeight(int row, double height)
{
    height = std::max(0.0, height);
    if (row == 0) {
        d->headerHeight = height;
    } else if (row >= 1 && row <= maxRows()) {
        // Long lists give every row the header's height, usually the default: nothing to keep.
        if (height == rowHeight(row))
            return;
        setCellData(0, row, RowHeightRole, height);
    } else {
        return;
    }
    applyRowGeometry(row);
}

bool Grid::isRowHidden(int row) const
{
    // isHidden() is true only for a header hidden on purpose. isVisible() would also be false
    // while the grid's window is not on screen yet.
    if (row == 0)
        return horizontalHeader()->isHidden();
    if (row < 1 || row > maxRows())
        return true;
    return QTableView::isRowHidden(row - 1);
}

void Grid::setRowHidden(int row, bool hidden)
{
    if (row == 0) {
        // Showing the header again has no effect while its height is 0; setRowHeight(0, ...) with
        // a positive height brings it back.
        horizontalHeader()->setVisible(!hidden && d->headerHeight > 0);
    } else if (row >= 1 && row <= maxRows()) {
        setCellData(0, row, RowHiddenRole, hidden);
        applyRowGeometry(row);
    }
}

double Grid::fontSize() const { return font().pointSizeF(); }

void Grid::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void Grid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // The column unit is a character of the grid font, so widths follow the font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitColumns();
}

double Grid::zeroWidth() const
{
    return std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')));
}

// A point is 1/72 inch, so the default 13 points on a 96 dpi screen give 13 * 96 / 72 = 17.33,
// rounded to 17 pixels.
int Grid::rowPixels(double points) const { return qRound(points * logicalDpiY() / 72.0); }

// The set width is a minimum that the content may exceed. With a zero 7 pixels wide, a width of 8
// gives 8 * 7 + 4 = 60 pixels; if contentPixels is 78, the column gets 78. A hidden column is not
// resized here.
void Grid::applyColumnGeometry(int col)
{
    const ColumnDefaults &c = d->cols[col];
    const bool hidden = c.hidden || c.width <= 0;
    // True just while the grid itself changes the section, so code reached through these calls can
    // tell this from a resize by the user.
    d->settingGeometry = true;
    setColumnHidden(col, hidden);
    if (!hidden)
        setColumnWidth(col, std::max(qRound(c.width * zeroWidth()) + kCellPadding, c.contentPixels));
    d->settingGeometry = false;
}

int Grid::textPixels(const QString &text) const
{
    // The text, the delegate's margins on either side, and the grid line with a pixel to spare.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 2 * d->textMargin + 2;
}

// Widens a column when a data cell's text would not fit, and never narrows it; fitColumns() does
// that by starting again from 0. It relies on the character widths and margin that fitColumns()
// has measured, so that must run first and again after a font change.
void Grid::widenFor(int col, int row, const QString &text)
{
    if (row < 1 || col < 0 || col > maxCols() || text.isEmpty())
        return;
    ColumnDefaults &c = d->cols[col];
    // zeroWidth() without measuring it again for every cell.
    const double zero = std::max(1.0, d->asciiWidths[std::size_t('0')]);
    // The width the column has now, by the same sum as applyColumnGeometry().
    const int shown = std::max(qRound(c.width * zero) + kCellPadding, c.contentPixels);
    // A bound from the characters' own advances, exact for the figures and dates that fill most
    // cells; only a text beyond it is measured, and only when it might not fit.
    double bound = 0;
    bool ascii = true;
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            bound += d->asciiWidths[ch.unicode()];
        } else {
            // Characters beyond ASCII count as the widest sample, so the sum may be too large. It
            // then only shows that the text might not fit, and textPixels() gives the real width.
            bound += d->widestChar;
            ascii = false;
        }
    }
    const int margins = 2 * d->textMargin + 2;
    // With 7 pixel digits, margins of 8 and 60 pixels shown, seven digits need 57 and stop here.
    // Eight need 64, so they go on and widen the column to 64.
    if (bound + margins <= shown)
        return;
    // A check cell draws no text (see shownText()), so its text must not widen the column. The
    // look-up comes after the width test so that the many texts that fit do not pay for it.
    if (cellType(col, row) == CellType::Check)
        return;
    // A text merged across several columns is not one column's to show.
    for (const GridSpan &span : d->explicitSpans)
        if (span.cols > 1 && span.col == col && row >= span.row && row < span.row + span.rows)
            return;
    const int needed = ascii ? int(std::ceil(bound)) + margins : textPixels(text);
    if (needed <= c.contentPixels)
        return;
    c.contentPixels = needed;
    // A measured text can turn out to fit although its bound did not; its width is then recorded
    // without touching the view.
    if (needed > shown)
        applyColumnGeometry(col);
}

// In an empty grid maxRows() is 0 and widenFor() returns at once.
void Grid::fitRowNumbers()
{
    // The last row's number is the widest; a row header written as a text widens for itself.
    widenFor(0, maxRows(), QString::number(maxRows()));
}

// Measures the font first, since widenFor() reads those numbers, then drops the old content widths
// and goes through every data cell. This costs a full pass over the grid, so it suits changes that
// affect whole columns, not single texts.
void Grid::fitColumns()
{
    const QFontMetricsF metrics(font());
    for (int ch = 0; ch < 128; ++ch)
        d->asciiWidths[std::size_t(ch)] = metrics.horizontalAdvance(QChar(ch));
    d->widestChar = 1;
    for (const QChar ch : QStringLiteral("가W@%"))
        d->widestChar = std::max(d->widestChar, metrics.horizontalAdvance(ch));
    // The focus frame margin plus one pixel is the space Qt's common style leaves on either side
    // of an item's text.
    d->textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int cols = maxCols();
    const int rows = maxRows();
    for (int c = 0; c <= cols; ++c)
        d->cols[c].contentPixels = 0;
    // Row by row, as the rows lie in memory.
    for (int r = 1; r <= rows; ++r) {
        // Column 0 needs text(), because the model's cellText() gives an empty string for it.
        widenFor(0, r, text(0, r));
        for (int c = 1; c <= cols; ++c)
            widenFor(c, r, d->model->cellText(c, r));
    }
    // widenFor() resizes only columns that grow. This pass also sets those that are now narrower
    // than before.
    for (int c = 0; c <= cols; ++c)
        applyColumnGeometry(c);
}

void Grid::applyRowGeometry(int row)
{
    if (row == 0) {
        const int px = rowPixels(d->headerHeight);
        horizontalHeader()->setVisible(px > 0);
        if (px > 0)
            horizontalHeader()->setFixedHeight(px);
        return;
    }
    // A row without the property gives an invalid QVariant, which reads as false: not hidden.
    const bool hidden = cellData(0, row, RowHiddenRole).toBool();
    const int px = rowPixels(rowHeight(row));
    // The QTableView functions take model rows, hence row - 1, while the grid's own functions of
    // the same name take grid rows. Comparing first spares long lists a header update for each row
    // that is already right.
    if (QTableView::isRowHidden(row - 1) != (hidden || px <= 0))
        QTableView::setRowHidden(row - 1, hidden || px <= 0);
    if (px > 0 && QTableView::rowHeight(row - 1) != px)
        QTableView::setRowHeight(row - 1, px);
}

// ---- colours --------------------------------------------------------------------------------

QColor Grid::foreColor(int col, int row) const
{
    if (validCell(col, row)) {
        const QVariant c = cellData(col, row, Qt::ForegroundRole);
        if (c.isValid())
            return c.value<QColor>();
    }
    return palette().color(row == 0 ? QPalette::ButtonText : QPalette::Text);
}

void Grid::setForeColor(int col, int row, const QColor &color)
{
    if (validCell(col, row))
        setCellData(col, row, Qt::ForegroundRole, color);
}

QColor Grid::backColor(int col, int row) const
{
    if (validCell(col, row)) {
        const QVariant c = cellData(col, row, Qt::BackgroundRole);
        if (c.isValid())
            return c.value<QColor>();
    }
    // Data cells are white whatever the palette says; only the header row and column 0 follow it.
    return (row == 0 || col == 0) ? palette().color(QPalette::Button) : QColor(Qt::white);
}

void Grid::setBackColor(int col, int row, const QColor &color)
{
    if (validCell(col, row))
        setCellData(col, row, Qt::BackgroundRole, color);
}

// Stores the colour in each cell from column 1 on, so it wins over the row's style. For many rows
// of the same look, setRowStyle() keeps just a number per row.
void Grid::setRowBackColor(int row, const QColor &color)
{
    if (row < 1 || row > maxRows())
        return;
    for (int c = 1; c <= maxCols(); ++c)
        setBackColor(c, row, color);
}

int Grid::addRowStyle(const RowStyle &style) { return d->model->addRowStyle(style); }

void Grid::setRowStyle(int row, int style) { d->model->setRowStyle(row, style); }

void Grid::setSelBackColor(const QColor &color)
{
    d->delegate->selectionColor = color;
    viewport()->update();
}

QColor Grid::paintBack(int col, int row) const { return backColor(col, row); }

QString Grid::shownText(int col, int row) const
{
    return cellType(col, row) == CellType::Check ? QString() : text(col, row);
}

// ---- behaviour ------------------------------------------------------------------------------

OperationMode Grid::operationMode() const { return d->mode; }

void Grid::setOperationMode(OperationMode mode)
{
    d->mode = mode;
    applySelectionMode();
}

void Grid::setEditModePermanent(bool permanent)
{
    d->permanentEdit = permanent;
    applySelectionMode();
}

void Grid::setSortOnHeaderClick(bool sort) { d->sortOnHeader = sort; }

void Grid::applySelectionMode()
{
    if (state() == EditingState && d->mode != OperationMode::Normal) {
        // Leaving the edit mode keeps what the user typed. A text the cell refuses stays in its
        // open editor (its refusal was shown as the focus left it): closing it would put the old
        // value back unseen, and the save that follows would store that value.
        QWidget *editor = indexWidget(currentIndex());
        // editorReads() is used because it shows no message, unlike checkEditor(). The text is
        // committed before the editor closes, since closing alone would discard it.
        if (editor && d->delegate->editorReads(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    switch (d->mode) {
    case OperationMode::Normal: {
        setSelectionBehavior(SelectItems);
        setSelectionMode(SingleSelection);
        EditTriggers triggers = DoubleClicked | EditKeyPressed | AnyKeyPressed;
        // In the permanent mode an editor opens as soon as the current cell moves, without a
        // double click or a key. This matters only in Normal mode; the other modes turn the
        // triggers off.
        if (d->permanentEdit)
            triggers |= CurrentChanged | SelectedClicked;
        setEditTriggers(triggers);
        break;
    }
    case OperationMode::ReadOnly:
        setSelectionBehavior(SelectItems);
        setSelectionMode(NoSelection);
        setEditTriggers(NoEditTriggers);
        clearSelection();
        break;
    case OperationMode::SingleRow:
        setSelectionBehavior(SelectRows);
        setSelectionMode(SingleSelection);
        setEditTriggers(NoEditTriggers);
        // Changing the selection behaviour selects nothing by itself, so the current cell's row is
        // selected here.
        if (currentIndex().isValid())
            selectRow(currentIndex().row());
        break;
    case OperationMode::MultiRow:
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
        setEditTriggers(NoEditTriggers);
        break;
    }
}

// Header cells and column 0 are never the user's to edit. This covers users only: setText() and
// the other setters do not ask it.
bool Grid::userCanEdit(int col, int row) const
{
    return d->mode == OperationMode::Normal && row >= 1 && col >= 1 && validCell(col, row) &&
           !isLocked(col, row) && cellType(col, row) != CellType::Static;
}

bool Grid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!index.isValid())
        return QTableView::edit(index, trigger, event);
    const int col = index.column();
    const int row = index.row() + 1;
    // Check cells never open an editor: a left click released inside the cell or the space key
    // flips them. The trigger is not looked at, so userCanEdit() alone keeps them fixed in the
    // other modes. Without an event there is nothing to judge, and the call is refused.
    if (cellType(col, row) == CellType::Check) {
        if (!userCanEdit(col, row) || !event)
            return false;
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *me = static_cast<QMouseEvent *>(event);
            // A press that is dragged off the cell before the release does not toggle it.
            toggle = me->button() == Qt::LeftButton && visualRect(index).contains(me->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        }
        if (toggle)
            userToggle(col, row);
        return toggle;
    }
    if (!userCanEdit(col, row))
        return false;
    return QTableView::edit(index, trigger, event);
}

void Grid::keyPressEvent(QKeyEvent *event)
{
    // Cleared for every key, so that consumeKey() affects only the key being handled. A slot must
    // call it while keyDown is being emitted; a queued connection would run too late.
    d->keyConsumed = false;
    emit keyDown(event->key(), event->modifiers());
    if (d->keyConsumed) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Taken here so that Enter in a list never falls through to a dialog's default button.
        emit enterPressed(activeCol(), activeRow());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void Grid::consumeKey() { d->keyConsumed = true; }

void Grid::userSetText(int col, int row, const QString &text)
{
    const QString old = this->text(col, row);
    setText(col, row, text);
    // Compares the text as the cell gives it back, not as typed, so an edit that ends in the same
    // text is not announced.
    if (this->text(col, row) != old)
        emit valueChanged(col, row);
}

void Grid::setColInputKind(int col, const InputKind &kind)
{
    if (col < 0 || col > maxCols())
        return;
    // The kind is copied, so the caller's object may go. A kind without a read function removes
    // the column's kind.
    d->cols[col].kind = kind.read ? std::make_shared<const InputKind>(kind) : nullptr;
}

void Grid::setInputKind(int col, int row, const InputKind &kind)
{
    if (!validCell(col, row) || row == 0)
        return;
    if (!kind.read) {
        // Only the cell's number goes; the entry in cellKinds stays. Erasing it would shift the
        // entries behind it, and other cells' numbers would point to the wrong kinds.
        d->model->setCell(col, row, KindRole, QVariant());
        return;
    }
    // A cell given a kind again reuses its slot, so screens may re-kind cells as often as they like.
    auto shared = std::make_shared<const InputKind>(kind);
    const QVariant slot = d->model->cell(col, row, KindRole);
    if (slot.isValid() && slot.toInt() >= 0 && slot.toInt() < int(d->cellKinds.size())) {
        d->cellKinds[std::size_t(slot.toInt())] = std::move(shared);
        return;
    }
    d->cellKinds.push_back(std::move(shared));
    // The number is the index of the entry just added: the first kind is 0, the next 1.
    d->model->setCell(col, row, KindRole, int(d->cellKinds.size()) - 1);
}

// The cell's own kind wins over the column's; row 0 gets the column's. The pointer belongs to the
// grid and lasts only until that kind is replaced, so callers should not keep it.
const InputKind *Grid::inputKind(int col, int row) const
{
    if (!d || col < 0 || col > maxCols())
        return nullptr;
    if (row > 0 && row <= maxRows()) {
        const QVariant k = d->model->cell(col, row, KindRole);
        if (k.isValid() && k.toInt() >= 0 && k.toInt() < int(d->cellKinds.size()))
            return d->cellKinds[std::size_t(k.toInt())].get();
    }
    return d->cols[col].kind.get();
}

input::Reading Grid::reading(int col, int row) const
{
    const InputKind *kind = inputKind(col, row);
    // A cell without any kind is refused with an empty message, so take() fails on it rather than
    // returning a number.
    return kind ? kind->read(text(col, row)) : input::Reading::refuse(QString());
}

// On a refusal the user has already been told and sent to the cell when this returns, so the
// caller only needs to stop at the empty result.
std::optional<qint64> Grid::take(int col, int row)
{
    const input::Reading r = reading(col, row);
    if (r.ok)
        return r.value;
    error(r.message);
    setFocus();
    setActiveCell(col, row);
    return std::nullopt;
}

// To be called before the cells' values are used. It first settles an editor that is still open: a
// refused text returns false with the editor left open, an accepted one is committed. Then it
// looks for a refusal noted earlier, whose editor is already gone.
bool Grid::commitEdit()
{
    if (state() == EditingState) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            if (!d->delegate->checkEditor(editor))
                return false;
            commitData(editor);
        }
    }
    if (!d->refusalPending)
        return true;
    const int col = d->refusedCol;
    const int row = d->refusedRow;
    const QString message = d->refusalMessage;
    // Cleared before the message is shown, so a refusal stops the caller once: this call returns
    // false, and the next returns true unless another refusal has come up. The column, row and
    // message are copied first because clearing empties the message.
    clearRefusedEdit();
    error(message);
    setActiveCell(col, row);
    setFocus();
    return false;
}

// Holds one refusal at a time; a later one replaces it.
void Grid::noteRefusedEdit(int col, int row, const QString &message)
{
    if (!d)
        return;
    d->refusalPending = true;
    d->refusedCol = col;
    d->refusedRow = row;
    d->refusalMessage = message;
}

void Grid::clearRefusedEdit()
{
    if (!d)
        return;
    d->refusalPending = false;
    d->refusalMessage.clear();
}

void Grid::userSetComboIndex(int col, int row, int index)
{
    const int old = comboIndex(col, row);
    setComboIndex(col, row, index);
    // comboChosen follows every choice, even of the entry already shown; valueChanged comes only
    // when the index differs. Both report the index the cell holds after the change.
    emit comboChosen(col, row, comboIndex(col, row));
    if (comboIndex(col, row) != old)
        emit valueChanged(col, row);
}

void Grid::userToggle(int col, int row)
{
    const bool checked = !isChecked(col, row);
    setChecked(col, row, checked);
    emit checkToggled(col, row, checked);
    emit valueChanged(col, row);
}

void Grid::onFocusChanged(QWidget *old, QWidget *now)
{
    // Editors and their drop-down lists are separate windows, so walk across windows.
    auto inside = [this](QWidget *w) {
        for (; w; w = w->parentWidget())
            if (w == this)
                return true;
        return false;
    };
    // Moving between the grid and one of its editors counts as inside both times and gives no
    // signal. A null widget, as when the application loses the focus, counts as outside.
    const bool was = inside(old);
    const bool is = inside(now);
    if (!was && is)
        emit gotFocus();
    else if (was && !is)
        emit lostFocus();
}

// ---- active cell ----------------------------------------------------------------------------

int Grid::activeCol() const { return currentIndex().isValid() ? currentIndex().column() : 0; }

// 0 can only mean that there is no current cell, as data rows start at 1. For activeCol() 0 may
// also be column 0 itself.
int Grid::activeRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 0; }

void Grid::setActiveCell(int col, int row)
{
    if (row < 1 || row > maxRows() || col < 0 || col > maxCols())
        return;
    const QModelIndex index = model()->index(row - 1, col);
    setCurrentIndex(index);
    scrollTo(index);
}

// Without a current cell, or with column 0 current, column 1 is taken.
void Grid::setActiveRow(int row) { setActiveCell(activeCol() > 0 ? activeCol() : 1, row); }

std::vector<int> Grid::selectedRows() const
{
    // The selection lists cells, so a selected row appears once per column. The set reduces these
    // to one number per row and puts them in ascending order.
    std::set<int> rows;
    for (const QModelIndex &i : selectedIndexes())
        rows.insert(i.row() + 1);
    return {rows.begin(), rows.end()};
}

// ---- redraw ---------------------------------------------------------------------------------

bool Grid::redraw() const { return d->redraw; }

void Grid::setRedraw(bool on)
{
    // Calls are not counted: after two calls with false, one with true turns drawing on again.
    if (on == d->redraw)
        return;
    d->redraw = on;
    // With drawing off the model stops announcing single cells; the whole grid is drawn again
    // when it comes back on.
    d->model->setQuiet(!on);
    if (on) {
        // The spans put off by markSpansDirty() are laid before updates come back, so the first
        // repaint already shows them.
        if (d->spansDirty)
            applySpans();
        setUpdatesEnabled(true);
        // The header paints in a viewport of its own, which the grid's update does not reach.
        horizontalHeader()->viewport()->update();
        viewport()->update();
    } else {
        setUpdatesEnabled(false);
    }
}

} // namespace platform::ui
