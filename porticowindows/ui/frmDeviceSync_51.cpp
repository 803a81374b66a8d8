/*
 * Manages the terminals of a Portico server and the users on them. A double click or Enter in the
 * left grid runs GetData, which reads the node from the server, fills the fields, sets m_node and
 * lists users on the right; the buttons then act on that node. Registering, modifying and deleting
 * change the server first, then the local terminal record, then carry the rights and reload the
 * node list. The client reports through lastError, which is read before the next call can replace
 * it. After each reload the action buttons are off until a node is read again.
 */
#include "porticowindows/ui/frmDeviceSync_51.h"

#include "core/modMain.h"
#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "terminals/modTerminalRegister.h"
#include "platform/ui/grid.h"
#include "platform/ui/inputs.h"
#include "platform/ui/prompter.h"
#include "platform/ui/tickcolumn.h"
#include "portico/client.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/terminalRow.h"
#include "porticowindows/ui/frmDeviceSync_53.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names the widget and returns it with its own type, so that creating, naming and assigning fit in
// one expression.
template <typename W>
W *deviceSync51Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Columns count from 0, and the code below addresses them by number: 1 selection tick, 2 user id,
// 3 name, 4 group, 5 master tick. Moving a column means changing tickedUsers, GetNodeUserList,
// ToggleOnClick and confirmUserOperation with it. The list is built once, so the returned
// reference stays valid.
const std::vector<modSpread::ListColumn> &userColumns()
{
    static const std::vector<modSpread::ListColumn> columns{{" ", 3, Qt::AlignCenter},
                                                            {"CK", 3, Qt::AlignCenter},
                                                            {"사원번호", 10, Qt::AlignCenter},
                                                            {"사원이름", 10, Qt::AlignLeft | Qt::AlignVCenter},
                                                            {"그룹구분", 9, Qt::AlignCenter},
                                                            {"마스터", 6, Qt::AlignCenter},
                                                            {"", 0, Qt::AlignCenter}};
    return columns;
}

QString withCode(const QString &text, qint32 code)
{
    return QStringLiteral("%1 [%2]").arg(text).arg(code);
}

// The ticked rows of the user grid: user id and master tick.
std::vector<modNode::UserOnNode> tickedUsers(platform::ui::Grid *grid)
{
    std::vector<modNode::UserOnNode> users;
    // User rows start at 1, since row 0 is the heading. A ticked check cell reads back as the text
    // "1", for the selection and for the master flag alike.
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (grid->text(1, row) == QLatin1String("1"))
            users.push_back({grid->text(2, row), grid->text(5, row) == QLatin1String("1")});
    return users;
}

} // namespace

frmDeviceSync_51::frmDeviceSync_51(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceSync_51"));
    setWindowTitle(QStringLiteral("인증장비 관리"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);

    fpSpread1 = deviceSync51Named(new platform::ui::Grid(this), QStringLiteral("fpSpread1"));
    fpSpread2 = deviceSync51Named(new platform::ui::Grid(this), QStringLiteral("fpSpread2"));
    nodeGrid::Init(fpSpread1, nodeGrid::Layout::Management);
    modSpread::InitListGrid(fpSpread2, userColumns());
    fpSpread2->setOperationMode(platform::ui::OperationMode::ReadOnly);

    lblName = deviceSync51Named(new QLabel(QStringLiteral("단말기선택"), this), QStringLiteral("lblName"));
    QFont big(QStringLiteral("굴림"), 18);
    big.setBold(true);
    lblName->setFont(big);
    lblName->setAlignment(Qt::AlignCenter);
    lblName->setMinimumHeight(48);

    picSync = deviceSync51Named(new QWidget(this), QStringLiteral("picSync"));
    lblTitle = deviceSync51Named(new QLabel(QStringLiteral("데이터 정보를 수정합니다."), picSync), QStringLiteral("lblTitle"));
    // By position: 0 synchronised, 1 failed, 2 users on the node, 3 synchronised once more for the
    // second line. With 38 done and 2 failed out of 40 the panel reads [38/40] and [2/38]. The
    // object names count from 1.
    for (int i = 0; i < 4; ++i)
        lblCount[i] = deviceSync51Named(new QLabel(QStringLiteral("0"), picSync), QStringLiteral("lbl%1").arg(i + 1));
    auto *syncLayout = new QGridLayout(picSync);
    syncLayout->addWidget(lblTitle, 0, 0, 1, 5);
    const auto captionRow = [&](int row, const char *caption, QLabel *before, QLabel *after) {
        // Rows 1 and 2 give Label2_0 and Label2_1; the confirm button below continues with
        // Label2_2.
        auto *label = deviceSync51Named(new QLabel(QString::fromUtf8(caption), picSync), QStringLiteral("Label2_%1").arg(row - 1));
        syncLayout->addWidget(label, row, 0);
        syncLayout->addWidget(new QLabel(QStringLiteral("["), picSync), row, 1);
        syncLayout->addWidget(before, row, 2);
        syncLayout->addWidget(new QLabel(QStringLiteral("/"), picSync), row, 3);
        syncLayout->addWidget(after, row, 4);
        syncLayout->addWidget(new QLabel(QStringLiteral("]"), picSync), row, 5);
    };
    captionRow(1, "[ 성공/전체 항목수 ] :", lblCount[0], lblCount[2]);
    captionRow(2, "[ 실패/동기화 성공 ] :", lblCount[1], lblCount[3]);
    auto *confirm = deviceSync51Named(new QPushButton(QStringLiteral("확인"), picSync), QStringLiteral("Label2_2"));
    syncLayout->addWidget(confirm, 3, 0, 1, 6, Qt::AlignCenter);
    connect(confirm, &QPushButton::clicked, picSync, &QWidget::hide);
    picSync->hide();

    for (int i = 0; i < 6; ++i)
        txtNode[i] = deviceSync51Named(new QLineEdit(this), QStringLiteral("txtNode_%1").arg(i));
    // Number, state, address and firmware are shown as the server gives them. Name and
    // description, 1 and 2, are the ones sent back when the node is registered or modified.
    for (int i : {0, 3, 4, 5})
        txtNode[i]->setEnabled(false);
    // The server refuses a longer name or description: none can be typed or pasted.
    for (int i : {1, 2})
        txtNode[i]->setMaxLength(portico::MaxFieldLength);
    cmbType = deviceSync51Named(new QComboBox(this), QStringLiteral("cmbType"));
    // The item data is what gets saved as the kind, and it is not the position: the blank entry
    // carries 9 and the others follow with 0, 1 and 2. Position 3, selected below, therefore
    // stands for kind 2.
    cmbType->addItem(QString(), 9);
    cmbType->addItem(QStringLiteral("근태관리"), 0);
    cmbType->addItem(QStringLiteral("식수관리"), 1);
    cmbType->addItem(QStringLiteral("출입통제"), 2);
    cmbType->setCurrentIndex(3);
    cmbSearch1 = deviceSync51Named(new QComboBox(this), QStringLiteral("cmbSearch1"));
    // GetNodeUserList goes by the position: 0 lists the users of the node, 1 to 3 search the
    // server's users by number, name or group. A new entry needs its own case there.
    cmbSearch1->addItems({QString(), QStringLiteral("사원번호"), QStringLiteral("사원이름"), QStringLiteral("그룹번호")});
    txtSearch1 = deviceSync51Named(new QLineEdit(this), QStringLiteral("txtSearch1"));
    cmdOK = deviceSync51Named(new QPushButton(QStringLiteral("검색"), this), QStringLiteral("cmdOK"));
    chkAll = deviceSync51Named(new QCheckBox(QStringLiteral("전체선택"), this), QStringLiteral("chkAll"));

    btnNodeReload = deviceSync51Named(new QPushButton(QStringLiteral("새로고침(&N)"), this), QStringLiteral("btnNodeReload"));
    cmdAllSync = deviceSync51Named(new QPushButton(QStringLiteral("사용자동기화"), this), QStringLiteral("cmdAllSync"));
    btnNodeRegister = deviceSync51Named(new QPushButton(QStringLiteral("등록(&S)"), this), QStringLiteral("btnNodeRegister"));
    btnNodeModify = deviceSync51Named(new QPushButton(QStringLiteral("수정(&A)"), this), QStringLiteral("btnNodeModify"));
    cmdDelete = deviceSync51Named(new QPushButton(QStringLiteral("삭제(&D)"), this), QStringLiteral("cmdDelete"));
    btnNodeAddUser = deviceSync51Named(new QPushButton(QStringLiteral("단말기에 사원추가"), this), QStringLiteral("btnNodeAddUser"));
    btnNodeModUser = deviceSync51Named(new QPushButton(QStringLiteral("사원수정"), this), QStringLiteral("btnNodeModUser"));
    btnNodeRemoveUser = deviceSync51Named(new QPushButton(QStringLiteral("사원제거"), this), QStringLiteral("btnNodeRemoveUser"));
    cmdExt = deviceSync51Named(new QPushButton(QStringLiteral("닫기(&X)"), this), QStringLiteral("cmdExt"));
    pB = deviceSync51Named(new QProgressBar(this), QStringLiteral("pB"));
    pB->hide();

    auto *fields = new QFormLayout;
    const auto field = [&](QWidget *input, const char *caption) {
        fields->addRow(platform::ui::captionFor(input, QString::fromUtf8(caption), this), input);
    };
    field(txtNode[0], "고유번호:");
    field(txtNode[1], "단말기명:");
    field(cmbType, "장비구분:");
    field(txtNode[2], "설명:");
    field(txtNode[3], "연결상태:");
    field(txtNode[4], "IP 주소:");
    field(txtNode[5], "Firmware:");

    auto *left = new QVBoxLayout;
    left->addWidget(fpSpread1, 1);
    left->addWidget(lblName);
    left->addWidget(picSync);
    auto *middle = new QVBoxLayout;
    middle->addLayout(fields);
    middle->addStretch();
    auto *search = new QGridLayout;
    search->addWidget(platform::ui::captionFor(cmbSearch1, QStringLiteral("검색구분:"), this), 0, 0);
    search->addWidget(cmbSearch1, 0, 1);
    search->addWidget(platform::ui::captionFor(txtSearch1, QStringLiteral("검색이름:"), this), 1, 0);
    search->addWidget(txtSearch1, 1, 1);
    search->addWidget(cmdOK, 0, 2, 2, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(chkAll);
    right->addWidget(fpSpread2, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 5);
    top->addLayout(middle, 3);
    top->addLayout(right, 5);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNodeReload, cmdAllSync, btnNodeRegister, btnNodeModify, cmdDelete, btnNodeAddUser,
                           btnNodeModUser, btnNodeRemoveUser, cmdExt}) {
        // Enter chooses a node in the grid; an auto-default button in the dialog could be pressed
        // by the same key.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(pB);
    fpSpread1->setMinimumWidth(440);
    resize(1120, 520);

    // The column is ignored, so a double click on any cell of a row chooses its node.
    connect(fpSpread1, &platform::ui::Grid::doubleClickedAt, this, [this](int, int row) { GetData(row); });
    connect(fpSpread1, &platform::ui::Grid::enterPressed, this, [this](int, int row) { GetData(row); });
    connect(fpSpread1, &platform::ui::Grid::gotFocus, this,
            [this] { fpSpread1->setOperationMode(platform::ui::OperationMode::SingleRow); });
    // 1 and 5 are the two check columns, the selection and the master flag.
    nodeGrid::ToggleOnClick(fpSpread2, {1, 5}, chkAll);
    connect(cmdOK, &QPushButton::clicked, this, [this] { GetNodeUserList(m_node); });
    connect(btnNodeReload, &QPushButton::clicked, this, [this] {
        // NodeReload leaves m_node alone, so the choice is dropped here. While it is 0, onSync and
        // onAddUser ask for a terminal instead of running.
        m_node = 0;
        modError::Trap([this] { NodeReload(); });
    });
    connect(btnNodeRegister, &QPushButton::clicked, this, &frmDeviceSync_51::onRegister);
    connect(btnNodeModify, &QPushButton::clicked, this, &frmDeviceSync_51::onModify);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeviceSync_51::onDelete);
    connect(cmdAllSync, &QPushButton::clicked, this, &frmDeviceSync_51::onSync);
    connect(btnNodeAddUser, &QPushButton::clicked, this, &frmDeviceSync_51::onAddUser);
    connect(btnNodeModUser, &QPushButton::clicked, this, &frmDeviceSync_51::onModUser);
    connect(btnNodeRemoveUser, &QPushButton::clicked, this, &frmDeviceSync_51::onRemoveUser);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);
    platform::ui::installInputBehaviour(this);

    // Both steps share one Trap, so an exception from opening the database also skips the first
    // load.
    modError::Trap([this] {
        if (modMain::DbConn().state() != platform::db::Connection::State::Open)
            modMain::OpenDatabase();
        NodeReload();
    });
}

// Called when the server and the local terminal record have both been changed. An empty text means
// there is nothing to tell the user.
void frmDeviceSync_51::carryLogMarks()
{
    // A log reader reads the nodes of the kinds his level serves: a node registered, given another
    // kind or deleted changes what the server lets each reader read, at once.
    if (const QString kept = modDevice_50_1::CarryWithdrawnRights(); !kept.isEmpty())
        tell(kept);
}

void frmDeviceSync_51::tell(const QString &text)
{
    platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
}

// Reload and close are not in this list, so they can be used while no node is chosen. GetNodeList
// switches the others off, and GetData switches them on one by one as the node allows.
void frmDeviceSync_51::setActions(bool enabled)
{
    for (QPushButton *b : {btnNodeAddUser, btnNodeModUser, btnNodeRemoveUser, cmdAllSync, btnNodeRegister,
                           btnNodeModify, cmdDelete})
        b->setEnabled(enabled);
}

// The user rows belong to the node chosen before, so they go first and chkAll is brought into line
// with the empty grid. A caller that wants the choice dropped sets m_node to 0 itself.
void frmDeviceSync_51::NodeReload()
{
    fpSpread2->setMaxRows(0);
    platform::ui::showAllTicked(fpSpread2, chkAll);
    GetNodeList();
}

// The fields in the middle keep their contents, but with the actions off they cannot be sent until
// GetData has read a node again.
void frmDeviceSync_51::GetNodeList()
{
    setActions(false);
    nodeGrid::Fill(fpSpread1, nodeGrid::Layout::Management, modNode::StatusTexts::Management, windowTitle());
}

// Makes the node in this row the current one. Nothing on the window changes before readNode has
// succeeded, so after an error the fields and m_node still agree on the earlier node.
void frmDeviceSync_51::GetData(int row)
{
    modError::Trap([&] {
        bool ok = false;
        const int id = fpSpread1->text(1, row).toInt(&ok);
        // A heading or blank row has no node number: the text must be a number from 1 up, in a row
        // from 1 up.
        if (!ok || id < 1 || row < 1)
            return;
        portico::Client &server = modDevice_50_1::server();
        const portico::Node node = server.readNode(id);
        if (server.lastError() != 0) {
            tell(withCode(QStringLiteral("단말기의 오류로  정보를 가져 올 수 없습니다. "), server.lastError()));
            return;
        }
        txtNode[0]->setText(QString::number(node.id));
        txtNode[1]->setText(node.name);
        txtNode[2]->setText(node.description);
        lblName->setText(node.name);
        txtNode[3]->setText(modNode::StatusText(node.status, node.statusExt));
        // Left empty when the state shown is the synchronisation error. onModify takes an empty
        // tag as the sign to send the node's users again after writing it.
        m_stateTag = txtNode[3]->text() == modNode::SyncErrorText ? QString() : txtNode[3]->text();
        txtNode[4]->setText(node.ipAddress);
        txtNode[5]->setText(node.firmware);
        // A node the server sees but nobody registered yet takes no users until it is registered.
        const bool registered = node.registered;
        // The user buttons need a registered node in status 0, 8 or 9. A registered node in
        // another status, say 1, can still be modified, synchronised or deleted.
        const bool takesUsers = registered && (node.status == 0 || node.status == 8 || node.status == 9);
        for (QPushButton *b : {btnNodeModUser, btnNodeRemoveUser, btnNodeAddUser})
            b->setEnabled(takesUsers);
        m_node = id;
        // The entry is found by its data, so kind 1 selects position 2. A node with no recorded
        // kind gets the blank entry.
        if (const auto kind = modNode::TerminalKind(id)) {
            const int index = cmbType->findData(*kind);
            if (index >= 0)
                cmbType->setCurrentIndex(index);
        } else {
            cmbType->setCurrentIndex(0);
        }
        GetNodeUserList(id);
        // Registering and the other three exclude each other: an unregistered node can just be
        // registered, a registered one can be synchronised, deleted or modified but not registered
        // again.
        cmdAllSync->setEnabled(registered);
        cmdDelete->setEnabled(registered);
        btnNodeModify->setEnabled(registered);
        btnNodeRegister->setEnabled(!registered);
    });
}

// Fills the right-hand grid. Without a search kind it takes the node's own users; with one it
// takes the server's users, whatever nodeId is, and keeps exact matches, so 12 does not find user
// 123. A server error leaves the grid empty.
void frmDeviceSync_51::GetNodeUserList(int nodeId)
{
    modError::Trap([&] {
        portico::Client &server = modDevice_50_1::server();
        fpSpread2->setMaxRows(0);
        const QString text = txtSearch1->text();
        const int kind = cmbSearch1->currentIndex();
        const std::vector<portico::User> users = kind == 0 ? server.usersOfNode(nodeId) : server.users();
        if (server.lastError() != 0) {
            tell(withCode(server.lastErrorText(), server.lastError()));
            return;
        }
        for (const portico::User &user : users) {
            // The group is compared as text as well: 7 finds group 7, but 007 does not.
            const bool keep = kind == 0 || (kind == 1 && user.id == text) || (kind == 2 && user.name == text)
                              || (kind == 3 && QString::number(user.groupId) == text);
            if (!keep)
                continue;
            // The grid grows by one row for each user kept, and the row takes its height from the
            // heading, row 0.
            const int row = fpSpread2->maxRows() + 1;
            fpSpread2->setMaxRows(row);
            fpSpread2->setRowHeight(row, fpSpread2->rowHeight(0));
            fpSpread2->setCellType(1, row, platform::ui::CellType::Check);
            fpSpread2->setChecked(1, row, false);
            fpSpread2->setText(2, row, user.id);
            fpSpread2->setText(3, row, user.name);
            fpSpread2->setText(4, row, QString::number(user.groupId));
            fpSpread2->setCellType(5, row, platform::ui::CellType::Check);
            // The master tick is filled from the node's own list. Search results come from the
            // whole server and not from this node, so their cell starts unticked whatever
            // user.master says.
            fpSpread2->setChecked(5, row, kind == 0 && user.master);
            modSpread::AlignListRow(fpSpread2, row, userColumns());
        }
    });
    // Stands after the Trap, so that chkAll also matches the grid when the server error above
    // ended the fill early.
    platform::ui::showAllTicked(fpSpread2, chkAll);
}

// groups serves as a probe: its result is dropped and lastError alone counts. The callers run it
// before their question, so a server that does not answer is found before the user is asked to
// confirm.
bool frmDeviceSync_51::serverAnswers(const QString &text)
{
    portico::Client &server = modDevice_50_1::server();
    server.groups();
    if (server.lastError() == 0)
        return true;
    tell(withCode(text, server.lastError()));
    return false;
}

// The checks shared by registering and modifying. The cheap ones come first, and && keeps the
// server from being asked when the choice of a kind fails.
bool frmDeviceSync_51::nodeFieldsReady()
{
    if (txtNode[0]->text().isEmpty()) {
        platform::ui::info(QStringLiteral("등록할 단말기를 선택 하지 않았습니다. 다시 확인 하십시오. "));
        return false;
    }
    return platform::ui::requireChoice(cmbType, QStringLiteral("장비구분"))
           && serverAnswers(QStringLiteral("단말기의 오류로  정보를 가져 올 수 없습니다. "));
}

void frmDeviceSync_51::onRegister()
{
    modError::Trap([this] {
        if (!nodeFieldsReady())
            return;
        // The number comes from txtNode[0], which cannot be typed into and was filled by GetData.
        const int id = txtNode[0]->text().toInt();
        if (!modError::AskYesNo(QStringLiteral("선택하신 단말기를 등록 하시겠습니까? "), 1))
            return;
        portico::Client &server = modDevice_50_1::server();
        portico::Node node;
        node.id = id;
        node.name = txtNode[1]->text();
        node.description = txtNode[2]->text();
        server.registerNode(node);
        if (server.lastError() != 0) {
            tell(withCode(server.lastErrorText(), server.lastError()));
            return;
        }
        m_node = id;
        // The local record follows the server, so a refused registration leaves none behind.
        terminalRow::SaveTerminal(QString::number(id), txtNode[1]->text(), cmbType->currentData().toInt());
        carryLogMarks();
        GetNodeList();
    });
}

void frmDeviceSync_51::onModify()
{
    modError::Trap([this] {
        if (!nodeFieldsReady())
            return;
        if (!modError::AskYesNo(QStringLiteral("선택하신 단말기 정보를 수정 하시겠습니까? "), 2))
            return;
        portico::Client &server = modDevice_50_1::server();
        portico::Node node;
        node.id = txtNode[0]->text().toInt();
        node.name = txtNode[1]->text();
        node.description = txtNode[2]->text();
        server.writeNode(node);
        // The users are sent again when the write succeeded and the node showed the
        // synchronisation error. One check below serves both calls: after a failed write no second
        // call is made, so lastError still belongs to the write.
        if (server.lastError() == 0 && m_stateTag.isEmpty())
            server.syncNodeUsers(node.id);
        if (server.lastError() != 0) {
            tell(withCode(server.lastErrorText(), server.lastError()));
            return;
        }
        terminalRow::SaveTerminal(QString::number(node.id), node.name, cmbType->currentData().toInt());
        carryLogMarks();
        // This turns the actions off, so the node must be chosen again before the next change,
        // although m_node keeps naming it.
        GetNodeList();
        GetNodeUserList(node.id);
        m_node = node.id;
    });
}

// txtNode[0] shows whether a node was chosen; the node deleted is m_node, which GetData sets
// together with it.
void frmDeviceSync_51::onDelete()
{
    modError::Trap([this] {
        if (txtNode[0]->text().isEmpty()) {
            platform::ui::info(QStringLiteral("등록할 단말기를 선택 하지 않았습니다. 다시 확인 하십시오. "));
            return;
        }
        if (!serverAnswers(QStringLiteral("단말기의 오류로 정보를 가져 올 수 없습니다. ")))
            return;
        if (!modError::AskYesNo(QStringLiteral("선택하신 단말기를 삭제 하시겠습니까? "), 2))
            return;
        portico::Client &server = modDevice_50_1::server();
        server.deleteNode(m_node);
        if (server.lastError() != 0) {
            tell(withCode(QStringLiteral("단말기에 사원이 있을 경우 삭제 할 수 없습니다. 다시 확인 하십시오. "),
                          server.lastError()));
            return;
        }
        // m_node is still needed to find the local record, so it is cleared after this and not
        // straight after the server call.
        modTerminalRegister::DeleteTerminal(QString::number(m_node));
        carryLogMarks();
        m_node = 0;
        GetNodeList();
    });
}

// Sends the server's users to the chosen node afresh and shows the counts in picSync. The panel
// appears after the user has agreed and stays until its own button hides it.
void frmDeviceSync_51::onSync()
{
    modError::Trap([this] {
        if (m_node == 0) {
            tell(QStringLiteral("사용자 동기화 할 단말기를 선택 하십시오. "));
            return;
        }
        if (!serverAnswers(QStringLiteral("단말기의 오류로  정보를 가져 올 수 없습니다. ")))
            return;
        lblTitle->setStyleSheet(QStringLiteral("color: black"));
        lblTitle->setText(QStringLiteral(" 데이터 정보를 수정합니다."));
        if (!modError::AskYesNo(
                QStringLiteral("전체 동기화를 실행하면 단말기의 모든 사용자를 초기화 하고, 서버 설정으로 다시 다운로드 합니다.\r\n"
                               "동기화를 수행하는 동안에는 서버 메모리를 독점으로 다른 원격관리 프로그램에서 작업을 수행 할 수 없습니다.\r\n\r\n"
                               "단말기에 등록된 사용자 수에 따라 수십초에서 수십분까지 소요 될 수 있습니다. 계속 하시겠습니까?"),
                2))
            return;
        picSync->show();
        btnNodeReload->setEnabled(false);
        portico::Client &server = modDevice_50_1::server();
        // Counted before the run, as the total that the successes are set against.
        lblCount[2]->setText(QString::number(server.usersOfNode(m_node).size()));
        lblTitle->setStyleSheet(QStringLiteral("color: red"));
        lblTitle->setText(QStringLiteral("단말기 사용자 동기화가 처리 중 입니다. "));
        // Lets the panel and its red text be painted before SyncNodes, which returns when the run
        // is over.
        QApplication::processEvents();
        const std::vector<modNode::NodeSync> outcome = modNode::SyncNodes(server, {m_node});
        QApplication::processEvents();
        // One node was passed, and front relies on its one result being there.
        const modNode::NodeSync &sync = outcome.front();
        lblCount[0]->setText(QString::number(sync.result.synced));
        lblCount[1]->setText(QString::number(sync.result.failed));
        lblCount[3]->setText(QString::number(sync.result.synced));
        btnNodeReload->setEnabled(true);
        if (sync.error != 0) {
            // The server refused: say so instead of reporting a synchronisation that did not run.
            lblTitle->setText(QStringLiteral("사용자 동기화를 하지 못하였습니다."));
            tell(withCode(server.lastErrorText(), sync.error));
        } else {
            lblTitle->setStyleSheet(QStringLiteral("color: blue"));
            lblTitle->setText(QStringLiteral("사용자 동기화가 정상처리 되었습니다."));
        }
        // The reload empties the user grid and turns the actions off, so the choice is dropped
        // with them.
        m_node = 0;
        NodeReload();
    });
    // Stands after the Trap for the case that an exception skipped the line that enables the
    // button again; otherwise it changes nothing.
    btnNodeReload->setEnabled(true);
}

// Opens the window that adds users to the chosen node; without a node there is nothing to add them
// to.
void frmDeviceSync_51::onAddUser()
{
    if (m_node == 0) {
        platform::ui::info(QStringLiteral("사원정보를 등록 할 단말기를 선택하십시오. "));
        return;
    }
    // The node number is handed over in this global, so it is set before the window is created.
    modMain::PopupArg = QString::number(m_node);
    frmDeviceSync_53 window(modMain::MainForm ? modMain::MainForm : this);
    window.exec();
    // How the window was closed is not looked at, so the list is fetched again in either case and
    // shows users added meanwhile.
    GetNodeUserList(m_node);
}

// Gives the number of ticked users, or 0 when the caller has to stop: nothing ticked, terminal not
// ready, or the question answered with no. The question comes last, so it is not asked in vain.
// Callers use the count as the total in their closing message.
int frmDeviceSync_51::confirmUserOperation(const QString &question)
{
    const int n = modTransper_Att::CountCheckedRows(fpSpread2, 1, fpSpread2, windowTitle());
    if (n <= 0)
        return 0;
    if (!modDevice_50_1::IsNodeReady(m_node)) {
        tell(QStringLiteral("단말기가 연결되어 있지 않습니다. 다시 확인 하십시오. "));
        return 0;
    }
    return modError::AskYesNo(question, 2) ? n : 0;
}

void frmDeviceSync_51::onModUser()
{
    modError::Trap([this] {
        const int n = confirmUserOperation(QStringLiteral("선택한 단말기에서 사원정보를 수정 하시겠습니까? "));
        if (n <= 0)
            return;
        // One step for each ticked user, so the bar is full when the last one has been dealt with.
        pB->setRange(0, n);
        pB->setValue(0);
        pB->show();
        // tickedUsers builds its list before the first user is sent, so a click let in by
        // processEvents can no longer change who is dealt with. The callback moves the bar and
        // keeps the window painted during the run.
        const int done = modNode::SetMastersOnNode(modDevice_50_1::server(), m_node, tickedUsers(fpSpread2), [this](int d) {
            pB->setValue(d);
            QApplication::processEvents();
        });
        pB->hide();
        // done counts the users that went through and can be below n: 3 out of 5 reads [ 3/5 ].
        tell(QStringLiteral("사용자 정보가 [ %1/%2 ]이 단말기에 수정 되었습니다. ").arg(done).arg(n));
    });
}

void frmDeviceSync_51::onRemoveUser()
{
    modError::Trap([this] {
        const int n = confirmUserOperation(QStringLiteral("단말기에서 선택된 사원을 삭제 하시겠습니까? "));
        if (n <= 0)
            return;
        // Removing needs the ids alone, so the master tick that tickedUsers also returns is left
        // out.
        std::vector<QString> ids;
        for (const auto &user : tickedUsers(fpSpread2))
            ids.push_back(user.userId);
        const int done = modNode::RemoveUsersFromNode(modDevice_50_1::server(), m_node, ids,
                                                      [](int) { QApplication::processEvents(); });
        pB->hide();
        tell(QStringLiteral("사용자 정보가 [ %1/%2 ]이 단말기에 삭제 되었습니다. ").arg(done).arg(n));
        // Fetched again instead of dropping the ticked rows, so that a user who could not be
        // removed is still listed.
        GetNodeUserList(m_node);
    });
}
