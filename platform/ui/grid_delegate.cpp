#include "platform/ui/grid_delegate.h"

#include "platform/ui/grid.h"
#include "platform/ui/grid_private.h"
#include "platform/ui/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

GridDelegate::GridDelegate(Grid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int col = index.column();
    const int row = index.row() + 1;
    option->text = m_grid->shownText(col, row);
    option->displayAlignment = m_grid->alignment(col, row);
    option->backgroundBrush = m_grid->paintBack(col, row);
    const QColor fore = m_grid->foreColor(col, row);
    option->palette.setColor(QPalette::Text, fore);
    // Selection only shades the row; coloured texts keep their colour.
    option->palette.setColor(QPalette::HighlightedText, fore);
    if (selectionColor.isValid())
        option->palette.setColor(QPalette::Highlight, selectionColor);
    option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    option->features &= ~QStyleOptionViewItem::HasDecoration;
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    const CellType type = m_grid->cellType(col, row);
    if (type != CellType::Check) {
        // A merged cell larger than the view would centre its text off screen: it is drawn in
        // the part of the cell that shows.
        QStyleOptionViewItem shown = option;
        if (m_grid->rowSpan(index.row(), col) > 1 || m_grid->columnSpan(index.row(), col) > 1) {
            const QRect onScreen = option.rect.intersected(m_grid->viewport()->rect());
            if (!onScreen.isEmpty())
                shown.rect = onScreen;
        }
        QStyledItemDelegate::paint(painter, shown, index);
        // The drop-down button shows on the active row, where the user can open it.
        if (type == CellType::Combo && row == m_grid->activeRow() && m_grid->userCanEdit(col, row)) {
            QStyleOption arrow;
            arrow.initFrom(option.widget);
            const int side = std::min(option.rect.height(), 12);
            arrow.rect = QRect(option.rect.right() - side - 1, option.rect.center().y() - side / 2, side, side);
            const QWidget *widget = option.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
        }
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    QStyleOptionViewItem box = opt;
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget);
    box.rect = QStyle::alignedRect(opt.direction, opt.displayAlignment, QSize(w, h), opt.rect);
    box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus);
    box.state |= m_grid->isChecked(col, row) ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    if (m_grid->cellType(col, row) == CellType::Combo) {
        auto *combo = new QComboBox(parent);
        combo->addItems(m_grid->comboItems(col, row));
        // A choice ends the edit at once, as a drop-down list cell does.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<GridDelegate *>(this)->commitData(combo);
            emit const_cast<GridDelegate *>(this)->closeEditor(combo);
        });
        return combo;
    }
    const InputKind *kind = m_grid->inputKind(col, row);
    QLineEdit *edit = kind && kind->editor ? kind->editor(parent) : new QLineEdit(parent);
    if (edit->parentWidget() != parent)
        edit->setParent(parent);
    edit->setFrame(false);
    edit->setAlignment(m_grid->alignment(col, row) & Qt::AlignHorizontal_Mask);
    edit->setProperty("gridCol", col);
    edit->setProperty("gridRow", row);
    // A new edit starts afresh: an earlier refusal is history once the person edits again.
    m_grid->clearRefusedEdit();
    m_reportedEditor = nullptr;
    Q_UNUSED(option);
    return edit;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(m_grid->comboIndex(col, row));
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(m_grid->text(col, row));
}

const InputKind *GridDelegate::editorKind(QWidget *editor) const
{
    if (!qobject_cast<QLineEdit *>(editor))
        return nullptr;
    const QVariant col = editor->property("gridCol");
    const QVariant row = editor->property("gridRow");
    return col.isValid() && row.isValid() ? m_grid->inputKind(col.toInt(), row.toInt()) : nullptr;
}

void GridDelegate::report(QWidget *editor, const QString &message, bool always) const
{
    const QString text = static_cast<QLineEdit *>(editor)->text();
    if (!always && m_reportedEditor == editor && m_reportedText == text)
        return;
    m_reportedEditor = editor;
    m_reportedText = text;
    error(message);
}

bool GridDelegate::checkEditor(QWidget *editor) const
{
    const InputKind *kind = editorKind(editor);
    if (!kind)
        return true;
    const input::Reading r = kind->read(static_cast<QLineEdit *>(editor)->text());
    if (r.ok)
        return true;
    report(editor, r.message, true);
    editor->setFocus();
    return false;
}

bool GridDelegate::editorReads(QWidget *editor) const
{
    const InputKind *kind = editorKind(editor);
    return !kind || kind->read(static_cast<QLineEdit *>(editor)->text()).ok;
}

bool GridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // With the edit mode permanent the active cell's editor is open before the person chooses
    // the cell: his first click into it takes the cell as a grid cell does, its text selected so
    // that typing replaces it. A further click places the caret, as in any text box.
    if (event->type() == QEvent::MouseButtonPress && m_grid->d->permanentEdit) {
        auto *line = qobject_cast<QLineEdit *>(object);
        if (line && !line->property("gridClicked").toBool()) {
            line->setProperty("gridClicked", true);
            if (!line->isModified()) {
                line->setFocus(Qt::MouseFocusReason);
                line->selectAll();
                return true;
            }
        }
    }
    const bool watched = event->type() == QEvent::FocusOut || event->type() == QEvent::KeyPress;
    auto *editor = watched ? qobject_cast<QWidget *>(object) : nullptr;
    const InputKind *kind = editor ? editorKind(editor) : nullptr;
    const auto refused = [&] {
        const input::Reading r = kind->read(static_cast<QLineEdit *>(editor)->text());
        if (!r.ok)
            report(editor, r.message, true);
        return !r.ok;
    };
    if (kind && event->type() == QEvent::FocusOut) {
        // The focus leaving for another control takes the text as Enter does; a refused text
        // keeps the editor open and gets the focus back. When the window itself loses the focus
        // (a message box, another program) a refused edit simply stays open.
        QWidget *now = QApplication::focusWidget();
        const bool inside = now && (now == editor || editor->isAncestorOf(now));
        if (!inside && !QApplication::activePopupWidget()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
                || qobject_cast<QAbstractButton *>(now)) {
                // A button reads the cell itself when its action needs it (a save stops there
                // with the refusal's one message); meanwhile the refused edit stays open.
                if (!kind->read(static_cast<QLineEdit *>(editor)->text()).ok)
                    return true;
            } else if (refused()) {
                editor->setFocus();
                return true;
            }
        }
    }
    if (editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool upDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (kind && (enter || upDown || tab)) {
            if (refused())
                return true;
        } else if (kind) {
            m_reportedEditor = nullptr;
        }
        // Screens steer their edit grids with these keys even while a cell is being edited
        // (and with the edit mode permanent a cell always is): the typed value goes into the
        // cell first, then the grid handles the key as if no editor were open.
        if (enter || (upDown && !qobject_cast<QComboBox *>(editor))) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->keyPressEvent(key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    const int col = index.column();
    const int row = index.row() + 1;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        m_grid->userSetComboIndex(col, row, combo->currentIndex());
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    const InputKind *kind = editorKind(editor);
    if (!kind) {
        m_grid->userSetText(col, row, edit->text());
        return;
    }
    const input::Reading r = kind->read(edit->text());
    if (!r.ok) {
        // The grid closes this editor (another cell, another mode): the cell keeps its value.
        report(editor, r.message, false);
        m_grid->noteRefusedEdit(col, row, r.message);
        return;
    }
    const QString typed = edit->text().trimmed();
    m_grid->userSetText(col, row, typed.isEmpty() || !kind->show ? typed : kind->show(r.value));
}

} // namespace platform::ui
