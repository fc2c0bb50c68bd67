#include "scenes/saveload/seq_save.h"

#include "core/core.h"
#include "core/frame_render_targets.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "core/user_config_base.h"
#include "foundation/log.h"
#include "graphics/image_file.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"

namespace {

constexpr uint32_t kThumbnailWidth = GxFrameRenderTargets::kThumbnailWidth;
constexpr uint32_t kThumbnailHeight = GxFrameRenderTargets::kThumbnailHeight;

}  // namespace

SeqSave::SeqSave(GxTaskBase* parent) : GxSeqSlotList(parent, u"SeqSave", false) {}

int32_t SeqSave::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqSlotList::OnUIButtonEvent(sender, event)) return 0;
    if (!sender) return 0;
    PlayPushSound(sender);
    const GxWString& name = sender->GetTaskLocalName();
    const int32_t index = sender->GetTaskLocalIndex();
    if (HandlePageButton(name, index)) return 1;
    SeqSystem* overlay = GxFindSeqSystem();
    if (name == u"btn_fileplate") {
        if (overlay && !overlay->IsUserDialogActive()) {
            m_SelectedSlot = index + CurrentPage() * kPlateCount + 1;
            const bool taken = index >= 0 && index < kPlateCount && GetHeader(index).m_Valid;
            // Yes over a save throws that save away: the question opens on No.
            overlay->OpenUserDialog(this, kGxSaveConfirmDialogID,
                                    taken ? kGxSaveOverwriteQuestion : kGxSaveNewQuestion, 3,
                                    taken ? GxQuestionFocus::kSafeAnswer : GxQuestionFocus::kFirstAnswer);
        }
        return 1;
    }
    if (overlay && overlay->GetUserDialogID() == kGxSaveConfirmDialogID) {
        if (name == u"btn_dlguser_yes") {
            overlay->CloseUserDialog(true);
            SaveToSlot(m_SelectedSlot);
            return 1;
        }
        if (name == u"btn_dlguser_no") overlay->CloseUserDialog(true);
    }
    if (name == u"btn_back") {
        GoBack(3);
        return 1;
    }
    return 0;
}

void SeqSave::SaveToSlot(int32_t slot) {
    GxCore& core = *GetTaskManage()->GetCore();
    const GxSystemConfig& config = core.GetSystemConfigOrDefaults();
    auto* data = dynamic_cast<GxUserData*>(core.GetUserData());
    const GxWString path = config.GetSaveFilePath(slot);
    if (!data || !data->Write(true, path)) {
        // The slot keeps what it had (its file, its picture, the newest
        // marker): the player must not believe the game was saved. The log
        // names the file that could not be written.
        GxPrintError(u"%s[%s]\n", GxWString(kGxSaveFailedNotice), path);
        GxNoticeFailure(kGxSaveFailedNotice);
        RefreshPage();
        core.SaveUserFiles();
        return;
    }
    // Filled by the scene that opened this one; a scene that did not capture
    // leaves it without a whole picture, and the save has no thumbnail then.
    GxBinBuffer& pixels = GxGetFrameRenderTargets().GetThumbnail();
    if (pixels.GetSize() == kThumbnailWidth * kThumbnailHeight * 4)
        GxSavePngFile(config.GetThumbnailPath(slot), kThumbnailWidth, kThumbnailHeight, pixels.GetData());
    if (GxUserConfigBase* user = UserConfig()) user->m_LastGameDataFileNum = slot;
    RefreshPage();
    core.SaveUserFiles();
}
