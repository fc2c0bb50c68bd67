/*
 * Reaches the system overlay through the task manager and posts notices to it; damaged files take
 * the same way as any other notice, so without a manager or an overlay the text is dropped
 * quietly.
 */
#include "core/system_overlay.h"

#include "core/task_base.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/missing_file_report.h"

GxSystemOverlayBase* GxFindSystemOverlay(const GxTaskManage* manager) {
    // The overlay interface sits beside the task's scene base, so the cast needs the run-time
    // type; it gives null for a null task or one of another kind.
    return manager ? dynamic_cast<GxSystemOverlayBase*>(manager->GetSystemTask()) : nullptr;
}

void GxNoticePlayer(const GxTaskManage* manager, const GxWString& text) {
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager))
        overlay->AddSystemNotice(text, u"", 1, 0xFFFFFF00);
}

void GxNoticeDamagedFiles(const GxTaskManage* manager, const GxDamagedFileWatch& damaged,
                          GxWStringView format) {
    for (const GxWString& file : damaged.Files()) {
        // Asked before the text is built, so a file reported earlier costs no formatting.
        if (GxIsFirstDamagedFileReport(file)) GxNoticePlayer(manager, GxFormatString(format, file));
    }
}
