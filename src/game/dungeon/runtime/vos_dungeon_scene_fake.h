// Tests only: a dungeon screen that answers what the test sets and records
// every call it gets, in order, as one line each ("effect EFE_ENCOUNTER 01
// encounter", "flash", "scene SeqVosEncount", ...), so a test checks both what
// was asked and when.
#pragma once

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/dungeon/runtime/vos_walk_map.h"
#include "platform/sys/wide_string.h"

// Queries return the public members below, which the test sets; commands add a line to m_Calls
// through Record. The answers are independent of each other: setting m_UILocked does not turn
// m_CanPlayerAct off, so a test sets each one its code asks for.
class VosDungeonSceneFake : public VosDungeonScene {
public:
    bool IsUILocked() const override { return m_UILocked; }
    bool CanPlayerAct() const override { return m_CanPlayerAct; }
    bool HasNoPendingPlayerActions() const override { return m_NoPendingActions; }
    bool CanCheckEncounter() const override { return m_CanCheckEncounter; }
    bool IsCameraControlFree() const override { return m_CameraControlFree; }
    bool IsCurrentScene() const override { return m_Current; }

    void PlayEncountEffect(const GxWString& project, const GxWString& motionGroup,
                           const GxWString& motion) override {
        // Only the call is noted. m_EffectFrames stays as it was, so a test that needs a playing
        // effect sets it itself.
        Record("effect " + Utf8(project) + " " + Utf8(motionGroup) + " " + Utf8(motion));
    }
    void StartEncountFlash() override { Record("flash"); }
    bool IsEffectPlaying() const override { return m_EffectFrames > 0; }

    void AbortDungeon() override { Record("abort"); }
    void ChangeFloor(const GxWString& stageName, const GxPoint2& block, int32_t direction) override {
        // Stage "*", block (3, 4) and direction 1 become "floor * 3,4 1".
        Record("floor " + Utf8(stageName) + " " + std::to_string(block.x) + "," + std::to_string(block.y) +
               " " + std::to_string(direction));
    }
    void ChangeScene(const GxWString& sceneName) override { Record("scene " + Utf8(sceneName)); }
    void PrepareScene(const GxWString& sceneName) override { Record("prepare " + Utf8(sceneName)); }

    void AddTextLogLine(const GxWString& text) override {
        // The text is kept twice: unconverted in m_LogLines, and as a line in m_Calls that shows
        // its place among the other calls.
        m_LogLines.push_back(text);
        Record("log " + Utf8(text));
    }
    void UpdateDungeonButtons() override { Record("buttons"); }
    void SetSaveButtonEnabled(bool enabled) override {
        // The member holds the latest state, while m_Calls shows every switch, including repeated
        // ones.
        m_SaveEnabled = enabled;
        Record(enabled ? "save on" : "save off");
    }
    bool IsOverMenu(const GxPoint2& logical) const override {
        // Right and bottom are outside the menu, so the default rectangle of zeros contains no
        // point.
        return logical.x >= m_Menu.left && logical.x < m_Menu.right && logical.y >= m_Menu.top &&
               logical.y < m_Menu.bottom;
    }
    bool CanPressStopButton() const override { return m_StopButtonInput; }
    void PressStopButton() override { Record("stop"); }
    bool IsDeckSelectOpen() const override { return m_DeckSelectOpen; }
    void CloseDeckSelect() override {
        // Code that asks IsDeckSelectOpen again after closing gets false. The call is recorded
        // even when nothing was open.
        m_DeckSelectOpen = false;
        Record("close deck");
    }

    VosTaskDungeonCamera* GetCamera() override { return m_pCamera; }
    const VosDungeonHover& GetHover() const override { return m_Hover; }
    const VosWalkMap* GetWalkRange() const override { return m_pWalkRange; }

    // One frame of the effect passes (the effect folder empties at 0).
    void StepEffect() {
        if (m_EffectFrames > 0) --m_EffectFrames;
    }
    int Count(const std::string& call) const {
        int n = 0;
        // Whole lines are compared: "scene A" does not count "scene AB", and a call with arguments
        // has to be given with them.
        for (const auto& c : m_Calls) n += c == call ? 1 : 0;
        return n;
    }

    // Answers.
    bool m_UILocked = false;
    bool m_CanPlayerAct = true;
    bool m_NoPendingActions = true;
    bool m_CanCheckEncounter = true;
    bool m_CameraControlFree = true;
    bool m_Current = true;
    // With 2 here, IsEffectPlaying stays true until StepEffect has run twice.
    int m_EffectFrames = 0;
    bool m_StopButtonInput = true;
    bool m_DeckSelectOpen = false;
    GxRect m_Menu{};  // left, top, right, bottom; empty: nowhere
    // Not owned: the test keeps the camera, and likewise the walk range, alive while the fake is
    // in use. Null stands for one not made yet.
    VosTaskDungeonCamera* m_pCamera = nullptr;
    VosDungeonHover m_Hover;
    const VosWalkMap* m_pWalkRange = nullptr;

    // What happened.
    std::vector<std::string> m_Calls;
    std::vector<GxWString> m_LogLines;
    bool m_SaveEnabled = true;

private:
    void Record(std::string call) { m_Calls.push_back(std::move(call)); }
    static std::string Utf8(const GxWString& text) { return GxWideToUtf8(text); }
};
