// Termflash against a simulated terminal, offscreen.
#include "termflash/termflashdlg.h"

#include "platform/testing/testing.h"
#include "vexcom/client/vexclient.h"
#include "vexcom/sim/device.h"
#include "vexcom/vexcom.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>

namespace {

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// What a test queues for the dialog's prompts and what the dialog asked or said. The two deques
// are consumed from the front, one entry per prompt; messages and icons grow together, so equal
// indexes belong to the same box.
struct Script {
    std::deque<bool> confirmations;
    std::deque<QString> files;
    QStringList questions;
    QStringList messages;
    std::vector<termflash::Prompts::Icon> icons;
};

// Stands in for the message boxes, so no test blocks on a modal window. It keeps only a reference:
// the Script must outlive the dialog that owns this object.
class ScriptedPrompts : public termflash::Prompts {
public:
    explicit ScriptedPrompts(Script &script) : m_script(script) {}
    bool confirm(QWidget *, const QString &question) override
    {
        m_script.questions << question;
        // An unscripted question is answered yes, so only a test that declines has to queue an
        // answer.
        if (m_script.confirmations.empty())
            return true;
        const bool answer = m_script.confirmations.front();
        m_script.confirmations.pop_front();
        return answer;
    }
    void message(QWidget *, const QString &message, Icon icon) override
    {
        m_script.messages << message;
        m_script.icons.push_back(icon);
    }
    QString openFirmwareFile(QWidget *, const QString &) override
    {
        // An empty path is what a cancelled file dialog yields, so an empty queue plays the
        // operator pressing cancel.
        if (m_script.files.empty())
            return QString();
        const QString file = m_script.files.front();
        m_script.files.pop_front();
        return file;
    }

private:
    Script &m_script;
};

QByteArray firmware(int size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 13 + (i >> 8));
    return bytes;
}

class TermflashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Points the port lookup at this test's own empty folder. A terminal exists there only
        // after attachTerminal() has linked one into it.
        qputenv("VEXCOM_PORT_DIR", m_dir.path().toUtf8());
        m_dialog = std::make_unique<CTermflashDlg>(std::make_unique<ScriptedPrompts>(m_script));
        m_dialog->setStepPause(0);
        m_dialog->show();
        m_progress = m_dialog->findChild<QProgressBar *>(QStringLiteral("m_progress"));
        ASSERT_NE(m_progress, nullptr);
        // valueChanged fires only when the value differs from the current one, so m_steps holds
        // changes of the bar, not calls that set it.
        QObject::connect(m_progress, &QProgressBar::valueChanged, [this](int v) { m_steps.push_back(v); });
    }
    void TearDown() override
    {
        // The order matters: the dialog goes first as the user of the link, then the port is
        // closed while the simulated device still exists, and the device goes last.
        m_dialog.reset();
        VEX_ClosePort();
        m_device.reset();
        qunsetenv("VEXCOM_PORT_DIR");
    }

    void attachTerminal()
    {
        m_device = std::make_unique<vexsim::Device>();
        m_device->linkAs(m_dir.path().toStdString(), 3);
    }
    // Returns the full path. The file is flushed and closed when the local QFile is destroyed, so
    // the dialog can read it complete. EXPECT is used because ASSERT can't be used in a function
    // that returns a value.
    QString writeFirmware(const QString &name, int size, char seed = 1)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(firmware(size, seed));
        return path;
    }
    void browse(const QString &file)
    {
        // Queued before the click, because click() runs the browse slot to its end before it
        // returns.
        m_script.files.push_back(file);
        click("cmdBrowse");
    }
    // The name must be the objectName of an existing button. A disabled button ignores click().
    void click(const char *name) { m_dialog->findChild<QPushButton *>(QLatin1String(name))->click(); }

    QTemporaryDir m_dir;
    // Declared before m_dialog, and so destroyed after it, because the dialog's prompts refer to
    // it.
    Script m_script;
    std::unique_ptr<vexsim::Device> m_device;
    std::unique_ptr<CTermflashDlg> m_dialog;
    QProgressBar *m_progress = nullptr;
    std::vector<int> m_steps;
};

} // namespace

TEST_F(TermflashTest, UpdatesTheTerminalWithTheChosenFileInTheProgressSteps)
{
    attachTerminal();
    // Puts back the dialog's default pause, which SetUp had cut to zero.
    m_dialog->setStepPause(500);
    const QString chosen = writeFirmware(QStringLiteral("stampora.frm"), VEX_FIRMWARE_FILE_SIZE, 5);
    // Same valid size but another seed: if the dialog took its path from the text box, the upgrade
    // would still succeed and only the byte comparison below would fail.
    writeFirmware(QStringLiteral("typed.frm"), VEX_FIRMWARE_FILE_SIZE, 9);
    browse(chosen);
    EXPECT_EQ(m_dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->text(), chosen);
    // Typing into the box does not change the file that is written.
    m_dialog->findChild<QLineEdit *>(QStringLiteral("txtPath"))->setText(m_dir.filePath(QStringLiteral("typed.frm")));
    m_steps.clear();
    // Closing during the upgrade would leave the flash half written: it is ignored.
    bool cancelEnabledMidway = true;
    // Runs inside the click on cmdUpgrade, at the moment the bar changes to 40, which is the only
    // way to act on the dialog in the middle of the upgrade.
    QObject::connect(m_progress, &QProgressBar::valueChanged, [&](int v) {
        if (v != 40)
            return;
        cancelEnabledMidway = m_dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled();
        m_dialog->reject();
        platform::testing::grabToPng(m_dialog.get(), QStringLiteral("termflash_writing"));
    });

    click("cmdUpgrade");

    // The flag starts out true, so this also fails if the bar never reached 40.
    EXPECT_FALSE(cancelEnabledMidway);
    EXPECT_TRUE(m_dialog->isVisible());
    ASSERT_EQ(m_script.questions.size(), 1);
    EXPECT_EQ(m_script.questions.front(),
              text("펌웨어를 업데이트 합니다.\n\n- 업데이터 중에 프로그램을 중단하거나 연결 케이블을 뽑으면   \n"
                   "  단말기에 심각한 문제가 발생할 수 있습니다.\n\n- 예상 소요 시간: 20초"));
    EXPECT_EQ(m_script.messages, QStringList {text("펌웨어 업데이트를 완료하였습니다.")});
    EXPECT_EQ(m_script.icons.back(), termflash::Prompts::Icon::Information);
    EXPECT_EQ(m_steps, (std::vector<int> {5, 20, 30, 40, 100}));
    const QByteArray file = firmware(VEX_FIRMWARE_FILE_SIZE, 5);
    const auto flashed = m_device->with([](vexsim::Terminal &t) { return t.flashedImage(); });
    // The first 22 bytes of the file are not part of the flashed image: the image is 22 bytes
    // shorter and its byte 0 is byte 22 of the file.
    ASSERT_EQ(flashed.size(), std::size_t(VEX_FIRMWARE_FILE_SIZE - 22));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(flashed.data()), qsizetype(flashed.size())), file.mid(22));
    EXPECT_EQ(VEX_CheckConnection(), 2) << "the link is closed after the upgrade";
    EXPECT_TRUE(m_dialog->findChild<QPushButton *>(QStringLiteral("cmdUpgrade"))->isEnabled());
    platform::testing::grabToPng(m_dialog.get(), QStringLiteral("termflash_done"));
}

// A terminal is attached, so the missing file is the only possible cause of the error. The empty
// request list shows that the file is checked before the terminal is addressed.
TEST_F(TermflashTest, WithoutAChosenFileItSaysSoAfterTheQuestion)
{
    attachTerminal();
    click("cmdUpgrade");
    EXPECT_EQ(m_script.questions.size(), 1);
    EXPECT_EQ(m_script.messages, QStringList {text("펌웨어 화일을 찾을 수 없습니다.")});
    EXPECT_EQ(m_script.icons.back(), termflash::Prompts::Icon::Error);
    EXPECT_TRUE(m_device->requests().empty());
    EXPECT_EQ(m_progress->value(), 0);
}

TEST_F(TermflashTest, CancelledQuestionDoesNothing)
{
    attachTerminal();
    browse(writeFirmware(QStringLiteral("a.frm"), VEX_FIRMWARE_FILE_SIZE));
    // With a terminal and a full-size file in place, this answer alone stops the upgrade.
    m_script.confirmations.push_back(false);
    click("cmdUpgrade");
    EXPECT_TRUE(m_script.messages.isEmpty());
    EXPECT_TRUE(m_device->requests().empty());
    EXPECT_EQ(m_progress->value(), 0);
}

TEST_F(TermflashTest, NoTerminalStopsAtFiveAndCancelledBrowseKeepsThePathButResetsTheBar)
{
    const QString chosen = writeFirmware(QStringLiteral("a.frm"), VEX_FIRMWARE_FILE_SIZE);
    browse(chosen);
    click("cmdUpgrade");
    // With the reason: no port is there.
    EXPECT_EQ(m_script.messages, QStringList {text("USB 포트를 열 수 없습니다.\n연결을 확인하십시오.\n")
                                              + vexclient::PortFailureText()});
    EXPECT_TRUE(vexclient::PortFailureText().contains(QStringLiteral("이(가) 없고")));
    EXPECT_EQ(m_progress->value(), 5);

    // The queue is empty again, since browse() used its one entry, so this click gets an empty
    // path.
    click("cmdBrowse"); // the operator cancels the file dialog
    EXPECT_EQ(m_dialog->firmwarePath(), chosen);
    EXPECT_EQ(m_progress->value(), 0);
}

TEST_F(TermflashTest, RejectedFileEndsAtFortyWithTheLinkClosed)
{
    attachTerminal();
    // One byte short is enough for a refusal, and it comes before anything is erased, so the
    // terminal keeps its old firmware.
    browse(writeFirmware(QStringLiteral("short.frm"), VEX_FIRMWARE_FILE_SIZE - 1));
    click("cmdUpgrade");
    EXPECT_EQ(m_script.messages, QStringList {text("펌웨어를 업데이트를 할 수 없습니다.")});
    EXPECT_EQ(m_script.icons.back(), termflash::Prompts::Icon::Error);
    EXPECT_EQ(m_progress->value(), 40);
    EXPECT_FALSE(m_device->with([](vexsim::Terminal &t) { return t.firmwareErased; }));
    EXPECT_EQ(VEX_CheckConnection(), 2);

    // A block the terminal refuses ends the same way, after part of the image was written.
    browse(writeFirmware(QStringLiteral("good.frm"), VEX_FIRMWARE_FILE_SIZE));
    m_device->with([](vexsim::Terminal &t) { t.behaviour.refuseFirmwareBlock = 4; });
    // Drops the steps of the first attempt and whatever the second browse did to the bar.
    m_steps.clear();
    click("cmdUpgrade");
    EXPECT_EQ(m_script.messages.back(), text("펌웨어를 업데이트를 할 수 없습니다."));
    EXPECT_EQ(m_steps, (std::vector<int> {5, 20, 30, 40}));
    // Blocks accepted before the refused one stay in the terminal; the failure does not roll them
    // back.
    EXPECT_EQ(m_device->with([](vexsim::Terminal &t) { return t.firmware.size(); }), 4u);
    EXPECT_EQ(VEX_CheckConnection(), 2);
}

TEST(TermflashFileDialog, ListsFrmFilesFirstThenAllFiles)
{
    QTemporaryDir dir;
    QFile frm(dir.filePath(QStringLiteral("a.frm")));
    ASSERT_TRUE(frm.open(QIODevice::WriteOnly));
    frm.close();
    QStringList shown;
    // Starts non-empty so that the final check proves the call returned an empty path.
    QString chosen = QStringLiteral("unchanged");
    // Must be queued before openFirmwareFile(), which blocks until the dialog closes: the timer
    // fires inside the dialog's own event loop, reads the filters and cancels it.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // This is the object name Qt gives the filter box in its own file dialog; a native dialog
        // has no such child.
        if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        dialog->reject();
    });
    termflash::BoxPrompts prompts;
    chosen = prompts.openFirmwareFile(nullptr, dir.path());
    EXPECT_EQ(shown, (QStringList {QStringLiteral("FRM file(*.frm)"), QStringLiteral("All files")}));
    EXPECT_TRUE(chosen.isEmpty()) << "a cancelled dialog chooses nothing";
}

TEST_F(TermflashTest, CaptionsAndTheAboutBox)
{
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Termflash 1.02"));
    const auto *caption = m_dialog->findChild<QLabel *>(QStringLiteral("lblPath"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), text("펌웨어 화일:"));
    EXPECT_EQ(caption->buddy(), m_dialog->findChild<QLineEdit *>(QStringLiteral("txtPath")));
    EXPECT_TRUE(m_dialog->findChild<QPushButton *>(QStringLiteral("cmdUpgrade"))->isDefault());
    EXPECT_EQ(m_dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text(), text("취소"));

    QAction *about = m_dialog->findChild<QAction *>(QStringLiteral("actAbout"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), text("Termflash 정보(&A)..."));
    QString title, version;
    // Queued before the trigger for the same reason: the About box is modal, and trigger() returns
    // only once cmdOK has closed it. If no box opens, title and version stay empty and the checks
    // below fail.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        title = box->windowTitle();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblVersion")))
            version = label->text();
        platform::testing::grabToPng(box, QStringLiteral("termflash_about"));
        box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    about->trigger();
    EXPECT_EQ(title, text("Termflash 정보"));
    EXPECT_EQ(version, text("Termflash 버전 1.02"));

    // With no upgrade running, cancel does close the dialog, the counterpart of the ignored
    // reject() at 40.
    click("cmdCancel");
    EXPECT_FALSE(m_dialog->isVisible());
}
