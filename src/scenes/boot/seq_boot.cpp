/*
 * Picks the scene the game opens on and turns start-up shortages into notices. Entering prepares
 * the core for the title, each update asks the task manager for a scene change in worker 0, and
 * leaving queues the notices on the system overlay. The update ignores whether its request
 * succeeded: after a failure the scene stays current and the next update asks again.
 */
#include "scenes/boot/seq_boot.h"

#include "core/core.h"
#include "core/input.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "graphics/graphics_state.h"
#include "scenes/system/seq_system.h"
#include "scenes/title/seq_title.h"

SeqBoot::SeqBoot(GxTaskBase* parent) : GxSeqTransitBase(parent, u"SeqBoot") {}

void SeqBoot::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    GxPrepareForTitle(*GetTaskManage()->GetCore());
}

void SeqBoot::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    PostStartupNotices();
}

int32_t SeqBoot::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    RequestFirstScene();
    CountUpdate();
    return 0;
}

bool SeqBoot::RequestFirstScene() {
    GxTaskManage* manager = GetTaskManage();
    const GxSystemConfig& config = manager->GetCore()->GetSystemConfigOrDefaults();
    if (!config.m_TestBootSequence.empty())
        return manager->ChangeSequenceByNameString(0, config.m_TestBootSequence, 0);
    // Ctrl held at start skips the opening, as does the no-movie switch.
    if (!config.m_MovNameOpening.empty() && !GxInputIsControlDown() && !config.m_NoMovie)
        return manager->ChangeSequenceByName(0, kGxOpeningSceneName, 0, 0);
    return GxRequestTitleScene(manager);
}

void SeqBoot::PostStartupNotices() {
    SeqSystem* overlay = GxFindSeqSystem();
    if (!overlay) return;
    const GxSystemConfig& config = GetTaskManage()->GetCore()->GetSystemConfigOrDefaults();
    // A failed measurement (0) warns of nothing.
    const uint32_t measured = GxGraphics::State().videoMemoryMB;
    // The sign is tested before the cast, as a negative requirement would become a huge unsigned
    // number that nearly any measurement falls below. With 256 required, 128 warns and 512 does
    // not.
    if (config.m_RequireVramSize > 0 && measured != 0 &&
        measured < static_cast<uint32_t>(config.m_RequireVramSize))
        overlay->AddSystemNotice(kGxNoticeLowVideoMemory, u"", 1, kGxStartupNoticeColor);
    if (config.m_NoSound) overlay->AddSystemNotice(kGxNoticeNoSound, u"", 1, kGxStartupNoticeColor);
    for (const GxWString& text : GetTaskManage()->GetCore()->GetUserFileNotices())
        overlay->AddSystemNotice(text, u"", 1, kGxStartupNoticeColor);
}
