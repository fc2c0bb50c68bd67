// The two scenes before the title:
//   SeqBoot    - the first scene, current from game set-up: it resets the
//                play state, tells the modules the title is near, requests the
//                first real scene (a developer test scene, the opening movie
//                or the title) and, when it is left, posts the start-up
//                warnings as system notices
//   SeqOpening - plays the opening movie full-screen and goes to the title at
//                its end or on a left or right click
// Both change scenes in worker 0 with start value 0 and start mode 0.
#pragma once

#include <cstdint>

#include "core/seq_transit.h"

class GxTaskLayer;
class GxTaskUIBase;

inline constexpr GxWChar kGxOpeningSceneName[] = u"SeqOpening";

// The warnings the boot scene posts when it is left.
inline constexpr GxWChar kGxNoticeLowVideoMemory[] = u"ＶＲＡＭ不足";
inline constexpr GxWChar kGxNoticeNoSound[] = u"サウンドが使用できません";
// Opaque yellow: the colour of the start-up warnings.
inline constexpr uint32_t kGxStartupNoticeColor = 0xFFFFFF00;

class SeqBoot : public GxSeqTransitBase {
public:
    explicit SeqBoot(GxTaskBase* parent);

    // The play state reset with the music kept, then every module's title hook.
    void OnSequenceEnter(int32_t workIndex) override;
    // The transition scene's leave, then the start-up warnings.
    void OnSequenceLeave(int32_t workIndex) override;
    // Requests the first scene on every update until the change takes effect.
    int32_t Update(int32_t step, int64_t elapsed) override;

    // "TestBootSequence" when the developer names one; else the opening movie
    // when there is one, Ctrl is not held and movies are not switched off;
    // else the title. Whether a change was requested.
    virtual bool RequestFirstScene();
    // Too little video memory for the game, then no sound, as system notices.
    virtual void PostStartupNotices();
};

class SeqOpening : public GxSeqTransitBase {
public:
    explicit SeqOpening(GxTaskBase* parent);

    // The opening movie loaded into the background layer (not started yet).
    void OnSequenceEnter(int32_t workIndex) override;
    // The transition scene's leave; the movie stopped and the layer cleared.
    void OnSequenceLeave(int32_t workIndex) override;
    // The movie started on the first update; later, the title once it no
    // longer plays; then the queued UI events.
    int32_t Update(int32_t step, int64_t elapsed) override;

    // A click raises UI event 1 (left) or 2 (right) from the event caller and is consumed.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Either goes to the title.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    GxTaskLayer* GetBGLayer() const { return m_BGLayer; }

private:
    // Raises the event from the event caller when no dialog is open; whether it did.
    int32_t RaiseClick(int32_t code);

    GxTaskLayer* m_BGLayer = nullptr;
    GxTaskUIBase* m_EventCaller = nullptr;
};
