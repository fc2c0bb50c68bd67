// The battle scene's input: its buttons, the answers of the shared user
// dialog, the mouse buttons and the developer keys. Events from senders the
// scene does not know, and answers while no dialog of the scene is open, are
// not taken and change nothing.
#include <algorithm>

#include "core/core.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_manage.h"
#include "core/ui_event.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "scenes/system/seq_system.h"
#include "ui/ui_button.h"

namespace {

// UI system sounds.
constexpr int32_t kSoundPush = 0;
constexpr int32_t kSoundCancel = 1;
constexpr int32_t kSoundOpen = 2;
constexpr int32_t kSoundDecide = 6;
constexpr int32_t kYesNoDialog = 3;

// The look-at point the right button sends the camera back to when the selection slot 5 is
// released.
const GxVector3 kHomeLookAt(-100.0f, -20.0f, -80.0f);

}  // namespace

// Asks the core's sound player for a system sound. A missing manager, core or player makes the
// call silent, so callers need no check. A null sender, as from the right mouse button, uses sound
// ID 0 in place of the widget's own.
void SeqVosBattle::PlayUISound(int32_t sound, const GxTaskUIBase* sender) const {
    const GxTaskManage* manager = GetTaskManage();
    GxSystemSoundPlayerBase* player = manager != nullptr && manager->GetCore() != nullptr
                                          ? manager->GetCore()->GetSystemSoundPlayer()
                                          : nullptr;
    if (player != nullptr) player->PlaySystemSound(sound, sender != nullptr ? sender->GetSystemSoundID() : 0);
}

void SeqVosBattle::OpenPlayerDialog(const GxWString& dialogId, const GxWString& text) {
    OpenUserDialog(kYesNoDialog, dialogId, text);
}

void SeqVosBattle::CloseUserDialog() {
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage())) overlay->CloseUserDialog(true);
}

// Turns down an answer the tutorial does not allow. It leaves the user dialog open and touches no
// selection flag, so the player answers the same question again. The hint page is added before the
// tutorial window is opened.
void SeqVosBattle::RefuseTutorialAnswer(const GxWChar* hint, const GxWChar* windowName) {
    GxAddTutorialPage(hint);
    // The battle's tutorial windows stand 400 across; the second value is the height.
    if (GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage()))
        overlay->OpenTutorial(this, windowName, 400.0f, 350.0f, 13000.0f);
}

// Finds the choice by the sender's local name. The base class goes first, and an event it takes is
// reported here as 0. A branch that finishes the event returns 1, while the action menu and
// unmatched names run on to the dialog answers at the end.
int32_t SeqVosBattle::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"vos_btn_spskill_detail_player" || name == u"vos_btn_spskill_detail_enemy") {
        PlayUISound(kSoundOpen, sender);
        // The side comes from the button's name: the enemy's button gives 1, the player's gives 0.
        OpenSpecialSkillWindow(name == u"vos_btn_spskill_detail_enemy" ? 1 : 0);
        return 1;
    }
    if (name == u"vos_tip_guardiandeck_player") {
        // The panel reports slots 1-6; any other value chooses nothing.
        const int32_t value = event != nullptr ? event->m_Value : 0;
        const VosTaskUIMiniCardBase* slot = value >= 1 && value <= kVosGuardianDeckSlots
                                                ? m_GuardianDeckPanel[0]->GetSlot(value - 1)
                                                : nullptr;
        // A slot that is missing or not clickable leaves the earlier choice and makes no sound,
        // yet the event still counts as taken. A value of 5 on a clickable slot stores index 4.
        if (slot != nullptr && slot->m_IsClickable) {
            PlayUISound(kSoundDecide, sender);
            m_SelectedDeckSlot = value - 1;
        }
        return 1;
    }
    if (name == u"vos_btn_config_battle") {
        PlayUISound(kSoundPush, sender);
        GetTaskManage()->ChangeSequenceByName(GetSeqWorkIndex(), u"SeqConfig", 0, 0);
        return 1;
    }
    if (name == u"vos_btn_spskill_exec") {
        // The special skill belongs to the player's leader at position 0 of side 0, so the leader
        // is put in the acting slot before the flag announces the choice.
        m_BattleManage.SetSelectTask(0, GetBattleCardTask(0, 0));
        m_SelectFlags |= kVosSelSpecial;
        return 1;
    }
    if (name == u"vos_btn_battleend_condition") {
        PlayUISound(kSoundOpen, sender);
        OpenBattleCondWindow();
        return 1;
    }
    if (name == u"vos_btn_escape") {
        PlayUISound(kSoundPush, sender);
        // Result 3 stands for the escape, beside the 1 of a win and the 2 of a defeat that the
        // judges write.
        VosGetUserData().m_BattleParam.m_BattleResult = 3;
        return 1;
    }
    if (name == u"vos_btn_turnend") {
        // A suggested turn end is carried out at once, without the question and without the
        // warning about the turn limit. Otherwise the flag waits for a yes in the dialog.
        if (m_IsTurnEndSuggested) {
            PlayUISound(kSoundDecide, sender);
            if (m_IsTutorial) {
                m_TutorialStep = 0;
                m_TutorialMask.Set(27, false);
            }
            m_SelectFlags |= kVosSelTurnEnd;
        } else {
            GxWString text = u"要结束回合吗？";
            const int32_t limit = VosGetUserData().m_BattleParam.m_TurnLimit;
            // A limit of -1 means none. The warning appears on the last permitted turn: with a
            // limit of 3 it is added on turn 3, where JudgeTurnLimit would then set the defeat.
            if (limit != -1 && limit == m_TurnCount) text += u"|※结束回合的话会判为失败";
            OpenPlayerDialog(u"SeqVosBattle_TURNEND", text);
        }
        return 1;
    }
    if (name == u"vos_btn_autoplay") {
        // Hand input goes off while the player's turn stays on, so the side keeps acting with its
        // AI in charge. The AI of side 0 is asked for a decision right here, after the slide-out
        // has been started.
        m_IsManualInput = false;
        m_IsPlayerTurn = true;
        m_IsAutoPlay = true;
        PlayUISound(kSoundPush, sender);
        m_pStaging->SlideOutBattleUI(250, true, true);
        m_DuelAI[0]->DecideAction();
        return 1;
    }
    if (name == u"vos_btn_actmenu") {
        // Five buttons share one name and differ by local index. The first two choose a skill by
        // storing the index; the other three raise a selection flag. None of them returns here, so
        // a menu press answers 0 through the last line.
        const int32_t index = sender->GetTaskLocalIndex();
        if (index == 0 || index == 1) {
            PlayUISound(kSoundPush, sender);
            m_SelectedSkillIndex = index;
        } else if (index == 2) {
            PlayUISound(kSoundPush, sender);
            m_SelectFlags |= kVosSelMove;
        } else if (index == 3) {
            PlayUISound(kSoundPush, sender);
            if (m_IsTutorial) m_TutorialStep = 0;
            m_SelectFlags |= kVosSelReturn;
        } else if (index == 4) {
            PlayUISound(kSoundCancel, sender);
            m_SelectFlags |= kVosSelBack;
        }
    }
    // OnDialogAnswer gives -1 for an answer it does not take, and callers of this handler get 0
    // for that.
    return std::max(OnDialogAnswer(name), 0);
}

// Pairs the pressed button with the ID of the open dialog. It returns -1 when nothing was taken, 1
// when the answer was used, and 0 for the guardian's return, which acts on the answer but does not
// report it as taken.
int32_t SeqVosBattle::OnDialogAnswer(const GxWString& sender) {
    GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    if (overlay == nullptr || !overlay->IsUserDialogActive()) return -1;
    const bool yes = sender == u"btn_dlguser_yes";
    const bool no = sender == u"btn_dlguser_no";
    const GxWString dialog = overlay->GetUserDialogID();
    // Used where the tutorial's explanation has to go together with its question. Outside the
    // tutorial the overlay's tutorial window is left alone.
    const auto closeWithTutorial = [this, overlay]() {
        CloseUserDialog();
        if (m_IsTutorial) overlay->CloseTutorial(true);
    };
    // The error messages have a single OK button, so they are handled before the test below that
    // turns away everything but yes and no.
    if (dialog == u"SeqVosBattle_ERROR" || dialog == u"SeqVosBattle_TARGETERROR") {
        if (sender != u"btn_dlguser_ok") return -1;
        CloseUserDialog();
        return 1;
    }
    if (!yes && !no) return -1;
    if (dialog == u"SeqVosBattle_SELECTDOUBLEATK") {
        // Under the tutorial a yes is refused by mask bit 8 alone, while a no is refused when bits
        // 3, 8 and 11 are set together. A refusal skips both the flag and the closing.
        if (yes && m_IsTutorial && m_TutorialMask.Test(8)) {
            RefuseTutorialAnswer(u"请选择NO按钮", u"Error_DoubleAtk");
        } else if (no && m_IsTutorial && m_TutorialMask.Test(11) && m_TutorialMask.Test(3) &&
                   m_TutorialMask.Test(8)) {
            RefuseTutorialAnswer(u"请选择Yes按钮", u"Error_DoubleAtk");
        } else {
            // Both answers write the bit, so a yes from an earlier question cannot survive a later
            // no.
            m_SelectFlags = yes ? m_SelectFlags | kVosSelDoubleAttack : m_SelectFlags & ~kVosSelDoubleAttack;
            closeWithTutorial();
        }
        return 1;
    }
    if (dialog == u"SeqVosBattle_USETRAP") {
        if (yes) {
            m_SelectFlags |= kVosSelUseTrap;
            ShowHelpTips();
            closeWithTutorial();
        } else if (m_IsTutorial && m_TutorialMask.Test(18)) {
            RefuseTutorialAnswer(u"请选择Yes按钮", u"Error_UseTrap");
        } else {
            // A permitted no takes back the trap flag and the marks of the triggers. When the
            // enemy is acting, hand input also goes off, as it is not the player's turn.
            m_SelectFlags &= ~kVosSelUseTrap;
            ClearTrapTriggerMarks();
            if (m_CurrentSide != 0) m_IsManualInput = false;
            // Declining the trap leaves the tutorial's explanation open.
            CloseUserDialog();
        }
        return 1;
    }
    if (dialog == u"SeqVosBattle_CANCELDOUBLEATK") {
        m_SelectFlags =
            yes ? m_SelectFlags | kVosSelSkipDoubleAttack : m_SelectFlags & ~kVosSelSkipDoubleAttack;
        CloseUserDialog();
        return 1;
    }
    if (dialog == u"SeqVosBattle_CANCELUSETRAP") {
        if (yes) {
            // A yes replaces the use of the trap with its skipping: marks and help tips go, the
            // use flag is cleared and the category mask of filter 0 is emptied. A no leaves the
            // trap selected and clears the skip flag alone.
            m_SelectFlags |= kVosSelSkipTrap;
            ClearTrapTriggerMarks();
            HideHelpTips(250);
            m_SelectFlags &= ~kVosSelUseTrap;
            m_TargetFilters[0].m_CategoryMask = 0;
        } else {
            m_SelectFlags &= ~kVosSelSkipTrap;
        }
        CloseUserDialog();
        return 1;
    }
    if (dialog == u"SeqVosBattle_TURNEND") {
        if (yes) m_SelectFlags |= kVosSelTurnEnd;
        CloseUserDialog();
        return 1;
    }
    if (dialog == u"SeqVosBattle_RETURNGUARDIAN") {
        if (yes) {
            // A yes changes the state directly instead of raising a flag. A no drops the chosen
            // deck slot and selection slot 1, then asks to go back.
            ChangeBattleState(u"StateReturnGuardian");
        } else {
            m_SelectedDeckSlot = -1;
            m_BattleManage.SetSelectTask(1, nullptr);
            m_SelectFlags |= kVosSelBack;
        }
        CloseUserDialog();
        return 0;
    }
    return -1;
}

int32_t SeqVosBattle::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender != nullptr && sender->GetTaskLocalName() == u"vos_screen") m_SelectFlags |= kVosSelBack;
    return 0;
}

// The shared first step of both mouse buttons. False means the press was spent on closing windows
// and the caller must stop; true lets the caller go on, even when the press also asked auto-play
// to stop.
bool SeqVosBattle::OnAnyMouseDown() {
    // A press that closes a window does only that, wherever it lands: the
    // widgets under it stand below the window's modal level, and the board's
    // input manager, which sees the press before the scene, passes it by
    // while a window is open.
    bool closed = false;
    // The loop does not stop at the first window, so one press closes both special-skill windows
    // if both are open.
    for (GxTaskUIBase* window : InfoWindows()) {
        if (window == nullptr || !window->IsRunning()) continue;
        CloseWindow(window);
        closed = true;
    }
    if (closed) return false;
    // While an enemy spell waits for its click, the press belongs to the spell and does not stop
    // auto-play.
    if (m_IsAutoPlay && !IsWaitClickAfterSpell() && !m_AutoPlayStopRequested) m_AutoPlayStopRequested = true;
    return true;
}

int32_t SeqVosBattle::OnMouseLeftDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!OnAnyMouseDown()) return 0;
    const VosCardParam* shown = m_PopUpCard != nullptr ? m_PopUpCard->m_pCardParam : nullptr;
    // The wait ends only for an enemy's card and only with the setting on. A pop-up showing one of
    // the player's own cards is not affected by the click.
    if (shown != nullptr && m_WaitPopUpClick && VosGetUserConfig().m_EnableWaitClickUsingSpell &&
        !shown->m_IsPlayerCard)
        m_WaitPopUpClick = false;
    return 0;
}

bool SeqVosBattle::IsActionMenuOpen() const {
    for (const GxTaskUIBase* item : m_ActionMenuButtons) {
        if (item != nullptr && item->IsVisible() && item->IsRunning()) return true;
    }
    return false;
}

// The order of the tests decides what a right click means: an open dialog, then windows and
// auto-play, the camera, the action menu, and last the target selection. The return value is 0 on
// each path.
int32_t SeqVosBattle::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(GetTaskManage());
    // Tested before OnAnyMouseDown, so a click while a dialog is open closes no window and does
    // not ask auto-play to stop.
    if (overlay != nullptr && (overlay->IsUserDialogActive() || overlay->IsShutdownDialogActive())) return 0;
    // Hand input is tested second, so a right click during auto-play or the enemy's turn can still
    // close a window or request the stop.
    if (!OnAnyMouseDown() || !m_IsManualInput) return 0;
    // Slot 5 holds the card the camera was turned to. Releasing it does not end the handler, so
    // the same click can also go back or open a question.
    if (m_BattleManage.FindSelectTask(5) != nullptr) {
        m_BattleManage.SetSelectTask(5, nullptr);
        m_pStaging->MoveCameraToPosition(kHomeLookAt);
    }
    // Within the tutorial a right click cancels nothing beyond this point unless mask bit 12 is
    // set.
    if (m_IsTutorial && !m_TutorialMask.Test(12)) return 0;
    if (IsActionMenuOpen()) {
        PlayUISound(kSoundCancel, nullptr);
        m_SelectFlags |= kVosSelBack;
        return 0;
    }
    const StateMachine* machine = GetStateMachine();
    if (machine == nullptr || machine->GetCurrentStateName() != u"StateTargetSelect") return 0;
    const int32_t acting = m_CurrentSide != 0 ? 1 : 0;
    // The double attack belongs to the acting side and the trap to the other one: when the enemy
    // acts, acting is 1 and the trap of side 0 is asked about. Each question appears only while
    // its selection slot, 2 or 3, is still empty.
    if (IsDoubleAttackSelected(acting) && m_BattleManage.FindSelectTask(2) == nullptr) {
        OpenPlayerDialog(u"SeqVosBattle_CANCELDOUBLEATK", u"要取消追击吗？");
    } else if (IsUseTrapSelected(1 - acting) && m_BattleManage.FindSelectTask(3) == nullptr) {
        OpenPlayerDialog(u"SeqVosBattle_CANCELUSETRAP", u"要取消发动陷阱吗？");
    } else if (m_BattleManage.FindSelectTask(1) == nullptr) {
        m_SelectFlags |= kVosSelBack;
    }
    return 0;
}

// Developer keys, ignored unless the system configuration has debug mode on. Key 0 returns 1; the
// others return 0 even when they did something.
int32_t SeqVosBattle::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (!GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DebugModeFlag) return 0;
    VosTaskBattleCard* hover = m_BattleManage.m_pHoverCard;
    VosCardParam* card = hover != nullptr ? hover->m_pCardParam : nullptr;
    switch (virtualKey) {
        case '0':
            m_IsManualInput = true;
            return 1;
        case '1':
        case '2':
            VosGetUserData().m_BattleParam.m_BattleResult = virtualKey == '1' ? 1 : 2;
            break;
        case '3':
            SetDrawCount(0, 4);
            break;
        case '4':
        case '9':
            // Adding 100 fills the gauge from any value of 0 or more, since SetSpecialGauge caps
            // the stored value at 100. Without force, the tutorial can still hold the change back.
            SetSpecialGauge(virtualKey == '4' ? 0 : 1, m_SpecialGauge[virtualKey == '4' ? 0 : 1] + 100,
                            false);
            break;
        case '5':
        case 'R':
            // RecoverMana cuts the 100 down to the room left in the gauge.
            RecoverMana(virtualKey == '5' ? 0 : 1, 100);
            break;
        case '6':
            for (int32_t i = 0; i < 4; ++i) {
                VosTaskBattleCard* task = GetBattleCardTask(i, 0);
                if (task != nullptr && task->m_pCardParam != nullptr &&
                    task->m_pCardParam->GetCardType() == 1)
                    task->m_pCardParam->m_ActionState = 0;
            }
            break;
        case '7':
            DecreaseMana(1, 20);
            break;
        case '8':
        case 'E': {
            const int32_t side = virtualKey == '8' ? 1 : 0;
            // A copy of the hand, so that discarding cards cannot disturb the loop that walks over
            // them.
            const std::vector<VosTaskBattleCard*> hand = m_HandCards[side];
            for (VosTaskBattleCard* task : hand) {
                if (task != nullptr) DiscardHandCard(side, task, true);
            }
            break;
        }
        case 'Q':
            DumpFieldDebug();
            break;
        case 'W':
            DumpFightDebug();
            break;
        case 'Z':
        case 'X':
            // Both shield keys leave leaders out, while the condition keys A and S accept them.
            if (card != nullptr && !card->m_IsLeader) {
                if (virtualKey == 'Z') {
                    card->StartShieldBreak(10, 0);
                } else {
                    card->RestoreShields();
                }
            }
            break;
        case 'C':
            m_BattleManage.SetHoverCardDamageRatio(0.0f);
            break;
        case 'V':
            m_BattleManage.SetHoverCardDamageRatio(0.5f);
            break;
        case 'B':
            m_BattleManage.SetHoverCardDamageRatio(0.9f);
            break;
        case 'A':
            if (card != nullptr) card->CureConditions();
            break;
        case 'S':
            if (card != nullptr) card->SetCondition(0.0f, 3, 1);
            break;
        case 'D':
            if (card != nullptr && card->GetCardType() == 3) card->SetCondition(0.0f, 11, 1);
            break;
        case 'P':
            m_pStaging->ToggleCameraFollow();
            break;
        case 0x09:
            // The Tab key. It adds bits 19 and 21 to the category mask of filter 1 and keeps the
            // bits already there; pressing it again changes nothing.
            m_TargetFilters[1].m_CategoryMask |= (1u << 19) | (1u << 21);
            break;
        default:
            break;
    }
    return 0;
}
