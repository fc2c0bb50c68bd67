#include "core/system_overlay.h"

#include "core/task_base.h"
#include "core/task_manage.h"

GxSystemOverlayBase* GxFindSystemOverlay(const GxTaskManage* manager) {
    return manager ? dynamic_cast<GxSystemOverlayBase*>(manager->GetSystemTask()) : nullptr;
}

void GxNoticePlayer(const GxTaskManage* manager, const GxWString& text) {
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager))
        overlay->AddSystemNotice(text, u"", 1, 0xFFFFFF00);
}
