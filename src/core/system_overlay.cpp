#include "core/system_overlay.h"

#include "core/task_base.h"
#include "core/task_manage.h"

GxSystemOverlayBase* GxFindSystemOverlay(const GxTaskManage* manager) {
    return manager ? dynamic_cast<GxSystemOverlayBase*>(manager->GetSystemTask()) : nullptr;
}
