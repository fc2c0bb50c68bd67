// SeqBGMMode: the music room. The player picks pieces of the game's music
// from the music table and plays them one at a time: a select radio button per
// track ("btn_bgmselect", local index = track), play, stop, previous and next
// (which skip tracks whose ButtonIndex is 0 or less), and the marker
// "tip_playing" beside the track that plays. Every track is open from the
// start; the room keeps nothing between visits but the widgets' state. The
// room starts silent, and the piece chosen last goes on playing after it is left.
// Main thread only.
#pragma once

#include <cstdint>

#include "scenes/front_scene.h"

class SeqBGMMode : public GxSeqFrontBase {
public:
    // The music table's rows; a track's ID is its row.
    static constexpr int32_t kTableRows = 60;

    explicit SeqBGMMode(GxTaskBase* parent);
    ~SeqBGMMode() override;

    // Background, image sets, the music faded out over a second, the tracks
    // counted, no track chosen, the stop button selected and the marker hidden.
    void OnSequenceEnter(int32_t workIndex) override;
    // The front scene's leave; both image sets released. The music goes on.
    void OnSequenceLeave(int32_t workIndex) override;
    // Presses "btn_back" while it takes input; never consumed.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // 1 for back, stop, play, previous and next; 0 for the select buttons and the rest.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // m_Value 0 on every widget directly under the UI folder whose group is 1.
    void ClearTrackButtons();
    void SelectTrackButton(int32_t track);
    void SelectPlayButton();
    void SelectStopButton();
    // The next track after the given one whose ButtonIndex is above 0, wrapping
    // after the last track; after 60 fruitless steps the last one tried.
    int32_t NextTrack(int32_t track) const;
    int32_t PreviousTrack(int32_t track) const;
    // The marker beside the current track's select button, hidden while stop is on.
    void UpdatePlayingMarker();

    int32_t GetTrackCount() const { return m_TrackCount; }
    int32_t GetCurrentTrack() const { return m_CurrentTrack; }

private:
    // Tracks are IDs 1 up to the row before the first one without a file.
    void CountTracks();
    void PlayTrack(int32_t track) const;
    // The radio button of that name and index selected; nothing when it is missing.
    void SelectRadio(const GxWChar* name, int32_t index);

    int32_t m_TrackCount = 0;
    int32_t m_CurrentTrack = 0;  // 0: none chosen yet
};
