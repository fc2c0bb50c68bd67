/*
 * Turns presses in the music room into a choice of a music table row, hands that row's file to the
 * sound front and keeps the radio buttons and the marker in step. Entering counts the tracks and
 * clears the choice, and the searches for the next and previous track rely on that count.
 * OnUIButtonEvent stores the choice in m_CurrentTrack before anything is played or selected. The
 * marker is updated last, because it reads both the choice and the stop button's value.
 */
#include "scenes/musicroom/seq_bgm_mode.h"

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "sound/sound_front.h"
#include "ui/ui_button.h"

namespace {

constexpr GxWChar kSelectButton[] = u"btn_bgmselect";
constexpr GxWChar kMarker[] = u"tip_playing";
constexpr const GxWChar* kImageSets[] = {u"ui_extra.gis", u"ui_bgmname.gis"};
constexpr int32_t kTrackGroup = 1;
// Steps previous and next try before they give up.
constexpr int32_t kSearchSteps = 60;
constexpr int32_t kFadeOutMs = 1000;
constexpr float kMarkerOffsetX = -37.0f;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

const DBBGMModeRecord* Track(int32_t id) {
    return GxGetEngineTables().m_BGMMode.GetRecord(id);
}

// A missing row counts as unreachable, so the searches can test any ID.
bool IsReachable(int32_t id) {
    const DBBGMModeRecord* record = Track(id);
    return record && record->ButtonIndex > 0;
}

// Row 0 is not a track, so a table whose highest ID is 0 counts as empty too.
bool TableIsEmpty() {
    return GxGetEngineTables().m_BGMMode.GetMaxID() < 1;
}

}  // namespace

SeqBGMMode::SeqBGMMode(GxTaskBase* parent) : GxSeqFrontBase(parent, u"SeqBGMMode") {}

SeqBGMMode::~SeqBGMMode() = default;

void SeqBGMMode::OnSequenceEnter(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceEnter(workIndex);
    LoadBackground(Config().m_BgBgmMode);
    for (const GxWChar* set : kImageSets) GxNcImageSetPool::Add(Config().m_DirUIGis + set);
    GxStopBGM(kFadeOutMs);
    CountTracks();
    m_CurrentTrack = 0;
    // With no track chosen there is no radio button to select in the track group, so its buttons
    // are switched off one by one.
    ClearTrackButtons();
    SelectStopButton();
    // Comes after the stop button is selected, since that value is what hides a marker left from
    // the last visit.
    UpdatePlayingMarker();
}

void SeqBGMMode::OnSequenceLeave(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceLeave(workIndex);
    for (const GxWChar* set : kImageSets) {
        const GxWString path = Config().m_DirUIGis + set;
        // Only a set the pool still holds is released, under the same path OnSequenceEnter added
        // it with.
        if (GxNcImageSetPool::Find(path)) GxNcImageSetPool::Release(path);
    }
}

void SeqBGMMode::CountTracks() {
    m_TrackCount = 0;
    for (int32_t id = 1; id < kTableRows; ++id) {
        const DBBGMModeRecord* record = Track(id);
        // A gap ends the count: with files in rows 1 to 5 and 7 but none in 6, the count is 5 and
        // track 7 is out of reach for previous and next.
        if (!record || record->FileName.empty()) break;
        m_TrackCount = id;
    }
}

int32_t SeqBGMMode::NextTrack(int32_t track) const {
    if (TableIsEmpty()) return track;
    // The limit ends the search when no track has a ButtonIndex above 0.
    for (int32_t step = 0; step < kSearchSteps; ++step) {
        // With ButtonIndex values 1, 0, 2 the search from 1 passes 2 and returns 3, and from 3 it
        // wraps to 1. From 0, no choice yet, it begins at 1.
        if (++track > m_TrackCount) track = 1;
        if (IsReachable(track)) break;
    }
    return track;
}

int32_t SeqBGMMode::PreviousTrack(int32_t track) const {
    if (TableIsEmpty()) return track;
    for (int32_t step = 0; step < kSearchSteps; ++step) {
        // From 0 the step down also lands here, so previous without a choice begins at the last
        // track.
        if (--track < 1) track = m_TrackCount;
        if (IsReachable(track)) break;
    }
    return track;
}

void SeqBGMMode::PlayTrack(int32_t track) const {
    const DBBGMModeRecord* record = Track(track);
    const GxWString file = record ? record->FileName : GxWString();
    const uint32_t loopPos = record ? record->LoopPosTime : 0;
    GxPlayBGM(Config().m_DirBgm + file, 0, 0, 0, loopPos, true);
}

void SeqBGMMode::ClearTrackButtons() {
    for (GxTaskBase* child = GetUIFolder()->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* widget = dynamic_cast<GxTaskUIBase*>(child);
        if (widget && widget->GetGroupID() == kTrackGroup) widget->SetValue(0.0);
    }
}

void SeqBGMMode::SelectRadio(const GxWChar* name, int32_t index) {
    if (auto* radio = dynamic_cast<GxTaskUIRadioButtonIs*>(FindWidget(name, index))) radio->SelectInGroup();
}

void SeqBGMMode::SelectTrackButton(int32_t track) {
    SelectRadio(kSelectButton, track);
}

void SeqBGMMode::SelectPlayButton() {
    SelectRadio(u"btn_bgmplay", 0);
}

void SeqBGMMode::SelectStopButton() {
    SelectRadio(u"btn_bgmstop", 0);
}

void SeqBGMMode::UpdatePlayingMarker() {
    GxTaskUIBase* marker = FindWidget(kMarker);
    if (!marker) return;
    const GxTaskUIBase* stop = FindWidget(u"btn_bgmstop");
    const GxTaskUIBase* select = FindWidget(kSelectButton, m_CurrentTrack);
    // A track without a select button hides the marker as well, as there is no place to put it.
    if (!stop || !select || stop->GetValueBool()) {
        marker->Hide();
        return;
    }
    const GxVector3 pos = select->GetPos();
    marker->SetPos(GxVector3(pos.x + kMarkerOffsetX, pos.y, pos.z));
    marker->Show();
}

int32_t SeqBGMMode::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    RaiseButtonIfAllowed(u"btn_back");
    return 0;
}

int32_t SeqBGMMode::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    // The front scene sees the event first, and what it handles is not acted on again here. A null
    // sender is turned away before its name is read.
    if (GxSeqFrontBase::OnUIButtonEvent(sender, event) || !sender) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"btn_back") {
        PlayPushSound(sender);
        ReturnToPreviousScene();
        return 1;
    }
    if (name == u"btn_bgmstop") {
        // m_CurrentTrack stays as it is, so play afterwards starts the same track again.
        GxStopBGM(kFadeOutMs);
        UpdatePlayingMarker();
        return 1;
    }
    if (name == u"btn_bgmplay") {
        // No choice yet, or one beyond the counted tracks, is replaced by the first reachable
        // track. With ButtonIndex values 0, 1, 1 that is track 2.
        if (m_CurrentTrack < 1 || m_CurrentTrack > m_TrackCount) {
            m_CurrentTrack = NextTrack(0);
            SelectTrackButton(m_CurrentTrack);
        }
        PlayTrack(m_CurrentTrack);
        UpdatePlayingMarker();
        return 1;
    }
    // -1 means the name is none of the three below.
    int32_t chosen = -1;
    if (name == u"btn_bgmprev") chosen = PreviousTrack(m_CurrentTrack);
    if (name == u"btn_bgmnext") chosen = NextTrack(m_CurrentTrack);
    // A select button chooses its track whatever its ButtonIndex.
    if (name == kSelectButton) chosen = sender->GetTaskLocalIndex();
    if (chosen < 0) return 0;
    m_CurrentTrack = chosen;
    SelectTrackButton(m_CurrentTrack);
    PlayTrack(m_CurrentTrack);
    // Must come before the marker's update, which hides the marker while stop is still on.
    SelectPlayButton();
    UpdatePlayingMarker();
    return name == kSelectButton ? 0 : 1;
}
