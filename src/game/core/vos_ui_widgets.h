// The game's own widget kinds: the UI types 1001-1020 of the game's UI module
// tables and their class names. The widget classes live with the game scenes
// above this library and register their creators in the game's factory at
// set-up, as the widget library does in the engine's.
#pragma once

#include <span>

#include "core/ui_widget_factory.h"

// The game's widget classes by UI type, in type order.
std::span<const GxUIWidgetClass> VosGetUIWidgetClasses();

// The program's one factory of the game's widget classes.
GxUIWidgetFactory& VosGetUIWidgetFactory();
