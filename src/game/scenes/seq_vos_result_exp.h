// SeqVosResultGetExp: the first result screen after a won duel. The leader
// and the six guardian slots of the deck used, each with an EXP bar that fills
// over two seconds with the EXP the card gained; a level rising plays the
// level-up effect; a click anywhere ends the filling at once. The next button
// is enabled once every bar has ended; it gives the party members' shared
// levels to the owned cards and goes on to the card reward.
// The gains are paid out once: leaving sets them to 0.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/scenes/seq_vos_screen.h"

struct DBUIModuleRecord;
class GxTaskUIHBarIs;
class VosCardParam;
class VosTaskUILargeCard;
class VosTaskUIMiniCardBase;

class SeqVosResultGetExp : public SeqVosScreen {
public:
    static constexpr int32_t kGuardianSlots = 6;
    static constexpr int32_t kGainMs = 2000;
    static constexpr int32_t kFontExp = 3;  // "FONT14X16ANSI"

    explicit SeqVosResultGetExp(GxTaskBase* parent);
    ~SeqVosResultGetExp() override;

    // The scene's user data and script stacks reset, the background and image
    // set, the bars emptied, the cards shown with their gains started, the
    // next button off, the effects gone.
    void OnSequenceEnter(int32_t workIndex) override;
    // The screen's leave, the effects gone and the gains set to 0.
    void OnSequenceLeave(int32_t workIndex) override;
    // The queued UI events, a time step of the gains, then the next button
    // once every gain has ended.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a bar fills or the next button waits to be enabled;
    // then still but for input (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Over the widgets: "EXP+n" at the bars of the cards that gained.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // A click anywhere ends every gain at once; not consumed.
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    void SetupExpCards();
    // One step of every running gain; elapsed in microseconds.
    void StepExpGain(int64_t elapsedUs);
    void FinishExpGain();
    // No shown card's gain still runs.
    bool IsExpGainFinished() const;

    VosTaskUILargeCard* GetLeaderCard() const { return m_Leader; }
    VosTaskUIMiniCardBase* GetGuardianCard(int32_t slot) const;
    GxTaskUIHBarIs* GetLeaderBar() const { return m_LeaderBar; }
    GxTaskUIHBarIs* GetGuardianBar(int32_t slot) const;
    GxTaskUIBase* GetNextButton() const { return m_Next; }

private:
    // The card of each shown place: the leader, then the six slots.
    template <typename Step>
    void ForEachShownCard(Step step);
    // A bar made from the module record (none without one: its absence was reported by the look-up).
    GxTaskUIHBarIs* MakeBar(const DBUIModuleRecord* record, const GxWChar* name, int32_t index);

    GxTaskFolder* m_Effects = nullptr;
    VosTaskUILargeCard* m_Leader = nullptr;
    GxTaskUIHBarIs* m_LeaderBar = nullptr;
    std::array<VosTaskUIMiniCardBase*, kGuardianSlots> m_Guardians{};
    std::array<GxTaskUIHBarIs*, kGuardianSlots> m_GuardianBars{};
    GxTaskUIBase* m_Next = nullptr;
    bool m_NextMissingReported = false;
};
