// Test main: an offscreen QApplication with a temporary per-user settings store, set up as the
// programs set theirs up.
#include "platform/ui/application.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("HORALUX_HOME", (config.path() + QStringLiteral("/home")).toUtf8());
    QApplication app(argc, argv);
    // As the programs do: window tests see the boxes the person sees.
    platform::ui::setUpApplication(app, QApplication::applicationName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
