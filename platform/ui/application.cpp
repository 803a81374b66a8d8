#include "platform/ui/application.h"

#include "platform/ui/inputs.h"
#include "platform/ui/locale.h"

#include <algorithm>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

namespace platform::ui {

namespace {

// Qt's own file dialog writes the files' sizes and times in the system's locale (English months
// and "bytes" on a machine set to C), not in the program's: its list takes them through this
// model, in the program's.
class KoreanFileDetails : public QIdentityProxyModel {
public:
    static constexpr int SizeColumn = 1, KindColumn = 2, TimeColumn = 3;
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole) {
            const QModelIndex file = mapToSource(index);
            if (index.column() == TimeColumn)
                return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
            if (index.column() == SizeColumn && !files->isDir(file))
                return QLocale().formattedDataSize(files->size(file));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives every file dialog of the program the sizes and times in the program's locale and, as it
// first shows, columns wide enough for them in a dialog wide enough for its columns.
class FileDialogDetails : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool polish = event->type() == QEvent::Polish, show = event->type() == QEvent::Show;
        auto *dialog = polish || show ? qobject_cast<QFileDialog *>(watched) : nullptr;
        if (!dialog)
            return false;
        if (polish && !dialog->proxyModel())
            dialog->setProxyModel(new KoreanFileDetails(dialog));
        if (show && !dialog->property(SizedProperty).toBool()) {
            dialog->setProperty(SizedProperty, true);
            fitColumns(*dialog);
        }
        return false;
    }

private:
    static constexpr const char *SizedProperty = "horaluxColumnsFitted";

    static void fitColumns(QFileDialog &dialog)
    {
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!view)
            return;
        const QFontMetrics metrics = view->fontMetrics();
        const int margin = 4 * metrics.averageCharWidth();
        const QString longestTime = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(12, 59)), QLocale::ShortFormat);
        const QString longestSize = QLocale().formattedDataSize(999'900'000'000);
        QHeaderView *header = view->header();
        header->resizeSection(KoreanFileDetails::TimeColumn, metrics.horizontalAdvance(longestTime) + margin);
        header->resizeSection(KoreanFileDetails::SizeColumn, metrics.horizontalAdvance(longestSize) + margin);
        // The kind of a backup copy, the files these dialogs are mostly about.
        header->resizeSection(KoreanFileDetails::KindColumn,
                              metrics.horizontalAdvance(QStringLiteral("SQLite3 데이터베이스")) + margin);
        int columns = 0;
        for (int c = 0; c < header->count(); ++c)
            columns += header->sectionSize(c);
        // The columns beside a name of some length and the side list of places.
        const int wanted = columns + 45 * metrics.averageCharWidth();
        const QScreen *screen = dialog.screen();
        const int width = screen ? std::min(wanted, screen->availableGeometry().width() - 40) : wanted;
        if (dialog.width() < width)
            dialog.resize(width, dialog.height());
    }
};

} // namespace

void setUpApplication(QApplication &app, const QString &applicationName, const QString &version)
{
    installKoreanTexts(app);
    // The desktop's own file dialog would speak the system's language: Qt's, in Korean, is used.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    app.installEventFilter(new FileDialogDetails(&app));
    installOneLineBoxes(app);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(OrganisationName);
    if (!version.isEmpty())
        QApplication::setApplicationVersion(version);
}

} // namespace platform::ui
