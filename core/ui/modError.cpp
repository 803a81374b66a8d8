#include "core/ui/modError.h"

#include "core/modCdLt.h"
#include "core/modDamage.h"
#include "core/modMain.h"
#include "platform/files/checkedfolder.h"
#include "platform/settings/settings.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>

#include <fcntl.h>
#include <unistd.h>

namespace modError {

namespace {

bool show(const ErrorReport &report)
{
    // A connection closed for the damage a backup's check found: what fails on it is told by the
    // damage alone, which the reopen refuses with, not as a lost connection first.
    if (report.kind == ErrorClass::Network && modDamage::ClosedForDamage(modMain::DbPath, modMain::DbConn().isOpen())) {
        Reopen();
        return false;
    }
    // The file held past the wait on a connection closed meanwhile: the reopen tells what holds it
    // (another PC's upgrade or repair, another PC or program), once; where it opens, the work that
    // waited is told as not done.
    if (report.kind == ErrorClass::Held && !modMain::DbConn().isOpen() && !Reopen())
        return false;
    platform::ui::error(report.text);
    if (report.kind == ErrorClass::Network) {
        Reopen();
        return false;
    }
    return true;
}

// Restores the cursor on every way out of a handler.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

bool Reopen()
{
    // Thrown, such a cause would leave the window's handler.
    try {
        return modMain::OpenDatabase();
    } catch (const platform::db::DbError &e) {
        platform::ui::error(platform::db::personText(e));
    } catch (const std::exception &e) {
        platform::ui::error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool ShowError(const platform::db::DbError &error) { return show(DescribeError(error)); }

bool ShowError(const std::exception &error) { return ShowError(error, QString()); }

bool ShowError(const std::exception &error, const QString &left)
{
    const auto *db = dynamic_cast<const platform::db::DbError *>(&error);
    ErrorReport report = db ? DescribeError(*db) : DescribeError(QString::fromUtf8(error.what()), 0);
    if (!left.isEmpty())
        report.text += QStringLiteral("\r\n\r\n") + left;
    return show(report);
}

bool ShowError(const QString &description, qint64 number) { return show(DescribeError(description, number)); }

void ReopenAfterLoss(const QString &description)
{
    platform::ui::prompter().message(description, platform::ui::MessageIcon::None, platform::ui::messageTitle());
    Reopen();
}

bool ReopenAfterLoss(const std::exception &error)
{
    const auto *db = dynamic_cast<const platform::db::DbError *>(&error);
    if (!db || db->kind() != platform::db::DbError::Kind::Network)
        return false;
    ReopenAfterLoss(platform::db::personText(*db));
    return true;
}

bool Trap(const std::function<void()> &body)
{
    std::exception_ptr failure;
    {
        WaitCursor cursor;
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!failure)
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        ShowError(e);
    } catch (...) {
        ShowError(QStringLiteral("unknown error"), 0);
    }
    return false;
}

bool AskYesNo(const QString &question, int defaultChoice)
{
    return platform::ui::askYesNo(question, defaultChoice == 1);
}

void ShowTransferStep(QLabel *label, int step) { label->setText(TransferStepText(step)); }

void SelectComboItem(QComboBox *combo, int byCode, const QString &value)
{
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    for (int i = 0; i < combo->count(); ++i) {
        const bool match = byCode == 0
                               ? combo->itemText(i) == value
                               : (QStringLiteral("00000") + QString::number(combo->itemData(i).toLongLong()))
                                         .right(value.size()) == value;
        if (match) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

QString GetComboCode(const QComboBox *combo)
{
    const qint64 number = combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
    return combo->property("tag").toString() + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString GetComboItemDataPadded(const QComboBox *combo, int length)
{
    const qint64 number = combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
    return (QStringLiteral("000000000000") + QString::number(number)).right(length);
}

QString EnsureDefaultPhoto()
{
    // Reached through the checked program folder, as every file of the programs' own folders: a
    // link or another user's folder at Files/, or anything but the user's own file at the
    // picture's name, gets nothing made or shown through it.
    using platform::files::CheckedFolder;
    const QString name = QStringLiteral("empimg.jpg");
    platform::files::Refusal refusal;
    const CheckedFolder files =
        platform::settings::openProgramFolder(&refusal).folder(QStringLiteral("Files"), CheckedFolder::Missing::Made,
                                                               CheckedFolder::Loose::Closed, &refusal);
    const int held = files.isOpen() ? files.openFile(name, O_RDONLY, &refusal) : -1;
    if (held >= 0)
        ::close(held);
    if (held >= 0 || !files.isOpen() || !refusal.missing())
        return held >= 0 ? files.pathOf(name) : QString();
    // A head and shoulders in grey on a light ground, the size of the photo boxes.
    QImage image(120, 150, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 170, 170));
    painter.drawEllipse(QRectF(38, 26, 44, 50));
    painter.drawRoundedRect(QRectF(18, 86, 84, 80), 36, 36);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 90) || !files.replaceFile(name, bytes))
        return QString();
    return files.pathOf(name);
}

void LoadEmployeePhoto(QLabel *label, const QString &empId, int loadStored)
{
    QPixmap picture(EnsureDefaultPhoto());
    if (loadStored != 0) {
        try {
            QPixmap stored;
            if (stored.loadFromData(modCdLt::StoredPhoto(empId)))
                picture = stored;
        } catch (const platform::db::DbError &) {
            // A photo box is decoration: the default picture stays, the screen goes on.
        }
    }
    label->setPixmap(picture);
}

} // namespace modError
