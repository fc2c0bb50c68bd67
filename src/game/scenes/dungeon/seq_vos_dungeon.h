// SeqVosDungeon: the dungeon screen. It owns the dungeon's task tree (the
// resource, camera, object, actor, player-control, overlay and view tasks, in
// that update and draw order), holds its start until the stage's resources
// have arrived and 30 more frames passed (a black fade runs meanwhile), then
// each frame releases the script's holds, runs the player's queued stage
// actions, meets an enemy, and steps the script. It answers the queries the
// dungeon's tasks ask (VosDungeonScene) and stages an encounter: a one-shot
// effect and a white flash over the view.
// Around the view: the menu panel (save, load, settings, minimap, stop, deck
// and exit buttons, the stage's name), the minimap panel, the text log in
// which the floor and its scripts speak, and the deck-select list that leads
// to deck editing. A layout without one of them reports it once when the
// screen is made; what needs it is skipped and the floor stays playable.
// SeqVosDungeonChange: puts the player at a destination (or the same stage
// with "*") and changes to the dungeon screen.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/battle/vos_user_dungeon_link.h"
#include "game/dungeon/runtime/vos_dungeon_scene.h"
#include "game/scenes/seq_vos_screen.h"

class GxTaskFolder;
class GxTaskUIBase;
class VosTaskDungeonActor;
class VosTaskDungeonMap;
class VosTaskDungeonObject;
class VosTaskDungeonOverlay;
class VosTaskDungeonPlayer;
class VosTaskDungeonResource;
class VosTaskDungeonView;
class VosTaskUIListViewFx;
class VosTaskUITextLogFx;
class VosUserDungeon;

class SeqVosDungeon : public SeqVosScreen, public VosDungeonScene {
public:
    static constexpr int32_t kStartFrames = 30;
    // The flash lies over the view, the overlay and the minimap, under the effect (14010).
    static constexpr float kFlashZ = 14000.0f;
    static constexpr int32_t kFlashMs = 800;
    static constexpr float kEntryFadeZ = 13600.0f;

    explicit SeqVosDungeon(GxTaskBase* parent);
    ~SeqVosDungeon() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    int32_t UpdatePrepare(int32_t step, int64_t elapsed) override;
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while the screen changes by itself: entering, a deck edit
    // asked for, the flash, a script running or holding, the player's actions
    // queued or its grace after a meeting running; else on input.
    int64_t GetNextWake(int64_t frameUs) const override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    bool IsUIReady() const override;
    bool IsUILockClear1() const override { return CanPlayerAct(); }
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // VosDungeonScene
    bool IsUILocked() const override;
    bool CanPlayerAct() const override;
    bool HasNoPendingPlayerActions() const override;
    bool CanCheckEncounter() const override;
    bool IsCameraControlFree() const override;
    bool IsCurrentScene() const override;
    void PlayEncountEffect(const GxWString& project, const GxWString& motionGroup,
                           const GxWString& motion) override;
    void StartEncountFlash() override;
    bool IsEffectPlaying() const override;
    void AbortDungeon() override;
    void ChangeFloor(const GxWString& stageName, const GxPoint2& block, int32_t direction) override;
    void ChangeScene(const GxWString& sceneName) override;
    void PrepareScene(const GxWString& sceneName) override;
    void AddTextLogLine(const GxWString& text) override;
    void UpdateDungeonButtons() override;
    void SetSaveButtonEnabled(bool enabled) override;
    bool IsOverMenu(const GxPoint2& logical) const override;
    bool CanPressStopButton() const override;
    void PressStopButton() override;
    bool IsDeckSelectOpen() const override;
    void CloseDeckSelect() override;
    // Shows the deck-select list as a modal window (nothing without the list).
    void OpenDeckSelect();
    // One row per player deck, the list hidden.
    void RefreshDeckSelectList();
    VosTaskDungeonCamera* GetCamera() override { return m_Camera; }
    const VosDungeonHover& GetHover() const override;
    const VosWalkMap* GetWalkRange() const override;

    // Lowers the wait time by the elapsed microseconds and clears the holds
    // on sounds that have ended.
    void ReleaseHolds(int64_t elapsed);

    int32_t GetLoadedFrames() const { return m_LoadedFrames; }
    // The black fade over the screen while the start is held: 255 at 0 counted frames, 0 at 30.
    int32_t GetEntryFadeAlpha() const;
    // 0 until the flash starts, then up to 255 over 800 ms.
    int32_t GetFlashAlpha() const;
    bool IsFlashShown() const { return m_FlashShown; }
    VosTaskDungeonResource* GetResource() const { return m_Resource; }
    VosTaskDungeonPlayer* GetPlayerControl() const { return m_Player; }
    VosTaskDungeonView* GetView() const { return m_View; }
    GxTaskFolder* GetEffectFolder() const { return m_EffectFolder; }
    VosTaskUITextLogFx* GetTextLog() const { return m_TextLog; }
    GxTaskUIBase* GetMenu() const { return m_Menu; }
    GxTaskUIBase* GetMinimapPanel() const { return m_MinimapPanel; }
    VosTaskDungeonMap* GetMinimap() const { return m_Map; }
    VosTaskUIListViewFx* GetDeckList() const { return m_DeckList; }
    bool IsDeckEditRequested() const { return m_DeckEditRequest; }

protected:
    // BackSpace: the deck list's close, else the question whether to leave the dungeon.
    std::vector<GxWString> BackKeyButtons() const override;
    // The arrows walk the player (held keys); the menu takes Tab and Return.
    bool ArrowsMoveKeyFocus() const override { return false; }

private:
    static constexpr int32_t kDrawEntryFade = 1;
    static constexpr int32_t kDrawFlash = 3;

    bool IsMainStarted() const;
    bool IsTransitRunning() const;
    int32_t ModalCount() const;
    bool IsScriptRunning() const;
    bool HasQueuedActions() const;
    void CheckEncounter(VosUserDungeon& dungeon);
    void StepScript();
    void DrawEntryFade();
    void DrawFlash();
    // The minimap panel (and the map in it) running or paused.
    void ShowMinimap(bool visible);

    GxTaskFolder* m_ViewFolder = nullptr;
    GxTaskFolder* m_EffectFolder = nullptr;
    VosTaskDungeonResource* m_Resource = nullptr;
    VosTaskDungeonCamera* m_Camera = nullptr;
    VosTaskDungeonObject* m_Object = nullptr;
    VosTaskDungeonActor* m_Actor = nullptr;
    VosTaskDungeonPlayer* m_Player = nullptr;
    VosTaskDungeonOverlay* m_Overlay = nullptr;
    VosTaskDungeonView* m_View = nullptr;
    int32_t m_LoadedFrames = 0;
    bool m_FlashShown = false;
    int64_t m_FlashElapsedMs = 0;
    VosTaskUITextLogFx* m_TextLog = nullptr;
    GxTaskUIBase* m_Menu = nullptr;
    GxTaskUIBase* m_MinimapPanel = nullptr;
    VosTaskDungeonMap* m_Map = nullptr;
    VosTaskUIListViewFx* m_DeckList = nullptr;
    // The menu's buttons that the screen sets, and the stage's name.
    GxTaskUIBase* m_SaveButton = nullptr;
    GxTaskUIBase* m_MapButton = nullptr;
    GxTaskUIBase* m_StopButton = nullptr;
    GxTaskUIBase* m_DeckButton = nullptr;
    GxTaskUIBase* m_ExitButton = nullptr;
    GxTaskUIBase* m_StageName = nullptr;
    bool m_DeckEditRequest = false;  // a deck was chosen: the next step hands it to the story
};

class SeqVosDungeonChange : public SeqVosBase, public VosFloorChangeDestination {
public:
    explicit SeqVosDungeonChange(GxTaskBase* parent);

    // The player record's new game hands its first stage here: its start position.
    void SetDestinationStage(const GxWString& stageName) override { SetDestinationToStart(stageName); }

    // The next entry's destination: a stage name ("*" the player's stage), a block, an arrival direction.
    void SetDestination(const GxWString& stageName, const GxPoint2& block, int32_t direction);
    // The stage's start position as the destination; reported and unchanged
    // without loaded stages or a start position.
    void SetDestinationToStart(const GxWString& stageName);
    // Applies the destination once per entry, then changes to the dungeon
    // screen (a missing one is reported once per entry).
    int32_t Update(int32_t step, int64_t elapsed) override;
    void OnSequenceEnter(int32_t workIndex) override;

    const GxWString& GetStageName() const { return m_StageName; }

private:
    GxWString m_StageName;
    GxPoint2 m_Block{0, 0};
    int32_t m_Direction = -1;
    int32_t m_QuestMode = 0;
    bool m_Applied = false;   // this entry placed the player
    bool m_Reported = false;  // this entry reported a missing dungeon screen
};
