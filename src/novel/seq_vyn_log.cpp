/*
 * Shows a page of the message log whose position is a single number, m_FirstEntryIndex, the log
 * index of the top row. Entering the scene, the wheel and the paging buttons set that number, and
 * BuildPage then refills the rows from it. Button presses wait in a queue until Update hands them
 * to OnUIButtonEvent. The wheel on the newest page and the right click join the same path by
 * raising a press of the back button.
 */
#include "novel/seq_vyn_log.h"

#include <algorithm>

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_presentation.h"
#include "novel/vyn_services.h"
#include "ui/ui_message_window.h"
#include "ui/ui_text_window.h"

namespace {

constexpr int32_t kWheelStep = 120;
constexpr int32_t kButtonEvent = 1;
constexpr GxWChar kRowWindowName[] = u"tip_logwindow";
constexpr GxWChar kVoiceButtonName[] = u"btn_voiceplay";
constexpr GxWChar kBackButtonName[] = u"btn_back";

// Without game data the log counts as empty, so the page shows blank rows.
int32_t EntryCount() {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    return data ? data->GetMessageLogCount() : 0;
}

bool HasVoice(const VynLogEntry& entry) {
    return std::any_of(std::begin(entry.m_VoiceFileName), std::end(entry.m_VoiceFileName),
                       [](const GxWString& file) { return !file.empty(); });
}

// The speaker's name in corner brackets on a line of its own above the text.
GxWString RowText(const VynLogEntry& entry) {
    // A line without a speaker is returned as it is, so no empty brackets appear.
    if (entry.m_Name.empty()) return entry.m_Message;
    return u"【" + entry.m_Name + u"】%r" + entry.m_Message;
}

}  // namespace

SeqVynLog::SeqVynLog(GxTaskBase* parent) : GxSeqTransitBase(parent, kVynLogSceneName) {
    auto* root = new GxTaskFolder(this, kVynLogRootName, nullptr, 0);
    // The widget folder has to exist before the layout call at the end, which receives it as the
    // place for the widgets.
    m_UI = new GxTaskFolder(root, kVynLogUIName, nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, kVynLogBGLayerName, nullptr, 0);
    m_BGLayer->SetOrderZ(kBGLayerZ);
    SetAcceptUIEventFlag(true);
    GxCreateUIFromLayout(kVynLogUIName, m_UI, this, nullptr);
}

SeqVynLog::~SeqVynLog() = default;

// Null also when the task found is not a widget, so callers test the result before using it.
GxTaskUIBase* SeqVynLog::UIChild(const GxWChar* localName, int32_t index) const {
    // A widget the layout data lacks is left out; its row then shows nothing.
    return dynamic_cast<GxTaskUIBase*>(m_UI->FindTaskLocal(localName, index));
}

int32_t SeqVynLog::LastFirstIndex() const {
    // With 12 entries this is 7, showing 7 to 11; with 3 entries 3 - 5 is negative and becomes 0.
    return std::max(EntryCount() - kPageRows, 0);
}

void SeqVynLog::OnSequenceEnter(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceEnter(workIndex);
    // Set before BuildPage, which reads it; entering again therefore returns to the newest lines,
    // not to the page last viewed.
    m_FirstEntryIndex = LastFirstIndex();
    BuildPage();
    GxCore* core = GetTaskManage()->GetCore();
    // The story never runs on unattended behind the backlog.
    if (GxUIManage* ui = core->GetUIManage()) {
        SeqVynMain* scene = VynFindMainScene();
        // The modes are stopped even when there is no main scene; the window passed is then null.
        GxTaskFolder* window = scene ? scene->GetMessageWindow() : nullptr;
        if (ui->m_SkipMode) ui->StopSkipMode(window);
        if (ui->m_AutoMode) ui->StopAutoMode(window);
    }
    const GxSystemConfig& config = core->GetSystemConfigOrDefaults();
    m_BGLayer->LoadImage(config.m_DirUI + config.m_BgVynLog, 0);
}

void SeqVynLog::OnSequenceLeave(int32_t workIndex) {
    GxSeqTransitBase::OnSequenceLeave(workIndex);
    // The picture does not stay loaded while the backlog is not shown.
    m_BGLayer->Clear();
}

int32_t SeqVynLog::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    // A press raised by PressBack takes effect here, not inside the mouse handler that raised it.
    ProcessUIEvents(nullptr);
    CountUpdate();
    return 0;
}

void SeqVynLog::BuildPage() {
    const VynGameDataBase* data = VynGetServices().m_GameData;
    const int32_t count = EntryCount();
    // Each row is rewritten or cleared on every build, so text and voice buttons of the previous
    // page cannot linger.
    for (int32_t row = 0; row < kPageRows; ++row) {
        auto* window = dynamic_cast<GxTaskUITextWindowFx*>(UIChild(kRowWindowName, row));
        GxTaskUIBase* button = UIChild(kVoiceButtonName, row);
        if (window) window->DisableRubyLine();
        // A fresh entry per row keeps one row's name or voices from carrying over to the next.
        VynLogEntry entry;
        const int32_t index = m_FirstEntryIndex + row;
        if (data && index < count && data->GetMessageLog(index, &entry)) {
            if (window)
                window->SetLayoutText(RowText(entry), entry.m_IgnoreKinsoku, entry.m_DisenableAutoNewline);
            if (button) HasVoice(entry) ? button->Show() : button->Hide();
        } else {
            if (window) window->ClearText();
            if (button) button->Hide();
        }
    }
}

// Does no range check; callers keep the index between 0 and LastFirstIndex().
void SeqVynLog::MoveTo(int32_t firstEntryIndex) {
    m_FirstEntryIndex = firstEntryIndex;
    BuildPage();
}

void SeqVynLog::PressBack() {
    GxTaskUIBase* back = UIChild(kBackButtonName, 0);
    // Leaving by mouse obeys the button's own input rule, so it is refused while the scene's input
    // is closed, and does nothing if the layout has no back button.
    if (back && IsUIInputAllowed(back, 0)) back->RaiseEvent(kButtonEvent);
}

int32_t SeqVynLog::OnMouseWheel(const GxVector2& /*pos*/, int32_t delta, uint32_t /*keys*/) {
    // Division drops the remainder: 60 / 120 is 0 and is ignored, while 360 / 120 is 3 but still
    // moves by one entry.
    const int32_t steps = delta / kWheelStep;
    if (steps > 0) {
        if (m_FirstEntryIndex > 0) MoveTo(m_FirstEntryIndex - 1);
    } else if (steps < 0) {
        // With five entries or fewer the last index is 0, so the first step towards the player
        // already leaves.
        if (m_FirstEntryIndex < LastFirstIndex()) {
            MoveTo(m_FirstEntryIndex + 1);
        } else {
            PressBack();
        }
    }
    return 0;
}

int32_t SeqVynLog::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    PressBack();
    return 0;
}

void SeqVynLog::PlayVoices(int32_t row) {
    VynSoundBase* sound = VynGetServices().m_Sound;
    const VynGameDataBase* data = VynGetServices().m_GameData;
    // A button of a row outside the page, or of a row without an entry, plays nothing.
    VynLogEntry entry;
    // The row is checked before the lookup because an outside row can still hit a real entry:
    // first index 0 and row 5 would give entry 5.
    if (!sound || !data || row < 0 || row >= kPageRows) return;
    if (!data->GetMessageLog(m_FirstEntryIndex + row, &entry)) return;
    for (int32_t track = 0; track < VynLogEntry::kVoiceCount; ++track) {
        if (!entry.m_VoiceFileName[track].empty())
            sound->PlayVoiceTrackUnrecorded(track, entry.m_VoiceCharID[track], entry.m_VoiceFileName[track]);
    }
}

int32_t SeqVynLog::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // A nonzero result means the base class has dealt with the event, so it must not act as a
    // backlog button too.
    if (GxSeqTransitBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (!sender) return 0;
    GxCore* core = GetTaskManage()->GetCore();
    // Comes before the button's action, so a press at either end of the log sounds although the
    // page stays.
    if (sender->HasKind(kGxTaskKindPushSound)) {
        if (GxSystemSoundPlayerBase* player = core->GetSystemSoundPlayer())
            player->PlaySystemSound(0, sender->GetSystemSoundID());
    }
    const GxWString& name = sender->GetTaskLocalName();
    const int32_t last = LastFirstIndex();
    if (name == u"btn_b") {
        if (m_FirstEntryIndex > 0) MoveTo(m_FirstEntryIndex - 1);
    } else if (name == u"btn_bb") {
        // Clamped at the oldest entry: from 3, 3 - 4 gives -1 and becomes 0.
        if (m_FirstEntryIndex > 0) MoveTo(std::max(m_FirstEntryIndex - kFastStep, 0));
    } else if (name == u"btn_ff") {
        // Clamped at the newest page: with 12 entries, 4 + 4 gives 8 and becomes 7.
        if (m_FirstEntryIndex < last) MoveTo(std::min(m_FirstEntryIndex + kFastStep, last));
    } else if (name == u"btn_f") {
        if (m_FirstEntryIndex < last) MoveTo(m_FirstEntryIndex + 1);
    } else if (name == kVoiceButtonName) {
        PlayVoices(sender->GetTaskLocalIndex());
    } else if (name == kBackButtonName) {
        const int32_t slot = GetSeqWorkIndex();
        const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(slot);
        if (worker && worker->m_Previous)
            GetTaskManage()->ChangeSequenceByNameString(slot, worker->m_PreviousName, 0);
        // Drops presses still waiting, so they cannot page or ask for the change a second time.
        ClearUIEvents();
        return 1;
    }
    return 0;
}
