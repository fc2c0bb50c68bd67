/*
 * Ties the type numbers of the scene lists and the text log to functions that create them, so the
 * factory can build one from its number. A new scene widget needs a row in the table.
 */
#include "game/scenes/widgets/vos_scene_widget_registry.h"

#include "game/scenes/widgets/vos_card_list_view.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "game/scenes/widgets/vos_shop_card_list_view.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "ui/ui_widget_registry.h"

namespace {

// clang-format off
constexpr GxUIWidgetCreator kCreators[] = {
    {VosTaskUIListViewFx::kUIType, GxCreateUIWidget<VosTaskUIListViewFx>},
    {VosTaskUICardListViewFx::kUIType, GxCreateUIWidget<VosTaskUICardListViewFx>},
    {VosTaskUICollectionCardListViewFx::kUIType, GxCreateUIWidget<VosTaskUICollectionCardListViewFx>},
    {VosTaskUIShopBuyCardListViewFx::kUIType, GxCreateUIWidget<VosTaskUIShopBuyCardListViewFx>},
    {VosTaskUIShopSellCardListViewFx::kUIType, GxCreateUIWidget<VosTaskUIShopSellCardListViewFx>},
    {VosTaskUITextLogFx::kUIType, GxCreateUIWidget<VosTaskUITextLogFx>},
};
// clang-format on

}  // namespace

// The factory has to exist already; until this call it cannot create these types from here.
bool VosRegisterSceneWidgets(GxUIWidgetFactory& factory) {
    return GxRegisterUIWidgetCreators(factory, kCreators);
}
