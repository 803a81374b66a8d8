// Merged cells and the read-back of a grid for printing and export.
#include "platform/ui/grid_private.h"

#include <QMetaObject>

namespace platform::ui {

namespace {

// Each block covers columns col up to but not including col + cols, and rows likewise, so blocks
// that only touch do not overlap: columns 1-2 (col 1, cols 2) against column 3 fail at 3 < 1 + 2.
bool overlaps(const GridSpan &a, const GridSpan &b)
{
    return a.col < b.col + b.cols && b.col < a.col + a.cols && a.row < b.row + b.rows && b.row < a.row + a.rows;
}

} // namespace

// snapshot() leaves hidden columns out, so a column's place in columns, and in each row's cells,
// can differ from its grid number. A column left out gives -1.
int GridSnapshot::columnIndex(int col) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].col == col)
            return int(i);
    return -1;
}

void Grid::addSpan(int col, int row, int cols, int rows)
{
    if (col < 0 || row < 1 || cols < 1 || rows < 1 || col + cols - 1 > maxCols() || row + rows - 1 > maxRows())
        return;
    const GridSpan span{col, row, cols, rows};
    // A new block replaces any it overlaps, so the view never sees overlapping spans.
    std::erase_if(d->explicitSpans, [&span](const GridSpan &s) { return overlaps(s, span); });
    // A 1 by 1 block is not kept, but by now it has removed whatever it overlapped, so it splits a
    // merged block.
    if (cols > 1 || rows > 1)
        d->explicitSpans.push_back(span);
    // widenFor() skips the text of a block several columns wide, so the widths are measured afresh
    // without it.
    if (cols > 1)
        fitColumns();
    markSpansDirty();
}

void Grid::removeSpan(int col, int row)
{
    std::erase_if(d->explicitSpans, [col, row](const GridSpan &s) { return s.col == col && s.row == row; });
    markSpansDirty();
}

void Grid::setColMerge(int col, bool merge)
{
    if (col < 0 || col > maxCols())
        return;
    d->cols[col].merge = merge;
    markSpansDirty();
}

std::vector<GridSpan> Grid::mergeRuns() const
{
    std::vector<GridSpan> runs;
    for (int c = 0; c <= maxCols(); ++c) {
        if (!d->cols[c].merge)
            continue;
        int start = 1;
        // r runs one past the last row so that a run reaching the end is closed too. With A, A, B,
        // B in rows 1 to 4, r = 3 stores rows 1-2 and r = 5 stores rows 3-4. Empty texts never
        // join.
        for (int r = 2; r <= maxRows() + 1; ++r) {
            const QString first = text(c, start);
            if (r <= maxRows() && !first.isEmpty() && text(c, r) == first)
                continue;
            if (r - start > 1)
                runs.push_back({c, start, 1, r - start});
            start = r;
        }
    }
    return runs;
}

std::vector<GridSpan> Grid::spans() const
{
    std::vector<GridSpan> all = d->explicitSpans;
    for (const GridSpan &run : mergeRuns()) {
        // A run that meets an explicit block is dropped whole, not cut down to the rows outside
        // it.
        const bool clash = std::any_of(d->explicitSpans.begin(), d->explicitSpans.end(),
                                       [&run](const GridSpan &s) { return overlaps(s, run); });
        if (!clash)
            all.push_back(run);
    }
    return all;
}

void Grid::markSpansDirty()
{
    d->spansDirty = true;
    // With redraw off only the flag is kept, and setRedraw(true) lays the spans.
    if (!d->redraw || d->spansQueued)
        return;
    // Many cells change in a row while a screen fills; the spans are laid once afterwards.
    d->spansQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        d->spansQueued = false;
        // Redraw may have gone off, or the spans been laid, since this call was queued.
        if (d->redraw && d->spansDirty)
            applySpans();
    }, Qt::QueuedConnection);
}

void Grid::applySpans()
{
    d->spansDirty = false;
    clearSpans();
    for (const GridSpan &s : spans())
        setSpan(s.row - 1, s.col, s.rows, s.cols);
}

GridSnapshot Grid::snapshot() const
{
    GridSnapshot snap;
    snap.maxCols = maxCols();
    snap.maxRows = maxRows();
    snap.fontSize = fontSize();
    snap.headerHeight = isRowHidden(0) ? 0 : rowHeight(0);
    for (int c = 0; c <= maxCols(); ++c) {
        if (isColHidden(c))
            continue;
        snap.columns.push_back({c, text(c, 0), colWidth(c), alignment(c, maxRows() >= 1 ? 1 : -1)});
    }
    snap.rows.reserve(maxRows());
    for (int r = 1; r <= maxRows(); ++r) {
        GridSnapshot::Row row;
        row.row = r;
        row.hidden = isRowHidden(r);
        row.height = rowHeight(r);
        row.header = text(0, r);
        row.cells.reserve(snap.columns.size());
        for (const GridSnapshot::Column &col : snap.columns)
            row.cells.push_back({text(col.col, r), alignment(col.col, r), foreColor(col.col, r), backColor(col.col, r)});
        snap.rows.push_back(std::move(row));
    }
    snap.spans = spans();
    return snap;
}

} // namespace platform::ui
