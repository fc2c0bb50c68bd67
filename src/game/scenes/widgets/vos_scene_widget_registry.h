// The game scenes' widget types for the game's widget factory.
//   VosRegisterSceneWidgets
#pragma once

#include "core/ui_widget_factory.h"

// Registers the game scenes' widget types; false when the factory refused one.
bool VosRegisterSceneWidgets(GxUIWidgetFactory& factory);
