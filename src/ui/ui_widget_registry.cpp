/*
 * Pairs each widget class's UI type with the function that constructs it, and hands those pairs to
 * a widget factory. The table is private to this file and is reached as a span or through the two
 * registering functions, of which the one without a table argument passes this table to the other.
 * A class missing from the table can't be built through a factory filled from here, so a new
 * widget class needs its header included and a row added.
 */
#include "ui/ui_widget_registry.h"

#include "ui/ui_button.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_list_box.h"
#include "ui/ui_menu.h"
#include "ui/ui_message_window.h"
#include "ui/ui_null.h"
#include "ui/ui_panel.h"
#include "ui/ui_text_log.h"
#include "ui/ui_text_panel.h"
#include "ui/ui_text_window.h"
#include "ui/ui_tip_help.h"
#include "ui/ui_value_widgets.h"

namespace {

// clang-format off
constexpr GxUIWidgetCreator kCreators[] = {
    {GxTaskUINull::kUIType, GxCreateUIWidget<GxTaskUINull>},
    {GxTaskUIPanelFx::kUIType, GxCreateUIWidget<GxTaskUIPanelFx>},
    {GxTaskUIAutoHidePanelFx::kUIType, GxCreateUIWidget<GxTaskUIAutoHidePanelFx>},
    {GxTaskUIPanelIs::kUIType, GxCreateUIWidget<GxTaskUIPanelIs>},
    {GxTaskUIAnimePanelIs::kUIType, GxCreateUIWidget<GxTaskUIAnimePanelIs>},
    {GxTaskUIButtonIs::kUIType, GxCreateUIWidget<GxTaskUIButtonIs>},
    {GxTaskUIToggleButtonIs::kUIType, GxCreateUIWidget<GxTaskUIToggleButtonIs>},
    {GxTaskUIRadioButtonIs::kUIType, GxCreateUIWidget<GxTaskUIRadioButtonIs>},
    {GxTaskUITextButtonIs::kUIType, GxCreateUIWidget<GxTaskUITextButtonIs>},
    {GxTaskUIPressButtonIs::kUIType, GxCreateUIWidget<GxTaskUIPressButtonIs>},
    {GxTaskUITimerButtonIs::kUIType, GxCreateUIWidget<GxTaskUITimerButtonIs>},
    {GxTaskUIMessageWindowFx::kUIType, GxCreateUIWidget<GxTaskUIMessageWindowFx>},
    {GxTaskUITextWindowFx::kUIType, GxCreateUIWidget<GxTaskUITextWindowFx>},
    {GxTaskUITutorialIs::kUIType, GxCreateUIWidget<GxTaskUITutorialIs>},
    {GxTaskUITextPanelFx::kUIType, GxCreateUIWidget<GxTaskUITextPanelFx>},
    {GxTaskUITextPanelIs::kUIType, GxCreateUIWidget<GxTaskUITextPanelIs>},
    {GxTaskUINoticePanelFx::kUIType, GxCreateUIWidget<GxTaskUINoticePanelFx>},
    {GxTaskUITipHelpIs::kUIType, GxCreateUIWidget<GxTaskUITipHelpIs>},
    {GxTaskUIDropMenuItemIs::kUIType, GxCreateUIWidget<GxTaskUIDropMenuItemIs>},
    {GxTaskUIDropMenuIs::kUIType, GxCreateUIWidget<GxTaskUIDropMenuIs>},
    {GxTaskUIMenuIs::kUIType, GxCreateUIWidget<GxTaskUIMenuIs>},
    {GxTaskUIListBoxFx::kUIType, GxCreateUIWidget<GxTaskUIListBoxFx>},
    {GxTaskUITextLogFx::kUIType, GxCreateUIWidget<GxTaskUITextLogFx>},
    {GxTaskUIHBarIs::kUIType, GxCreateUIWidget<GxTaskUIHBarIs>},
    {GxTaskUIHSliderIs::kUIType, GxCreateUIWidget<GxTaskUIHSliderIs>},
    {GxTaskUIVSliderIs::kUIType, GxCreateUIWidget<GxTaskUIVSliderIs>},
    {GxTaskUISpinButtonIs::kUIType, GxCreateUIWidget<GxTaskUISpinButtonIs>},
};
// clang-format on

}  // namespace

// The span views a constant of static storage, so it stays valid for the whole run and callers may
// keep it.
std::span<const GxUIWidgetCreator> GxGetUIWidgetCreators() {
    return kCreators;
}

bool GxRegisterUIWidgetCreators(GxUIWidgetFactory& factory, std::span<const GxUIWidgetCreator> creators) {
    // Stays true for an empty table.
    bool all = true;
    // Register stands to the left of && so that it runs for every creator. With the operands
    // swapped, the first refusal would skip the rest of the table. As it is, if the second of
    // three is refused, the third is still registered and the result is false; nothing already
    // registered is taken back.
    for (const GxUIWidgetCreator& creator : creators)
        all = factory.Register(creator.m_UIType, creator.m_Create) && all;
    return all;
}

bool GxRegisterUIWidgets(GxUIWidgetFactory& factory) {
    return GxRegisterUIWidgetCreators(factory, kCreators);
}
