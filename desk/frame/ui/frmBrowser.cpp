/*
 * Keeps a history of addresses for one window and hands them to the desktop's web browser,
 * reporting the outcome in a label. The address box calls Navigate and the toolbar calls
 * RunButton; whatever gets opened passes through open. Navigate is what adds to m_history, while
 * back, forward and refresh only move or reuse m_position. The first show event opens
 * StartingAddress, so a caller can change it between construction and showing.
 */
#include "desk/frame/ui/frmBrowser.h"

#include "core/menu_rights.h"
#include "platform/ui/inputs.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

frmBrowser::frmBrowser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowState(Qt::WindowMaximized);
    if (!OpenUrl)
        OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    StartingAddress = HomeAddress();

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each text is the button's caption, its object name and the key RunButton compares. Changing
    // one here without changing it there leaves a button that does nothing.
    for (const char16_t *key : {u"뒤로", u"앞으로", u"새로 고침", u"홈", u"검색", u"중지"}) {
        const QString k = QString::fromUtf16(key);
        QAction *action = tbToolBar->addAction(k);
        action->setObjectName(k);
        connect(action, &QAction::triggered, this, [this, k] { RunButton(k); });
    }

    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    auto *row = new QHBoxLayout(picAddress);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(platform::ui::captionFor(cboAddress, QStringLiteral("주소(&A):"), picAddress));
    row->addWidget(cboAddress, 1);

    brwWebBrowser = new QLabel(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setAlignment(Qt::AlignCenter);
    brwWebBrowser->setWordWrap(true);
    brwWebBrowser->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbToolBar);
    layout->addWidget(picAddress);
    layout->addWidget(brwWebBrowser, 1);

    connect(cboAddress, &QComboBox::activated, this, [this](int) { Navigate(cboAddress->currentText()); });
    connect(cboAddress->lineEdit(), &QLineEdit::returnPressed, this, [this] { Navigate(cboAddress->currentText()); });
}

QString frmBrowser::HomeAddress() { return desk::menus::MakerWebServer; }

QString frmBrowser::SearchAddress() { return desk::menus::MakerWebServer + QStringLiteral("/search"); }

void frmBrowser::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again when a hidden window is shown once more. Without this flag the
    // starting address would be opened each time.
    if (m_started)
        return;
    m_started = true;
    if (!StartingAddress.isEmpty()) {
        cboAddress->clear();
        cboAddress->addItem(StartingAddress);
        cboAddress->setCurrentIndex(0);
        Navigate(StartingAddress);
    }
}

void frmBrowser::Navigate(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // Choosing the address already shown opens it again without a second history entry.
    if (m_position < 0 || m_history[m_position] != trimmed) {
        // Entries after the current one are dropped before the new one is added. With A, B, C and
        // position 1, going to D leaves A, B, D and position 2. At position -1 the kept part is
        // empty.
        m_history = m_history.mid(0, m_position + 1);
        m_history << trimmed;
        m_position = int(m_history.size()) - 1;
    }
    open(trimmed);
}

void frmBrowser::open(const QString &address)
{
    // fromUserInput completes what a person types, such as a host name without a scheme. An
    // invalid result never reaches OpenUrl and is reported as a failure; the history entry remains
    // either way.
    const QUrl url = QUrl::fromUserInput(address);
    const bool opened = url.isValid() && OpenUrl(url);
    cboAddress->setEditText(address);
    setWindowTitle(address);
    brwWebBrowser->setText(opened ? QStringLiteral("웹 브라우저에서 열었습니다.\n%1").arg(url.toString())
                                  : QStringLiteral("웹 브라우저에서 열 수 없습니다.\n%1").arg(address));
}

void frmBrowser::RunButton(const QString &key)
{
    if (key == QStringLiteral("뒤로")) {
        // The position moves before it is read, and the bounds tests make the button do nothing at
        // either end. With three entries, forward from position 1 opens entry 2 and then stops.
        if (m_position > 0)
            open(m_history[--m_position]);
    } else if (key == QStringLiteral("앞으로")) {
        if (m_position + 1 < m_history.size())
            open(m_history[++m_position]);
    } else if (key == QStringLiteral("새로 고침")) {
        if (m_position >= 0)
            open(m_history[m_position]);
    } else if (key == QStringLiteral("홈")) {
        // Home and search go through Navigate, so they are recorded and drop any forward entries.
        Navigate(HomeAddress());
    } else if (key == QStringLiteral("검색")) {
        Navigate(SearchAddress());
    } else if (key == QStringLiteral("중지")) {
        // The page loads in another program, so there is nothing here to cancel. Only the title is
        // set again, to empty text when there is no history.
        setWindowTitle(m_position >= 0 ? m_history[m_position] : QString());
    }
}
