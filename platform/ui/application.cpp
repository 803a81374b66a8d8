#include "platform/ui/application.h"

#include "platform/ui/inputs.h"
#include "platform/ui/locale.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace platform::ui {

namespace {

// Qt's own file dialog writes the files' sizes and times in the system's locale (English months
// and "bytes" on a machine set to C), not in the program's: its list takes them through this
// model, in the program's.
class KoreanFileDetails : public QIdentityProxyModel {
public:
    static constexpr int SizeColumn = 1, TimeColumn = 3;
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

// Gives every file dialog of the program, before it first shows, the sizes and times in the
// program's locale, in a time column wide enough for them.
class FileDialogDetails : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = event->type() == QEvent::Polish ? qobject_cast<QFileDialog *>(watched) : nullptr;
        if (!dialog || dialog->proxyModel())
            return false;
        dialog->setProxyModel(new KoreanFileDetails(dialog));
        if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
            const QString longest = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(12, 59)), QLocale::ShortFormat);
            view->header()->resizeSection(KoreanFileDetails::TimeColumn,
                                          view->fontMetrics().horizontalAdvance(longest) + 4 * view->fontMetrics().averageCharWidth());
        }
        return false;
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
