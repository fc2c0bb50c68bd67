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

template <typename Widget>
GxTaskUIBase* Create(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                     int32_t localIndex) {
    return new Widget(parent, taskName, localName, localIndex);
}

// clang-format off
constexpr GxUIWidgetCreator kCreators[] = {
    {GxTaskUINull::kUIType, Create<GxTaskUINull>},
    {GxTaskUIPanelFx::kUIType, Create<GxTaskUIPanelFx>},
    {GxTaskUIAutoHidePanelFx::kUIType, Create<GxTaskUIAutoHidePanelFx>},
    {GxTaskUIPanelIs::kUIType, Create<GxTaskUIPanelIs>},
    {GxTaskUIAnimePanelIs::kUIType, Create<GxTaskUIAnimePanelIs>},
    {GxTaskUIButtonIs::kUIType, Create<GxTaskUIButtonIs>},
    {GxTaskUIToggleButtonIs::kUIType, Create<GxTaskUIToggleButtonIs>},
    {GxTaskUIRadioButtonIs::kUIType, Create<GxTaskUIRadioButtonIs>},
    {GxTaskUITextButtonIs::kUIType, Create<GxTaskUITextButtonIs>},
    {GxTaskUIPressButtonIs::kUIType, Create<GxTaskUIPressButtonIs>},
    {GxTaskUITimerButtonIs::kUIType, Create<GxTaskUITimerButtonIs>},
    {GxTaskUIMessageWindowFx::kUIType, Create<GxTaskUIMessageWindowFx>},
    {GxTaskUITextWindowFx::kUIType, Create<GxTaskUITextWindowFx>},
    {GxTaskUITutorialIs::kUIType, Create<GxTaskUITutorialIs>},
    {GxTaskUITextPanelFx::kUIType, Create<GxTaskUITextPanelFx>},
    {GxTaskUITextPanelIs::kUIType, Create<GxTaskUITextPanelIs>},
    {GxTaskUINoticePanelFx::kUIType, Create<GxTaskUINoticePanelFx>},
    {GxTaskUITipHelpIs::kUIType, Create<GxTaskUITipHelpIs>},
    {GxTaskUIDropMenuItemIs::kUIType, Create<GxTaskUIDropMenuItemIs>},
    {GxTaskUIDropMenuIs::kUIType, Create<GxTaskUIDropMenuIs>},
    {GxTaskUIMenuIs::kUIType, Create<GxTaskUIMenuIs>},
    {GxTaskUIListBoxFx::kUIType, Create<GxTaskUIListBoxFx>},
    {GxTaskUITextLogFx::kUIType, Create<GxTaskUITextLogFx>},
    {GxTaskUIHBarIs::kUIType, Create<GxTaskUIHBarIs>},
    {GxTaskUIHSliderIs::kUIType, Create<GxTaskUIHSliderIs>},
    {GxTaskUIVSliderIs::kUIType, Create<GxTaskUIVSliderIs>},
    {GxTaskUISpinButtonIs::kUIType, Create<GxTaskUISpinButtonIs>},
};
// clang-format on

}  // namespace

std::span<const GxUIWidgetCreator> GxGetUIWidgetCreators() {
    return kCreators;
}

bool GxRegisterUIWidgets(GxUIWidgetFactory& factory) {
    bool all = true;
    for (const GxUIWidgetCreator& creator : kCreators)
        all = factory.Register(creator.m_UIType, creator.m_Create) && all;
    return all;
}
