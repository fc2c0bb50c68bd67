/*
 * Keeps the game's UI type numbers and class names in one constant table, handed out as a
 * read-only span or through a factory built from it.
 */
#include "game/core/vos_ui_widgets.h"

namespace {

// There is no kind 1007 and none between 1011 and 1019.
// clang-format off
constexpr GxUIWidgetClass kVosClasses[] = {
    {1001, u"VosTaskUIListViewItemIs"},
    {1002, u"VosTaskUIListViewFx"},
    {1003, u"VosTaskUIDeckCardItemIs"},
    {1004, u"VosTaskUICardListViewFx"},
    {1005, u"VosTaskUIDuelFieldPanelFx"},
    {1006, u"VosTaskUIGuardianDeckPanelFx"},
    {1008, u"VosTaskUICollectionCardListViewFx"},
    {1009, u"VosTaskUIShopBuyCardListViewFx"},
    {1010, u"VosTaskUIShopSellCardListViewFx"},
    {1020, u"VosTaskUITextLogFx"},
};
// clang-format on

}  // namespace

std::span<const GxUIWidgetClass> VosGetUIWidgetClasses() {
    return kVosClasses;
}

GxUIWidgetFactory& VosGetUIWidgetFactory() {
    // Built on the first call and kept afterwards, so creators registered through one call are
    // there for later callers.
    static GxUIWidgetFactory factory(kVosClasses);
    return factory;
}
