/*
 * Runs the screen shown before a duel, where the player looks over both decks and starts, leaves
 * or edits. The constructor gathers the widgets by name and builds the card slots; OnSequenceEnter
 * then copies the encounter into the battle parameters, builds the enemy's deck and fills the
 * list, texts and panel. After that, events drive the screen: button handlers write the chosen
 * deck or tab, and UpdateDeckCheckPanel reads that state back and refills the slots. The user data
 * is the shared state: m_BattleUseDeck links the preset list, the panel and the check before the
 * duel. Widgets that could not be found stay null, and most later steps skip them.
 */
#include "game/scenes/seq_vos_encount.h"

#include <algorithm>
#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/image_set_pool.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_list.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/widgets/vos_deck_card_item.h"
#include "game/battlescene/widgets/vos_list_item.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_opponent_tables.h"
#include "game/core/vos_tables.h"
#include "game/scenes/widgets/vos_large_card.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "novel/vyn_core.h"
#include "sound/sound_front.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_text_panel.h"

namespace {

constexpr GxWChar kSceneName[] = u"SeqVosEncount";
constexpr GxWChar kPresetList[] = u"vos_lview_deckpreset";
constexpr GxWChar kPresetRow[] = u"vos_litem_deckpreset_encount";
constexpr GxWChar kEditButton[] = u"vos_btn_deckedit_encount";
constexpr GxWChar kPlayerTab[] = u"vos_btn_deckchecktab_player";
constexpr GxWChar kSpellTrapTab[] = u"vos_btn_deckchecktab_spelltrap";
constexpr GxWChar kUseIcon[] = u"icon_deck_use";
constexpr GxWChar kDeckCardModule[] = u"vos_litem_deck_card";
constexpr GxWChar kBackground[] = u"bg_encount.png";
constexpr GxWChar kImageSet[] = u"ui_vosinfo.gis";
constexpr int32_t kSoundBattleStart = 6;
// The two masks share no bit (12 is 1100 and 3 is 0011 in binary), so a card kind picked by one
// page's filter is not picked by the other's.
constexpr int32_t kKindsSpellTrap = 12;
constexpr int32_t kKindsLeaderGuardian = 3;
constexpr int32_t kCostModifier = 9;  // the tenth of the card's modifiers
constexpr int32_t kNameFontMap = 1;
constexpr SeqVosScreen::Point kLargeCardPos{26.0f, 17.0f};
constexpr SeqVosScreen::Point kPresetCardPos{8.0f, 8.0f};
constexpr SeqVosScreen::Point kEditButtonOffset{112.0f, 100.0f};
constexpr SeqVosScreen::Point kFaceOffset{8.0f, 8.0f};

void ReportPanel(const GxWString& text) {
    GxPrintError(u"%s/%s", GxWString(u"SeqVosEncount::UpdateDeckCheckPanel"), text);
}

// Looks the enemy up by name on each call, so the result follows the current battle parameters. ID
// 0 is both the lookup's default and the mark for "not found", so callers must handle null.
const DBVosEnemyRow* EnemyRow() {
    const DBVosEnemy& enemies = VosGetGameTables().m_Enemy;
    GxWString name;
    VosGetUserData().m_BattleParam.GetEnemyName(name);
    const int32_t id = enemies.FindIDByName(name, 0);
    return id != 0 ? enemies.GetRecord(id) : nullptr;
}

}  // namespace

// The order matters: m_LargeCard, the preset list and both pages must be set before
// BuildDeckCheckWidgets, which registers cards with the large card and creates widgets under the
// others.
SeqVosEncount::SeqVosEncount(GxTaskBase* parent) : SeqVosScreen(parent, kSceneName) {
    GxTaskFolder* ui = GetUIFolder();
    m_LargeCard = new VosTaskUILargeCard(ui, nullptr, u"vos_large_card", 0);
    m_LargeCard->SetPos(At(kLargeCardPos));
    for (const GxWChar* name : {u"vos_tip_carddesc_encount", u"vos_tip_helpwindow", u"vos_tip_info_battleend",
                                u"vos_tip_info_enemy"}) {
        if (auto* panel = RequireWidget<GxTaskUITextPanelFx>(name)) panel->SetAutoAlign(0);
    }
    m_LargeCard->m_pDescText = FindWidget(u"vos_tip_carddesc_encount");
    m_HelpLine = FindWidget(u"vos_tip_helpwindow");
    m_RuleText = FindWidget(u"vos_tip_info_battleend");
    m_EnemyInfo = FindWidget(u"vos_tip_info_enemy");
    m_Escape = RequireWidget<GxTaskUIBase>(u"vos_btn_escape_encount");
    // These two pointers are not kept, because OnUIButtonEvent recognises the buttons by name.
    RequireWidget<GxTaskUIBase>(u"vos_btn_battlestart");
    RequireWidget<GxTaskUIBase>(u"vos_btn_cardmix_encount");
    m_Presets = RequireWidget<VosTaskUIListViewFx>(kPresetList);
    if (m_Presets != nullptr) {
        BuildChildLayout(*m_Presets);
        BindListScroll(*m_Presets, u"vos_btn_scroll_up_large", u"vos_btn_scroll_down_large",
                       u"vos_vsld_scroll_deckpreset");
        m_Presets->BindItemWidgets(kPresetRow, 1);
        // The rows are looked up under the list itself, with their index telling the equally named
        // items apart. A missing row is skipped and the others are still set up.
        for (int32_t row = 0; row < kPresetRows; ++row) {
            GxTaskUIBase* item = RequireWidget<GxTaskUIBase>(kPresetRow, row, m_Presets);
            if (item == nullptr) continue;
            BuildChildLayout(*item);
            item->SetEventBlockFlag(false);
        }
    }
    // The edit buttons are looked up without the list as parent, unlike the rows. That is why
    // RefreshDeckPresetList places them from each row's world position.
    for (int32_t row = 0; row < kPresetRows; ++row)
        m_EditButtons[static_cast<size_t>(row)] = RequireWidget<GxTaskUIBase>(kEditButton, row);
    m_GuardianPage = RequireWidget<GxTaskUIBase>(u"vos_tip_decklook_ldguardian");
    m_SpellTrapPage = RequireWidget<GxTaskUIBase>(u"vos_tip_decklook_spelltrap");
    BuildDeckCheckWidgets();
}

// The widget members are plain pointers and nothing is deleted here, so no method may treat them
// as owned by this class.
SeqVosEncount::~SeqVosEncount() = default;

bool SeqVosEncount::GetVisitPictures(VisitPictures* pictures) {
    pictures->background = kBackground;
    pictures->imageSet = kImageSet;
    return true;
}

// Creates the slots once and leaves them without cards; UpdateDeckCheckPanel fills the panel's
// slots again and again. Where a parent widget is missing, its slots stay null and the code that
// fills them tests for that.
void SeqVosEncount::BuildDeckCheckWidgets() {
    for (int32_t row = 0; row < kPresetRows; ++row) {
        GxTaskUIBase* parent = m_Presets != nullptr ? FindWidget(kPresetRow, row, m_Presets) : nullptr;
        if (parent == nullptr) continue;
        auto* card = new VosTaskUIMiniCardIs(parent, u"vos_minicard_preset", row);
        card->SetOrderZ(parent->GetOrderZ() + 1.0f);
        card->m_IsBack = true;
        // Picking a deck goes through the row's own button event, so the card lying on the row
        // takes no clicks.
        card->m_IsClickable = false;
        m_PresetCards[static_cast<size_t>(row)] = card;
    }
    GxTaskUIBase* guardianPage = m_GuardianPage;
    if (guardianPage != nullptr) {
        const float z = m_GuardianPage->GetOrderZ() + 1.0f;
        // Slots stand 96 units apart, starting at 14: field slot 3 is at x = 14 + 96 * 3 = 302.
        // Slot 0 is for the leader, slots 1 to 3 for guardians set on the field.
        for (int32_t i = 0; i < kFieldCards; ++i) {
            auto* card = new VosTaskUIMiniCardIs(guardianPage, u"vos_minicard_field", i);
            card->SetPos(At({14.0f + 96.0f * static_cast<float>(i), 46.0f}));
            card->SetOrderZ(z);
            // Each card of the panel is registered with the large card; the preset cards above are
            // not.
            m_LargeCard->AddInspector(card);
            m_FieldCards[static_cast<size_t>(i)] = card;
        }
        for (int32_t i = 0; i < kGuardianCards; ++i) {
            auto* card = new VosTaskUIMiniCardIs(guardianPage, u"vos_minicard_guardiandeck", i);
            card->SetPos(At({14.0f + 96.0f * static_cast<float>(i), 176.0f}));
            card->SetOrderZ(z);
            m_LargeCard->AddInspector(card);
            m_GuardianCards[static_cast<size_t>(i)] = card;
        }
        m_ManaGauge = new VosTaskManaGauge(guardianPage, u"vos_managauge", 0);
        m_ManaGauge->m_Pos = At({14.0f, 14.0f});
    }
    GxTaskUIBase* spellTrapPage = m_SpellTrapPage;
    if (spellTrapPage == nullptr) return;
    const DBUIModuleRecord* record = GxFindUIModule(kDeckCardModule, kSceneName, false);
    if (record == nullptr) return;
    for (int32_t column = 0; column < 3; ++column) {
        for (int32_t row = 0; row < 10; ++row) {
            // The entries run down a column before moving to the next. Index 24 is column 2, row
            // 4, placed at x = 14 + 192 * 2 = 398 and y = 75 + 22 * 4 = 163. The 3 by 10 loops
            // must match kSpellTrapEntries, the size of the array written below.
            const int32_t index = 10 * column + row;
            auto* entry = dynamic_cast<VosTaskUIDeckCardItemIs*>(
                CreateUIWidgetFromModule(spellTrapPage, record, u"vos_minicard_spelltrap", index));
            // The cast gives null when the module creates another widget type; that entry then
            // stays null and its list position is not shown.
            if (entry == nullptr) continue;
            entry->SetPos(
                At({14.0f + 192.0f * static_cast<float>(column), 75.0f + 22.0f * static_cast<float>(row)}));
            entry->SetOrderZ(m_SpellTrapPage->GetOrderZ() + 1.0f);
            m_LargeCard->AddInspector(entry);
            m_SpellTraps[static_cast<size_t>(index)] = entry;
        }
    }
}

// This and the three getters below turn an index out of range into null. UpdateDeckCheckPanel
// relies on it, passing indices taken straight from deck data.
VosTaskUIMiniCardBase* SeqVosEncount::GetPresetCard(int32_t row) const {
    return row >= 0 && row < kPresetRows ? m_PresetCards[static_cast<size_t>(row)] : nullptr;
}

VosTaskUIMiniCardBase* SeqVosEncount::GetFieldCard(int32_t i) const {
    return i >= 0 && i < kFieldCards ? m_FieldCards[static_cast<size_t>(i)] : nullptr;
}

VosTaskUIMiniCardBase* SeqVosEncount::GetGuardianCard(int32_t i) const {
    return i >= 0 && i < kGuardianCards ? m_GuardianCards[static_cast<size_t>(i)] : nullptr;
}

VosTaskUIDeckCardItemIs* SeqVosEncount::GetSpellTrapEntry(int32_t i) const {
    return i >= 0 && i < kSpellTrapEntries ? m_SpellTraps[static_cast<size_t>(i)] : nullptr;
}

// The steps depend on each other: the encounter must be copied into the battle parameters before
// the enemy's deck is built from m_EnemyName, and that deck must exist before the panel can show
// it.
void SeqVosEncount::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    ResetForScene();
    GxCore* core = GetTaskManage()->GetCore();
    GxPlayBGM(core->GetSystemConfigOrDefaults().m_DirBgm + u"m16.ogg", 0, 0, 0, 0, true);
    LoadListedVisitPictures();
    VosUserData& user = User();
    // Set on each entry, so that deck editing started from here has this scene's name to return
    // to.
    user.m_DeckEditReturnScene = kSceneName;
    RefreshDeckPresetList();
    VosUserDataBattleParam& params = user.m_BattleParam;
    const VosUserStageEncountInfo& encounter = params.m_EncountInfo;
    // A dungeon encounter overrides the enemy and battle kind already in the parameters. Any limit
    // of zero or more becomes -1, so 20 turns turn into -1, while a negative value is left as it
    // is.
    if (encounter.m_IsEncountBattle) {
        params.m_EnemyName = encounter.m_EnemyName;
        params.m_BattleKind = kVosBattleKindDungeon;
        if (params.m_TurnLimit >= 0) params.m_TurnLimit = -1;
    }
    // No duel without the enemy's whole deck: "error.log" names the row and
    // the player goes back as after an escape.
    if (!user.m_CardPool->BuildEnemyDeck(params.m_EnemyName)) {
        LeaveUnfoughtBattle();
        return;
    }
    if (m_Escape != nullptr) {
        const int32_t kind = params.m_BattleKind;
        // In a dungeon the encounter itself decides whether escape is allowed. In a story battle
        // the button is disabled, and for other kinds it is enabled.
        m_Escape->SetEnabled(kind == kVosBattleKindDungeon ? encounter.m_IsAllowEscape
                                                           : kind != kVosBattleKindStory);
    }
    UpdateEnemyInfo();
    if (m_RuleText != nullptr) {
        GxWString rules;
        m_RuleText->SetText(params.BuildBattleRuleText(rules, nullptr));
    }
    UpdateDeckCheckPanel();
}

// Rebuilds the whole list from the card pool, one element per deck. The saved scroll position is
// applied last, once all elements are in place.
void SeqVosEncount::RefreshDeckPresetList() {
    if (m_Presets == nullptr) return;
    m_Presets->ClearElements();
    VosCardPool& pool = *User().m_CardPool;
    const int32_t useDeck = User().m_BattleParam.m_BattleUseDeck;
    // A damaged save's deck count names no deck past the player's ten.
    const int32_t decks = std::clamp(User().m_HasDeckNum, 0, VosUserData::kMaxDeckNum);
    for (int32_t m = 0; m < decks; ++m) {
        VosListItemElement element;
        const bool inUse = m == useDeck;
        // This icon must stay the first cell added: OnUIButtonEvent changes the mark through
        // GetCell(0) when another deck is picked. The offsets for the two states are repeated
        // there and must match.
        VosListItemElement::AddTextCell(element.m_Cells, inUse ? kUseIcon : u"", GxWString())->m_Offset =
            inUse ? GxVector2(248.0f, 2.0f) : GxVector2(250.0f, 2.0f);
        VosListItemElement::AddCell(element.m_Cells, kFontNumbers, true, GxFormatString(u"%d", m + 1))
            ->m_Offset = GxVector2(180.0f, 8.0f);
        VosListItemElement::AddCell(element.m_Cells, kFontNumbers, true,
                                    GxFormatString(u"%d/%d", pool.CountDeckSpellTrapCards(m), kDeckSize))
            ->m_Offset = GxVector2(kDeckCountLeft, kSpellCountTop);
        VosListItemElement::AddCell(
            element.m_Cells, kFontNumbers, true,
            GxFormatString(u"%d/%d", pool.CountDeckGuardianCards(m), kGuardianDeckSize))
            ->m_Offset = GxVector2(kDeckCountLeft, kGuardianCountTop);
        const VosCardParam* leader = pool.FindDeckLeader(m, true);
        // The row draws its cell widgets at their offsets every frame: the
        // offsets are the places the widgets are given below, so the leader's
        // card and the edit button stay apart where the row puts them.
        VosListItemCell* card = VosListItemElement::AddWidgetCell(
            element.m_Cells, m < kPresetRows ? m_PresetCards[static_cast<size_t>(m)] : nullptr);
        // The cell carries the leader's entity ID as its number; a deck without a leader gets 0.
        card->m_Value = leader != nullptr ? static_cast<double>(leader->m_CardEntityID) : 0.0;
        card->m_Offset = GxVector2(kPresetCardPos.x, kPresetCardPos.y);
        VosListItemElement::AddWidgetCell(element.m_Cells,
                                          m < kPresetRows ? m_EditButtons[static_cast<size_t>(m)] : nullptr)
            ->m_Offset = GxVector2(kEditButtonOffset.x, kEditButtonOffset.y);
        m_Presets->AddElement(element);
        // Up to ten decks share three row widgets. From the fourth deck on (m = 3) the element has
        // null widget cells and there is nothing to place, so the rest of the loop is skipped.
        if (m >= kPresetRows) continue;
        if (VosTaskUIMiniCardBase* mini = m_PresetCards[static_cast<size_t>(m)])
            mini->SetPos(At(kPresetCardPos));
        GxTaskUIBase* row = FindWidget(kPresetRow, m, m_Presets);
        if (GxTaskUIBase* edit = m_EditButtons[static_cast<size_t>(m)]; edit != nullptr && row != nullptr) {
            const GxVector3 at = row->GetWorldPos();
            edit->SetPos(At({at.x, at.y}, kEditButtonOffset));
        }
    }
    m_Presets->SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    // The stored top index comes from OnUIValueChangedEvent, so the list reopens where the player
    // left it.
    m_Presets->SetGroupFilter(VosTaskUIListViewFx::kAllGroups,
                              User().m_UISetting.m_Encount_DeckPresetTopIndex);
}

void SeqVosEncount::UpdateEnemyInfo() {
    const DBVosEnemyRow* row = EnemyRow();
    // Without a record the old text stays on the panel and the failure is logged.
    if (row == nullptr) {
        GxPrintError(u"%s/%s", GxWString(u"SeqVosEncount::UpdateEnemyInfo"), GxWString(u"EnemyData未找到"));
        return;
    }
    if (m_EnemyInfo != nullptr) m_EnemyInfo->SetText(row->ShowName + u"||" + row->Descript);
}

// A radio button that does not exist counts as off, so a missing tab leads to the enemy's deck or
// to the leader and guardian page.
bool SeqVosEncount::IsOn(const GxWChar* radio) const {
    const GxTaskUIBase* widget = FindWidget(radio);
    return widget != nullptr && widget->GetValueBool();
}

// Reads the two tab choices, clears every slot and then deals the queried cards out to the slots.
// Call it after any change to the tabs or to m_BattleUseDeck, since nothing here watches those
// values.
void SeqVosEncount::UpdateDeckCheckPanel() {
    VosUserData& user = User();
    VosCardPool& pool = *user.m_CardPool;
    const bool player = IsOn(kPlayerTab);
    const bool spellTrap = IsOn(kSpellTrapTab);
    if (m_SpellTrapPage != nullptr) spellTrap ? m_SpellTrapPage->Resume() : m_SpellTrapPage->Pause();
    if (m_GuardianPage != nullptr) spellTrap ? m_GuardianPage->Pause() : m_GuardianPage->Resume();
    VosCardFilter filter;
    filter.m_KindMask = spellTrap ? kKindsSpellTrap : kKindsLeaderGuardian;
    VosCardList cards;
    // kVosEnemyDeck serves as a deck index here, so the title, the mana gauge and the deck entries
    // below work the same way for both sides.
    const int32_t deck = player ? user.m_BattleParam.m_BattleUseDeck : kVosEnemyDeck;
    if (player) {
        pool.QueryDeckCards(cards, filter, deck);
    } else {
        pool.QueryEnemyDeckCards(cards, filter);
    }
    m_LargeCard->m_TitleDeckIndex = deck;
    if (m_ManaGauge != nullptr) m_ManaGauge->SetupFromDeck(deck, player);
    // All slots are emptied first because the new deck may fill fewer of them; cards of the deck
    // shown before would otherwise remain.
    for (VosTaskUIMiniCardBase* card : m_FieldCards) {
        if (card == nullptr) continue;
        card->SetCard(nullptr);
        card->m_IsClickable = false;
    }
    for (VosTaskUIMiniCardBase* card : m_GuardianCards) {
        if (card == nullptr) continue;
        card->SetCard(nullptr);
        card->m_IsCovered = false;
        card->m_IsClickable = false;
        card->m_IsBack = false;
    }
    for (VosTaskUIDeckCardItemIs* entry : m_SpellTraps) {
        if (entry != nullptr) entry->Pause();
    }
    int32_t onField = 0;
    for (int32_t l = 0; l < cards.GetCount(); ++l) {
        VosCardParam* card =
            pool.FindByEntityID(cards.m_Elements[static_cast<size_t>(l)].m_pCard->m_CardEntityID);
        if (card == nullptr) continue;
        // This writes to the card object the pool returned and not to a copy, so any corrections
        // it held are gone after the panel is updated.
        card->m_Corrections.fill(0.0f);
        if (spellTrap) {
            // The list position picks the entry directly. Cards from the 31st on have no entry and
            // are left out.
            VosTaskUIDeckCardItemIs* entry =
                l < kSpellTrapEntries ? m_SpellTraps[static_cast<size_t>(l)] : nullptr;
            if (entry == nullptr) continue;
            VosListItemElement element;
            element.m_ID = card->m_CardEntityID;
            VosListItemElement::AddTextCell(element.m_Cells, VosCardFace(*card).GetElementIconName(true, 0),
                                            GxWString())
                ->m_Offset = GxVector2(2.0f, 2.0f);
            int32_t cost = card->GetData().Cost;
            if (cost >= 2) cost -= static_cast<int32_t>(card->m_Corrections[kCostModifier]);
            VosListItemElement::AddCell(element.m_Cells, kFontNumbers, true, GxFormatString(u"%d", cost))
                ->m_Offset = GxVector2(18.0f, 2.0f);
            GxWString name;
            card->GetShowName(name);
            VosListItemElement::AddCell(element.m_Cells, kNameFontMap, false, name)->m_Offset =
                GxVector2(38.0f, 2.0f);
            entry->SetElement(element, false);
            // The clearing loop paused every entry, so just those that receive a card come back.
            entry->Resume();
            continue;
        }
        // The leader goes to field slot 0 and takes no guardian slot, hence the early continue.
        if (card->m_IsLeader) {
            if (VosTaskUIMiniCardBase* field = m_FieldCards[0]) {
                field->SetCard(card);
                field->m_IsClickable = true;
            }
            continue;
        }
        if (card->GetCardType() != kVosCardGuardian) continue;
        const VosCardDeckEntry& entry = card->GetDeckEntry(deck);
        // The guardian's stored deck index picks its slot, not its place in the query result, so
        // gaps in the deck stay visible as empty slots.
        VosTaskUIMiniCardBase* slot = GetGuardianCard(entry.m_GuardianDeckIndex);
        if (slot == nullptr) {
            ReportPanel(GxFormatString(u"队员卡组%d未找到", deck));
            continue;
        }
        slot->SetCard(card);
        slot->m_IsClickable = true;
        // A value of -1 means the guardian is not on the field. Others are shifted by one past the
        // leader: m_FieldSet 0 goes to field slot 1 and 2 to slot 3, while 3 would give slot 4,
        // which does not exist and is reported.
        if (entry.m_FieldSet == -1 || onField >= kFieldCards) continue;
        VosTaskUIMiniCardBase* field = GetFieldCard(entry.m_FieldSet + 1);
        if (field == nullptr) {
            ReportPanel(GxFormatString(u"场地卡%d未找到", entry.m_FieldSet + 1));
            continue;
        }
        ++onField;
        field->SetCard(card);
        field->m_IsClickable = true;
        // A guardian on the field is shown there, face up and clickable, while its deck slot turns
        // to a covered back that takes no clicks. This comes after the field slot is found, so a
        // failed lookup leaves the card readable in its deck slot.
        slot->m_IsCovered = true;
        slot->m_IsBack = true;
        slot->m_IsClickable = false;
    }
}

void SeqVosEncount::SetHelpText(const GxWString& text) {
    if (m_HelpLine != nullptr) m_HelpLine->SetText(text);
}

int32_t SeqVosEncount::SubmitDraw(int32_t step, int64_t elapsed) {
    SubmitOverWidgets();
    return SeqVosScreen::SubmitDraw(step, elapsed);
}

int32_t SeqVosEncount::Draw(int32_t drawParam, int32_t listIndex) {
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    // Clearing the help line here, on each draw without a hovered widget, means no separate event
    // is needed when the pointer leaves one.
    if (ui != nullptr && ui->m_HoverCount == 0) SetHelpText(GxWString());
    // Other passes go to the base class; the rest of this method draws the face in the pass over
    // the widgets.
    if (drawParam != kDrawOverWidgets) return SeqVosScreen::Draw(drawParam, listIndex);
    const DBVosEnemyRow* row = EnemyRow();
    if (row == nullptr || m_EnemyInfo == nullptr) return 0;
    const GxVector3 at = m_EnemyInfo->GetWorldPos();
    // The renderer opens no scene around a render list: each drawing opens its own.
    GxUIDrawScope scope;
    GxIconPoolDrawByString(row->EncountFace, At({at.x, at.y}, kFaceOffset), GxVector2(1.0f, 1.0f), 0,
                           0xFFFFFFFFu, 0);
    return 0;
}

int32_t SeqVosEncount::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender == nullptr) return 1;
    SetHelpText(sender->GetDescript() == u"*" ? GxWString() : sender->GetDescript());
    return 1;
}

int32_t SeqVosEncount::OnUIValueChangedEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender != nullptr && sender == m_Presets)
        User().m_UISetting.m_Encount_DeckPresetTopIndex = m_Presets->GetValueInt();
    return 0;
}

// The checks run from the broadest to the most specific and stop at the first failure: an empty
// deck, then no guardian set on the field, then required members. An empty string means the duel
// may start.
GxWString SeqVosEncount::CheckUseDeck() const {
    VosUserData& user = User();
    VosUserDataBattleParam& params = user.m_BattleParam;
    VosCardList cards;
    user.m_CardPool->QueryDeckCards(cards, VosCardFilter{}, params.m_BattleUseDeck);
    if (cards.GetCount() == 0) return u"请编辑要使用的队伍。";
    if (!user.m_CardPool->HasFieldSetGuardian(params.m_BattleUseDeck)) return u"请至少设置1张以上Warden。";
    std::vector<VosFixMember> missing;
    // When this returns false, the missing members are read from the list passed in. Each is added
    // after a "|", with a mark behind the name if that member has to be the leader.
    if (params.IsExistFixMemberInUseDeck(&missing)) return GxWString();
    GxWString text = u"请将下列卡牌加入队伍";
    for (const VosFixMember& member : missing) {
        text += u"|" + member.m_Name;
        if (member.m_NeedsLeader) text += u"(队长)";
    }
    return text;
}

int32_t SeqVosEncount::OnKeyDown(uint32_t virtualKey, uint32_t keyData) {
    const GxSystemConfig* config = GetTaskManage()->GetCore()->GetSystemConfig();
    // With developer mode on, the key does not reach the base class; without it, or with no
    // configuration, the key is passed on like any other.
    if (config != nullptr && config->m_DebugModeFlag && virtualKey == 0x31) {
        RefreshDeckPresetList();
        return 0;
    }
    return SeqVosScreen::OnKeyDown(virtualKey, keyData);
}

// The base class gets the event first, and if it reports a nonzero result nothing here runs.
// Otherwise the sender's name picks the action and, for widgets that share a name, its local index
// tells which row was meant.
int32_t SeqVosEncount::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (SeqVosScreen::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    const GxWString& name = sender->GetTaskLocalName();
    VosUserData& user = User();
    const int32_t top = m_Presets != nullptr ? m_Presets->GetValueInt() : 0;
    if (name == kEditButton) {
        PlaySound(kSoundPush, sender);
        // The widget index counts visible rows, so the list's top index is added: with top 4, the
        // button of row 1 edits deck 5, which the list shows as number 6. It is stored before the
        // jump so that the script finds it.
        user.m_SelectDeckPreset = top + sender->GetTaskLocalIndex();
        JumpToLabel(u"VOS_DECK_EDIT");
        return 1;
    }
    if (name == kPresetRow) {
        // A click over the row's deck-edit button is the button's.
        const int32_t row = sender->GetTaskLocalIndex();
        const GxTaskUIBase* edit =
            row >= 0 && row < kPresetRows ? m_EditButtons[static_cast<size_t>(row)] : nullptr;
        if (edit != nullptr && edit->GetHoverCount() != 0) return 1;
        PlaySound(kSoundOpen, sender);
        const int32_t useDeck = top + sender->GetTaskLocalIndex();
        user.m_BattleParam.m_BattleUseDeck = useDeck;
        if (m_Presets != nullptr) {
            // Just the mark moves, so the elements are changed in place and the list is not
            // rebuilt, which also leaves the scroll position alone.
            for (int32_t i = 0; i < m_Presets->GetElementCount(); ++i) {
                VosListItemCell* icon = m_Presets->GetElement(i)->GetCell(0);
                if (icon == nullptr) continue;
                icon->m_IconName = i == useDeck ? kUseIcon : u"";
                icon->m_Offset = i == useDeck ? GxVector2(248.0f, 2.0f) : GxVector2(250.0f, 2.0f);
            }
            m_Presets->RefreshRows(true);
        }
        // The new use deck is stored above, so the panel already reads the picked deck.
        UpdateDeckCheckPanel();
        return 1;
    }
    if (name == u"vos_btn_deckchecktab_ldguardian" || name == kSpellTrapTab || name == kPlayerTab ||
        name == u"vos_btn_deckchecktab_enemy") {
        PlaySound(kSoundOpen, sender);
        UpdateDeckCheckPanel();
        return 1;
    }
    if (name == u"vos_btn_escape_encount") {
        PlaySound(kSoundPush, sender);
        LeaveUnfoughtBattle();
        return 1;
    }
    if (name == u"vos_btn_cardmix_encount") {
        PlaySound(kSoundPush, sender);
        JumpToLabel(u"VOS_COMPOSITE_START");
        return 1;
    }
    if (name == u"vos_btn_battlestart") {
        // The deck is checked at the moment of starting. On an error the scene stays open with a
        // dialog, and the player can pick or edit a deck and try again.
        const GxWString error = CheckUseDeck();
        if (!error.empty()) {
            OpenDialog(kDeckErrorDialog, error, kDialogOk);
            return 1;
        }
        PlaySound(kSoundBattleStart, sender);
        ChangeTo(u"SeqVosBattleLoader");
        return 1;
    }
    // The OK button's name alone does not tell which dialog it belongs to, so the open dialog's ID
    // is compared as well.
    if (OpenDialogID() == kDeckErrorDialog && name == u"btn_dlguser_ok") {
        CloseDialog();
        return 1;
    }
    return 0;
}

int64_t SeqVosEncount::GetNextWake(int64_t /*frameUs*/) const {
    // A derived class wakes every frame unless it overrides this method, because ScreenWake is
    // used for this exact type alone.
    return IsExactly<SeqVosEncount>() ? ScreenWake() : kGxTaskWakeEveryFrame;
}
