/*
 * Pairs UI type numbers with the functions that build those widgets and hands the table to a
 * factory. A scene can get these widgets only after VosRegisterGameWidgets has run.
 */
#include "game/battlescene/widgets/vos_widget_registry.h"

#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_duel_field_panel.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"

namespace {

// clang-format off
constexpr GxUIWidgetCreator kCreators[] = {
    {VosTaskUIListViewItemIs::kUIType, GxCreateUIWidget<VosTaskUIListViewItemIs>},
    {VosTaskUIDeckCardItemIs::kUIType, GxCreateUIWidget<VosTaskUIDeckCardItemIs>},
    {VosTaskUIDuelFieldPanelFx::kUIType, GxCreateUIWidget<VosTaskUIDuelFieldPanelFx>},
    {VosTaskUIGuardianDeckPanelFx::kUIType, GxCreateUIWidget<VosTaskUIGuardianDeckPanelFx>},
};
// clang-format on

}  // namespace

std::span<const GxUIWidgetCreator> VosGetGameWidgetCreators() {
    return kCreators;
}

bool VosRegisterGameWidgets(GxUIWidgetFactory& factory) {
    // Installed apart from the table, as mini cards are made through their own creator; it stays
    // set even when a registration below fails.
    VosSetMiniCardCreator(&VosCreateMiniCardIs);
    return GxRegisterUIWidgetCreators(factory, kCreators);
}
