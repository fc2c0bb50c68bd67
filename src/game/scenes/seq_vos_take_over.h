// SeqVosTakeOver: starts a new play-through with parts of the last one, read
// from the round data file: five toggles (money, cards, the party members'
// shared levels, the other cards' levels, the collection), a help panel, and
// OK and back buttons that both ask first. After the take-over the story goes
// on at the event label the script gave.
// Carried cards are temporary: the label's script keeps them
// ("vos_DecideTempCardGet"), else the hub's next entry drops them.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/scenes/seq_vos_screen.h"
#include "game/scenes/vos_builtin.h"

class VosUserRoundData;

class SeqVosTakeOver : public SeqVosScreen, public VosEventLabelTarget {
public:
    // Still but for input while nothing of the screen runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    enum Toggle : int32_t { kMoney = 0, kCard = 1, kHeroineLv = 2, kWardenLv = 3, kCollection = 4 };
    static constexpr int32_t kToggleCount = 5;

    explicit SeqVosTakeOver(GxTaskBase* parent);
    ~SeqVosTakeOver() override;

    void SetEventLabel(const GxWString& label) override { m_EventLabel = label; }
    const GxWString& GetEventLabel() const { return m_EventLabel; }

    // The background, every toggle on, the image set.
    void OnSequenceEnter(int32_t workIndex) override;
    // With no widget under the cursor this frame the help panel empties; then the scene's drawing.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // The sender's description in the help panel ("*" leaves it as it is); not consumed.
    int32_t OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // Null when the layout lacks it (reported when the screen was built).
    GxTaskUIBase* GetToggle(int32_t index) const;
    // The warden-level toggle is enabled exactly while the card toggle is on.
    void UpdateToggleStates();
    // No widget of the screen whose name holds "takeover" is on.
    bool IsAllTakeOverOff() const;
    // Reads the round data and carries over what the toggles say, starts the
    // shop's stock over and hands over to the story at the event label.
    // False, with a report and nothing changed, without a readable file.
    bool TakeOverExec();

protected:
    // BackSpace: Back.
    std::vector<GxWString> BackKeyButtons() const override;

private:
    bool IsOn(int32_t toggle) const;
    // The module core's round data record; a record of the screen's own without one.
    VosUserRoundData& RoundData();

    GxWString m_EventLabel;
    std::array<GxTaskUIBase*, kToggleCount> m_Toggles{};
    GxTaskUIBase* m_HelpPanel = nullptr;
    std::unique_ptr<VosUserRoundData> m_OwnRoundData;
};
