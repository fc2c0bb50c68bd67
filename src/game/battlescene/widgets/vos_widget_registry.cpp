#include "game/battlescene/widgets/vos_widget_registry.h"

#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"

namespace {

template <typename Widget>
GxTaskUIBase* Create(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                     int32_t localIndex) {
    return new Widget(parent, taskName, localName, localIndex);
}

// clang-format off
constexpr GxUIWidgetCreator kCreators[] = {
    {VosTaskUIListViewItemIs::kUIType, Create<VosTaskUIListViewItemIs>},
    {VosTaskUIDeckCardItemIs::kUIType, Create<VosTaskUIDeckCardItemIs>},
    {VosTaskUIDuelFieldPanelFx::kUIType, Create<VosTaskUIDuelFieldPanelFx>},
    {VosTaskUIGuardianDeckPanelFx::kUIType, Create<VosTaskUIGuardianDeckPanelFx>},
};
// clang-format on

}  // namespace

std::span<const GxUIWidgetCreator> VosGetGameWidgetCreators() {
    return kCreators;
}

bool VosRegisterGameWidgets(GxUIWidgetFactory& factory) {
    VosSetMiniCardCreator(&VosCreateMiniCardIs);
    bool all = true;
    for (const GxUIWidgetCreator& creator : kCreators)
        all = factory.Register(creator.m_UIType, creator.m_Create) && all;
    return all;
}
