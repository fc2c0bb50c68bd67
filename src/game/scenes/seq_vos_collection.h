// SeqVosCollection: the card collection screen. Every catalogue card in a
// scrolling grid of 3 x 10 mini cards, face up once collected and as a back
// otherwise, filtered by six kind tabs; the large card shows the card under
// the pointer; the number of collected cards at the top right; a back button
// to the hub. The tab and each tab's top index come from the list positions
// of the player record.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/battle/vos_card_list.h"
#include "game/scenes/seq_vos_screen.h"

class GxTaskUIBase;
class VosTaskUICollectionCardListViewFx;
class VosTaskUILargeCard;

class SeqVosCollection : public SeqVosScreen {
public:
    // Still but for input while nothing of the screen runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    static constexpr int32_t kTabCount = 6;
    static constexpr int32_t kRows = 3;
    static constexpr int32_t kCardsPerRow = 10;
    static constexpr float kCountX = 1130.0f;
    static constexpr float kCountY = 18.0f;
    static constexpr int32_t kCountFont = 8;

    explicit SeqVosCollection(GxTaskBase* parent);
    ~SeqVosCollection() override;

    void OnSequenceEnter(int32_t workIndex) override;
    // The widgets' submission, then the scene itself over them for the count.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Draw parameter 2 draws the count; any other the scene's own drawing.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // The saved tab's radio button selected, its kind mask and top index
    // taken, the grid refilled (the loaded face pictures dropped first).
    void SetupList();

    // "%3d" of the collected count.
    GxWString GetCountText() const;
    int32_t GetCollectedCount() const { return m_CollectedCount; }
    const VosCardFilter& GetFilter() const { return m_Filter; }
    VosTaskUICollectionCardListViewFx* GetListView() const { return m_ListView; }
    VosTaskUILargeCard* GetLargeCard() const { return m_LargeCard; }

protected:
    // BackSpace: Back.
    std::vector<GxWString> BackKeyButtons() const override;

private:
    // The index in the tab table of a sender, or -1.
    int32_t FindTab(const GxTaskUIBase* sender) const;

    VosTaskUICollectionCardListViewFx* m_ListView = nullptr;
    int32_t m_CollectedCount = 0;
    VosCardFilter m_Filter;
    VosTaskUILargeCard* m_LargeCard = nullptr;
    std::array<GxTaskUIBase*, kTabCount> m_Tabs{};
};
