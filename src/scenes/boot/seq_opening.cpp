/*
 * Plays the configured opening movie on a layer of its own and requests the title scene once the
 * movie has ended or the player clicks. Entering loads the movie, the first update starts it and
 * the later updates poll whether it still plays, so the update count decides which step runs. A
 * mouse press takes a detour: it is raised as a UI event on an invisible widget, and the UI event
 * handlers make the title request.
 */
#include "core/core.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "foundation/file_handle.h"
#include "scenes/boot/seq_boot.h"
#include "scenes/title/seq_title.h"
#include "ui/ui_null.h"

namespace {

constexpr GxWChar kEventCallerName[] = u"null_eventcaller";
constexpr GxWChar kTutorialCatcherName[] = u"$TUTOSCR:SeqSystem";

int32_t MovieAttenuation(const GxCore& core) {
    const GxUserConfigBase* user = core.GetUserConfig();
    // Without a user configuration the movie is played with attenuation 0.
    return user ? user->GetMovieAttenuation() : 0;
}

}  // namespace

SeqOpening::SeqOpening(GxTaskBase* parent) : GxSeqTransitBase(parent, kGxOpeningSceneName) {
    SetAcceptUIEventFlag(true);
    auto* root = new GxTaskFolder(this, u"$ROOT:SeqOpening", nullptr, 0);
    auto* ui = new GxTaskFolder(root, u"$UI:SeqOpening", nullptr, 0);
    m_EventCaller = new GxTaskUINull(ui, nullptr, kEventCallerName, 0);
    m_BGLayer = new GxTaskLayer(root, u"$BGLAYER:SeqOpening", nullptr, 0);
    m_BGLayer->SetOrderZ(-10.0f);
}

void SeqOpening::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    GxCore& core = *GetTaskManage()->GetCore();
    const GxSystemConfig& config = core.GetSystemConfigOrDefaults();
    if (!config.m_MovNameOpening.empty()) {
        const GxWString path = config.m_DirMovies + config.m_MovNameOpening;
        // A missing or empty file shows nothing: the title follows on the second update.
        if (GxGetFileSize(path) > 0)
            m_BGLayer->LoadMovie(path, GxTaskLayer::kScreenWidth, GxTaskLayer::kScreenHeight, 1, 0.0,
                                 MovieAttenuation(core), false, 0);
    }
    // Update starts the movie only at count 0, so the count has to be zero again on every entry.
    ResetUpdateCount();
    core.GetFrameTimer().Reset();
}

void SeqOpening::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    m_BGLayer->StopMovie();
    m_BGLayer->Clear();
}

int32_t SeqOpening::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    GxCore& core = *GetTaskManage()->GetCore();
    // The first update only starts playback; the check for the end begins with the second. With no
    // movie name configured nothing plays, and that second update already requests the title.
    if (GetUpdateCount() == 0) {
        if (!core.GetSystemConfigOrDefaults().m_MovNameOpening.empty()) {
            m_BGLayer->PlayMovie(MovieAttenuation(core));
            // The time spent opening the movie is not a late frame.
            core.GetFrameTimer().Reset();
        }
    } else if (!m_BGLayer->IsMoviePlaying()) {
        GxRequestTitleScene(GetTaskManage());
    }
    ProcessUIEvents(this);
    // Counted last, so that the whole first pass sees 0.
    CountUpdate();
    return 0;
}

int32_t SeqOpening::RaiseClick(int32_t code) {
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    // A nonzero input level or a blocked event caller drops the click and returns 0. Without a UI
    // manager only the second check applies.
    if (ui && ui->m_InputLevel != 0) return 0;
    if (!IsUIInputAllowed(m_EventCaller, 0)) return 0;
    m_EventCaller->RaiseEvent(code);
    return 1;
}

int32_t SeqOpening::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    return RaiseClick(1);
}

int32_t SeqOpening::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    return RaiseClick(2);
}

int32_t SeqOpening::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // An event the base class takes ends here and does not request the title.
    if (GxSeqTransitBase::OnUIButtonEvent(sender, event)) return 1;
    if (sender != m_EventCaller) return 0;
    GxRequestTitleScene(GetTaskManage());
    return 1;
}

int32_t SeqOpening::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (!sender || sender->GetTaskName() == kTutorialCatcherName || sender != m_EventCaller) return 0;
    GxRequestTitleScene(GetTaskManage());
    return 1;
}
