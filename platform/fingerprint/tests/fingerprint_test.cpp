// The simulated scanner: where its touches come from and who may read them.
#include "platform/fingerprint/fingerprint.h"
#include "platform/testing/testing.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using fingerprint::SyntheticPrint;

// A touch is a print of a person's finger: under the usual umask the stand-in's folder and its
// touch files are the user's alone, and a touch arrives whole under its own name.
TEST(SimulatedScanner, ItsFolderAndTouchesAreTheUsersAlone)
{
    const platform::testing::TempHome home;
    const platform::testing::UmaskScope mask(022);
    const QString folder = fingerprint::SimulatedScannerFolder();
    fingerprint::SimulatedScanner scanner(folder);
    std::vector<fingerprint::GreyImage> delivered;
    scanner.start([&](const fingerprint::GreyImage &image) { delivered.push_back(image); });
    const QString touch = folder + QStringLiteral("/touch-1.pgm");
    ASSERT_TRUE(fingerprint::writePgm(touch, SyntheticPrint(7, 1)));
    EXPECT_EQ(platform::testing::fileMode(folder), 0700u);
    EXPECT_EQ(platform::testing::fileMode(touch), 0600u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("touch-1.pgm")});
    scanner.poll();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].pixels, SyntheticPrint(7, 1).pixels);
}

} // namespace
