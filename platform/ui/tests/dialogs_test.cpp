// The boxes and dialogs of Qt the programs show, as the person sees them: a message box wide
// enough for its whole title, a file dialog that writes the files' times in Korean.
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The window manager draws the title bold and larger than the box's own font, beside its
// buttons: a box narrower than that has its title cut ("…50개 초과시 자동 삭제)").
TEST(MessageBoxes, AreWideEnoughForTheirWholeTitle)
{
    const QString title = QStringLiteral("자료 백업 및 복원(관리자 로그인시 50개 초과시 자동 삭제)");
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);

    for (const bool question : {false, true}) {
        int shownWidth = 0;
        QString shownTitle;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            shownWidth = box->width();
            shownTitle = box->windowTitle();
            box->done(QMessageBox::No);
        });
        platform::ui::BoxPrompter boxes;
        if (question)
            boxes.ask(QStringLiteral("데이터를 백업하시겠습니까? "), title, true, platform::ui::MessageIcon::Question);
        else
            boxes.message(QStringLiteral("데이터를 정상적으로 백업하였습니다. "), platform::ui::MessageIcon::Information, title);
        EXPECT_EQ(shownTitle, title);
        EXPECT_GT(shownWidth, titleWidth + 100) << (question ? "question" : "message");
    }
}

// Qt's file dialog takes the files' sizes and times from the system's locale (English months and
// "bytes" under C); the programs' dialogs write them as the program's Korean locale does.
TEST(FileDialogs, WriteTheFilesSizesAndTimesInKorean)
{
    // A small file's size is told in bytes, a backup copy's in KiB; each shows whole.
    QTemporaryDir folder;
    const std::pair<QString, qsizetype> files[] = {{QStringLiteral("20261213_MH.db"), 447'960},
                                                   {QStringLiteral("memo.txt"), 15}};
    for (const auto &[name, bytes] : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QFileDialog dialog(nullptr, QStringLiteral("백업경로"), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    for (int r = 0; r < 2; ++r) {
        const QModelIndex row = view->model()->index(r, 0, view->rootIndex());
        const QFileInfo file(folder.filePath(row.data().toString()));
        SCOPED_TRACE(file.fileName().toStdString());
        const QString size = row.siblingAtColumn(1).data().toString(), time = row.siblingAtColumn(3).data().toString();
        EXPECT_EQ(size, korean.formattedDataSize(file.size()));
        EXPECT_FALSE(size.contains(QStringLiteral("bytes")));
        EXPECT_EQ(time, korean.toString(file.lastModified(), QLocale::ShortFormat));
        EXPECT_FALSE(time.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << time.toStdString();
        for (const auto &[column, shown] : {std::pair{1, size}, std::pair{3, time}})
            EXPECT_GT(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(shown))
                << shown.toStdString();
    }
    // The columns side by side within the dialog.
    int columns = 0;
    for (int c = 0; c < view->header()->count(); ++c)
        columns += view->header()->sectionSize(c);
    EXPECT_GE(view->viewport()->width(), columns);
    dialog.close();
}

} // namespace
