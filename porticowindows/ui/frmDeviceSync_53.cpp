/*
 * Offers the employees missing from one terminal and sends the ticked ones to it. The constructor
 * takes the node id and builds the window but loads no rows; the grid fills when GetUserList runs,
 * from the search button, from a caller or at the end of onAdd. GetUserList asks the server who is
 * on the terminal and lists the remaining employees, and onAdd reads the ticks back out of the
 * grid. The grid is the only store of the selection, so each reload discards the ticks.
 */
#include "porticowindows/ui/frmDeviceSync_53.h"

#include "core/modMain.h"
#include "core/ui/modCdLt.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"
#include "porticowindows/employeeList.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creating, naming and assigning to a typed member fit in
// one expression.
template <typename W>
W *deviceSync53Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A column's place in this list is its grid column number, counted from 0: 사원번호 stands third and
// is written and read as column 2. Moving an entry means changing the numbers in GetUserList,
// onAdd and the ToggleOnClick call. The same list sets up the grid and aligns each row.
const std::vector<modSpread::ListColumn> &deviceSync53Columns()
{
    static const std::vector<modSpread::ListColumn> cols{{" ", 3.5, Qt::AlignCenter},
                                                         {"CK", 3, Qt::AlignCenter},
                                                         {"사원번호", 10, Qt::AlignCenter},
                                                         {"부서구분", 15.5, Qt::AlignLeft | Qt::AlignVCenter},
                                                         {"사원이름", 10, Qt::AlignLeft | Qt::AlignVCenter},
                                                         {"마스터", 6, Qt::AlignCenter},
                                                         {"", 0, Qt::AlignLeft | Qt::AlignVCenter}};
    return cols;
}

} // namespace

frmDeviceSync_53::frmDeviceSync_53(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceSync_53"));
    setWindowTitle(QStringLiteral("사용자 추가"));
    // PopupArg must hold the id before the window is constructed; text that is not a number gives
    // node 0.
    m_node = modMain::PopupArg.toInt();
    modMain::PopupArg.clear();

    fpSpread1 = deviceSync53Named(new platform::ui::Grid(this), QStringLiteral("fpSpread1"));
    modSpread::InitListGrid(fpSpread1, deviceSync53Columns());
    fpSpread1->setOperationMode(platform::ui::OperationMode::ReadOnly);
    cmbSearch1 = deviceSync53Named(new QComboBox(this), QStringLiteral("cmbSearch1"));
    cmbSearch2 = deviceSync53Named(new QComboBox(this), QStringLiteral("cmbSearch2"));
    txtSearch1 = deviceSync53Named(new QLineEdit(this), QStringLiteral("txtSearch1"));
    cmdOK = deviceSync53Named(new QPushButton(QStringLiteral("검색"), this), QStringLiteral("cmdOK"));
    chkAll = deviceSync53Named(new QCheckBox(QStringLiteral("전체선택"), this), QStringLiteral("chkAll"));
    btnNodeAddUser = deviceSync53Named(new QPushButton(QStringLiteral("추가(&A)"), this), QStringLiteral("btnNodeAddUser"));
    cmdExt = deviceSync53Named(new QPushButton(QStringLiteral("닫기(&X)"), this), QStringLiteral("cmdExt"));
    pB = deviceSync53Named(new QProgressBar(this), QStringLiteral("pB"));
    pB->hide();
    // Push buttons in a QDialog are auto-default, so Enter in the name field could otherwise press
    // one of them.
    for (QPushButton *b : {cmdOK, btnNodeAddUser, cmdExt})
        b->setAutoDefault(false);

    auto *search = new QGridLayout;
    search->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("부서구분:"), this), 0, 0);
    search->addWidget(cmbSearch1, 0, 1);
    search->addWidget(platform::ui::captionFor(cmbSearch2, QStringLiteral("사원구분:"), this), 1, 0);
    search->addWidget(cmbSearch2, 1, 1);
    search->addWidget(platform::ui::captionFor(txtSearch1, QStringLiteral("사원이름:"), this), 2, 0);
    search->addWidget(txtSearch1, 2, 1);
    search->addWidget(cmdOK, 3, 1);
    search->setRowStretch(4, 1);
    search->addWidget(chkAll, 5, 0, 1, 2);
    auto *top = new QHBoxLayout;
    top->addWidget(fpSpread1, 1);
    top->addLayout(search);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pB, 1);
    buttons->addWidget(btnNodeAddUser);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(640, 440);

    // Columns 1 (selected) and 5 (master) are the two that GetUserList makes check cells.
    nodeGrid::ToggleOnClick(fpSpread1, {1, 5}, chkAll);
    connect(cmdOK, &QPushButton::clicked, this, [this] { GetUserList(m_node); });
    connect(btnNodeAddUser, &QPushButton::clicked, this, &frmDeviceSync_53::onAdd);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installInputBehaviour(this);

    modError::Trap([this] {
        modCdLt::FillCodeCombo(cmbSearch1, QStringLiteral("E01"), modCdLt::CodeOrder::Name,  1);
        modCdLt::FillCodeCombo(cmbSearch2, QStringLiteral("E06"), modCdLt::CodeOrder::Code,  1);
    });
}

// The list is a set difference: active employees matching the filters, minus the ids the terminal
// holds. The grid is emptied before the error check, so a failed query leaves no rows from an
// earlier search. lastError has to be consulted because an empty result alone could also mean a
// terminal without users.
void frmDeviceSync_53::GetUserList(int nodeId)
{
    modError::Trap([&] {
        portico::Client &server = modDevice_50_1::server();
        const std::vector<portico::User> held = server.usersOfNode(nodeId);
        fpSpread1->setMaxRows(0);
        if (server.lastError() != 0) {
            platform::ui::prompter().message(QStringLiteral("%1 [%2]").arg(server.lastErrorText()).arg(server.lastError()),
                                             platform::ui::MessageIcon::Information, windowTitle());
            return;
        }
        QSet<QString> onNode;
        for (const portico::User &user : held)
            onNode.insert(user.id);
        // Index 0, or -1 for an empty combo, sends an empty string instead of a code; from index 1
        // on, the chosen entry's code is sent.
        const auto rows = employeeList::ActiveEmployees(txtSearch1->text(),
                                                      cmbSearch1->currentIndex() > 0 ? modError::GetComboCode(cmbSearch1) : QString(),
                                                      cmbSearch2->currentIndex() > 0 ? modError::GetComboCode(cmbSearch2) : QString());
        for (const auto &r : rows) {
            // Ids are compared as exact text, so "0012" on the terminal would not exclude an
            // employee "12".
            const QString empId = r.empid;
            if (onNode.contains(empId))
                continue;
            // Row 0 is the header, whose height is copied, and data starts at row 1: with three
            // rows present, the next employee goes to row 4.
            const int row = fpSpread1->maxRows() + 1;
            fpSpread1->setMaxRows(row);
            fpSpread1->setRowHeight(row, fpSpread1->rowHeight(0));
            fpSpread1->setCellType(1, row, platform::ui::CellType::Check);
            fpSpread1->setChecked(1, row, false);
            fpSpread1->setText(2, row, empId);
            fpSpread1->setText(3, row, r.staffname);
            fpSpread1->setText(4, row, r.name);
            fpSpread1->setCellType(5, row, platform::ui::CellType::Check);
            // Master starts unticked, so a user is added as master only after a separate tick.
            fpSpread1->setChecked(5, row, false);
            modSpread::AlignListRow(fpSpread1, row, deviceSync53Columns());
        }
    });
    // Stands outside the trapped block, so the early return after a server error still reaches it.
    platform::ui::showAllTicked(fpSpread1, chkAll);
}

// Works in the order count, confirm, collect, send, report, reload; with nothing ticked or the
// question declined it ends before touching the terminal or the list.
void frmDeviceSync_53::onAdd()
{
    const bool ran = modError::Trap([this] {
        const int n = modTransper_Att::CountCheckedRows(fpSpread1, 1, txtSearch1, windowTitle());
        if (n <= 0)
            return;
        if (!modError::AskYesNo(QStringLiteral("선택한 단말기로 사원정보을 추가 하시겠습니까? "), 1))
            return;
        // The batch is copied out of the grid first, so grid changes while events are processed
        // below do not alter what is sent.
        std::vector<modNode::UserOnNode> users;
        // A ticked check cell reads as "1"; a row with "1" in column 1 and anything else in column
        // 5 becomes an ordinary user.
        for (int row = 1; row <= fpSpread1->maxRows(); ++row)
            if (fpSpread1->text(1, row) == QLatin1String("1"))
                users.push_back({fpSpread1->text(2, row), fpSpread1->text(5, row) == QLatin1String("1")});
        pB->setRange(0, n);
        pB->setValue(0);
        pB->show();
        QStringList failed;
        int done = 0;
        // One user per call ties a result to a single id and lets the bar advance; any result
        // other than 1 records that id as failed and the loop goes on.
        for (const modNode::UserOnNode &user : users) {
            if (modNode::AddUsersToNode(modDevice_50_1::server(), m_node, {user}) != 1)
                failed << user.userId;
            // The loop occupies the UI thread, so without this the bar would not repaint until the
            // end.
            QApplication::processEvents();
            pB->setValue(std::min(++done, pB->maximum()));
        }
        pB->hide();
        // The text gets successes and total: 5 ticked with 2 failed gives 3 of 5, followed by the
        // two ids.
        if (!failed.isEmpty())
            platform::ui::prompter().message(
                modNode::PartialResultText(QStringLiteral("선택한 단말기 중 일부 단말기가 적용되지 않았습니다. 다시 확인 하십시오. "),
                                           n - int(failed.size()), n, QStringLiteral("적용되지 않은 사원: "), failed),
                platform::ui::MessageIcon::Information, windowTitle());
        // Asks the server again, after partial failures too, so users it now reports on the
        // terminal drop out of the list.
        GetUserList(m_node);
    });
    Q_UNUSED(ran);
}
