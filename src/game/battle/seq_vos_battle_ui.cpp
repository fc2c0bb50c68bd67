// The battle scene's widgets: built from the battle's layout groups once,
// with the scene, and the slides, windows and per-step displays that work on
// them. A widget the layouts lack is reported once when the tree is built and
// whatever needs it is skipped from then on.
#include <algorithm>
#include <cmath>

#include "anim2d/nc_image_set_factory.h"
#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_scene_parts.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_card_tables.h"
#include "graphics/image_prefetch.h"
#include "ui/ui_button.h"
#include "ui/ui_text_box.h"

namespace {

// This is the fixed size of m_ActionMenuButtons. BuildUI looks the items up by index 0 to 4, and
// an index without a usable item stays nullptr, so readers of the list must check for null.
constexpr int32_t kActionMenuItems = 5;
constexpr int32_t kStatusBars = 4;
constexpr float kStatusBarOrderZ = 900.0f;
// Where the $UI widgets other than the action menu come to rest, by child
// position, and where the help tips do.
constexpr float kSlideInX[] = {6.0f, 960.0f, 958.0f, 1084.0f};
// These places are handed out by child order under m_UIHelpFolder, so reordering the tips in the
// layout changes which one rests where.
constexpr float kHelpTipX[] = {22.0f, 7.0f, 21.0f};
constexpr float kSlideOutX = 1780.0f;
// Despite its name this is also where the player's guardian-deck panel goes when it slides out,
// because that panel rests at the left edge.
constexpr float kHelpTipOutX = -500.0f;
constexpr int32_t kSlideMs = 250;
// Halfway through a slide, t = 0.5, this curve has covered about 84% of the way and kEaseIn about
// 16%. The general slides enter with kEaseIn and leave with kEaseOut, while the guardian-deck
// panels do the reverse.
constexpr int32_t kEaseOut = 2;  // 1 - (1 - t)^2.6
constexpr int32_t kEaseIn = 3;   // t^2.6

const GxWChar* const kInfoPanelNames[kVosSides] = {u"vos_tip_playerinfo", u"vos_tip_enemyinfo"};
const GxWChar* const kSkillWindowNames[kVosSides] = {u"vos_tip_spskillinfo_player",
                                                     u"vos_tip_spskillinfo_enemy"};
const GxWChar* const kDetailButtonNames[kVosSides] = {u"vos_btn_spskill_detail_player",
                                                      u"vos_btn_spskill_detail_enemy"};
const GxWChar* const kStatusBarNames[kVosSides] = {u"vos_battlecard_hp_player", u"vos_battlecard_hp_enemy"};

// A null widget or one that is not a styled text box fails the cast and is left alone, so callers
// may pass a lookup result unchecked.
void SetTextAlign(GxTaskUIBase* widget, int32_t align) {
    if (auto* styled = dynamic_cast<GxUITextBoxStyled*>(widget)) styled->SetAutoAlign(align);
}

// The menu items share m_UIFolder with the sliding widgets, so both battle UI slides use this name
// test to leave them where they are.
bool IsActionMenuItem(const GxTaskBase* task) {
    return task->GetTaskLocalName() == u"vos_btn_actmenu";
}

// Any missing link from task to manager to core gives nullptr. OpenWindow then falls back to
// priority 0 and CloseWindow skips lowering the level.
GxUIManage* UIManage(const GxTaskBase& task) {
    GxTaskManage* manager = task.GetTaskManage();
    GxCore* core = manager != nullptr ? manager->GetCore() : nullptr;
    return core != nullptr ? core->GetUIManage() : nullptr;
}

}  // namespace

template <typename T>
T* SeqVosBattle::FindWidget(GxTaskFolder* folder, const GxWChar* name, int32_t index) {
    // A null folder, an absent name and a widget of the wrong type all end as nullptr and are
    // noted alike, so callers need a single null check.
    T* widget = folder != nullptr ? dynamic_cast<T*>(folder->FindTaskLocal(name, index)) : nullptr;
    if (widget == nullptr) NoteMissingWidget(name);
    return widget;
}

// A name is kept once however often it is missed: five absent action menu items give one entry.
// Names stay in the order in which they were first missed.
void SeqVosBattle::NoteMissingWidget(const GxWString& name) {
    if (std::find(m_MissingWidgets.begin(), m_MissingWidgets.end(), name) == m_MissingWidgets.end())
        m_MissingWidgets.push_back(name);
}

void SeqVosBattle::ReportMissingWidgets() const {
    if (m_MissingWidgets.empty()) return;
    GxWString names;
    // The separator depends on the text built so far, so the first name gets none: two names a and
    // b give "a, b".
    for (const GxWString& name : m_MissingWidgets) names += (names.empty() ? u"" : u", ") + name;
    GxPrintError(u"%s/%s: %s\n", u"SeqVosBattle", u"widgets missing from the battle layouts", names);
}

// The order matters here: a layout group must be created before its widgets are looked up, and the
// side panels must exist before their buttons and mana gauges. m_CardFolder and m_UIFolder have to
// be set before the call, since both are used without a check.
void SeqVosBattle::BuildUI() {
    // The card folder's parent becomes the parent of the two folders made here, which places them
    // beside the card folder.
    GxTaskFolder* root = dynamic_cast<GxTaskFolder*>(m_CardFolder->GetParent());
    // The information windows and the two side panels with their own groups.
    m_UIInfoFolder = new GxTaskFolder(root, u"$UIINFO:SeqVosBattle", nullptr, 0);
    GxCreateUIFromLayout(m_UIInfoFolder->GetTaskName(), m_UIInfoFolder, this, nullptr);
    m_Widgets.m_BattleCondWindow = FindWidget<GxTaskUIBase>(m_UIInfoFolder, u"vos_tip_battlecond");
    for (int32_t side = 0; side < kVosSides; ++side)
        m_Widgets.m_SpecialSkillWindow[side] =
            FindWidget<GxTaskUIBase>(m_UIInfoFolder, kSkillWindowNames[side]);
    // InfoWindows reads m_Widgets, so this loop has to follow the lookups above it.
    for (GxTaskUIBase* window : InfoWindows()) {
        if (window == nullptr) continue;
        // Paused is what counts as closed: IsInfoWindowOpen looks at IsRunning, so a window left
        // running here would read as open from the start.
        window->Pause();
        SetTextAlign(window, 0);
        // A press on the open window itself reaches the scene too, which
        // closes the windows at every press.
        window->SetEventBlockFlag(false);
    }
    for (int32_t side = 0; side < kVosSides; ++side) {
        GxTaskUIBase* panel = FindWidget<GxTaskUIBase>(m_UIInfoFolder, kInfoPanelNames[side]);
        m_Widgets.m_InfoPanel[side] = panel;
        // The panel's own group supplies the special-skill and detail buttons looked up further
        // down. Without the panel those lookups are skipped, and only the panel's name is
        // reported.
        if (panel != nullptr) GxCreateUIFromLayout(panel->GetTaskLocalName(), panel, this, nullptr);
    }

    // The battle UI, the help tips and the navigation panel's buttons.
    GxCreateUIFromLayout(m_UIFolder->GetTaskName(), m_UIFolder, this, nullptr);
    m_UIHelpFolder = new GxTaskFolder(root, u"$UIHELP:SeqVosBattle", nullptr, 0);
    GxCreateUIFromLayout(m_UIHelpFolder->GetTaskName(), m_UIHelpFolder, this, nullptr);
    m_Widgets.m_NaviWindow = FindWidget<GxTaskUIBase>(m_UIFolder, u"vos_tip_navi_window");
    // Without the navigation window its three buttons are not looked up, so the report names the
    // window alone. Code that uses those buttons checks each for null.
    if (GxTaskUIBase* navi = m_Widgets.m_NaviWindow) {
        GxCreateUIFromLayout(navi->GetTaskLocalName(), navi, this, nullptr);
        navi->SetEventBlockFlag(false);
        navi->SetMouseMoveBlockFlag(false);
        m_Widgets.m_TurnEndButton = FindWidget<GxTaskUIButtonIs>(navi, u"vos_btn_turnend");
        m_Widgets.m_EscapeButton = FindWidget<GxTaskUIButtonIs>(navi, u"vos_btn_escape");
        m_Widgets.m_AutoPlayButton = FindWidget<GxTaskUIButtonIs>(navi, u"vos_btn_autoplay");
    }
    GxTaskUIBase* playerInfo = m_Widgets.m_InfoPanel[0];
    // Only the player's panel is searched for this button; the enemy side has a detail button but
    // no execute button.
    if (playerInfo != nullptr)
        m_Widgets.m_SpecialExecButton = FindWidget<GxTaskUIButtonIs>(playerInfo, u"vos_btn_spskill_exec");
    for (int32_t side = 0; side < kVosSides; ++side) {
        if (GxTaskUIBase* panel = m_Widgets.m_InfoPanel[side])
            m_Widgets.m_SpecialDetailButton[side] =
                FindWidget<GxTaskUIButtonIs>(panel, kDetailButtonNames[side]);
    }
    m_Widgets.m_HelpWindow = FindWidget<GxTaskUIBase>(m_UIHelpFolder, u"vos_tip_helpwindow_battle");
    m_Widgets.m_CardInfoHelp = FindWidget<GxTaskUIBase>(m_UIHelpFolder, u"vos_tip_cardinfo_battle");
    SetTextAlign(m_Widgets.m_CardInfoHelp, 0);

    // The guardian-deck panels carry rules: a battle whose layout lacks one
    // still gets one, so the battle can be played.
    const GxWChar* const panelNames[kVosSides] = {u"vos_tip_guardiandeck_player",
                                                  u"vos_tip_guardiandeck_enemy"};
    for (int32_t side = 0; side < kVosSides; ++side) {
        auto* panel = FindWidget<VosTaskUIGuardianDeckPanelFx>(m_UIFolder, panelNames[side]);
        // A widget with the right name but another type also ends up here. After this loop both
        // m_GuardianDeckPanel entries are set, which is why the panel slides use them without a
        // null check.
        if (panel == nullptr) panel = new VosTaskUIGuardianDeckPanelFx(m_UIFolder, nullptr, 0);
        panel->SetBattle(this);
        m_GuardianDeckPanel[side] = panel;
    }

    // The mana gauges on the side panels (on the info folder when a panel is
    // missing: they carry rules too), then the hit-point bars.
    const DBUIModule& modules = GxGetEngineTables().m_UIModule;
    // The fallback id -1 marks a missing module. The bar loop below then does not run, and the
    // name is noted once after both sides are done.
    const int32_t barModule = modules.FindIDByName(u"vos_hbar_hp_battlefield", -1);
    for (int32_t side = 0; side < kVosSides; ++side) {
        GxTaskUIBase* panel = m_Widgets.m_InfoPanel[side];
        auto* gauge = new VosTaskManaGauge(
            panel != nullptr ? static_cast<GxTaskFolder*>(panel) : m_UIInfoFolder, u"vos_mana_gauge", side);
        gauge->m_Pos = side == 0 ? GxVector3(840.0f, 13.0f, 0.0f) : GxVector3(56.0f, 13.0f, 0.0f);
        // One above the panel's own order, so that the gauge is not ordered level with the panel
        // it sits on.
        if (panel != nullptr) gauge->m_DrawOrderZ = panel->GetOrderZ() + 1.0f;
        m_ManaGauge[side] = gauge;
        // The list is filled with nullptr first so that index i keeps meaning bar i even when
        // creating another bar fails.
        m_StatusWidgets[side].assign(kStatusBars, nullptr);
        for (int32_t i = 0; i < kStatusBars && barModule >= 0; ++i) {
            GxTaskUIBase* bar = CreateUIWidgetFromModule(m_UIInfoFolder, modules.GetRecord(barModule),
                                                         kStatusBarNames[side], i);
            if (bar == nullptr) continue;
            bar->SetOrderZ(kStatusBarOrderZ);
            bar->Pause();
            m_StatusWidgets[side][i] = bar;
        }
    }
    if (barModule < 0) NoteMissingWidget(u"vos_hbar_hp_battlefield");

    // The action menu's five items, paused until a card's menu opens.
    VosBattleSceneParts* parts = VosGetBattleSceneParts();
    // Slots are filled by index rather than appended, so a missing item leaves a gap and the later
    // items keep their numbers.
    m_ActionMenuButtons.assign(kActionMenuItems, nullptr);
    for (int32_t i = 0; i < kActionMenuItems; ++i) {
        auto* item = dynamic_cast<GxTaskUIBase*>(m_UIFolder->FindTaskLocal(u"vos_btn_actmenu", i));
        // With no scene parts registered the preparation is skipped and the item is used as the
        // layout made it. An item whose preparation fails is treated as missing.
        if (item == nullptr || (parts != nullptr && !parts->PrepareActionMenuItem(*item))) {
            NoteMissingWidget(u"vos_btn_actmenu");
            continue;
        }
        item->Pause();
        m_ActionMenuButtons[i] = item;
    }
    // This has to stay last, after the lookups above, or names noted later would not be in the
    // report.
    ReportMissingWidgets();
}

// ---- entry and leave ----

void SeqVosBattle::OnSequenceEnter(int32_t workIndex) {
    SeqVosBase::OnSequenceEnter(workIndex);
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    // The set's pictures and the background decoded side by side ahead of their loads.
    GxNcGetCrammedImageSetFactory().PrefetchTextures({config.m_DirUIGis + u"ui_vosbattle.gis"});
    if (m_BGLayer != nullptr) {
        // The path must match the one given to LoadImage on the next line, otherwise the picture
        // decoded ahead is not the one being loaded.
        GxGetImagePrefetch().Prefetch({m_UIImageFolder + u"bg_battle.png"});
        m_BGLayer->LoadImage(m_UIImageFolder + u"bg_battle.png", 0);
    }
    // OnSequenceLeave releases the set under the same path, so the two path expressions must be
    // changed together.
    GxNcImageSetPool::Add(config.m_DirUIGis + u"ui_vosbattle.gis");
    m_pStaging->UpdateEnemyCardFacing();
}

void SeqVosBattle::OnSequenceLeave(int32_t workIndex) {
    SeqVosBase::OnSequenceLeave(workIndex);
    if (m_BGLayer != nullptr) m_BGLayer->Clear();
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    const GxWString set = config.m_DirUIGis + u"ui_vosbattle.gis";
    // A set that never loaded is not in the pool: nothing to give back.
    if (GxNcImageSetPool::Find(set) != nullptr) GxNcImageSetPool::Release(set);
}

// ---- slides ----

void SeqVosBattle::SlideX(GxTaskUIBase* widget, float x, int32_t durationMs, int32_t mode) {
    if (widget == nullptr) return;
    // A new slide replaces what was still queued instead of following it. This also drops the
    // pause that SlideOutGuardianDeckPanel queues, so a panel called back halfway is not paused on
    // arrival.
    widget->ClearActions();
    // Only x changes; y and z are taken from where the widget is now, so an interrupted slide
    // carries on from its present position.
    const GxVector3 pos = widget->GetPos();
    widget->AddMoveTo(GxVector3(x, pos.y, pos.z), durationMs, mode);
}

void SeqVosBattle::SlideInBattleUI() {
    // The slot advances only for widgets that really slide. With children in the order menu item,
    // A, B, A goes to 6 and B to 960. The guardian-deck panels are not skipped here, so they take
    // places too and the child order in the layout matters.
    size_t slot = 0;
    for (GxTaskBase* child = m_UIFolder->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* widget = dynamic_cast<GxTaskUIBase*>(child);
        if (widget == nullptr || IsActionMenuItem(widget)) continue;
        // A layout with more widgets than places slides those it has places for.
        if (slot >= std::size(kSlideInX)) break;
        // A guardian-deck panel is paused at the end of its slide out and has to run again before
        // it can move.
        widget->Resume();
        SlideX(widget, kSlideInX[slot++], kSlideMs, kEaseIn);
    }
    ShowHelpTips();
}

void SeqVosBattle::SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels) {
    for (GxTaskBase* child = m_UIFolder->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* widget = dynamic_cast<GxTaskUIBase*>(child);
        // The guardian-deck panels leave by their own method, which sends the player's panel left
        // instead of right and pauses each one afterwards.
        if (widget == nullptr || IsActionMenuItem(widget) || widget == m_GuardianDeckPanel[0] ||
            widget == m_GuardianDeckPanel[1])
            continue;
        SlideX(widget, kSlideOutX, durationMs, kEaseOut);
    }
    if (allPanels) {
        SlideOutGuardianDeckPanel(0);
        SlideOutGuardianDeckPanel(1);
    } else {
        // Only the panel of the side that is not acting leaves: with m_CurrentSide 0 that is panel
        // 1, otherwise panel 0. The panels keep their own 250 ms whatever durationMs says.
        SlideOutGuardianDeckPanel(m_CurrentSide != 0 ? 0 : 1);
    }
    if (hideHelpTips) HideHelpTips(durationMs);
}

void SeqVosBattle::ShowHelpTips() {
    // Children that are not widgets use up no place, and the loop ends once the three places are
    // taken, so a fourth tip stays where it is.
    size_t slot = 0;
    for (GxTaskBase* child = m_UIHelpFolder->GetFirstChild(); child != nullptr && slot < std::size(kHelpTipX);
         child = child->GetNextSibling()) {
        if (auto* widget = dynamic_cast<GxTaskUIBase*>(child))
            SlideX(widget, kHelpTipX[slot++], kSlideMs, kEaseIn);
    }
}

void SeqVosBattle::HideHelpTips(int32_t durationMs) {
    // Unlike ShowHelpTips this has no limit of three, so tips without a resting place are sent off
    // as well.
    for (GxTaskBase* child = m_UIHelpFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        if (auto* widget = dynamic_cast<GxTaskUIBase*>(child))
            SlideX(widget, kHelpTipOutX, durationMs, kEaseOut);
    }
}

void SeqVosBattle::SlideInGuardianDeckPanel(int32_t side) {
    // Another side number would index past the two panels, so it is ignored.
    if (side != 0 && side != 1) return;
    VosTaskUIGuardianDeckPanelFx* panel = m_GuardianDeckPanel[side];
    panel->Resume();
    SlideX(panel, side == 0 ? 6.0f : 958.0f, kSlideMs, kEaseOut);
}

void SeqVosBattle::SlideOutGuardianDeckPanel(int32_t side) {
    if (side != 0 && side != 1) return;
    VosTaskUIGuardianDeckPanelFx* panel = m_GuardianDeckPanel[side];
    SlideX(panel, side == 0 ? kHelpTipOutX : kSlideOutX, kSlideMs, kEaseIn);
    // The pause must be queued after SlideX, which clears the action list first; queued earlier,
    // it would be lost and the panel would keep running off screen.
    panel->AddPauseSelf();
}

// ---- windows ----

GxTaskUIBase* SeqVosBattle::GetSpecialSkillWindow(int32_t side) const {
    // Any value other than 1 gives the player's window, so the index stays in range, but an
    // invalid side is not reported. The result may be nullptr.
    return m_Widgets.m_SpecialSkillWindow[side == 1 ? 1 : 0];
}

// Entries are nullptr for windows the layouts lack, and callers have to skip them.
std::array<GxTaskUIBase*, 3> SeqVosBattle::InfoWindows() const {
    return {m_Widgets.m_BattleCondWindow, m_Widgets.m_SpecialSkillWindow[0],
            m_Widgets.m_SpecialSkillWindow[1]};
}

bool SeqVosBattle::IsInfoWindowOpen() const {
    const std::array<GxTaskUIBase*, 3> windows = InfoWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [](const GxTaskUIBase* window) { return window != nullptr && window->IsRunning(); });
}

// Opening and closing must be paired. Each open raises the shared input level and each close
// lowers it, without checking whether the window is already in that state, so a second open needs
// a second close. A missing window changes no level.
void SeqVosBattle::OpenWindow(GxTaskUIBase* window) {
    if (window == nullptr) return;
    GxUIManage* ui = UIManage(*this);
    // The window takes the level just raised as its modal priority, which ties it to this opening;
    // CloseWindow sets the priority back to 0.
    window->SetModalPriority(ui != nullptr ? ui->RaiseInputLevel() : 0);
    window->Resume();
}

void SeqVosBattle::CloseWindow(GxTaskUIBase* window) {
    if (window == nullptr) return;
    window->Pause();
    if (GxUIManage* ui = UIManage(*this)) ui->LowerInputLevel();
    window->SetModalPriority(0);
}

void SeqVosBattle::OpenBattleCondWindow() {
    OpenWindow(m_Widgets.m_BattleCondWindow);
}

void SeqVosBattle::CloseBattleCondWindow() {
    CloseWindow(m_Widgets.m_BattleCondWindow);
}

void SeqVosBattle::OpenSpecialSkillWindow(int32_t side) {
    OpenWindow(GetSpecialSkillWindow(side));
}

void SeqVosBattle::CloseSpecialSkillWindow(int32_t side) {
    CloseWindow(GetSpecialSkillWindow(side));
}

// ---- texts and buttons set up for a battle ----

void SeqVosBattle::SetupBattleCondText() {
    GxTaskUIBase* window = m_Widgets.m_BattleCondWindow;
    if (window == nullptr) return;
    VosBattleRuleFacts facts;
    facts.m_IsTutorialBattle = m_IsTutorial;
    // Kind 1 is the advanced tutorial. The fact is filled in from m_TutorialKind alone, so
    // m_IsTutorialBattle has to be considered with it.
    facts.m_IsAdvancedTutorial = m_TutorialKind == 1;
    GxWString text;
    window->SetModalFlag(true);
    window->SetText(VosGetUserData().m_BattleParam.BuildBattleRuleText(text, &facts));
    if (auto* styled = dynamic_cast<GxUITextBoxStyled*>(window)) styled->SetTextFontIndex(4);
}

// The text comes from skill slot 2 of each side's leader, so the leaders must be in place before
// this is called.
void SeqVosBattle::SetupSpecialSkillTexts() {
    for (int32_t side = 0; side < kVosSides; ++side) {
        GxTaskUIBase* window = GetSpecialSkillWindow(side);
        if (window == nullptr) continue;
        const VosCardParam* leader = GetLeaderCardParam(side);
        const VosSkillParam* skill = leader != nullptr ? leader->GetSkillParam(2) : nullptr;
        const DBVosSkillRow* row = skill != nullptr ? &skill->GetData() : nullptr;
        // The bars separate the fields: a skill named A with description B gives "|A|B". Without a
        // leader or skill the text is "||", which replaces whatever an earlier battle left in the
        // window.
        window->SetText(row != nullptr ? u"|" + row->ShowName + u"|" + row->Descript : GxWString(u"||"));
        window->SetModalFlag(true);
    }
}

// Kind 2 forbids escape outright, kind 1 leaves it to the encounter's m_IsAllowEscape, and other
// kinds allow it. Tutorial state is not consulted here, so a tutorial has to disable the button
// separately.
void SeqVosBattle::UpdateEscapeButton() {
    GxTaskUIButtonIs* button = m_Widgets.m_EscapeButton;
    if (button == nullptr) return;
    const VosUserDataBattleParam& params = VosGetUserData().m_BattleParam;
    const bool forbidden =
        params.m_BattleKind == 2 || (params.m_BattleKind == 1 && !params.m_EncountInfo.m_IsAllowEscape);
    button->SetEnabled(!forbidden);
}

// ---- per-step displays ----

void SeqVosBattle::UpdateButtons() {
    // The frame count becomes an angle from 0 to 178 degrees, so the sine stays at or above zero
    // and the glow repeats every 90 frames. Frame 45 gives 90 degrees and the peak colour 0.3,
    // 0.3, 0.1; frame 90 is back at 0.
    const float u = std::sin(static_cast<float>((m_FrameCount * 2) % 180) * 0.017453f);
    const GxFColor pulse(0.3f * u, 0.3f * u, 0.1f * u, 1.0f);
    const GxFColor still(0.0f, 0.0f, 0.0f, 1.0f);
    if (GxTaskUIButtonIs* turnEnd = m_Widgets.m_TurnEndButton)
        turnEnd->GetVisual().m_Color1 = m_IsTurnEndSuggested && turnEnd->IsEnabled() ? pulse : still;
    GxTaskUIButtonIs* special = m_Widgets.m_SpecialExecButton;
    // The colour follows the enabled state from before this call, because the button is only
    // switched further down. A change therefore shows in the glow one call later.
    if (special != nullptr) special->GetVisual().m_Color1 = special->IsEnabled() ? pulse : still;

    const StateMachine* machine = GetStateMachine();
    // The special buttons are usable only while the player's side is selecting a card; in other
    // states, or on the enemy's turn, they are switched off.
    const bool choosing =
        machine != nullptr && machine->GetCurrentStateName() == u"StateCardSelect" && m_CurrentSide == 0;
    if (special != nullptr) special->SetEnabled(choosing && m_SpecialGauge[0] == 100);
    for (GxTaskUIButtonIs* detail : m_Widgets.m_SpecialDetailButton) {
        if (detail == nullptr) continue;
        if (!choosing) {
            // This also applies in tutorials. While choosing in a tutorial with bit 10 clear,
            // neither branch runs and the button keeps its state, so one switched off here stays
            // off until something else enables it.
            detail->SetEnabled(false);
        } else if (!m_IsTutorial || m_TutorialMask.Test(10)) {
            detail->SetEnabled(true);
        }
    }
    // This pass must come after the enabling above because it overrides it: a side whose leader
    // lacks skill slot 2, or has skill id 0 there, gets its buttons disabled even with a full
    // gauge.
    for (int32_t side = 0; side < kVosSides; ++side) {
        const VosCardParam* leader = GetLeaderCardParam(side);
        const VosSkillParam* skill = leader != nullptr ? leader->GetSkillParam(2) : nullptr;
        if (skill != nullptr && skill->m_SkillID != 0) continue;
        if (side == 0 && special != nullptr) special->SetEnabled(false);
        if (GxTaskUIButtonIs* detail = m_Widgets.m_SpecialDetailButton[side]) detail->SetEnabled(false);
    }
}

void SeqVosBattle::UpdateHelpText() {
    GxTaskUIBase* help = m_Widgets.m_HelpWindow;
    if (help == nullptr) return;
    const StateMachine* machine = GetStateMachine();
    // Without a state machine the name is empty, which matches none of the states tested below, so
    // the help text is cleared.
    const GxWString state = machine != nullptr ? machine->GetCurrentStateName() : GxWString();
    if (state == u"StateCardSelect" || state == u"StateActionSelect") {
        help->SetText(u"请选择行动");
    } else if (state != u"StateTargetSelect") {
        help->SetText(u"");
    } else if (IsDoubleAttackSelected(m_CurrentSide)) {
        help->SetText(u"请选择进行追击的Warden");
    } else if (IsSacrificeSelected(m_CurrentSide)) {
        const VosSkillParam* skill = GetSelectedSkillParam();
        // With no selected skill the type is 0. Only types 1 and 2 have a prompt, and for other
        // values the text already shown stays.
        const int32_t type = skill != nullptr ? skill->GetSacrificeType() : 0;
        if (type == 1) help->SetText(u"请选择要弃置的手牌");
        if (type == 2) help->SetText(u"请选择要献祭的亡灵");
    } else {
        help->SetText(u"请选择目标");
    }
}

bool SeqVosBattle::IsCardInfoShown() const {
    const StateMachine* machine = GetStateMachine();
    const GxWString state = machine != nullptr ? machine->GetCurrentStateName() : GxWString();
    // This state shows the card information whether or not input is manual, so the test comes
    // before the one on m_IsManualInput; the two selection states need manual input.
    if (state == u"StateEntireEffectField") return true;
    return m_IsManualInput && (state == u"StateCardSelect" || state == u"StateTargetSelect");
}
