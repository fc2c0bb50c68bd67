// The tutorial's arrows by step, the arrow above a card and the bobbing icon.
#include "game/battlescene/vos_battle_arrows.h"

#include <cmath>

#include "anim2d/nc_draw.h"
#include "core/image_set_pool.h"
#include "core/system_overlay.h"
#include "core/task_folder.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_guardian_deck_panel.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battlescene/vos_battle_staging_view.h"

namespace {

// Quarter turn in radians; the sideways arrows use it with either sign.
constexpr float kHalfPi = 1.5707963f;
constexpr GxWChar kArrow[] = u"vos_targetarrow";
constexpr GxWChar kSmallArrow[] = u"vos_targetarrow_s";

// Keeps only the screen x and y of the projected point; the depth is dropped.
GxVector2 Projected(const GxVector3& world) {
    const GxVector3 screen = VosBattleStagingView::ProjectToScreen(world);
    return GxVector2(screen.x, screen.y);
}

GxVector2 Plus(const GxVector2& p, float dx, float dy) {
    return GxVector2(p.x + dx, p.y + dy);
}

// A null card adds nothing, so the steps below can ask for a position or hand slot without
// checking that it is filled.
void AddCard(const VosTaskBattleCard* card, std::vector<VosBattleArrow>& out) {
    if (card != nullptr) out.push_back(VosTargetArrowOf(*card));
}

// A button of the navigation window, or null.
const GxTaskBase* NaviButton(const SeqVosBattle& battle, const GxWChar* name) {
    if (battle.m_UIFolder == nullptr) return nullptr;
    // The cast gives null both when the window is absent and when the task found is not a folder,
    // so one test below covers both.
    auto* window = dynamic_cast<GxTaskFolder*>(battle.m_UIFolder->FindTaskLocal(u"vos_tip_navi_window", 0));
    return window != nullptr ? window->FindTaskLocal(name, 0) : nullptr;
}

// Item `index` of the card action menu, or null.
const GxTaskBase* MenuItem(const SeqVosBattle& battle, int32_t index) {
    return battle.m_UIFolder != nullptr ? battle.m_UIFolder->FindTaskLocal(u"vos_btn_actmenu", index)
                                        : nullptr;
}

// Takes the task's position as screen coordinates and adds the offset without projecting it,
// unlike the arrows over cards. It suits interface tasks only; a card passed here would get its
// arrow in the wrong place.
void AddAtTask(const GxTaskBase* task, const GxWChar* icon, float dx, float dy, float rot,
               std::vector<VosBattleArrow>& out) {
    if (task == nullptr) return;
    const GxVector3 p = task->GetWorldPos();
    out.push_back({icon, GxVector2(p.x + dx, p.y + dy), rot});
}

}  // namespace

VosBattleArrow VosTargetArrowOf(const VosTaskBattleCard& card) {
    // The offset is applied after the projection, in screen units, so it does not vary with the
    // card's depth. A card projected to (400, 500) gets its arrow at (336, 372), or at (336, 244)
    // when it is in the hand.
    GxVector2 p = Plus(Projected(card.GetWorldPos()), -64.0f, -128.0f);
    if (card.m_DisplayState == kVosDisplayHand) p.y -= 128.0f;
    return {kArrow, p, 0.0f};
}

// Appends the arrows of the current step to out and does not clear it. Whatever the step points at
// may be absent, in which case that arrow is left out.
void VosCollectTutorialArrows(const SeqVosBattle& battle, std::vector<VosBattleArrow>& out) {
    if (!battle.m_IsTutorial) return;
    // Fixes the second argument to 0; steps 2 and 22 pass 1 and so call GetBattleCardTask
    // directly.
    const auto guardian = [&battle](int32_t position) { return battle.GetBattleCardTask(position, 0); };
    const std::vector<VosTaskBattleCard*>& hand = battle.m_HandCards[0];
    const auto handCard = [&hand](size_t i) { return i < hand.size() ? hand[i] : nullptr; };
    const VosTaskManaGauge* gauge = battle.m_ManaGauge[0];
    switch (battle.m_TutorialStep) {
        case 1:
            AddCard(battle.GetBattleCardTask(0, 0), out);
            break;
        case 2:
            AddCard(battle.GetBattleCardTask(0, 1), out);
            break;
        case 3:
            for (int32_t p = 1; p <= 3; ++p) AddCard(guardian(p), out);
            break;
        case 4:
            AddCard(guardian(2), out);
            break;
        case 5:
            AddCard(guardian(1), out);
            AddCard(guardian(3), out);
            break;
        case 6:
            // Only the guardians that have not acted yet.
            for (int32_t p = 1; p <= 3; ++p) {
                const VosTaskBattleCard* card = guardian(p);
                // The parameter record is tested before its state is read, so a card without one
                // gets no arrow.
                if (card != nullptr && card->m_pCardParam != nullptr &&
                    card->m_pCardParam->m_ActionState == 0)
                    AddCard(card, out);
            }
            break;
        case 7:
            AddAtTask(MenuItem(battle, 0), kArrow, -128.0f, 74.0f, -kHalfPi, out);
            break;
        case 8:
            AddAtTask(MenuItem(battle, 0), kSmallArrow, 12.0f, -60.0f, 0.0f, out);
            break;
        case 9:
            AddAtTask(MenuItem(battle, 0), kSmallArrow, 310.0f, -60.0f, 0.0f, out);
            break;
        case 10:
            AddAtTask(MenuItem(battle, 1), kArrow, -248.0f, 74.0f, -kHalfPi, out);
            break;
        case 11:
        case 12:
        case 13:
            // The step number gives the menu item: 11 points at item 2, 12 at item 3 and 13 at
            // item 4. Renumbering these steps means changing the 9.
            AddAtTask(MenuItem(battle, battle.m_TutorialStep - 9), kArrow, -128.0f, 74.0f, -kHalfPi, out);
            break;
        case 14:
            for (const VosTaskBattleCard* card : hand) AddCard(card, out);
            break;
        case 15:
        case 16:
            // Step 15 marks hand cards 0 and 1, step 16 cards 1 and 2. Both wait for a hand of
            // three, so with two cards even step 15 shows nothing.
            if (hand.size() >= 3) {
                const size_t first = battle.m_TutorialStep == 15 ? 0 : 1;
                AddCard(handCard(first), out);
                AddCard(handCard(first + 1), out);
            }
            break;
        case 17:
            // The height grows by 0.3 per card, so the arrow follows the top of the pile: 20 cards
            // give a world y of 6. The point is projected before the screen offset is added.
            out.push_back(
                {kArrow,
                 Plus(Projected(GxVector3(120.0f, 0.3f * static_cast<float>(battle.m_DeckCount[0]), 40.0f)),
                      -70.0f, -160.0f),
                 0.0f});
            break;
        case 18: {
            // Works like the deck arrow but rises 0.4 per card, so 10 cards give a world y of 4.
            const auto trash = static_cast<float>(battle.m_TrashCards[0].size());
            out.push_back(
                {kArrow, Plus(Projected(GxVector3(130.0f, 0.4f * trash, 130.0f)), -70.0f, -160.0f), 0.0f});
            break;
        }
        case 19:
            if (const VosTaskUIGuardianDeckPanelFx* panel = battle.m_GuardianDeckPanel[0]) {
                const GxVector3 p = panel->GetWorldPos();
                // The slot position is relative to the panel, hence the sum with the panel's own
                // position below.
                const GxVector3 slot = VosTaskUIGuardianDeckPanelFx::GetSlotPos(5, 0);
                out.push_back({kArrow, GxVector2(p.x + slot.x + 230.0f, p.y + slot.y - 50.0f), kHalfPi});
            }
            break;
        case 20:
            AddAtTask(NaviButton(battle, u"vos_btn_turnend"), kArrow, -170.0f, 100.0f, -kHalfPi, out);
            break;
        case 21:
            AddAtTask(NaviButton(battle, u"vos_btn_battleend_condition"), kArrow, -170.0f, 90.0f, -kHalfPi,
                      out);
            break;
        case 22:
            if (const VosTaskBattleCard* card = battle.GetBattleCardTask(2, 1))
                out.push_back({kSmallArrow, Plus(Projected(card->GetWorldPos()), -4.0f, -56.0f), 0.0f});
            break;
        case 26:
        case 27:
        case 28:
            if (gauge != nullptr) {
                const GxVector3 p = gauge->GetWorldPos();
                // Steps 27 and 28 move the arrow right past the icons in use: with m_UsingCount 3
                // and an icon width of 20 the shift is 60. Step 26 stays at the start of the
                // gauge.
                const float shift = battle.m_TutorialStep == 26
                                        ? 0.0f
                                        : static_cast<float>(gauge->m_UsingCount * gauge->IconWidth());
                out.push_back({kSmallArrow, GxVector2(p.x + shift - 18.0f, p.y - 70.0f), 0.0f});
            }
            break;
        case 29:
        case 30:
            if (const VosTaskBattleCard* leader = battle.GetBattleCardTask(0, 0)) {
                // Both steps point at the same card; their arrows stand 28 apart horizontally.
                const float dx = battle.m_TutorialStep == 29 ? -10.0f : 18.0f;
                out.push_back({kSmallArrow, Plus(Projected(leader->GetWorldPos()), dx, -28.0f), 0.0f});
            }
            break;
        // Steps without a case, such as 23 to 25, show no arrow.
        default:
            break;
    }
}

// Four degrees per frame, wrapped at 180, repeat every 45 frames. For frames from 0 up the sine
// stays at or above zero, so the offset rises from 0 to about 10 and falls back: frame 0 gives 0,
// frame 22 (88 degrees) almost 10, frame 45 again 0.
float VosBobbingOffset(int32_t frame) {
    // The product is taken in 64 bits, since a large frame count times 4 would overflow 32 bits.
    const int32_t degrees = static_cast<int32_t>((static_cast<int64_t>(frame) * 4) % 180);
    return 10.0f * std::sin(static_cast<float>(degrees) * 0.017453292f);
}

void VosDrawBobbingIcon(const GxVector2& point, const GxVector3& rotation, const GxWString& icon,
                        int32_t frame) {
    const GxIconPoolEntry* entry = GxIconPoolFindEntry(icon);
    // An icon name that the pool does not know draws nothing.
    if (entry == nullptr) return;
    const float h = VosBobbingOffset(frame);
    // An arrow turned about z bobs along x, an upright one along y, so the movement follows the
    // way it points. Any z other than exactly 0 counts as turned.
    const GxVector2 at =
        rotation.z != 0.0f ? GxVector2(point.x + h, point.y) : GxVector2(point.x, point.y + h);
    GxMatrix matrix;
    matrix.SetRotationXYZ(rotation.x, rotation.y, rotation.z);
    // The position is written in after the rotation, so the icon turns about its own origin and is
    // then moved, rather than swinging around the screen's origin.
    matrix.m41 = at.x;
    matrix.m42 = at.y;
    const GxFColor white{1.0f, 1.0f, 1.0f, 1.0f};
    const GxFColor none{0.0f, 0.0f, 0.0f, 0.0f};
    GxNcDrawImagePattern(entry->m_Image, 0, 1.0f, matrix, white, none, 2);
}

// Draws whether or not a tutorial is running, unlike the step arrows, and always unrotated.
void VosDrawTargetArrow(const SeqVosBattle& battle, const VosTaskBattleCard* card) {
    if (card == nullptr) return;
    const VosBattleArrow arrow = VosTargetArrowOf(*card);
    VosDrawBobbingIcon(arrow.m_Pos, GxVector3(), arrow.m_Icon, battle.m_FrameCount);
}

// The list is rebuilt on every call, so the arrows follow moving cards and step changes. They
// share the battle's frame count and therefore bob in time with each other.
void VosDrawTutorialArrows(const SeqVosBattle& battle) {
    std::vector<VosBattleArrow> arrows;
    VosCollectTutorialArrows(battle, arrows);
    for (const VosBattleArrow& arrow : arrows)
        VosDrawBobbingIcon(arrow.m_Pos, GxVector3(0.0f, 0.0f, arrow.m_RotZ), arrow.m_Icon,
                           battle.m_FrameCount);
}

// A missing overlay and a missing window both count as not active.
bool VosIsTutorialWindowActive(const GxTaskManage* manager) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(manager);
    const GxTaskBase* window = overlay != nullptr ? overlay->GetTutorialMiniWindow() : nullptr;
    return window != nullptr && window->IsRunning();
}
