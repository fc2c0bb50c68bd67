// Helpers the overlay's files share.
#pragma once

#include "core/core.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "scenes/savedata/user_data.h"

// Shows or hides a widget that may be missing.
inline void GxShowWidgetIf(GxTaskUIBase* widget, bool shown) {
    if (widget) widget->SetVisible(shown);
}

// The game data of the current core; null while it is not the save-data library's.
inline GxUserData* GxFindUserData() {
    return dynamic_cast<GxUserData*>(GxCore::GetInstance()->GetUserData());
}

// The widget of that TaskName in the current core's task tree, or null.
inline GxTaskUIBase* GxFindWidget(const GxWChar* name) {
    const GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager ? dynamic_cast<GxTaskUIBase*>(manager->FindTaskByName(name)) : nullptr;
}
