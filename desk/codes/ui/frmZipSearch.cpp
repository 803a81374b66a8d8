/*
 * Looks up postal codes by district name and hands the chosen one to the window that asked. search
 * fills the grid from modZipData; a double click or Enter on a row goes to choose, which finds the
 * asking window by the name in modMain::PopupArg, writes into its boxes and closes the dialog.
 * m_markedRow remembers which row has the light text, so markRow can set it back when the
 * selection moves.
 */
#include "desk/codes/ui/frmZipSearch.h"

#include "desk/codes/modZipData.h"
#include "desk/codes/ui/listgrid.h"
#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modUtil.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ui::Grid;

namespace {

// The first window named name, top-level or inside another window.
QWidget *findWindow(const QString &name)
{
    // Widgets without a name have an empty objectName, so an empty search would match the first
    // unnamed window.
    if (name.isEmpty())
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto *inner = top->findChild<QWidget *>(name))
            return inner;
    }
    return nullptr;
}

} // namespace

frmZipSearch::frmZipSearch(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZipSearch"));
    setWindowTitle(QStringLiteral("우편번호"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtName = new QLineEdit(QStringLiteral("원하시는 동을 선택 하십시오."), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setAccessibleName(QStringLiteral("검색할 동"));
    txtName->installEventFilter(this);
    cmdSearch = new QPushButton(QStringLiteral("찾기(&S)"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // Push buttons in a dialog are auto-default; turned off here so that Enter searches only after
    // eventFilter has made this the default button.
    cmdSearch->setAutoDefault(false);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { modError::Trap([this] { search(); }); });

    MsGrid = new Grid(this);
    MsGrid->setObjectName(QStringLiteral("MsGrid"));
    // Four columns besides the header column 0, hence five captions and five widths below.
    MsGrid->setMaxCols(4);
    MsGrid->setMaxRows(0);
    MsGrid->setRowHeight(0, 13);
    const QStringList headers{QStringLiteral(" "), QStringLiteral("우편번호"), QStringLiteral("주   소"),
                              QStringLiteral("상세주소"), QStringLiteral(" ")};
    const double widths[] = {3, 8, 40, 20, 1};
    for (int col = 0; col < headers.size(); ++col) {
        MsGrid->setText(col, 0, headers.at(col));
        MsGrid->setColWidth(col, widths[col]);
    }
    MsGrid->setColAlignment(1, Qt::AlignCenter);
    MsGrid->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    MsGrid->setColAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    MsGrid->setColAlignment(4, Qt::AlignCenter);
    MsGrid->setGridLocked(true);
    MsGrid->setOperationMode(platform::ui::OperationMode::SingleRow);
    MsGrid->setSelBackColor(QColor(0, 0, 255));
    // The grid draws a selected cell's text in the cell's own colour: the chosen row gets the
    // light text that reads on the blue selection.
    connect(MsGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { markRow(MsGrid->activeRow()); });
    connect(MsGrid, &Grid::doubleClickedAt, this, [this](int, int row) { choose(row); });
    connect(MsGrid, &Grid::enterPressed, this, [this](int, int row) { choose(row); });

    auto *top = new QHBoxLayout;
    top->addWidget(txtName, 1);
    top->addWidget(cmdSearch);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(MsGrid, 1);
    resize(640, 360);
}

// The event is still passed on, so the click also places the cursor in the box.
bool frmZipSearch::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the box empties it and lets Enter search.
    if (watched == txtName && event->type() == QEvent::MouseButtonPress) {
        txtName->clear();
        cmdSearch->setDefault(true);
    }
    return QDialog::eventFilter(watched, event);
}

void frmZipSearch::search()
{
    if (!modUtil::CheckRequiredText(txtName, QStringLiteral("검색할 동")))
        return;
    const auto found = modZipData::Search(modMain::DbConn(), txtName->text());
    // Takes back the default state given by eventFilter; the next click into the box gives it
    // again. An empty search text returns earlier and leaves it in place.
    cmdSearch->setDefault(false);
    // Without a match the previous results stay in the grid.
    if (found.empty()) {
        platform::ui::info(QStringLiteral("검색결과 값이 없습니다."));
        return;
    }
    // The remembered number belongs to the old rows; kept, it would make markRow recolour an
    // unrelated row of the new list.
    m_markedRow = 0;
    MsGrid->setMaxRows(0);
    MsGrid->setRedraw(false);
    for (const auto &address : found) {
        const int row = desk::codes::appendRow(MsGrid);
        MsGrid->setText(1, row, address.zip);
        MsGrid->setText(2, row, address.address);
        MsGrid->setText(3, row, address.detail);
    }
    MsGrid->setRedraw(true);
    MsGrid->setActiveCell(1, 1);
}

void frmZipSearch::markRow(int row)
{
    // Handles the old row, then the new one: going from 2 to 5 turns row 2 black and row 5 light.
    // If both are the same, it stays light, and 0 or a row past the end is skipped.
    for (int r : {m_markedRow, row}) {
        if (r < 1 || r > MsGrid->maxRows())
            continue;
        const QColor color = r == row ? QColor(255, 255, 192) : QColor(Qt::black);
        for (int col = 1; col <= MsGrid->maxCols(); ++col)
            MsGrid->setForeColor(col, r, color);
    }
    m_markedRow = row;
}

// Fills whichever of the two boxes the caller has; the detail column is not handed over. The
// dialog closes as accepted even when no caller is found.
void frmZipSearch::choose(int row)
{
    if (row < 1 || row > MsGrid->maxRows())
        return;
    if (QWidget *caller = findWindow(modMain::PopupArg)) {
        if (auto *zip = caller->findChild<QLineEdit *>(QStringLiteral("txtZip")))
            zip->setText(MsGrid->text(1, row));
        if (auto *address = caller->findChild<QLineEdit *>(QStringLiteral("txtAddress0")))
            address->setText(MsGrid->text(2, row));
    }
    accept();
}
