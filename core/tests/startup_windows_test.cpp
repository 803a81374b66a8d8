// The start's windows both programs show: the box of a whole check that runs away from the window
// thread.
#include "core/ui/startupWindows.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The whole check of a suspect file runs away from the window thread while a box says why the file
// is checked and how far the check is, as the check tells it (parts checked of all, and the bar);
// the finding comes back as the check made it, and the box goes.
TEST(WholeCheckBox, TheBoxTellsWhyAndHowFarWhileTheCheckRunsAndTheFindingComesBack)
{
    const auto box = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *shown = qobject_cast<QProgressDialog *>(w); shown && shown->isVisible())
                return shown;
        return static_cast<QProgressDialog *>(nullptr);
    };
    const QString why = modDamage::JournalCheckText;
    // What the box shows as the check goes on, each once; the check moves on when it was seen.
    QStringList seen;
    std::vector<std::pair<int, int>> bars;
    std::atomic<int> shown = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QProgressDialog *open = box(); open && (seen.isEmpty() || seen.back() != open->labelText())) {
            seen << open->labelText();
            bars.emplace_back(open->value(), open->maximum());
            ++shown;
        }
    });
    look.start(5);
    // Let go in any case, so that a box that never shows fails the test instead of holding it.
    std::atomic<bool> late = false;
    QTimer::singleShot(10000, &look, [&] { late = true; });
    const auto waitShown = [&](int count) {
        while (shown < count && !late)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    const platform::db::FileCheck found = startup::CheckWithProgress(
        why,
        [&](const platform::db::CheckProgress &progress) {
            waitShown(1);
            progress(1, 3);
            waitShown(2);
            progress(2, 3);
            waitShown(3);
            return platform::db::FileCheck{platform::db::FileCheck::State::Damaged, QStringLiteral("Page 9 is never used")};
        },
        std::chrono::milliseconds(0));
    EXPECT_EQ(seen, (QStringList{why, why + startup::WholeCheckPartsText.arg(1).arg(3),
                                 why + startup::WholeCheckPartsText.arg(2).arg(3)}));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{0, 0}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(found.damaged());
    EXPECT_EQ(found.finding, QStringLiteral("Page 9 is never used"));
    EXPECT_EQ(box(), nullptr);
}

} // namespace
