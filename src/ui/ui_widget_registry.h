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

// The creator of one widget class, for the tables of creators:
// {Widget::kUIType, GxCreateUIWidget<Widget>}.
template <typename Widget>
GxTaskUIBase* GxCreateUIWidget(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                               int32_t localIndex) {
    return new Widget(parent, taskName, localName, localIndex);
}

// Registers each creator of a table; false when the factory refused one.
bool GxRegisterUIWidgetCreators(GxUIWidgetFactory& factory, std::span<const GxUIWidgetCreator> creators);

// One entry per UI type the library builds.
std::span<const GxUIWidgetCreator> GxGetUIWidgetCreators();
// Registers every creator of the table; false when the factory refused one.
bool GxRegisterUIWidgets(GxUIWidgetFactory& factory);
