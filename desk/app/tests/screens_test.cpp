// Horadesk's screen list against its menus: every menu item and toolbar button that opens a
// screen finds one registered, on every terminal family, so none of them is left disabled. An
// item the program never shows (created hidden) opens nothing and is left out.
#include "desk/app/register_screens.h"
#include "core/menu_rights.h"
#include "core/screens.h"

#include <gtest/gtest.h>

namespace {

using namespace desk::menus;

TEST(HoradeskScreens, EveryScreenItemFindsItsScreenOnEveryTerminalFamily)
{
    registerAllScreens();
    const desk::ScreenRegistry &registry = desk::ScreenRegistry::instance();
    // One model code of each family the menus tell apart, and none.
    for (const char *code : {"30", "3001", "50", "11", "71", "10", "40", ""}) {
        const QString device = QString::fromLatin1(code);
        SCOPED_TRACE(std::string("model code \"") + code + "\"");
        int screens = 0;
        for (const MenuGroupDef &group : menuBarDefs()) {
            for (const MenuItemDef &item : group.items) {
                if (item.kind != ItemKind::Screen || item.hidden)
                    continue;
                ++screens;
                EXPECT_TRUE(registry.contains(screenKeyFor(item.name, device)))
                    << group.name.toStdString() << " / " << item.name.toStdString() << " ("
                    << item.caption.toStdString() << ")";
            }
        }
        EXPECT_GT(screens, 0);
        const QString download = downloadScreenFor(device);
        if (!download.isEmpty()) {
            EXPECT_TRUE(registry.contains(download)) << download.toStdString();
        }
    }
}

} // namespace
