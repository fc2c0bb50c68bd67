#include "game/scenes/widgets/vos_scene_widget_registry.h"

#include "game/scenes/widgets/vos_list_view.h"

namespace {

GxTaskUIBase* CreateListView(GxTaskFolder* parent, const GxWChar* taskName, const GxWChar* localName,
                             int32_t localIndex) {
    return new VosTaskUIListViewFx(parent, taskName, localName, localIndex);
}

}  // namespace

bool VosRegisterSceneWidgets(GxUIWidgetFactory& factory) {
    return factory.Register(VosTaskUIListViewFx::kUIType, &CreateListView);
}
