// SeqVynLog: the backlog, a scene that pages through the game data's message
// log five entries at a time and plays a line's voices again. The main novel
// scene opens it in worker slot 0 ("btn_log" or the wheel); "btn_back", a
// right click or rolling the wheel towards the player on the newest page
// returns to the scene the slot ran before. It only reads the log.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/seq_transit.h"

class GxTaskLayer;

inline constexpr GxWChar kVynLogSceneName[] = u"SeqVynLog";
inline constexpr GxWChar kVynLogRootName[] = u"$ROOT:SeqVynLog";
inline constexpr GxWChar kVynLogUIName[] = u"$UI:SeqVynLog";
inline constexpr GxWChar kVynLogBGLayerName[] = u"$BGLAYER:SeqVynLog";

class SeqVynLog : public GxSeqTransitBase {
public:
    static constexpr int32_t kPageRows = 5;
    // The fast buttons move one row less than a page, so a row of the old page stays in view.
    static constexpr int32_t kFastStep = 4;
    static constexpr float kBGLayerZ = -10.0f;

    // The tree and the widgets of the layout group "$UI:SeqVynLog".
    explicit SeqVynLog(GxTaskBase* parent);
    ~SeqVynLog() override;

    // The newest page; skip and auto mode switched off (with their toggles in
    // the main scene's message window); the background loaded.
    void OnSequenceEnter(int32_t workIndex) override;
    // The transition scene's leave, then the background emptied.
    void OnSequenceLeave(int32_t workIndex) override;
    // The queued widget events, then the update count.
    int32_t Update(int32_t step, int64_t elapsed) override;

    // One entry older (away from the player) or newer per event; towards the
    // player on the newest page leaves like "btn_back".
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    // Leaves like "btn_back".
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // The user dialog's buttons first; then the push sound and the backlog's buttons.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // Fills the five rows from the first entry index.
    void BuildPage();
    int32_t GetFirstEntryIndex() const { return m_FirstEntryIndex; }

private:
    // "btn_back" presses itself when it may take input.
    void PressBack();
    // The first entry index of the newest page.
    int32_t LastFirstIndex() const;
    void MoveTo(int32_t firstEntryIndex);
    void PlayVoices(int32_t row);
    GxTaskUIBase* UIChild(const GxWChar* localName, int32_t index) const;

    GxTaskFolder* m_UI = nullptr;
    GxTaskLayer* m_BGLayer = nullptr;
    int32_t m_FirstEntryIndex = 0;
};
