// The boxes and dialogs of Qt the programs show, as the person sees them: a message box wide
// enough for its whole title, a file dialog that writes the files' times in Korean.
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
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
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("20261213_MH.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SQLite format 3");
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("백업경로"), folder.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    QModelIndex row;
    QTRY_VERIFY((row = view->model()->index(0, 0, view->rootIndex())).isValid());
    ASSERT_EQ(row.data().toString(), QStringLiteral("20261213_MH.db"));
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const QString size = row.siblingAtColumn(1).data().toString(), time = row.siblingAtColumn(3).data().toString();
    EXPECT_EQ(size, korean.formattedDataSize(QFileInfo(file).size()));
    EXPECT_EQ(time, korean.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    for (const QString &shown : {size, time})
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.toStdString();
    dialog.close();
}

} // namespace
