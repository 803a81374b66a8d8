/*
 * Assigns employees to a meal group and sets how many authentications they may have. The upper
 * list shows people outside the group, the lower one its members; each has its own search box,
 * tick column and select-all box, built by buildHalf. Index 0 stands for the upper half and 1 for
 * the lower throughout. Adding, removing and setting the count act on the ticked rows, then read
 * the affected lists again. The group key comes from modMain::PopupArg, which the caller must set
 * before constructing the dialog.
 */
#include "desk/meals/ui/frmMTimeMan.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "core/ui/modUtil.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::ui::CellType;
using platform::ui::CodeCombo;
using platform::ui::Grid;

namespace {

constexpr Qt::Alignment kMTimeManLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kMTimeManCentre = Qt::AlignCenter;

// Both lists share one layout, so ticks sit in column 1 and employee numbers in column 2 of either
// grid, as ticked() expects. Column 5 alone differs: the count for the lower list, the group name
// for the upper.
std::vector<modSpread::ListColumn> gridColumns(bool lower)
{
    return {{" ", 3, kMTimeManCentre},
            {"CK", 3, kMTimeManCentre},
            {"사원번호", 9, kMTimeManCentre},
            {"부서구분", 14.5, kMTimeManLeft},
            {"사원이름", 10, kMTimeManLeft},
            {lower ? "인증수량" : "그룹이름", 9, lower ? kMTimeManLeft : kMTimeManCentre},
            {"", 0, kMTimeManCentre}};
}

CodeCombo *codeCombo(QWidget *parent, const QString &name)
{
    auto *box = new CodeCombo(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

frmMTimeMan::frmMTimeMan(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMTimeMan"));
    setWindowTitle(QStringLiteral("사원별 식수설정"));
    // Taken over and cleared at once, so the key does not linger for a later dialog that reads the
    // same variable. With an empty key, adding and removing do nothing.
    m_groupKey = modMain::PopupArg;
    modMain::PopupArg.clear();

    fpSpread2 = new Grid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setAccessibleName(QStringLiteral("그룹에 없는 사원"));
    fpSpread3 = new Grid(this);
    fpSpread3->setObjectName(QStringLiteral("fpSpread3"));
    fpSpread3->setAccessibleName(QStringLiteral("그룹 사원"));
    // The member names do not match the captions: cmdSaveAs removes members, cmdSave adds them,
    // and cmdSet stores the count.
    cmdSaveAs = new QPushButton(QStringLiteral("삭제↑"), this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdSave = new QPushButton(QStringLiteral("추가↓"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    txtCount = new QLineEdit(this);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    txtCount->setMaxLength(3);
    txtCount->setAlignment(Qt::AlignRight);
    // Lets in up to three digits, so the count runs from 0 to 999 and no sign can be typed. The
    // field may still be empty, which setCount refuses.
    txtCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), txtCount));
    txtCount->setFixedWidth(50);
    cmdSet = new QPushButton(QStringLiteral("설정(&S)"), this);
    cmdSet->setObjectName(QStringLiteral("cmdSet"));
    cmdExt = new QPushButton(QStringLiteral("닫기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));

    auto *middle = new QHBoxLayout;
    middle->addWidget(cmdSaveAs);
    middle->addWidget(cmdSave);
    middle->addStretch(1);
    auto *countRow = new QHBoxLayout;
    auto *before = platform::ui::captionFor(txtCount, QStringLiteral("인증수량을"), this);
    countRow->addWidget(before);
    countRow->addWidget(txtCount);
    countRow->addWidget(new QLabel(QStringLiteral("까지 가능."), this));
    countRow->addStretch(1);
    countRow->addWidget(cmdSet);
    countRow->addWidget(cmdExt);

    auto *layout = new QVBoxLayout(this);
    // buildHalf places grids that must exist already, and it creates the combos, search buttons
    // and select-all boxes used further down. It therefore runs after the grids are made and
    // before the buttons and combos are touched.
    layout->addWidget(buildHalf(0), 1);
    layout->addLayout(middle);
    layout->addWidget(buildHalf(1), 1);
    layout->addLayout(countRow);
    for (QPushButton *b : {cmdSave, cmdSaveAs, cmdSet, cmdExt, cmdOk[0], cmdOk[1]})
        b->setAutoDefault(false);
    resize(720, 560);

    connect(cmdSave, &QPushButton::clicked, this, &frmMTimeMan::addMembers);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmMTimeMan::removeMembers);
    connect(cmdSet, &QPushButton::clicked, this, &frmMTimeMan::setCount);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::accept);

    platform::ui::installInputBehaviour(this);
    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch3, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
        // The lower combos are copied from the upper ones, with entries, numbers and tag, so each
        // code list is fetched once for both halves.
        for (auto [from, to] : {std::pair{cmbSearch1, cmbSearch2}, std::pair{cmbSearch3, cmbSearch4}}) {
            to->setTag(from->tag());
            for (int i = 0; i < from->count(); ++i)
                to->addEntry(from->itemText(i), from->number(i));
        }
        // Entry 0 is the choice that filter() takes as no restriction, so both lists start
        // unfiltered.
        for (CodeCombo *box : {cmbSearch1, cmbSearch2, cmbSearch3, cmbSearch4})
            box->setCurrentIndex(0);
        modSpread::InitListGrid(fpSpread2, gridColumns(false));
        modSpread::InitListGrid(fpSpread3, gridColumns(true));
        for (Grid *g : {fpSpread2, fpSpread3})
            g->setOperationMode(platform::ui::OperationMode::ReadOnly);
        // Both lists are read through the same reader.
        const auto one = modMain::DbRead();
        GetTimeData(one, 0);
        GetTimeData(one, 1);
    });
}

// Builds one half: the grid on the left, the select-all box and search fields on the right. The
// grid belongs to the constructor; the other widgets are made here and stored in the fields of
// that half.
QWidget *frmMTimeMan::buildHalf(int index)
{
    auto *panel = new QWidget(this);
    Grid *grid = index == 0 ? fpSpread2 : fpSpread3;
    auto *search = new QGroupBox(QStringLiteral("검색"), panel);
    CodeCombo *dept = codeCombo(search, index == 0 ? QStringLiteral("cmbSearch1") : QStringLiteral("cmbSearch2"));
    CodeCombo *type = codeCombo(search, index == 0 ? QStringLiteral("cmbSearch3") : QStringLiteral("cmbSearch4"));
    auto *name = new QLineEdit(search);
    name->setObjectName(index == 0 ? QStringLiteral("txtSearch1") : QStringLiteral("txtSearch2"));
    name->setMaxLength(50);
    chkAll[index] = new QCheckBox(QStringLiteral("전체선택"), panel);
    chkAll[index]->setObjectName(QStringLiteral("chkAll%1").arg(index));
    cmdOk[index] = new QPushButton(QStringLiteral("검색"), search);
    cmdOk[index]->setObjectName(QStringLiteral("cmdOk%1").arg(index));
    // The upper half uses cmbSearch1, cmbSearch3 and txtSearch1, the lower half cmbSearch2,
    // cmbSearch4 and txtSearch2. filter() relies on the same pairing.
    if (index == 0) {
        cmbSearch1 = dept;
        cmbSearch3 = type;
        txtSearch1 = name;
    } else {
        cmbSearch2 = dept;
        cmbSearch4 = type;
        txtSearch2 = name;
    }
    auto *form = new QGridLayout(search);
    form->addWidget(platform::ui::captionFor(dept, QStringLiteral("부서구분:"), search), 0, 0, Qt::AlignRight);
    form->addWidget(dept, 0, 1);
    form->addWidget(platform::ui::captionFor(type, QStringLiteral("사원구분:"), search), 1, 0, Qt::AlignRight);
    form->addWidget(type, 1, 1);
    form->addWidget(platform::ui::captionFor(name, QStringLiteral("사원이름:"), search), 2, 0, Qt::AlignRight);
    form->addWidget(name, 2, 1);
    form->addWidget(cmdOk[index], 3, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(chkAll[index]);
    side->addWidget(search);
    side->addStretch(1);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(grid, 1);
    row->addLayout(side);
    // The index is captured by value because the handler runs long after this method has returned.
    // A search reloads its own half and leaves the other alone.
    connect(cmdOk[index], &QPushButton::clicked, this,
            [this, index] { modError::Trap([&] { GetTimeData(modMain::DbRead(), index); }); });
    // Enter in the name field clicks the search button, so both ways run the same code.
    connect(name, &QLineEdit::returnPressed, this, [this, index] { cmdOk[index]->click(); });
    platform::ui::installTickColumn(grid, chkAll[index], {.clickColumns = {1}});
    return panel;
}

// Turns the search fields of one half into a filter. A combo at its first entry, or with no entry
// chosen, leaves its field at the default; the name is trimmed, so " Kim " searches for "Kim".
modFoodMan::Filter frmMTimeMan::filter(int list) const
{
    CodeCombo *dept = list == 0 ? cmbSearch1 : cmbSearch2;
    CodeCombo *type = list == 0 ? cmbSearch3 : cmbSearch4;
    modFoodMan::Filter f;
    if (dept->currentIndex() > 0)
        f.staff = modError::GetComboCode(dept);
    if (type->currentIndex() > 0)
        f.service = modError::GetComboCode(type);
    f.name = (list == 0 ? txtSearch1 : txtSearch2)->text().trimmed();
    return f;
}

void frmMTimeMan::GetTimeData(const platform::db::Reader &db, int list)
{
    const int index = list == 0 ? 0 : 1;
    Grid *grid = index == 0 ? fpSpread2 : fpSpread3;
    // Read before the grid is emptied: if the query throws, the rows shown so far stay.
    const auto rows = index == 0 ? modFoodMan::outsiders(db, m_groupKey, filter(0))
                                 : modFoodMan::members(db, m_groupKey, filter(1));
    // Dropping all rows and the select-all tick first means that no tick of the old list carries
    // over to another person in the same row.
    grid->setMaxRows(0);
    chkAll[index]->setChecked(false);
    const auto columns = gridColumns(index == 1);
    grid->setMaxRows(int(rows.size()));
    int r = 0;
    for (const auto &e : rows) {
        ++r;
        grid->setRowHeight(r, grid->rowHeight(0));
        grid->setCellType(1, r, CellType::Check);
        grid->setChecked(1, r, false);
        grid->setText(2, r, e.empid);
        grid->setText(3, r, e.staffName);
        grid->setText(4, r, e.name);
        // The upper list looks up a group name for each row through the same reader; the lower
        // list shows the person's count.
        grid->setText(5, r, index == 0 ? modFoodMan::groupName(db, e.group) : QString::number(e.count));
        modSpread::AlignListRow(grid, r, columns);
    }
}

// Collects the employee numbers of the ticked rows in grid order. A ticked cell reads as the text
// "1"; the result is empty when nothing is ticked.
std::vector<QString> frmMTimeMan::ticked(Grid *grid) const
{
    std::vector<QString> ids;
    for (int r = 1; r <= grid->maxRows(); ++r)
        if (grid->text(1, r) == QStringLiteral("1"))
            ids.push_back(grid->text(2, r));
    return ids;
}

void frmMTimeMan::addMembers()
{
    // Without a group key the method ends before the ticks are counted; with no row ticked it ends
    // before anything is written.
    if (m_groupKey.isEmpty() || modTransper_Att::CountCheckedRows(fpSpread2, 1, fpSpread2, windowTitle()) <= 0)
        return;
    modError::Trap([this] { modFoodMan::add(ticked(fpSpread2), m_groupKey); });
    // The reload takes a new reader after the write. Both lists are read again, since an added
    // person leaves the upper one and appears in the lower.
    modError::Trap([this] {
        const auto one = modMain::DbRead();
        GetTimeData(one, 0);
        GetTimeData(one, 1);
    });
}

void frmMTimeMan::removeMembers()
{
    if (m_groupKey.isEmpty() || modTransper_Att::CountCheckedRows(fpSpread3, 1, fpSpread3, windowTitle()) <= 0)
        return;
    // The call passes employee numbers without a group. They come from the lower list, which was
    // loaded for m_groupKey.
    modError::Trap([this] { modFoodMan::remove(ticked(fpSpread3)); });
    modError::Trap([this] {
        const auto one = modMain::DbRead();
        GetTimeData(one, 0);
        GetTimeData(one, 1);
    });
}

void frmMTimeMan::setCount()
{
    const QString text = txtCount->text().trimmed();
    txtCount->setText(text);
    // An empty field is refused, but 0 is accepted as a count.
    if (text.isEmpty() || modUtil::TextToNumber(text) < 0) {
        platform::ui::prompter().message(QStringLiteral("인증수량을 입력하지 않았습니다. 다시 확인 하십시오."),
                                         platform::ui::MessageIcon::Information, windowTitle());
        return;
    }
    if (modTransper_Att::CountCheckedRows(fpSpread3, 1, fpSpread3, windowTitle()) <= 0)
        return;
    modError::Trap([&] { modFoodMan::setCount(ticked(fpSpread3), int(modUtil::TextToNumber(text))); });
    // The count is shown in the lower list alone, so the upper one is not read again. The reload
    // also clears the ticks, so the next action needs a new selection.
    modError::Trap([this] { GetTimeData(modMain::DbRead(), 1); });
}
