/*
 * Runs the main menu scene: it binds the widgets of two layouts once, refills them from the user
 * data at each entry, and turns clicks into scene changes or jumps to script labels. The
 * constructor finds the lists, menus and buttons. OnSequenceEnter then purges the card pool and
 * fills the deck list, explore menu, shop menu and stand picture, and OnSequenceLeave clears the
 * picture and closes what was open. OnUIButtonEvent is the hub for clicks, comparing the sender's
 * name with the known buttons. Picking a deck is the one delayed action: the click stores the
 * preset and a flag, and the next Update makes the jump.
 */
#include "game/scenes/seq_vos_hub.h"

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/file_name_lookups.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/format.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_status_lines.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/dungeon/runtime/vos_user_stage.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "scenes/savedata/user_data.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/sound_front.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_screen.h"
#include "ui/ui_text_panel.h"

namespace {

// Both the bound for area indices and the number the dungeon names count down from. The name has a
// literal 0 before one digit, so a value above 9 would break the names.
constexpr int32_t kExploreAreas = 8;
constexpr float kScreenCatcherZ = 12001.0f;
constexpr int32_t kExploreCloseMs = 150;
constexpr GxWChar kExploreItem[] = u"vos_btn_exploremenu";

// Compares the whole local name but not the index, so all rows or items sharing a name reach the
// same branch.
bool Is(const GxTaskUIBase* sender, const GxWChar* name) {
    return sender->GetTaskLocalName() == name;
}

}  // namespace

// Menu order runs against the dungeon numbering: area 0 gives 探索08 and area 7 gives 探索01. An area
// outside 0 to 7 gives 0 without a lookup.
int32_t VosGetExploreDungeonID(int32_t area) {
    if (area < 0 || area >= kExploreAreas) return 0;
    const GxWString name = GxFormatString(u"探索0%d", kExploreAreas - area);
    return VosGetGameTables().m_Dungeon.FindIDByName(name, 0);
}

SeqVosMain::SeqVosMain(GxTaskBase* parent) : SeqVosScreen(parent, u"SeqVosMain") {
    GxTaskFolder* ui = GetUIFolder();
    // The menu folder is made beside the UI folder, under the same parent. Widgets in it are
    // therefore looked up with m_MenuFolder passed explicitly, as for the explore, shop and story
    // buttons below.
    GxTaskFolder* root = dynamic_cast<GxTaskFolder*>(ui->GetParent());
    m_MenuFolder = new GxTaskFolder(root, u"$UIMENU:SeqVosMain", nullptr, 0);
    // Must run before the menu widgets are required below, since it creates them from the layout
    // named after the folder.
    GxCreateUIFromLayout(m_MenuFolder->GetTaskName(), m_MenuFolder, this, nullptr);

    m_CharaMessage = RequireWidget<GxTaskUIBase>(u"vos_tip_chara_message");
    m_HelpWindow = RequireWidget<GxTaskUIBase>(u"vos_tip_helpwindow");
    for (GxTaskUIBase* tip : {m_CharaMessage, m_HelpWindow}) {
        if (tip == nullptr) continue;
        if (auto* panel = dynamic_cast<GxTaskUITextPanelFx*>(tip)) panel->SetAutoAlign(0);
        // The tips never block input.
        tip->SetEventBlockFlag(false);
    }
    m_EventWindow = RequireWidget<GxTaskFolder>(u"vos_tip_event_window");
    if (m_EventWindow != nullptr) BuildChildLayout(*m_EventWindow);
    m_DeckList = BuildDeckSelectList(u"vos_lview_deckselect", kPressableRowBit);
    m_ExploreMenu = RequireWidget<GxTaskUIDropMenuIs>(u"vos_btn_main_explore", 0, m_MenuFolder);
    if (m_ExploreMenu != nullptr) BuildChildLayout(*m_ExploreMenu);
    m_ShopMenu = RequireWidget<GxTaskUIDropMenuIs>(u"vos_btn_main_shop", 0, m_MenuFolder);
    if (m_ShopMenu != nullptr) BuildChildLayout(*m_ShopMenu);
    m_StoryButton = RequireWidget<GxTaskUIBase>(u"vos_btn_main_story", 0, m_MenuFolder);

    m_StatusLine = new VosTaskMainStrParam(ui, u"vos_world_param");
    m_StandLayer = new GxTaskLayer(ui, u"$STAND:SeqVosMain", nullptr, 0);
    m_Screen = new GxTaskUIScreenFx(ui, nullptr, u"vos_screen");

    VosUserData& user = User();
    if (m_EventWindow != nullptr) user.m_HeroineEvent.InitEvents(m_EventWindow);
    user.m_Enemy.InitEnemyRecords();
    m_Screen->SetOrderZ(kScreenCatcherZ);
    m_Screen->Pause();
    // Only a starting value: UpdateExploreMenu works it out again at each entry.
    m_ExploreAvailable = 1;
}

SeqVosMain::~SeqVosMain() = default;

void SeqVosMain::OnSequenceEnter(int32_t workIndex) {
    SeqVosScreen::OnSequenceEnter(workIndex);
    GxCore* core = GetTaskManage()->GetCore();
    if (auto* data = dynamic_cast<GxUserData*>(core->GetUserData())) {
        // Names this scene as the one to restore, before the user data is reset for it.
        data->m_RestoreSequence = u"SeqVosMain";
        data->ResetForScene(true);
    }
    GxPlayBGM(core->GetSystemConfigOrDefaults().m_DirBgm + u"m16.ogg", 0, 0, 0, 0, true);
    if (GxKivWorker* worker = GxGetKivSystem().GetWorker()) worker->ClearStacks();
    LoadListedVisitPictures();

    VosUserData& user = User();
    // The purges come before the deck list is filled and the owned cards are counted, so both read
    // the pool after its clean-up.
    user.m_CardPool->PurgeDeletedCards();
    user.m_CardPool->PurgeTempCards();
    // Deck editing and the shop's sell screen are told to come back here.
    user.m_DeckEditReturnScene = u"SeqVosMain";
    user.m_ShopSellReturnScene = u"SeqVosMain";
    // Required deck members belong to one battle's setup; left in place they would carry over to
    // the next duel.
    user.m_BattleParam.m_FixMembers.clear();
    RefreshDeckSelectList();
    UpdateExploreMenu();
    BuildShopMenu();
    SetCharaMessage(user.GetCharaMessage());
    BuildStandPicture(GxVector4(240.0f, 120.0f, 0.0f, 0.0f), 11000.0f);
    if (m_StoryButton != nullptr) m_StoryButton->SetEnabled(user.m_IsStoryBtnEnable);
    RefreshHeroineButtons();
    // Taken once per entry; nothing else here refreshes the count while the scene stays open.
    m_StatusLine->m_CardCount = user.m_CardPool->GetOwnedList().GetCount();
}

void SeqVosMain::OnSequenceLeave(int32_t workIndex) {
    SeqVosScreen::OnSequenceLeave(workIndex);
    m_StandLayer->Clear();
    if (m_DeckList != nullptr) LeaveDeckSelectList(*m_DeckList);
    if (m_ExploreMenu != nullptr && m_ExploreMenu->IsOpen()) m_ExploreMenu->Close(kExploreCloseMs);
    if (m_ShopMenu != nullptr) m_ShopMenu->Close(0);
}

// A waiting deck edit needs the very next Update, so it asks for each frame. A derived class does
// too, since its own per-frame work is not known here. Otherwise the base screen's wake time is
// enough.
int64_t SeqVosMain::GetNextWake(int64_t /*frameUs*/) const {
    if (!IsExactly<SeqVosMain>() || m_DeckEditPending != 0) return kGxTaskWakeEveryFrame;
    return ScreenWake();
}

int32_t SeqVosMain::Update(int32_t step, int64_t elapsed) {
    SeqVosBase::Update(step, elapsed);
    if (m_DeckEditPending != 0) {
        // Cleared before the jump, so one click makes one attempt even if the label cannot be
        // started.
        m_DeckEditPending = 0;
        JumpToLabel(u"VOS_DECK_EDIT");
    }
    CountUpdate();
    return 0;
}

int32_t SeqVosMain::Draw(int32_t drawParam, int32_t listIndex) {
    const GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    // Clears the help text once nothing is hovered. OnUILeaveEvent does so only for the character
    // buttons, so other widgets' text would otherwise stay.
    if (ui != nullptr && ui->m_HoverCount == 0) SetHelpText(GxWString());
    return SeqVosScreen::Draw(drawParam, listIndex);
}

void SeqVosMain::SetCharaMessage(const GxWString& text) {
    if (m_CharaMessage != nullptr) m_CharaMessage->SetText(text);
}

void SeqVosMain::SetHelpText(const GxWString& text) {
    if (m_HelpWindow != nullptr) m_HelpWindow->SetText(text);
}

// The list counts as closed while it is paused; no separate flag is kept.
bool SeqVosMain::IsDeckListShown() const {
    return m_DeckList != nullptr && !m_DeckList->IsPaused();
}

void SeqVosMain::RefreshDeckSelectList() {
    if (m_DeckList != nullptr) FillDeckSelectList(*m_DeckList);
}

// Collects items by index from 0 and stops at the first gap. An item's place in the result
// therefore equals its local index, which is also its area number.
std::vector<GxTaskUIBase*> SeqVosMain::ExploreItems() const {
    std::vector<GxTaskUIBase*> items;
    if (m_ExploreMenu == nullptr) return items;
    for (int32_t i = 0;; ++i) {
        GxTaskUIBase* item = FindWidget(kExploreItem, i, m_ExploreMenu);
        if (item == nullptr) break;
        items.push_back(item);
    }
    return items;
}

// Shows the areas whose stage is playable and rebuilds the menu's item list from them. Without a
// dungeon of the expected type, or without a stage for the row, the item is hidden.
void SeqVosMain::UpdateExploreMenu() {
    const std::vector<GxTaskUIBase*> items = ExploreItems();
    // The list is filled by appending, so entering again without this would add the items twice.
    if (m_ExploreMenu != nullptr) m_ExploreMenu->GetItems().clear();
    auto* dungeon = dynamic_cast<VosUserDungeon*>(&User().GetDungeon());
    int32_t hidden = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t row = VosGetExploreDungeonID(static_cast<int32_t>(i));
        const VosUserStage* stage = dungeon != nullptr ? dungeon->GetUserStage(row) : nullptr;
        GxTaskUIBase* item = items[i];
        if (stage == nullptr || !stage->m_IsPlayable) {
            item->SetVisible(false);
            ++hidden;
            continue;
        }
        item->SetVisible(true);
        if (auto* menuItem = dynamic_cast<GxTaskUIDropMenuItemIs*>(item))
            m_ExploreMenu->GetItems().push_back(menuItem);
        item->SetModalFlag(true);
        item->Pause();
    }
    // The menu works while at least one item is left: with 8 items, 7 hidden keeps it enabled and
    // 8 hidden disables it. No items at all also disables it.
    m_ExploreAvailable = !items.empty() && hidden < static_cast<int32_t>(items.size()) ? 1 : 0;
    if (m_ExploreMenu != nullptr) m_ExploreMenu->SetEnabled(m_ExploreAvailable != 0);
}

// Rebuilds the list in a fixed order, buy before sell, skipping an item the layout lacks. Items
// start paused.
void SeqVosMain::BuildShopMenu() {
    if (m_ShopMenu == nullptr) return;
    m_ShopMenu->GetItems().clear();
    for (const GxWChar* name : {u"vos_btn_shopmenu_buy", u"vos_btn_shopmenu_sell"}) {
        auto* item = dynamic_cast<GxTaskUIDropMenuItemIs*>(FindWidget(name, 0, m_ShopMenu));
        if (item == nullptr) continue;
        m_ShopMenu->GetItems().push_back(item);
        item->SetModalFlag(true);
        item->Pause();
    }
}

void SeqVosMain::OpenDeckSelect() {
    if (m_DeckList != nullptr) OpenModalWindow(*m_DeckList);
}

void SeqVosMain::CloseDeckSelect() {
    if (m_DeckList != nullptr) CloseModalWindow(*m_DeckList);
}

std::vector<GxWString> SeqVosMain::BackKeyButtons() const {
    return {u"vos_btn_close_deckselect"};
}

// The result of StandPictureFiles is ignored on purpose of the return value: a user without a
// stand picture still has the background and image set.
bool SeqVosMain::GetVisitPictures(VisitPictures* pictures) {
    pictures->background = u"bg_mainmenu.png";
    pictures->imageSet = u"ui_vosmain.gis";
    StandPictureFiles(&pictures->alsoPictures);
    return true;
}

// The first name picks the character and the rest are files under its StandPath: {c, a, b} adds
// StandPath + a and StandPath + b. Files that do not resolve are left out. It appends to the list,
// and true means the character was found, not that a file was added.
bool SeqVosMain::StandPictureFiles(std::vector<GxWString>* files) {
    const std::vector<GxWString>& names = User().m_MainStandLayerNames;
    if (names.empty()) return false;
    const int32_t index = GxFindVynCharIndex(names[0]);
    const DBVynCharRecord* chara = index >= 0 ? GxGetEngineTables().m_VynChar.GetRecord(index) : nullptr;
    if (chara == nullptr) return false;
    for (size_t i = 1; i < names.size(); ++i) {
        GxWString file = chara->StandPath + names[i];
        if (GxResolveImageFileName(file)) files->push_back(file);
    }
    return true;
}

void SeqVosMain::BuildStandPicture(const GxVector4& position, float orderZ) {
    std::vector<GxWString> files;
    // The layer is left as it is here; OnSequenceLeave has already emptied it after the previous
    // visit.
    if (!StandPictureFiles(&files)) return;
    m_StandLayer->LoadTextureFiles(files, 0);
    m_StandLayer->SetPos(GxVector3(position.x, position.y, position.z));
    m_StandLayer->SetOrderZ(orderZ);
}

void SeqVosMain::RefreshHeroineButtons() {
    VosUserDataHeroineEvent& events = User().m_HeroineEvent;
    for (const VosUserDataHeroineEvent::Record& record : events.GetRecords())
        events.UpdateEventButton(&record);
}

void SeqVosMain::GoTo(const GxWChar* sceneName) {
    GetTaskManage()->ChangeSequenceByName(WorkSlot(), sceneName, 0, 0);
}

int32_t SeqVosMain::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    if (!IsDeckListShown()) return 0;
    GxTaskUIBase* close = FindWidget(u"vos_btn_close_deckselect", 0, m_DeckList);
    if (close == nullptr) close = FindWidget(u"vos_btn_close_deckselect");
    // Closing goes through the button's own press event, so the sound and hover reset match a left
    // click.
    if (close != nullptr && IsUIInputAllowed(close, 0)) close->RaiseEvent(kUIEventLButtonDown);
    // The click is used up while the list is shown, even if the close button is absent or not
    // accepting input.
    return 1;
}

// Named widgets are tested first and the label last, so a label on a named widget has no effect
// here. Returns 1 when a branch took the click, and 0 for an unknown sender or one the base class
// handled.
int32_t SeqVosMain::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIButtonEvent(sender, event) != 0) return 0;
    if (sender == nullptr) return 0;
    VosUserData& user = User();
    if (Is(sender, u"vos_btn_main_explore")) {
        PlaySound(kSoundOpen, sender);
        if (m_ExploreMenu != nullptr && !m_ExploreMenu->IsOpen()) m_ExploreMenu->Open();
    } else if (Is(sender, u"vos_btn_main_freebattle")) {
        PlaySound(kSoundPush, sender);
        RefreshHeroineButtons();
    } else if (Is(sender, u"vos_btn_main_shop")) {
        PlaySound(kSoundOpen, sender);
        if (m_ShopMenu != nullptr && !m_ShopMenu->IsOpen()) m_ShopMenu->Open();
    } else if (Is(sender, u"vos_btn_main_cardmix")) {
        PlaySound(kSoundPush, sender);
        JumpToLabel(u"VOS_COMPOSITE_START");
    } else if (Is(sender, u"vos_btn_main_party")) {
        PlaySound(kSoundOpen, sender);
        if (m_DeckList != nullptr && m_DeckList->IsPaused()) OpenDeckSelect();
    } else if (Is(sender, u"vos_btn_main_collection")) {
        PlaySound(kSoundPush, sender);
        GoTo(u"SeqVosCollection");
    } else if (Is(sender, u"vos_btn_main_save")) {
        PlaySound(kSoundPush, sender);
        // The state is captured before the change to the save scene is requested.
        CaptureForSave();
        GoTo(u"SeqSave");
    } else if (Is(sender, u"vos_btn_main_load")) {
        PlaySound(kSoundPush, sender);
        GoTo(u"SeqLoad");
    } else if (Is(sender, u"vos_btn_main_config")) {
        PlaySound(kSoundPush, sender);
        GoTo(u"SeqConfig");
    } else if (Is(sender, kExploreItem)) {
        PlaySound(kSoundPush, sender);
        // The local index is the area number: item 2 gives 探索06, and the script jumps to that
        // row's StartLabel.
        const int32_t row = VosGetExploreDungeonID(sender->GetTaskLocalIndex());
        JumpToLabel(VosGetGameTables().m_Dungeon.GetRow(row).StartLabel);
    } else if (Is(sender, u"vos_btn_shopmenu_buy")) {
        PlaySound(kSoundPush, sender);
        GoTo(u"SeqVosShopBuy");
    } else if (Is(sender, u"vos_btn_shopmenu_sell")) {
        PlaySound(kSoundPush, sender);
        GoTo(u"SeqVosShopSell");
    } else if (Is(sender, u"vos_litem_deckselect")) {
        PlaySound(kSoundPush, sender);
        if (IsDeckListShown()) CloseDeckSelect();
        // The jump waits for Update, by which time the preset below has been stored.
        m_DeckEditPending = 1;
        const int32_t top = m_DeckList != nullptr ? m_DeckList->GetValueInt() : 0;
        // Rows are numbered within the visible part, so the list's scroll value is added: scrolled
        // to 3, row 1 selects preset 4.
        user.m_SelectDeckPreset = top + sender->GetTaskLocalIndex();
    } else if (Is(sender, u"vos_btn_close_deckselect")) {
        PlaySound(kSoundCancel, sender);
        sender->ResetHoverState();
        if (IsDeckListShown()) CloseDeckSelect();
    } else if (Is(sender, u"vos_screen")) {
        // The catcher's clicks do nothing.
    } else if (!sender->GetLabel().empty()) {
        PlaySound(kSoundPush, sender);
        JumpToLabel(sender->GetLabel());
    } else {
        return 0;
    }
    return 1;
}

int32_t SeqVosMain::OnUIRightClickEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqBase::OnUIRightClickEvent(sender, event) != 0) return 1;
    // A right click on the catcher is reported as handled, so it goes no further.
    return sender != nullptr && Is(sender, u"vos_screen") ? 1 : 0;
}

int32_t SeqVosMain::OnUIHoverEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    if (sender == nullptr) return 0;
    // A description of "*" stands for no help, and shows as empty text.
    SetHelpText(sender->GetDescript() == u"*" ? GxWString() : sender->GetDescript());
    return 0;
}

int32_t SeqVosMain::OnUILeaveEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    // Matches the text anywhere in the name, so one test covers all the character buttons.
    if (sender != nullptr && sender->GetTaskLocalName().find(u"vos_btn_chara") != GxWString::npos)
        SetHelpText(GxWString());
    return 0;
}
