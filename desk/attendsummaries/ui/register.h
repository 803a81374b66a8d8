// The attendance summary screens that the main window's summary menu opens.
#pragma once

void registerAttendsummariesScreens();
