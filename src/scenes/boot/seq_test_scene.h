// SeqTest: a developer scene that shows the background loading of shared
// textures. It queues 59 images of the scene-local asset scope (released at
// every scene change) on the job workers, counts the finished jobs on screen
// and fades each image in once it is ready. A left click opens the save
// scene, a right click the settings. The developer setting
// "TestBootSequence" can make the boot scene start it.
#pragma once

#include <array>
#include <cstdint>

#include "core/seq_transit.h"

class GxSharedAssetTexture;
class GxTaskUIBase;

class SeqTest : public GxSeqTransitBase {
public:
    static constexpr int32_t kSlotCount = 60;
    static constexpr int32_t kImageCount = 59;

    explicit SeqTest(GxTaskBase* parent);

    // The game data restores into this scene; the job counters reset and the
    // 59 images queued; no fade-in.
    void OnSequenceEnter(int32_t workIndex) override;
    // The scope releases the assets when the scene is left, so the slots forget them.
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The transition scene's entries, then the scene in render list 5 at 1000.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // 0 clears; 2 draws the counter, the help texts and the images.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // A click raises UI event 1 (left) or 2 (right) and is never consumed.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Left: the save scene; right: the settings. Neither is consumed.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    int32_t OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    GxSharedAssetTexture* GetSlot(int32_t n) const { return n >= 0 && n < kSlotCount ? m_Slots[n] : nullptr; }
    // "Loading %3d/%3d" with the done and added job counts.
    GxWString GetCounterText() const;

private:
    void RaiseClick(int32_t code);

    GxTaskUIBase* m_EventCaller = nullptr;
    std::array<GxSharedAssetTexture*, kSlotCount> m_Slots{};
};
