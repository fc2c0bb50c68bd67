/*
 * Walks the player through the current stage and turns mouse and keyboard input into walking,
 * facing or using an entity. Each frame Update moves the player, rebuilds m_WalkMap when its block
 * has changed, and then sets the save button, reads the direction keys and finds what lies under
 * the cursor. The walk map decides both where WalkTo may go and whether an enemy is near enough to
 * forbid saving, so it has to be current before those steps. Clicks act on the m_Hover left by the
 * last frame. Treading on or using something only adds to the player's action list.
 */
#include "game/dungeon/tasks/vos_task_dungeon_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/core.h"
#include "core/input.h"
#include "core/system_config.h"
#include "foundation/format.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/runtime/vos_block_geometry.h"
#include "game/dungeon/runtime/vos_draw_helpers.h"
#include "game/dungeon/runtime/vos_object_sound.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/dungeon/runtime/vos_user_stage_enemy.h"
#include "game/dungeon/runtime/vos_user_stage_entity.h"
#include "game/dungeon/runtime/vos_user_stage_player.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "platform/window/virtual_key.h"
#include "sound/sound_front.h"

namespace {

constexpr int32_t kMaxStepsPerFrame = 8;
// The virtual-key code of a letter is the ASCII code of its capital.
constexpr uint32_t kVirtualKeyI = 0x49;
constexpr uint32_t kVirtualKeyO = 0x4F;
constexpr int32_t kObjectMask = 0x0F;
constexpr int32_t kEnemyMask = 0x80;

bool WindowActive() {
    return GxCore::GetInstance()->IsWindowActive();
}

bool DeveloperMode() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DebugModeFlag;
}

bool InsideStage(const GxPoint2& block) {
    return block.x >= 0 && block.y >= 0 && block.x < kVosStageBlocks && block.y < kVosStageBlocks;
}

// Block of a picked floor point: floor, not truncation, so the row left of
// the stage is -1 rather than 0.
int32_t PickedBlock(float coordinate) {
    // Blocks are 20 wide and the stage starts at -400, so -290 gives floor(110 / 20) = 5. At -401
    // the quotient is -0.05: floor makes it -1, where a plain cast would give 0 and pick the first
    // block.
    const float block = std::floor((coordinate + kVosStageHalfSize) / kVosBlockSize);
    // Anything beyond the stage (or NaN) is -1, which also keeps the conversion defined.
    if (!(block >= -1.0f && block <= static_cast<float>(kVosStageBlocks))) return -1;
    return static_cast<int32_t>(block);
}

// The texts go through "%s" and not in as the format, so a percent sign in a name is printed as it
// is.
void DescribeToLog(const VosUserStage& stage, int32_t mask, const GxWChar* begin, const GxWChar* end) {
    std::vector<GxWString> texts;
    stage.Describe(texts, mask, true);
    GxPrintDebug(u"%s", GxWString(begin));
    for (const GxWString& text : texts) GxPrintDebug(u"%s", text);
    GxPrintDebug(u"%s", GxWString(end));
}

}  // namespace

int32_t VosDungeonWalkStepsPerFrame() {
    // Read from the settings on every call, so a change counts from the next frame. A setting of 0
    // still walks one step, and 20 is cut to 8.
    return std::clamp(VosGetUserConfig().m_Dungeon_WalkSpeed, 1, kMaxStepsPerFrame);
}

VosTaskDungeonPlayer::VosTaskDungeonPlayer(GxTaskBase* parent, VosDungeonScene* owner)
    : GxTaskBase(parent, u"VosTaskDungeonPlayer", u"", 0), m_pOwner(owner) {
    m_WalkMap.Resize(kVosStageBlocks, kVosStageBlocks, nullptr);
}

// Either both stage pointers are set or neither is, so callers test stage.user alone before they
// use stage.master. The player can be there without a stage. The pointers are fetched anew for
// each use and not stored in the task.
VosTaskDungeonPlayer::Stage VosTaskDungeonPlayer::Current() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    if (dungeon == nullptr) return {};
    Stage stage{&dungeon->GetPlayer(), dungeon->GetPlayerUserStage(), dungeon->GetPlayerStage()};
    if (stage.user == nullptr || stage.master == nullptr) stage.user = nullptr, stage.master = nullptr;
    return stage;
}

void VosTaskDungeonPlayer::OnSequenceEnter(int32_t /*workIndex*/) {
    m_Hover.Clear();
    // No block on the stage is (-1, -1), so the first Update sees a change and builds the walk
    // range.
    m_LastPlayerBlock = GxPoint2(-1, -1);
    m_WalkMap.Clear();
}

void VosTaskDungeonPlayer::OnSequenceLeave(int32_t /*workIndex*/) {
    // m_Hover holds a pointer to an entity of the stage; cleared, it cannot be used by a click
    // that comes after the sequence.
    m_Hover.Clear();
}

// The order matters: the walk range needs the block the player has just reached, the save button
// and the direction keys need that range, and the hover comes last because it offers no entity
// once a walk has begun.
int32_t VosTaskDungeonPlayer::Update(int32_t step, int64_t /*elapsed*/) {
    if (step != 0) return 0;
    const Stage stage = Current();
    if (stage.player == nullptr) return 0;
    StepPlayer();
    stage.player->UpdateWorldMatrix(VosStageView::FromCamera(GxGraphics::GetCamera()));
    const GxPoint2 block = stage.player->GetBlockPos();
    if (block != m_LastPlayerBlock) {
        UpdateWalkRange();
        m_LastPlayerBlock = block;
    }
    UpdateSaveButton();
    MoveByPad();
    GxVector2 cursor(-1.0f, -1.0f);
    // A failed call may have left something in the cursor, so it is put back to (-1, -1), which
    // UpdateHover rejects as outside the screen.
    if (!GxCore::GetInstance()->GetCursorLogicalPos(&cursor)) cursor = GxVector2(-1.0f, -1.0f);
    UpdateHover(cursor.x, cursor.y);
    return 0;
}

int64_t VosTaskDungeonPlayer::GetNextWake(int64_t /*frameUs*/) const {
    const Stage stage = Current();
    if (stage.player == nullptr) return kGxTaskWakeOnInput;
    const VosUserStagePlayer& player = *stage.player;
    // Frames are needed while the player walks, turns or is animated. A block that differs from
    // m_LastPlayerBlock means the walk range is out of date and Update has to run once more, even
    // if the player stands still.
    const bool changing = !player.m_WalkPathList.empty() || player.IsGraceRunning() ||
                          player.m_ShowAngle != static_cast<float>(player.m_Angle) ||
                          VosMotionAnimates(player.GetCurrentMotion()) ||
                          player.GetBlockPos() != m_LastPlayerBlock;
    return changing ? kGxTaskWakeEveryFrame : kGxTaskWakeOnInput;
}

void VosTaskDungeonPlayer::StopOnBlock(VosUserStagePlayer& player) {
    player.CancelWalkPath();
    // If the path that CancelWalkPath leaves still ends on another block, it is dropped and the
    // player is put on its present block. Otherwise it would walk on, away from the block whose
    // actions are about to run.
    if (player.GetPathEndBlock() != player.GetBlockPos()) {
        player.m_WalkPathList.clear();
        player.PlaceAtBlock(player.GetBlockPos());
    }
}

void VosTaskDungeonPlayer::StepPlayer() {
    const Stage stage = Current();
    if (stage.player == nullptr || m_pOwner == nullptr) return;
    VosUserStagePlayer& player = *stage.player;
    const int32_t steps = VosDungeonWalkStepsPerFrame();
    // The treads are checked before each single step and not once a frame, so a fast walk of up to
    // 8 steps cannot pass over a trigger. The lock is also asked each time, as it may change
    // between steps.
    for (int32_t i = 0; i < steps && !m_pOwner->IsUILocked(); ++i) {
        if (m_pOwner->CanPlayerAct() && stage.user != nullptr) {
            // Objects come before regions. When both lie on one block, the object's actions are
            // added and the method returns with the region not yet marked as trodden. At a later
            // step the object is already remembered, so CheckObjectTread returns null and the
            // region gets its turn.
            if (VosUserStageObject* object = CheckObjectTread()) {
                StopOnBlock(player);
                object->ConvertStageActionList(player.GetActions(), player.GetStageIndex());
                // The frame's remaining steps are given up, so the player does not move on before
                // the new actions can start.
                return;
            }
            if (CheckRegionTread()) {
                StopOnBlock(player);
                stage.user->GetRegion(player.m_TreadOnRegionIndex)
                    .ConvertStageActionList(player.GetActions(), player.GetStageIndex());
                return;
            }
        }
        player.Update(i);
    }
}

void VosTaskDungeonPlayer::UpdateWalkRange() {
    const Stage stage = Current();
    if (stage.player == nullptr) return;
    // Without a stage there are no obstacles to pass, and the range is built from null.
    // ClassifyRange works on the range just built, so it has to come second.
    m_WalkMap.BuildRange(stage.user != nullptr ? &stage.user->GetObstacles() : nullptr,
                         stage.player->GetBlockPos(), kWalkRangeSteps);
    m_WalkMap.ClassifyRange(kWalkRangeSteps);
}

// Saving is refused while an enabled enemy stands on a block the player can reach within the walk
// range; one behind a wall does not count. With encounters switched off the enemies are not looked
// at. This runs every frame, not only when the player changes block, since an enemy can move or be
// disabled meanwhile.
void VosTaskDungeonPlayer::UpdateSaveButton() {
    VosUserDungeon* dungeon = VosGetUserDungeon();
    const Stage stage = Current();
    if (dungeon == nullptr || m_pOwner == nullptr) return;
    bool allowed = true;
    if (!dungeon->m_IsEncountOff && stage.user != nullptr) {
        m_Enemies.clear();
        stage.user->CollectActors(m_Enemies, kEnemyMask);
        for (const VosUserStageActor* actor : m_Enemies) {
            const auto* enemy = dynamic_cast<const VosUserStageEnemy*>(actor);
            if (enemy != nullptr && enemy->IsEnabled() &&
                m_WalkMap.IsReached(VosBlockOfPosition(enemy->m_Pos))) {
                allowed = false;
                break;
            }
        }
    }
    m_pOwner->SetSaveButtonEnabled(allowed);
}

void VosTaskDungeonPlayer::MoveByPad() {
    const Stage stage = Current();
    if (stage.player == nullptr || m_pOwner == nullptr) return;
    // A new move starts only when the last path is used up, so a held key walks block by block.
    if (!WindowActive() || !m_pOwner->CanPlayerAct() || !stage.player->m_WalkPathList.empty()) return;
    const GxInputDevice* keyboard = GxInputGetDevice(kGxInputKeyboard);
    if (keyboard == nullptr) return;
    const GxInputStick& a = keyboard->m_Stick[0];
    const GxInputStick& b = keyboard->m_Stick[1];
    const struct {
        bool held;
        GxPoint2 offset;
    } moves[] = {
        {a.x <= -kStickThreshold || b.x <= -kStickThreshold, GxPoint2(-1, 0)},
        {a.x >= kStickThreshold || b.x >= kStickThreshold, GxPoint2(1, 0)},
        {a.y <= -kStickThreshold || b.y <= -kStickThreshold, GxPoint2(0, -1)},
        {a.y >= kStickThreshold || b.y >= kStickThreshold, GxPoint2(0, 1)},
    };
    // There is no break: with left and up both held, the walk to the left is set first and then
    // replaced by the one upwards. If the block above is out of reach, WalkTo only turns the
    // player and leaves the path to the left in place.
    for (const auto& move : moves) {
        if (!move.held) continue;
        const GxPoint2 own = stage.player->GetBlockPos();
        WalkTo(false, false, GxPoint2(own.x + move.offset.x, own.y + move.offset.y));
    }
}

bool VosTaskDungeonPlayer::WalkTo(bool playSound, bool showArrow, const GxPoint2& block) {
    const Stage stage = Current();
    if (stage.player == nullptr) return false;
    VosUserStagePlayer& player = *stage.player;
    // The player's own block counts as reached: the walk under way is cancelled and no new one
    // starts, but the result is still true. A block out of reach only turns the player towards it
    // and keeps any path.
    if (m_WalkMap.IsReached(block)) {
        player.CancelWalkPath();
        if (block != player.GetBlockPos())
            player.WalkTo(stage.user != nullptr ? &stage.user->GetObstacles() : nullptr, block, showArrow);
        if (playSound) VosPlayObjectSound(u"sounds/battle/移動先指定.wav");
        return true;
    }
    player.FaceTowards(block);
    return false;
}

void VosTaskDungeonPlayer::UpdateHover(float x, float y) {
    // Cleared first, so that each early return below leaves nothing to click on.
    m_Hover.Clear();
    if (m_pOwner == nullptr || !WindowActive()) return;
    // The screen is 1280 x 720 in logical units. The negated test turns away NaN as well as
    // positions outside.
    if (!(x >= 0.0f && x < 1280.0f && y >= 0.0f && y < 720.0f)) return;
    if (m_pOwner->IsOverMenu(GxPoint2(static_cast<int32_t>(x), static_cast<int32_t>(y)))) return;

    const GxMatrix& toWorld = GxGraphics::GetCamera().GetScreenToWorldMatrix();
    GxVector3 nearPoint;
    GxVector3 farPoint;
    GxVector3(x, y, 0.0f).TransformCoord(nearPoint, toWorld);
    GxVector3(x, y, 500.0f).TransformCoord(farPoint, toWorld);
    GxRay ray(nearPoint,
              GxVector3(farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z));
    ray.SetDirectionLength(1.0f);
    // The pick is made on the floor at height 0, so it gives the floor block behind the cursor,
    // whatever is drawn in front of it. World z becomes the block's y.
    const GxPlane floor(GxVector3(0.0f, 0.0f, 0.0f), GxVector3(0.0f, 1.0f, 0.0f));
    GxVector3 point;
    if (!floor.IntersectRay(ray, nullptr, &point)) return;
    const GxPoint2 block(PickedBlock(point.x), PickedBlock(point.z));
    if (!InsideStage(block)) return;
    // Stored before the entity checks: any block of the stage can be a walk target, even when
    // nothing on it can be used.
    m_Hover.point = point;
    m_Hover.block = block;

    const Stage stage = Current();
    if (stage.player == nullptr || stage.user == nullptr) return;
    // While the player walks, only the block is offered, so a click in mid-walk picks a new target
    // and does not use an entity.
    if (!stage.player->m_WalkPathList.empty() || !m_pOwner->CanPlayerAct()) return;
    const GxPoint2 own = stage.player->GetBlockPos();
    const int32_t dx = block.x - own.x;
    const int32_t dz = block.y - own.y;
    // Only the player's own block and its four neighbours can offer an entity; a diagonal one has
    // |1| + |1| = 2 and is out.
    if (std::abs(dx) + std::abs(dz) > 1) return;
    if (dx == 0 && dz == 0) {
        m_Hover.entity = stage.user->FindTriggerObject(*stage.master, own, -1, 2, kObjectMask);
        return;
    }
    const int32_t direction = VosDirectionFromDelta(dx, dz);
    // The search starts from the player's own block and looks in the direction of the hovered one.
    // On a neighbour trigger 1 wins over 2, while the own block above is tried with 2 only.
    VosUserStageObject* entity = stage.user->FindTriggerObject(*stage.master, own, direction, 1, kObjectMask);
    if (entity == nullptr)
        entity = stage.user->FindTriggerObject(*stage.master, own, direction, 2, kObjectMask);
    m_Hover.entity = entity;
}

// True once on entering an enabled region, not on every step inside it. Over blocks with the
// indices 0, 2, 2, 0, 2 it gives false, true, false, false, true, because index 0 forgets the
// region and arms it again.
bool VosTaskDungeonPlayer::CheckRegionTread() {
    const Stage stage = Current();
    if (stage.player == nullptr || stage.user == nullptr) return false;
    VosUserStagePlayer& player = *stage.player;
    const GxPoint2 block = player.GetBlockPos();
    int32_t index = stage.master->m_Region.GetRegionIndex(block.x, block.y);
    // A cell naming no region switch (a damaged stage file) is no region.
    if (index < 0 || index >= VosUserStage::kRegionCount) index = 0;
    if (index == 0) {
        player.m_TreadOnRegionIndex = 0;
        return false;
    }
    if (index == player.m_TreadOnRegionIndex) return false;
    // Remembered before m_Enabled is asked, so a region enabled while the player stands in it does
    // not fire until the player has left and come back.
    player.m_TreadOnRegionIndex = index;
    return stage.user->GetRegion(index).m_Enabled;
}

VosUserStageObject* VosTaskDungeonPlayer::CheckObjectTread() {
    const Stage stage = Current();
    if (stage.player == nullptr || stage.user == nullptr) return nullptr;
    VosUserStagePlayer& player = *stage.player;
    // Trigger 3 on the player's own block is the tread. Objects are told apart by name: one fires
    // when the player comes onto it and again only after a block without such an object, or with
    // one of another name, lies between.
    VosUserStageObject* object =
        stage.user->FindTriggerObject(*stage.master, player.GetBlockPos(), -1, 3, kObjectMask);
    if (object == nullptr) {
        player.m_TreadOnObjectName.clear();
        return nullptr;
    }
    if (object->m_Name == player.m_TreadOnObjectName) return nullptr;
    player.m_TreadOnObjectName = object->m_Name;
    return object;
}

// The result says whether the click is used up, not whether the entity opened: every refusal
// returns true as well, so the player does not set off walking instead. Only null returns false.
// The checks run from the event lock to the key and then the room for cards, and each refusal
// leaves the action list untouched.
bool VosTaskDungeonPlayer::UseEntity(VosUserStageEntityBase* entity) {
    if (entity == nullptr) return false;
    auto say = [this](const GxWString& line) {
        if (m_pOwner != nullptr) m_pOwner->AddTextLogLine(line);
    };
    const auto* object = dynamic_cast<const VosUserStageObject*>(entity);
    if (object != nullptr && object->m_ObjectState == kVosObjectLockedEvent) {
        say(u"因事件锁定中");
        return true;
    }
    const DBVosCard& cards = VosGetGameTables().m_Card;
    VosCardPool& pool = *VosGetUserData().m_CardPool;
    const VosStageEntityBase* master = entity->GetMaster();
    const GxWString keyName = master != nullptr ? master->m_KeyItemName : GxWString();
    const GxWString& keyShowName = cards.GetRow(cards.FindIDByName(keyName, 0)).ShowName;
    // One card of that name is enough, and it is not taken from the pool here.
    if (!keyName.empty() && pool.CountCardsNamed(keyName) == 0) {
        say(u"「" + keyShowName + u"」需要");
        return true;
    }
    if (const auto* treasure = dynamic_cast<const VosStageTreasure*>(master)) {
        int32_t counted = 0;
        for (const GxWString& item : treasure->m_AddItem.m_Items) {
            const int32_t id = cards.FindIDByName(item, 0);
            // Items that name no known card, and cards exempt from the limit, need no room.
            if (id != 0 && cards.GetRow(id).OmitCardLimitFlag == 0) ++counted;
        }
        // Filling the last free place is allowed: two counted cards pass with two places free and
        // are refused with one. A chest with no counted card opens even when the pool is full.
        if (counted > 0 && counted + pool.GetOwnedList().GetCount() > kVosOwnedCardLimit) {
            say(GxFormatString(u"无法继续获得卡牌！(需要%d张空位)", counted));
            return true;
        }
    }
    if (!keyName.empty()) say(u"「" + keyShowName + u"」解锁了");
    const Stage stage = Current();
    if (stage.player != nullptr)
        entity->ConvertStageActionList(stage.player->GetActions(), stage.player->GetStageIndex());
    return true;
}

int32_t VosTaskDungeonPlayer::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/,
                                              bool /*doubleClick*/) {
    if (!m_Hover.HasBlock()) return 0;
    // Using comes before walking, so a click on an entity beside the player does not also send the
    // player onto its block.
    if (UseEntity(m_Hover.entity)) return 0;
    // The hover keeps its block even while the player may not act, so this has to be asked again
    // here.
    if (m_pOwner != nullptr && m_pOwner->CanPlayerAct()) WalkTo(true, true, m_Hover.block);
    return 0;
}

int32_t VosTaskDungeonPlayer::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/,
                                               bool /*doubleClick*/) {
    if (m_pOwner != nullptr && m_pOwner->IsDeckSelectOpen()) {
        GxPlaySystemSound(1, -1);
        m_pOwner->CloseDeckSelect();
    }
    return 0;
}

int32_t VosTaskDungeonPlayer::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (m_pOwner == nullptr) return 0;
    if (virtualKey == GX_VK_SPACE) {
        if (m_pOwner->CanPlayerAct() && m_pOwner->CanPressStopButton()) m_pOwner->PressStopButton();
        return 0;
    }
    // Space above works for everyone; the keys below need the developer setting.
    if (!DeveloperMode()) return 0;
    VosUserDungeon* dungeon = VosGetUserDungeon();
    const Stage stage = Current();
    if (virtualKey == GX_VK_TAB && dungeon != nullptr) {
        // UpdateSaveButton reads this flag on the next frame, so switching encounters off also
        // frees the save button.
        dungeon->m_IsEncountOff = !dungeon->m_IsEncountOff;
    } else if (virtualKey == kVirtualKeyI && stage.user != nullptr) {
        DescribeToLog(*stage.user, kObjectMask, u"-----object情报提取中-----\n",
                      u"-----object情报提取完毕-----\n");
    } else if (virtualKey == kVirtualKeyO && stage.user != nullptr) {
        DescribeToLog(*stage.user, kEnemyMask, u"-----敌人情报提取中-----\n",
                      u"-----敌人情报提取完毕-----\n");
    }
    return 0;
}
