/*
 * Shows the terminals in a tick list and, once the user agrees, synchronises the ticked ones. The
 * constructor builds the widgets before it touches the server, then fills the grid through
 * NodeReload. onSync counts the ticks, probes the server, asks, passes the ticked nodes to
 * modNode::SyncNodes and reloads the list. The grid is the sole holder of the selection, so ticks
 * and node labels must be read from it before that reload.
 */
#include "enrol/network/ui/frmDeviceSync_52.h"

#include "core/ui/modError.h"
#include "core/ui/modSpread.h"
#include "porticowindows/modDevice_50_1.h"
#include "porticowindows/ui/reconnect.h"
#include "platform/ui/grid.h"
#include "platform/ui/prompter.h"
#include "porticowindows/nodeStatus.h"
#include "porticowindows/ui/nodeGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

frmDeviceSync_52::frmDeviceSync_52(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeviceSync_52"));
    setWindowTitle(QStringLiteral("전체 동기화"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    chkAll = new QCheckBox(QStringLiteral("전체 선택"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    fpSpread1 = new platform::ui::Grid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    pB = new QProgressBar(this);
    pB->setObjectName(QStringLiteral("pB"));
    pB->hide();
    cmdAllSync = new QPushButton(QStringLiteral("전체 동기화(&N)"), this);
    cmdAllSync->setObjectName(QStringLiteral("cmdAllSync"));
    cmdExt = new QPushButton(QStringLiteral("닫 기(&X)"), this);
    cmdExt->setObjectName(QStringLiteral("cmdExt"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pB, 1);
    buttons->addWidget(cmdAllSync);
    buttons->addWidget(cmdExt);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkAll);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    nodeGrid::ToggleOnClick(fpSpread1, {1}, chkAll);
    connect(cmdAllSync, &QPushButton::clicked, this, &frmDeviceSync_52::onSync);
    connect(cmdExt, &QPushButton::clicked, this, &QDialog::reject);

    // Comes after all widgets and connections are made, so a failure trapped here still leaves a
    // dialog that can be closed.
    modError::Trap([this] {
        portico::Client *server = modDevice_50_1::Server();
        // Only a broken link leads to the reconnect prompt; with no server, or after another
        // error, the grid is set up straight away.
        if (server && server->lastError() == portico::ErrLinkBroken)
            modDevice_50_1::ReconnectServerPrompt(server->lastError());
        nodeGrid::Init(fpSpread1, nodeGrid::Layout::CheckList);
        NodeReload();
    });
}

void frmDeviceSync_52::NodeReload()
{
    nodeGrid::Fill(fpSpread1, nodeGrid::Layout::CheckList, modNode::StatusTexts::Management, windowTitle(), chkAll);
}

void frmDeviceSync_52::onSync()
{
    const auto tell = [this](const QString &text) {
        platform::ui::prompter().message(text, platform::ui::MessageIcon::Information, windowTitle());
    };
    modError::Trap([&] {
        const int n = modTransper_Att::CountCheckedRows(fpSpread1, 1, fpSpread1, windowTitle());
        if (n <= 0)
            return;
        portico::Client &server = modDevice_50_1::server();
        // The returned groups are not used: the call is a probe that sets lastError, so a server
        // that cannot answer ends the run before the user is asked to confirm.
        server.groups();
        if (server.lastError() != 0) {
            tell(QStringLiteral("단말기의 오류로  정보를 가져 올 수 없습니다.  [%1]").arg(server.lastError()));
            return;
        }
        if (!modError::AskYesNo(
                QStringLiteral("전체 동기화를 실행하면 단말기의 모든 사용자를 초기화 하고, 서버 설정으로 다시 다운로드 합니다.\r\n"
                               "동기화를 수행하는 동안에는 서버 메모리를 독점으로 다른 원격관리 프로그램에서 작업을 수행 할 수 없습니다.\r\n\r\n"
                               "단말기에 등록된 사용자 수에 따라 수십초에서 수십분까지 소요 될 수 있습니다\r\n"
                               "선택한 단말기를 전체 사용자 동기화 하시겠습니까?"),
                2))
            return;
        pB->setRange(0, n);
        pB->setValue(0);
        pB->show();
        // The progress callback runs the event loop, so a second click would otherwise start
        // another sync inside this one.
        cmdAllSync->setEnabled(false);
        const auto outcomes = modNode::SyncNodes(server, nodeGrid::TickedNodes(fpSpread1), [this](int done) {
            // QProgressBar ignores a value outside its range, so the count is capped: with n = 3,
            // a done of 4 still shows 3.
            pB->setValue(std::min(done, pB->maximum()));
            QApplication::processEvents();
        });
        QStringList failed;
        for (int id : modNode::FailedNodeIds(outcomes))
            failed << nodeGrid::NodeLabel(fpSpread1, id);
        // The succeeded count comes from the outcomes, not from the ticks: 5 outcomes with 2
        // failures give 3, told against n.
        if (!failed.isEmpty())
            tell(modNode::PartialResultText(
                QStringLiteral("선택한 단말기 중 일부 단말기가 동기화 되지 않았습니다. 다시 확인 하십시오. "),
                int(outcomes.size()) - int(failed.size()), n, QStringLiteral("동기화 되지 않은 단말기: "), failed));
        NodeReload();
    });
    // Stands outside the trapped block, so the early returns come through here as well and the
    // button is usable again.
    cmdAllSync->setEnabled(true);
    pB->hide();
    QApplication::restoreOverrideCursor();
}
