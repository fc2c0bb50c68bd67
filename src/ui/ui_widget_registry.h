// The widget classes this library builds, registered by UI type into the
// core's widget factory (core/ui_widget_factory.h) at set-up.
#pragma once

#include <cstdint>
#include <span>

#include "core/ui_widget_factory.h"

struct GxUIWidgetCreator {
    int32_t m_UIType;
    GxUIWidgetCreateFunc m_Create;
};

// One entry per UI type the library builds.
std::span<const GxUIWidgetCreator> GxGetUIWidgetCreators();
// Registers every creator of the table; false when the factory refused one.
bool GxRegisterUIWidgets(GxUIWidgetFactory& factory);
