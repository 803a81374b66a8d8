// Registers the screens of every area that is built into Horadesk.
#pragma once

void registerAllScreens();
