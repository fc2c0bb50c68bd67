/*
 * Supplies the drawing-side parts of a battle scene and fills its card action menu. Once the parts
 * object is installed, the scene build calls it for the view's tasks, the input manager and each
 * menu item. Opening the menu for a card rewrites the same five buttons in place: indexes 0 and 1
 * carry skills, 2 to 4 the fixed choices. Layout then stacks whatever was left visible, so it has
 * to run after the fill.
 */
#include "game/battlescene/vos_battle_scene_view.h"

#include "core/task_folder.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battlescene/vos_battle_board.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_input.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/core/vos_card_tables.h"

namespace {

// A bit index rather than a mask: setting flag 1 shows up as 0x2 in GetStateFlags.
constexpr int32_t kStateFlagPressable = 1;
constexpr float kMenuX = 462.0f;
constexpr float kMenuTopY = 452.0f;
constexpr float kMenuStepY = 32.0f;

// Gives null for an index past the end or a button of another type; callers skip such a slot and
// carry on.
VosTaskUIListViewItemIs* MenuItem(SeqVosBattle& battle, size_t index) {
    return index < battle.m_ActionMenuButtons.size()
               ? dynamic_cast<VosTaskUIListViewItemIs*>(battle.m_ActionMenuButtons[index])
               : nullptr;
}

// Empties the cells as well, so a reused item keeps nothing of the previous card. Layout leaves
// hidden items out.
void HideItem(VosTaskUIListViewItemIs& item) {
    item.SetElement(VosListItemElement{}, false);
    item.Hide();
}

// Returns the cell so the caller can go on to colour it. The pointer leads into the element's
// vector, so use it before another cell is added.
VosListItemCell* PlaceCell(VosListItemCell* cell, float x, float y) {
    cell->m_Offset = GxVector2(x, y);
    return cell;
}

}  // namespace

// Creation order becomes sibling order under the view: camera, board, two overlays, trays.
void VosBattleViewParts::BuildView(SeqVosBattle& battle, GxTaskFolder& view) {
    auto* camera = new VosTaskBattleCamera(&view);
    // Above zero the camera turns toward the card under the pointer while cards are chosen.
    ++camera->m_FollowMode;
    new VosTaskBattleBG(&view, u"BG:SeqVosBattle");
    // The overlays know the scene now and their view once it is installed.
    (new VosTaskBattleOverlay(&view))->SetBattle(&battle);
    (new VosTaskBattleUIOverlay(&view))->SetBattle(&battle);
    auto* trays = new VosTaskBattleBG(&view, u"BGHANDCARD:SeqVosBattle");
    trays->m_IsHandCardTray = true;
    trays->m_DrawOrderZ = 600.0f;
}

GxTaskBase* VosBattleViewParts::BuildInputManager(SeqVosBattle& battle, GxTaskFolder& root) {
    // The card folder comes before the manager; the camera is lent with the view.
    auto* manager = new VosTaskUIBattleManage(&root);
    manager->SetBattle(&battle);
    manager->SetCardFolder(battle.m_CardFolder);
    return manager;
}

// A widget of another type is left untouched and reported as false.
bool VosBattleViewParts::PrepareActionMenuItem(GxTaskUIBase& widget) {
    auto* item = dynamic_cast<VosTaskUIListViewItemIs*>(&widget);
    if (item == nullptr) return false;
    item->SetStateFlag(kStateFlagPressable);
    item->m_IsDrawCellsDisabled = true;
    return true;
}

void VosInstallBattleViewParts() {
    // Static because the scene code keeps only the pointer, which must outlive this call.
    static VosBattleViewParts parts;
    VosSetBattleSceneParts(&parts);
}

void VosOpenCardActionMenu(SeqVosBattle& battle, VosCardParam* card) {
    if (card == nullptr) return;
    const VosBitMask64& mask = battle.m_TutorialMask;
    for (int32_t slot = 0; slot < 2; ++slot) {
        VosTaskUIListViewItemIs* item = MenuItem(battle, static_cast<size_t>(slot));
        if (item == nullptr) continue;
        // Items are reused between cards, so a disabled state from the last opening is undone
        // first.
        item->SetEnabled(true);
        const VosSkillParam* skill = card->GetSkillParam(slot);
        if (skill == nullptr || skill->m_SkillID == 0 || skill->GetSkillType() == 2) {
            HideItem(*item);
            continue;
        }
        const DBVosSkillRow& row = skill->GetData();
        if ((card->IsConditionActive(1) && row.SkillType == 1) || mask.Test(21) || mask.Test(23))
            item->SetEnabled(false);
        VosListItemElement element;
        std::vector<VosListItemCell>& cells = element.m_Cells;
        PlaceCell(VosListItemElement::AddTextCell(cells, VosGetManaIconName(false, row.ELM), u""), 8.0f,
                  4.0f);
        PlaceCell(VosListItemElement::AddNumberCell(cells, row.Cost, -1), 36.0f, 8.0f);
        GxWString name;
        skill->GetShowName(name);
        PlaceCell(VosListItemElement::AddCell(cells, -1, false, name), 54.0f, 8.0f);
        // Groups 1 and 4 get five cells, the last two being the power label and number; other
        // groups stop at three.
        if (row.SkillGroup == 1 || row.SkillGroup == 4) {
            PlaceCell(VosListItemElement::AddCell(cells, -1, false, u"威力"), 290.0f, 8.0f);
            VosListItemCell* attack = PlaceCell(
                VosListItemElement::AddNumberCell(cells, card->CalcAttackWithSkill(slot, &battle), -1),
                326.0f, 9.0f);
            // Read after CalcAttackWithSkill so the colour matches the number just computed. A
            // correction of zero keeps the cell's default colour.
            const float correction = card->m_Corrections[1];
            if (correction > 0.0f) attack->m_Color = GxFColor(0.0f, 0.8f, 0.0f, 1.0f);
            if (correction < 0.0f) attack->m_Color = GxFColor(0.8f, 0.8f, 0.0f, 1.0f);
        }
        item->SetElement(element, false);
        item->Show();
    }
    const GxWChar* const labels[] = {u"移动", u"返回队员卡组", u"返回"};
    const bool plainGuardian = !card->m_IsLeader && card->GetCardType() == 1;
    for (int32_t index = 2; index < 5; ++index) {
        VosTaskUIListViewItemIs* item = MenuItem(battle, static_cast<size_t>(index));
        if (item == nullptr) continue;
        // A leader keeps only index 4; a non-leader of card type 1 loses index 3; other cards show
        // all three.
        if ((card->m_IsLeader && index != 4) || (plainGuardian && index == 3)) {
            HideItem(*item);
            continue;
        }
        VosListItemElement element;
        PlaceCell(VosListItemElement::AddCell(element.m_Cells, -1, false, labels[index - 2]), 8.0f, 8.0f);
        item->SetElement(element, false);
        item->Show();
        item->SetEnabled(true);
        bool disabled = index == 2 && card->m_ActionState == 1;
        if (battle.m_IsTutorial) {
            disabled = disabled || mask.Test(20) || mask.Test(22) || mask.Test(24);
            disabled = disabled || (index == 4 && !mask.Test(12));
            // Bit 21 leaves only index 2 selectable, bit 23 only index 3. With bits 12 and 21 set,
            // index 4 passes the line above but is disabled here.
            disabled = disabled || (index != 2 && mask.Test(21)) || (index != 3 && mask.Test(23));
        }
        if (disabled) item->SetEnabled(false);
    }
}

void VosLayoutCardActionMenu(SeqVosBattle& battle) {
    float y = kMenuTopY;
    for (size_t i = 0; i < battle.m_ActionMenuButtons.size(); ++i) {
        VosTaskUIListViewItemIs* item = MenuItem(battle, i);
        // Hidden items take no row: with 0, 2 and 4 visible, they land at y 452, 484 and 516.
        if (item == nullptr || !item->IsVisible()) continue;
        const GxVector3 pos = item->GetPos();
        item->SetPos(GxVector3(kMenuX, y, pos.z));
        item->Resume();
        y += kMenuStepY;
    }
}
