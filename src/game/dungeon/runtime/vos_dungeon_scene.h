// What the dungeon needs of the dungeon screen, which is built in a library
// above it:
//   VosDungeonHover - the block, floor point and entity under the cursor
//   VosDungeonScene - the screen's queries (may the player act, may the script
//                     go on, may an enemy be met), its encounter staging, its
//                     ways out (abort, floor change, another scene), its text
//                     log, menu and deck list, and the tasks it owns (camera,
//                     player control)
// The stage actions, the dungeon's tasks and its script built-ins reach the
// screen only through VosDungeonScene; the screen implements it. A null
// scene means the screen is not there (a battle, a story scene): the callers
// do without it. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class VosTaskDungeonCamera;
class VosUserStageEntityBase;
class VosWalkMap;

struct VosDungeonHover {
    GxPoint2 block{-1, -1};                    // -1, -1 when the cursor is over no block
    GxVector3 point{-1.0f, -1.0f, -1.0f};      // on the floor plane; -1 each when none
    VosUserStageEntityBase* entity = nullptr;  // what a click there would use

    void Clear() { *this = VosDungeonHover{}; }
    bool HasBlock() const { return block.x >= 0 && block.y >= 0; }
};

class VosDungeonScene {
public:
    virtual ~VosDungeonScene() = default;

    // -- What may happen now.
    // No modal window, the screen started and no transition: else locked.
    virtual bool IsUILocked() const = 0;
    // Not locked, no script running and no queued player action.
    virtual bool CanPlayerAct() const = 0;
    // Not locked and no queued player action.
    virtual bool HasNoPendingPlayerActions() const = 0;
    // May an enemy be met (also: encounters on, the grace after a battle over).
    virtual bool CanCheckEncounter() const = 0;
    // No modal window, started, no transition and the camera not held by a script.
    virtual bool IsCameraControlFree() const = 0;
    // The screen is the current scene of sequence worker 0.
    virtual bool IsCurrentScene() const = 0;

    // -- The encounter's staging.
    // A one-shot 2D effect in the screen's effect folder.
    virtual void PlayEncountEffect(const GxWString& project, const GxWString& motionGroup,
                                   const GxWString& motion) = 0;
    // The flash layer shown from alpha 0, fading to 255 over 800 ms.
    virtual void StartEncountFlash() = 0;
    // While the effect folder still has children.
    virtual bool IsEffectPlaying() const = 0;

    // -- Ways out.
    // Leaves by the current stage's abort label.
    virtual void AbortDungeon() = 0;
    // Hands the floor-change scene its destination (stage name, "*" for the
    // current stage; block; arrival direction) and makes it current.
    virtual void ChangeFloor(const GxWString& stageName, const GxPoint2& block, int32_t direction) = 0;
    // Makes the named scene current in sequence worker 0; a missing one is
    // reported and the screen stays.
    virtual void ChangeScene(const GxWString& sceneName) = 0;
    // A ChangeScene to the named scene is coming: its pictures are decoded
    // ahead where the scene has them listed (nothing otherwise).
    virtual void PrepareScene(const GxWString& sceneName) = 0;

    // -- The screen's widgets.
    // A new line in the message log ("vos_textlog_dungeon").
    virtual void AddTextLogLine(const GxWString& text) = 0;
    // The deck and exit buttons from the player and dungeon records.
    virtual void UpdateDungeonButtons() = 0;
    virtual void SetSaveButtonEnabled(bool enabled) = 0;
    // The menu panel's hit test at a logical screen position.
    virtual bool IsOverMenu(const GxPoint2& logical) const = 0;
    // The stop button: whether it takes input now, and its click.
    virtual bool CanPressStopButton() const = 0;
    virtual void PressStopButton() = 0;
    virtual bool IsDeckSelectOpen() const = 0;
    virtual void CloseDeckSelect() = 0;

    // -- The screen's dungeon tasks (null while not made).
    virtual VosTaskDungeonCamera* GetCamera() = 0;
    // What the player-control task picked under the cursor, and the walk
    // range it keeps.
    virtual const VosDungeonHover& GetHover() const = 0;
    virtual const VosWalkMap* GetWalkRange() const = 0;
};
