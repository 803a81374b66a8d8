// Paints grid cells with the grid's effective properties and hands user edits back to it.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace platform::ui {

class Grid;
struct InputKind;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(Grid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // For an editor of a cell with an input kind: true when the kind reads its text. Otherwise
    // the refusal is shown, the editor gets the focus back, and false.
    bool checkEditor(QWidget *editor) const;
    // The same without a word: false when the editor's kind refuses its text.
    bool editorReads(QWidget *editor) const;

    QColor selectionColor;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    const InputKind *editorKind(QWidget *editor) const;
    // Shows message for editor's text unless it is the refusal shown last (quiet) or always.
    void report(QWidget *editor, const QString &message, bool always) const;

    Grid *m_grid;
    // The editor and text whose refusal was shown last; a key typed in the editor forgets it.
    mutable QPointer<QWidget> m_reportedEditor;
    mutable QString m_reportedText;
};

} // namespace platform::ui
