// The frame's status bar, its one-second timer, the connect command, the saved placement and the
// two file dialogs the screens borrow.
#include "desk/frame/ui/frmMain.h"
#include "core/ui/modError.h"

#include "core/menu_rights.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

using namespace desk::menus;

// Fills m_panels in a fixed order that the rest of the file relies on: indexes 0 to 4 are the five
// text panels, which SetStatusBar numbers 1 to 5, then 5 is the date and 6 the time. It has to run
// before SetStatusBar, statusText or onTimer, which index the list without checking its length.
void frmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    const QStringList initial{QStringLiteral("연결상태"), QStringLiteral("사용자"), QStringLiteral("레벨"),
                              QStringLiteral("최근로그"), QStringLiteral("사용시간")};
    const int stretch[] = {1, 1, 1, 2, 1};
    for (int i = 0; i < initial.size(); ++i) {
        auto *panel = new QLabel(initial.at(i), bar);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(90);
        bar->addWidget(panel, stretch[i]);
        m_panels.append(panel);
    }
    m_keys = new platform::ui::KeyStatePanels(bar);
    for (const QString &name : {QStringLiteral("sbDate"), QStringLiteral("sbTime")}) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(name);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        panel->setMinimumWidth(80);
        // Permanent widgets sit at the right end, and a temporary status message does not cover
        // them as it can cover the five panels added with addWidget.
        bar->addPermanentWidget(panel);
        m_panels.append(panel);
    }
    // The clock panels get their text here so that they are not blank until the first timer tick.
    const QDateTime now = QDateTime::currentDateTime();
    m_panels.at(5)->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    m_panels.at(6)->setText(now.toString(QStringLiteral("HH:mm")));
}

// Panels count from 1, so panel 4 writes m_panels.at(3). Any number outside 1 to 5 is ignored,
// which also keeps the date and time panels out of a caller's reach.
void frmMain::SetStatusBar(int panel, const QString &text)
{
    if (panel >= 1 && panel <= 5)
        m_panels.at(panel - 1)->setText(text);
}

QString frmMain::statusText(int panel) const
{
    return panel >= 1 && panel <= 5 ? m_panels.at(panel - 1)->text() : QString();
}

// Copies the login data of modMain into panels 2 to 4. The timer does not refresh these, so this
// must be called again whenever the user, the level or the last login changes.
void frmMain::showStatusUser()
{
    SetStatusBar(2, QStringLiteral("관리자: ") + modMain::UserName);
    SetStatusBar(3, QStringLiteral("레벨: ") + modMain::UserLevelName);
    SetStatusBar(4, lastLoginText(modMain::LastLogin));
}

// Each tick refreshes the elapsed time, the clock and the key panels. The connection part below
// follows only once modMain::MainLoaded is set.
void frmMain::onTimer()
{
    const QDateTime now = QDateTime::currentDateTime();
    SetStatusBar(5, elapsedText(modMain::LoginTime, now));
    m_panels.at(5)->setText(now.toString(QStringLiteral("yyyy-MM-dd")));
    m_panels.at(6)->setText(now.toString(QStringLiteral("HH:mm")));
    m_keys->refresh();

    // While the main window is still loading, the tick ends here: no message box opens and the
    // connect item keeps its state.
    if (!modMain::MainLoaded)
        return;
    // What a reopen's whole check of the file found to tell (a suspicion it cleared), once.
    if (const QString note = modDamage::TakeCheckNote(); !note.isEmpty())
        platform::ui::info(note);
    // The connection as it is, also once it is back by another road than the connect command
    // (a restore, a reopen after a moved file).
    const bool open = modMain::DbConn().isOpen();
    // Panel 1 is rewritten on every tick after loading, so a text another caller puts there lasts
    // only until the next one.
    SetStatusBar(1, connectionText(open ? ConnState::Open : ConnState::Closed));
    QAction *connectItem = m_items.value(QStringLiteral("mnuFileDBConn"));
    if (!open)
        connectItem->setEnabled(true);
    else if (terminalFamily(modMain::DeviceCode) != 50)   // family 50's item connects its server
        connectItem->setEnabled(false);
}

// The menu item has two meanings. For family 50 it calls the ConnectPortico hook and is disabled
// when that returns true, enabled when it returns false. For the other families it reopens the
// database, and a failed attempt leaves the item as it was, ready for another try.
void frmMain::connectCommand()
{
    QAction *connectItem = m_items.value(QStringLiteral("mnuFileDBConn"));
    if (terminalFamily(modMain::DeviceCode) == 50) {
        // The hook may be unset; the item then stays unchanged.
        if (desk::mainwin::ConnectPortico)
            connectItem->setEnabled(!desk::mainwin::ConnectPortico());
        return;
    }
    // Once the connection is back the timer reports it again instead of a stale "연결끊김".
    if (modError::Reopen())
        connectItem->setEnabled(false);
}

void frmMain::setConnectItemEnabled(bool enabled)
{
    m_items.value(QStringLiteral("mnuFileDBConn"))->setEnabled(enabled);
}

// A maximised placement sets only the window state and returns, so the saved rectangle is not
// applied in that case.
void frmMain::restorePlacement()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    const Placement placement = loadPlacement(screenSize);
    if (placement.maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // The usable area of every screen is collected, not just the primary one's, so that a window
    // placed on a second monitor can be judged against that monitor.
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens << s->availableGeometry();
    const QRect shown = clampToScreens(placement.rect, screens);
    // For a window, move() positions the outer frame while resize() sets the size inside it.
    move(shown.topLeft());
    resize(shown.size());
}

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace

namespace {
// Each entry is one choice in the dialog, with its patterns in the parentheses; the callers join
// the entries with ";;", the separator Qt expects. Qt preselects the first entry, so the order
// matters.
QStringList openFileFilters()
{
    return {
        QStringLiteral("모든 파일 (*)"),
        QStringLiteral("문서 파일(모든 유형) (*.txt *.doc *.htm *.html *.dot *.rtf *.twp *.hwp *.wq1 *.wk* *.xl* "
                       "*.wri *.mcw *.wpd *.wps *.prm *.csv *.iqy *.dqy *.oqy *.rqy *.dbf *.slk *.dif *.ppt *.pps "
                       "*.pot *.pre *.ppa)"),
        QStringLiteral("그림 파일(모든 유형) (*.iff *.dxf *.gif *.cgm *.cmx *.cdr *.lbm *.cut *.eps *.ai *.ps *.fpx "
                       "*.img *.hgl *.jpg *.jif *.jpeg *.kdc *.pcd *.pic *.pct *.mac *.drw *.msp *.psp *.psd *.pbm "
                       "*.pgm *.png *.ppm *.raw *.sct *.ct *.ras *.tif *.tiff *.tga *.gem *.clp *.emf *.wmf *.rle "
                       "*.bmp *.dib *.wpg *.dcx *.pcx)"),
        QStringLiteral("미디어 파일(모든 유형) (*.cda *.mid *.rmi *.midi *.asf *.wm *.wma *.wmv *.mpg *.mpeg *.mpa "
                       "*.mpv *.m1v *.mp1 *.mp2 *.mp3 *.mp4 *.ra *.ram *.rm *.rmj *.rms *.rt *.rmm *.rp *.swf *.smi "
                       "*.smil *.asx *.wax *.m3u *.wvx *.wmx *.avi *.wav *.snd *.au *.aif *.aifc *.aiff *.pls *.xpl)"),
    };
}
} // namespace

// Returns an empty string when the user cancels, so callers must test for that before they use the
// path.
QString desk::mainwin::chooseOpenFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("파일열기"), documentsFolder(),
                                        openFileFilters().join(QStringLiteral(";;")));
}

// The picture filter stands first and is therefore the preselected one; the general filters stay
// available after it.
QStringList desk::mainwin::photoFileFilters()
{
    // Linux names are case-sensitive: both spellings of each ending are offered.
    return QStringList{QStringLiteral("그림파일(*.BMP,*.JPG,*.GIF) (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.gif *.GIF)")}
           + openFileFilters();
}

QString desk::mainwin::choosePhotoFile(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("파일열기"), documentsFolder(),
                                        photoFileFilters().join(QStringLiteral(";;")));
}

// With a suggested name the dialog starts on that file in the documents folder, without one it
// starts in the folder itself. Only a path is returned, empty on cancel; writing the file is left
// to the caller.
QString desk::mainwin::chooseSaveFile(QWidget *parent, const QString &suggestedName)
{
    QString start = documentsFolder();
    if (!suggestedName.isEmpty())
        start += QLatin1Char('/') + suggestedName;
    return QFileDialog::getSaveFileName(parent, QStringLiteral("저장하기"), start, QStringLiteral("모든 파일 (*)"));
}

// The cast gives null when MainForm is unset or is not a frmMain, and the call then does nothing.
void desk::mainwin::EnableConnectItem()
{
    if (auto *frame = qobject_cast<frmMain *>(modMain::MainForm))
        frame->setConnectItemEnabled(true);
}

// Returns how many windows were open, counted before they are told to close, or 0 when there is no
// main frame.
int desk::mainwin::CloseScreens()
{
    auto *frame = qobject_cast<frmMain *>(modMain::MainForm);
    return frame ? frame->closeScreens() : 0;
}
