/*
 * Builds what the duel screens share and carries a visit from entry to leave. The constructor
 * makes a root folder with the widgets, filled from the layout, and a background layer. Entering
 * loads a background and one image set, which the leave gives back, so both ends must run as a
 * pair. Scene changes go through the task manager or a jump to a story label, with a fallback
 * scene where a dead end would strand the player. Keys work on a list of the pressable widgets
 * gathered anew at the key press, and the focus frame is submitted above everything else the
 * screen draws.
 */
#include "game/scenes/seq_vos_screen.h"

#include <algorithm>

#include "anim2d/nc_image_set_factory.h"
#include "core/core.h"
#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/image_set_pool.h"
#include "core/input.h"
#include "core/render_list.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/system_overlay.h"
#include "core/system_sound.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_mini_card_base.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/vos_core.h"
#include "game/scenes/widgets/vos_list_view.h"
#include "graphics/draw.h"
#include "graphics/image_prefetch.h"
#include "novel/vyn_core.h"
#include "platform/window/virtual_key.h"
#include "scenes/savedata/user_data.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "ui/ui_button.h"
#include "ui/ui_drop_menu.h"
#include "ui/ui_image_widget.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr float kBackgroundZ = -10.0f;
constexpr GxWChar kDefaultUIImageFolder[] = u"cg/uivos/";
constexpr int32_t kScrollRepeatFrames = 7;
// The list rows' state bits that make them take a press (pressable, draggable).
constexpr uint32_t kRowPressBits = (1u << SeqVosScreen::kPressableRowBit) | (1u << 2);

// Role and class name joined: "$UI:" with SeqVosResultGetExp gives "$UI:SeqVosResultGetExp", which
// is also the group name used in the layout table.
GxWString TreeName(const GxWChar* role, const GxWChar* className) {
    return GxWString(role) + className;
}

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

// The game's UI picture folder, with its trailing slash.
GxWString UIImageFolder() {
    // File names are appended directly to this folder, so a configured folder has to end with its
    // slash as the default does.
    GxWString folder = VosCore::GetInstance()->GetUIImageFolder();
    return folder.empty() ? GxWString(kDefaultUIImageFolder) : folder;
}

}  // namespace

// The layout is built last, since its widgets go into m_UI. A derived constructor can therefore
// look its widgets up in its own body.
SeqVosScreen::SeqVosScreen(GxTaskBase* parent, const GxWChar* className) : SeqVosBase(parent, className) {
    auto* root = new GxTaskFolder(this, TreeName(u"$ROOT:", className).c_str(), nullptr, 0);
    const GxWString uiName = TreeName(u"$UI:", className);
    m_UI = new GxTaskFolder(root, uiName.c_str(), nullptr, 0);
    m_BGLayer = new GxTaskLayer(root, TreeName(u"$BGLAYER:", className).c_str(), nullptr, 0);
    m_BGLayer->SetOrderZ(kBackgroundZ);
    SetAcceptUIEventFlag(true);
    GxCreateUIFromLayout(uiName, m_UI, this, nullptr);
}

SeqVosScreen::~SeqVosScreen() = default;

// The base class's return value is dropped: a screen's update returns 0 whatever the base says.
int32_t SeqVosScreen::Update(int32_t step, int64_t elapsed) {
    SeqVosBase::Update(step, elapsed);
    CountUpdate();
    return 0;
}

// Counts the steps slept through, not the frames, because Update did not run for them.
void SeqVosScreen::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    CountSleptUpdates(steps);
}

// A transition or a current state in the state machine needs every frame; without either, the
// folder's own wake time decides.
int64_t SeqVosScreen::ScreenWake() const {
    if (IsTransiting()) return kGxTaskWakeEveryFrame;
    if (GetStateMachine() != nullptr && GetStateMachine()->GetCurrentState() != nullptr)
        return kGxTaskWakeEveryFrame;
    return FolderWake();
}

void SeqVosScreen::OnSequenceLeave(int32_t workIndex) {
    SeqVosBase::OnSequenceLeave(workIndex);
    // Drops the focus, so a frame from this visit does not show at the next one.
    m_KeyFocus.Clear();
    m_BGLayer->Clear();
    if (!m_VisitImageSet.empty()) {
        GxNcImageSetPool::Release(m_VisitImageSet);
        // The emptied name marks the set as given back: a second leave releases nothing, and the
        // next visit adds its reference again.
        m_VisitImageSet.clear();
    }
}

// Without a folder the search runs in the screen's own widget folder; pass a list or window to
// look among its parts.
GxTaskBase* SeqVosScreen::RequireTask(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const {
    GxTaskFolder* in = folder != nullptr ? folder : m_UI;
    return in->GetTaskLocal(localName, index);
}

void SeqVosScreen::ReportOtherClass(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const {
    const GxTaskFolder* in = folder != nullptr ? folder : m_UI;
    GxPrintError(u"SeqVosScreen::RequireWidget/ウィジェットの種類が違います %s:%s[%d]\n", in->GetTaskName(),
                 localName, index);
}

// Null both for a missing task and for one that is not a widget; the cast makes no difference
// between them and nothing is reported here.
GxTaskUIBase* SeqVosScreen::FindWidget(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const {
    GxTaskFolder* in = folder != nullptr ? folder : m_UI;
    return dynamic_cast<GxTaskUIBase*>(in->FindTaskLocal(localName, index));
}

// Without a sender the sound ID is 0; without a sound player the call does nothing.
void SeqVosScreen::PlaySound(int32_t soundIndex, const GxTaskUIBase* sender) const {
    GxSystemSoundPlayerBase* player = GetTaskManage()->GetCore()->GetSystemSoundPlayer();
    if (player != nullptr)
        player->PlaySystemSound(soundIndex, sender != nullptr ? sender->GetSystemSoundID() : 0);
}

void SeqVosScreen::LoadBackground(const GxWChar* fileName) {
    m_BGLayer->LoadImage(UIImageFolder() + fileName, 0);
}

void SeqVosScreen::LoadVisitPictures(const GxWChar* background, const GxWChar* imageSet,
                                     const std::vector<GxWString>& alsoPictures) {
    // Both prefetches are requested before the first load, so the loads below can find work
    // already under way. A set still held from this visit is passed as null, because
    // AddVisitImageSet will not load it again.
    PrefetchVisitPictures(background, m_VisitImageSet.empty() ? imageSet : nullptr, alsoPictures);
    LoadBackground(background);
    AddVisitImageSet(imageSet);
}

void SeqVosScreen::PrefetchVisitPictures(const GxWChar* background, const GxWChar* imageSet,
                                         const std::vector<GxWString>& alsoPictures) {
    // The set's pictures first: its load waits for all of them, the background's for one.
    if (imageSet != nullptr)
        GxNcGetCrammedImageSetFactory().PrefetchTextures({Config().m_DirUIGis + imageSet});
    // The background gets the UI folder in front, but alsoPictures are used as given, so callers
    // must pass those with their full path.
    std::vector<GxWString> pictures{UIImageFolder() + background};
    pictures.insert(pictures.end(), alsoPictures.begin(), alsoPictures.end());
    GxGetImagePrefetch().Prefetch(pictures);
}

void SeqVosScreen::LoadListedVisitPictures() {
    VisitPictures pictures;
    if (GetVisitPictures(&pictures))
        LoadVisitPictures(pictures.background, pictures.imageSet, pictures.alsoPictures);
}

// Requests the pictures ahead of the entry without touching the background layer or taking a
// reference, so an entry that does not follow leaves nothing to release. Skipped while a visit
// still holds its set.
void SeqVosScreen::PrepareEntry() {
    VisitPictures pictures;
    if (m_VisitImageSet.empty() && GetVisitPictures(&pictures))
        PrefetchVisitPictures(pictures.background, pictures.imageSet, pictures.alsoPictures);
}

void SeqVosScreen::PrefetchVisitImageSet(const GxWChar* fileName) {
    if (m_VisitImageSet.empty())
        GxNcGetCrammedImageSetFactory().PrefetchTextures({Config().m_DirUIGis + fileName});
}

void SeqVosScreen::AddVisitImageSet(const GxWChar* fileName) {
    // A visit holds one reference: an entry without a leave does not add a second.
    if (!m_VisitImageSet.empty()) return;
    // The full path is kept because the release must name the same set that was added, even if the
    // configured folder has changed since.
    m_VisitImageSet = Config().m_DirUIGis + fileName;
    GxNcImageSetPool::Add(m_VisitImageSet);
}

// The change is queued and applied later by the task manager, so code after this call still runs
// in the present scene.
void SeqVosScreen::ChangeTo(const GxWChar* sceneName) {
    GetTaskManage()->ChangeSequenceByName(0, sceneName, 0, 0);
}

// The result is dropped: if the jump fails, the screen stays where it is. Use FinishAtLabel where
// the screen has nothing left to do.
void SeqVosScreen::JumpToLabel(const GxWString& label) {
    VynJumpToLabel(WorkSlot(), label);
}

void SeqVosScreen::FinishAtLabel(const GxWString& label) {
    if (!VynJumpToLabel(WorkSlot(), label)) ChangeTo(u"SeqVosMain");
}

// The label is taken by value because LeaveUnfoughtBattle passes the encounter's own
// m_EscapeLabel, and the encounter is reset in here.
void SeqVosScreen::LeaveEncounter(GxWString label) {
    VosUserStageEncountInfo& encounter = User().m_BattleParam.m_EncountInfo;
    if (label.empty()) {
        encounter.Reset();
        ChangeTo(u"SeqVosDungeon");
        return;
    }
    // Copied for the same reason as the label. The reset waits until after the jump and happens
    // whether or not the jump succeeded.
    const GxWString script = encounter.m_ScriptName;
    const bool handedOver = VynJumpToScriptLabel(WorkSlot(), nullptr, label, script);
    encounter.Reset();
    // The story lacks the label (reported): back to the floor rather than a
    // screen with nothing left to do.
    if (!handedOver) ChangeTo(u"SeqVosDungeon");
}

void SeqVosScreen::LeaveUnfoughtBattle() {
    VosUserDataBattleParam& params = User().m_BattleParam;
    VosUserStageEncountInfo& encounter = params.m_EncountInfo;
    // A duel that was never fought has nothing of its own to show: the story
    // goes on at the escape's label where there is one, else the hub.
    if (params.m_BattleKind == kVosBattleKindFree) {
        GxWString label;
        params.GetAfterSimEscapeLabel(label);
        FinishAtLabel(label);
        return;
    }
    if (params.m_BattleKind != kVosBattleKindDungeon) {
        ChangeTo(u"SeqVosMain");
        return;
    }
    // The dungeon hears of the escape while the encounter is still filled in; LeaveEncounter
    // resets it afterwards, so these two calls must keep their order.
    User().GetDungeon().OnReturnFromBattle(kVosBattleEscaped, encounter);
    LeaveEncounter(encounter.m_EscapeLabel);
}

void SeqVosScreen::ResetUserDataForScene(bool stopSETracks) {
    // User data of another class, or none at all, is left alone: the cast then gives null.
    if (auto* data = dynamic_cast<GxUserData*>(GetTaskManage()->GetCore()->GetUserData()))
        data->ResetForScene(stopSETracks);
}

void SeqVosScreen::ResetForScene() {
    ResetUserDataForScene(true);
    if (GxKivWorker* worker = GxGetKivSystem().GetWorker()) worker->ClearStacks();
}

// A negative work index becomes slot 0, so the result can be handed straight to the worker look-up
// and the label jumps.
int32_t SeqVosScreen::WorkSlot() const {
    return GetSeqWorkIndex() < 0 ? 0 : GetSeqWorkIndex();
}

int32_t SeqVosScreen::GetStartMode() const {
    const GxSeqWorker* worker = GetTaskManage()->GetSeqWorker(WorkSlot());
    // The parameter belongs to the slot's current scene. If that is not this screen, 0 is returned
    // instead of another scene's start mode.
    return worker != nullptr && worker->m_Current == this ? worker->m_CurrentParam1 : 0;
}

// Empties the whole scene scope, so any other asset held there goes along with the card images.
void SeqVosScreen::ReleaseCardImages() {
    GxSharedAssetManage* assets = GxCore::GetInstance()->GetSharedAssetManage();
    GxSharedScope* scope = assets != nullptr ? assets->GetScope(GxSharedAssetManage::kScopeScene) : nullptr;
    if (scope != nullptr) scope->ReleaseAll();
}

GxSystemOverlayBase* SeqVosScreen::Overlay() const {
    return GxFindSystemOverlay(GetTaskManage());
}

// An empty string means that no user dialog is open, or that there is no overlay to ask.
GxWString SeqVosScreen::OpenDialogID() const {
    GxSystemOverlayBase* overlay = Overlay();
    return overlay != nullptr && overlay->IsUserDialogActive() ? overlay->GetUserDialogID() : GxWString();
}

void SeqVosScreen::OpenDialog(const GxWString& dialogID, const GxWString& text, int32_t type,
                              GxQuestionFocus focus) {
    // Without an overlay no dialog opens and the caller is not told, so a screen must not count on
    // an answer coming.
    if (GxSystemOverlayBase* overlay = Overlay()) overlay->OpenUserDialog(this, dialogID, text, type, focus);
}

void SeqVosScreen::CloseDialog() {
    if (GxSystemOverlayBase* overlay = Overlay()) overlay->CloseUserDialog(true);
}

VosUserData& SeqVosScreen::User() {
    return VosGetUserData();
}

void SeqVosScreen::DrawBitmapText(int32_t font, const GxWString& text, float x, float y, uint32_t argb) {
    GxFontData* data = GxGetBitmapFont(font);
    if (data == nullptr) return;
    // Has to stay alive until DrawString returns; it covers the rest of the function.
    GxUIDrawScope scope;
    GxSpritePlacement at;
    at.x = x;
    at.y = y;
    GxGraphics::DrawString(text.c_str(), data, at, argb, 0, 0);
}

// The draw comes back to Draw with kDrawOverWidgets. This class just hands that on to its base, so
// a screen that wants to draw over its widgets overrides Draw and handles the value there.
void SeqVosScreen::SubmitOverWidgets() {
    if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(GxTaskUIBase::kRenderList))
        list->AddTask(kOverWidgetsZ, this, kDrawOverWidgets, kGxRenderAddAscending);
}

// The buttons and slider are searched inside the view, so its child layout must be built first.
void SeqVosScreen::BindListScroll(VosTaskUIListViewFx& view, const GxWChar* upName, const GxWChar* downName,
                                  const GxWChar* sliderName) {
    const GxWChar* names[2] = {upName, downName};
    // Addresses of the view's two members, letting one loop fill both. A button that is not found
    // leaves its member as it was, and the other parts are still bound.
    GxTaskUIBase** links[2] = {&view.m_pScrollUp, &view.m_pScrollDown};
    for (int32_t i = 0; i < 2; ++i) {
        auto* button = RequireWidget<GxTaskUIPressButtonIs>(names[i], 0, &view);
        if (button == nullptr) continue;
        button->SetEventIntervalFrame(kScrollRepeatFrames);
        button->SetEventListener(&view);
        *links[i] = button;
    }
    if (auto* slider = RequireWidget<GxTaskUIVSliderIs>(sliderName, 0, &view)) {
        view.m_pSlider = slider;
        slider->SetEventListener(&view);
        // The link runs both ways: the view knows its slider, and the slider knows the view it
        // belongs to.
        slider->SetLinkedWidget(&view);
    }
}

void SeqVosScreen::BuildChildLayout(GxTaskFolder& widget) {
    // A widget without a global task name is looked up in the layout by its local name.
    const GxWString& group = widget.GetTaskName().empty() ? widget.GetTaskLocalName() : widget.GetTaskName();
    GxCreateUIFromLayout(group, &widget, this, nullptr);
}

void SeqVosScreen::OpenModalWindow(GxTaskUIBase& window) {
    GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage();
    // Raising the input level is undone by CloseModalWindow, so every opening needs exactly one
    // closing; an extra one would lower a level that another window may be using.
    window.SetModalPriority(ui != nullptr ? ui->RaiseInputLevel() : 0);
    window.Resume();
    window.FlushActions();
}

void SeqVosScreen::CloseModalWindow(GxTaskUIBase& window) {
    if (GxUIManage* ui = GetTaskManage()->GetCore()->GetUIManage()) ui->LowerInputLevel();
    window.SetModalPriority(0);
    window.FlushActions();
    window.Pause();
}

VosTaskUIListViewFx* SeqVosScreen::BuildDeckSelectList(const GxWChar* listName, int32_t rowFlagBit) {
    auto* list = RequireWidget<VosTaskUIListViewFx>(listName);
    if (list == nullptr) return nullptr;
    // Comes first, since the scroll parts and the row widgets bound below are created by this
    // layout.
    BuildChildLayout(*list);
    BindListScroll(*list, u"vos_btn_scroll_up_small", u"vos_btn_scroll_down_small",
                   u"vos_vsld_scroll_deckselect");
    list->BindItemWidgets(u"vos_litem_deckselect", rowFlagBit);
    return list;
}

// Leaves the list filled but paused; showing it is up to OpenModalWindow, which also gives it its
// input level.
void SeqVosScreen::FillDeckSelectList(VosTaskUIListViewFx& list) {
    list.ClearElements();
    list.Pause();
    VosCardPool& pool = *User().m_CardPool;
    // A damaged save's deck count names no deck past the player's ten.
    const int32_t decks = std::clamp(User().m_HasDeckNum, 0, VosUserData::kMaxDeckNum);
    // The clamp also turns a negative count into 0, which leaves the list empty. Deck numbers are
    // shown from 1: index 0 reads "1".
    for (int32_t d = 0; d < decks; ++d) {
        VosListItemElement element;
        VosListItemElement::AddCell(element.m_Cells, -1, false, GxFormatString(u"%d", d + 1))->m_Offset =
            GxVector2(122.0f, 16.0f);
        VosListItemElement::AddCell(element.m_Cells, -1, false,
                                    GxFormatString(u"%d/%d", pool.CountDeckSpellTrapCards(d), kDeckSize))
            ->m_Offset = GxVector2(260.0f, 3.0f);
        VosListItemElement::AddCell(
            element.m_Cells, -1, false,
            GxFormatString(u"%d/%d", pool.CountDeckGuardianCards(d), kGuardianDeckSize))
            ->m_Offset = GxVector2(260.0f, 25.0f);
        list.AddElement(element);
    }
    list.SetGroupFilter(VosTaskUIListViewFx::kAllGroups, 0);
    list.SetModalFlag(true);
}

void SeqVosScreen::LeaveDeckSelectList(VosTaskUIListViewFx& list) {
    // A paused list is not open, and closing it again would lower the input level a second time.
    // The priority and rows are cleared in either case.
    if (!list.IsPaused()) CloseModalWindow(list);
    list.SetModalPriority(0);
    list.ClearElements();
}

void SeqVosScreen::CaptureForSave() {
    // The frame the player saw at the click, not the scene drawn once more.
    GxCaptureSaveThumbnail();
}

// ---- the keyboard ----

std::vector<GxTaskUIBase*> SeqVosScreen::KeyWidgets() {
    // Gives the widgets that can take a key now, ordered from top to bottom and then from left to
    // right. Besides collecting, it takes the focus off buttons that have stopped taking keys.
    std::vector<GxTaskUIBase*> widgets;
    // The walk the mouse's input takes: paused and dead subtrees are out.
    const auto walk = [&](auto& self, GxTaskBase* chain) -> void {
        for (GxTaskBase* task = chain; task != nullptr; task = task->GetNextSibling()) {
            if (!task->IsRunning()) continue;
            // Children are visited before the task itself and before the widget test, so plain
            // folders are walked through too. A task that is not running has already cut off its
            // whole subtree.
            self(self, task->GetFirstChild());
            auto* widget = dynamic_cast<GxTaskUIBase*>(task);
            if (widget == nullptr || !TakesKeyPress(*widget)) continue;
            // A widget of no area (a card grid's row, which only carries its
            // cards) shows nothing and takes no click: a focus on it would be
            // a Tab stop the player cannot see.
            const GxFRect place = GxUIScreenPlace(*widget);
            if (place.right <= place.left || place.bottom <= place.top) continue;
            if (auto* button = dynamic_cast<GxTaskUIButtonIs*>(widget)) {
                // Null for an ordinary button. A list row must also have its pressable or
                // draggable bit set, or it is just a line of text and no focus stop.
                const auto* row = dynamic_cast<const VosTaskUIListViewItemIs*>(button);
                const bool takes = button->TakesKeyInput() &&
                                   (row == nullptr || (row->GetStateFlags() & kRowPressBits) != 0);
                // A focus left on a button that no longer takes keys would
                // show again beside the new one when the button comes back.
                if (!takes && button->HasKeyFocus()) button->SetKeyFocus(false);
                if (takes) widgets.push_back(button);
            } else if (auto* card = dynamic_cast<VosTaskUIMiniCardBase*>(widget)) {
                // An empty card place is no stop: a guardian slot without a card returns null from
                // GetCard.
                if (card->m_IsClickable && card->GetCard() != nullptr && IsUIInputAllowed(card, 0))
                    widgets.push_back(card);
            }
        }
    };
    // Starts at the root folder's first child, not inside m_UI, so folders a screen adds beside
    // its widgets are searched as well.
    walk(walk, m_UI->GetParent()->GetFirstChild());
    std::stable_sort(widgets.begin(), widgets.end(), [](const GxTaskUIBase* a, const GxTaskUIBase* b) {
        const GxFRect pa = GxUIScreenPlace(*a);
        const GxFRect pb = GxUIScreenPlace(*b);
        // Tops are compared exactly: a widget at top 100, left 900 comes before one at top 101,
        // left 10. Equal places keep their walk order through the stable sort.
        return pa.top != pb.top ? pa.top < pb.top : pa.left < pb.left;
    });
    return widgets;
}

int32_t SeqVosScreen::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    if (virtualKey == GX_VK_BACK) return PressBackKey();
    const bool arrow = virtualKey == GX_VK_LEFT || virtualKey == GX_VK_RIGHT || virtualKey == GX_VK_UP ||
                       virtualKey == GX_VK_DOWN;
    // Arrows pass if the screen lets them move the focus; of the rest, Tab and Return pass. With
    // arrows switched off, Left makes the condition true and returns 0, leaving the key
    // unconsumed.
    if (arrow ? !ArrowsMoveKeyFocus() : virtualKey != GX_VK_TAB && virtualKey != GX_VK_RETURN) return 0;
    const std::vector<GxTaskUIBase*> widgets = KeyWidgets();
    return m_KeyFocus.OnKey(widgets, virtualKey, GxInputIsShiftDown());
}

int32_t SeqVosScreen::PressBackKey() {
    const std::vector<GxTaskUIBase*> widgets = KeyWidgets();
    // An open drop menu takes the key before any button does, and one press closes one menu.
    for (GxTaskUIBase* widget : widgets) {
        auto* menu = dynamic_cast<GxTaskUIDropMenuIs*>(widget);
        if (menu != nullptr && menu->IsOpen()) {
            menu->Close(GxTaskUIDropMenuIs::kCloseMs);
            return 1;
        }
    }
    // The names form the outer loop, so an earlier name wins wherever its button stands on the
    // screen. A button that takes no keys now is not in the list, which lets the next name have
    // its turn.
    for (const GxWString& name : BackKeyButtons()) {
        for (GxTaskUIBase* widget : widgets) {
            auto* button = dynamic_cast<GxTaskUIButtonIs*>(widget);
            // The first button found under a name settles the matter: if its press is refused, 0
            // is returned and no further name is tried.
            if (button != nullptr && button->GetTaskLocalName() == name)
                return button->PressByKey() != 0 ? 1 : 0;
        }
    }
    return 0;
}

int32_t SeqVosScreen::SubmitDraw(int32_t step, int64_t elapsed) {
    const GxTaskUIBase* framed = m_KeyFocus.GetFramed();
    if (framed != nullptr && framed->IsVisibleInTree()) {
        // One step above kOverWidgetsZ, so the frame also lies over what SubmitOverWidgets has
        // drawn. A focused widget hidden by itself or by a parent gets no frame.
        if (GxTaskRenderManage* list = GetTaskManage()->GetCore()->GetRenderList(GxTaskUIBase::kRenderList))
            list->AddTask(kOverWidgetsZ + 1.0f, this, kDrawKeyFocus, kGxRenderAddAscending);
    }
    return SeqVosBase::SubmitDraw(step, elapsed);
}

int32_t SeqVosScreen::Draw(int32_t drawParam, int32_t listIndex) {
    // An override of Draw must pass on the values it does not know, or the focus frame goes
    // missing.
    if (drawParam != kDrawKeyFocus) return SeqVosBase::Draw(drawParam, listIndex);
    // Asked again rather than remembered from SubmitDraw, because the focus may be gone by the
    // time the list is drawn.
    if (const GxTaskUIBase* framed = m_KeyFocus.GetFramed()) GxUIDrawKeyFocusFrame(*framed);
    return 0;
}
