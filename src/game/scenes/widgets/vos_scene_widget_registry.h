// The game scenes' widget types for the game's widget factory.
//   VosRegisterSceneWidgets
#pragma once

#include "core/ui_widget_factory.h"

// Registers the list view (1002); false when the factory refused a type.
bool VosRegisterSceneWidgets(GxUIWidgetFactory& factory);
