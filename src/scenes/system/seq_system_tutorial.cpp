// The overlay's tutorial window: a mini window with the page text and its
// previous, next and close buttons, a full-screen catcher that turns clicks
// and wheel steps into page turns, and the two picture layers behind them.
// The pages and the window's place live in the game data, so a saved game
// keeps them. The scene in worker 0 hears of every opening (message 1),
// closing (2), next page (3) and previous page (4).
#include "core/core.h"
#include "core/core_lookups.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/task_message.h"
#include "core/ui_manage.h"
#include "scenes/savedata/tutorial_state.h"
#include "scenes/savedata/user_data.h"
#include "scenes/system/seq_system.h"
#include "scenes/system/seq_system_internal.h"
#include "ui/ui_null.h"
#include "ui/ui_screen.h"

namespace {

constexpr GxWChar kMiniWindowName[] = u"$MINIWIN:SeqSystem";
// Also the time a page turn takes to fade between two different pictures; a picture that stays the
// same does not use it.
constexpr int32_t kTutorialTransitTime = 500;

// Every kind travels with a zero-based page index: 0 on opening, the new page after a turn, the
// page last shown on closing.
enum TutorialMessage : int32_t {
    kMessageOpened = 1,
    kMessageClosed = 2,
    kMessageNext = 3,
    kMessagePrev = 4,
};

GxTaskUIBase* MiniButton(GxTaskUIBase* miniWindow, const GxWChar* name) {
    return dynamic_cast<GxTaskUIBase*>(miniWindow->FindTaskLocal(name, 0));
}

// Looked up anew at each use, since the pages belong to the user data and not to the overlay. Null
// without user data, which the callers must expect.
GxTutorialState* FindTutorialState() {
    GxUserData* data = GxFindUserData();
    return data ? &data->m_TutorialState : nullptr;
}

}  // namespace

// Builds the window closed. Without its layout record there is neither window nor catcher, so
// OpenTutorial refuses and the page turns return false.
void SeqSystem::BuildTutorial(GxTaskFolder* ui) {
    m_TutorialRoot = new GxTaskUINull(ui, u"$TUTOROOT:SeqSystem", nullptr, 0);
    m_TutorialRoot->SetModalFlag(true);
    if (const DBUILayoutRecord* layout = GxFindUILayout(kMiniWindowName, u"SeqSystem", true)) {
        m_MiniWindow = CreateUIWidgetFromLayout(m_TutorialRoot, layout, kMiniWindowName, -1);
    }
    if (m_MiniWindow) {
        GxCreateUIFromLayout(kMiniWindowName, m_MiniWindow, this, nullptr);
        // Made after the mini window, the catcher is offered the input after its buttons.
        m_TutorialScreen = new GxTaskUIScreenFx(m_TutorialRoot, kGxTutorialScreenName, nullptr);
        // Both wait paused until OpenTutorial resumes them. The catcher's running state is also
        // how OpenTutorial and CloseTutorial tell an open window from a closed one.
        m_MiniWindow->Pause();
        m_TutorialScreen->Pause();
    }
    if (GxUIManage* manage = GxCore::GetInstance()->GetUIManage()) manage->ResetWidgets(m_TutorialRoot);
}

GxTutorialState* SeqSystem::Tutorial() const {
    return FindTutorialState();
}

GxTaskBase* SeqSystem::GetTutorialMiniWindow() const {
    return m_MiniWindow;
}

int32_t SeqSystem::GetTutorialState() const {
    const GxTutorialState* tutorial = Tutorial();
    return tutorial ? tutorial->m_State : 0;
}

bool SeqSystem::IsTutorialLastPage() const {
    const GxTutorialState* tutorial = Tutorial();
    return !tutorial || tutorial->IsLastPage();
}

// Shows the pages already added by GxAddTutorialPage, from the first one on; it neither adds nor
// removes any.
void SeqSystem::OpenTutorial(GxSeqBase* receiver, const GxWString& name, float x, float y, float orderZ) {
    GxTutorialState* tutorial = Tutorial();
    if (!m_MiniWindow || !m_TutorialScreen || !tutorial) return;
    GxUIManage* manage = GxCore::GetInstance()->GetUIManage();
    if (manage) {
        manage->ResetWidgets(m_TutorialRoot);
        manage->BroadcastToWidgets(m_TutorialRoot, receiver);
        // A window already open keeps its place in the modal order.
        if (!m_TutorialScreen->IsRunning()) m_TutorialRoot->SetModalPriority(manage->RaiseInputLevel());
    }
    tutorial->m_TutorialName = name;
    tutorial->m_PageIndex = 0;
    tutorial->m_Pos = GxVector3(x, y, 0.0f);
    tutorial->m_OrderZ = orderZ;
    // RefreshTutorialWindow does nothing unless this state is set, so it must stand before that
    // call.
    tutorial->m_State = kGxTutorialStateOpen;
    m_MiniWindow->SetPos(tutorial->m_Pos);
    m_MiniWindow->SetOrderZ(tutorial->m_OrderZ);
    // From here the catcher counts as running. Resumed before the test above, it would make a
    // fresh opening look like a repeated one, and the modal level would not be raised.
    m_TutorialScreen->Resume();
    m_MiniWindow->Resume();
    for (GxTaskLayer* layer : m_SystemLayers) layer->Resume();
    RefreshTutorialWindow();
    Sound().PlaySystemSound(kGxSoundOpen, 0);
    SendTutorialMessage(kMessageOpened, 0);
}

// Takes the window down and empties the tutorial data. Without a window there is no sound and no
// message, but the added pages are still dropped.
void SeqSystem::CloseTutorial(bool playSound) {
    GxTutorialState* tutorial = Tutorial();
    if (!tutorial) return;
    if (m_MiniWindow && m_TutorialScreen) {
        const bool open = m_TutorialScreen->IsRunning();
        m_MiniWindow->SetText(GxWString());
        for (GxTaskLayer* layer : m_SystemLayers) {
            layer->Clear();
            layer->Pause();
        }
        m_TutorialScreen->Pause();
        m_MiniWindow->Pause();
        tutorial->m_State = 0;
        // Only a window that was opened gives its step of the modal count back.
        if (open) {
            if (GxUIManage* manage = GxCore::GetInstance()->GetUIManage()) manage->LowerInputLevel();
        }
        m_TutorialRoot->SetModalPriority(0);
        if (playSound) Sound().PlaySystemSound(kGxSoundClose, 0);
        // The message takes its name and page from the tutorial data, so it goes out before Clear.
        // Closing on the last of three pages sends the value 2.
        SendTutorialMessage(kMessageClosed, tutorial->m_PageIndex);
    }
    tutorial->Clear();
}

// Turns one page on and tells whether it did. With three pages the index goes 0, 1, 2; at 2 the
// test 2 >= 3 - 1 stops it, and the window is only refreshed, without sound or message.
bool SeqSystem::TutorialNextPage() {
    GxTutorialState* tutorial = Tutorial();
    if (!m_MiniWindow || !tutorial) return false;
    const auto count = static_cast<int32_t>(tutorial->m_MacroElements.size());
    if (count == 0 || tutorial->m_PageIndex >= count - 1) {
        RefreshTutorialWindow();
        return false;
    }
    ++tutorial->m_PageIndex;
    Sound().PlaySystemSound(kGxSoundTurnOver, 0);
    RefreshTutorialWindow();
    SendTutorialMessage(kMessageNext, tutorial->m_PageIndex);
    return true;
}

// The mirror of TutorialNextPage, with index 0 as the stop. The index is sent after the step, so
// going back from the second page sends 0.
bool SeqSystem::TutorialPrevPage() {
    GxTutorialState* tutorial = Tutorial();
    if (!m_MiniWindow || !tutorial) return false;
    if (tutorial->m_MacroElements.empty() || tutorial->m_PageIndex <= 0) {
        RefreshTutorialWindow();
        return false;
    }
    --tutorial->m_PageIndex;
    Sound().PlaySystemSound(kGxSoundTurnOver, 0);
    RefreshTutorialWindow();
    SendTutorialMessage(kMessagePrev, tutorial->m_PageIndex);
    return true;
}

// Brings text, buttons and pictures in line with the page index in the game data. The page turns
// only change the index and leave the showing to this.
void SeqSystem::RefreshTutorialWindow() {
    const GxTutorialState* tutorial = Tutorial();
    if (!m_MiniWindow || !tutorial || tutorial->m_State != kGxTutorialStateOpen) return;
    GxTaskUIBase* prev = MiniButton(m_MiniWindow, u"btn_mini_prev");
    GxTaskUIBase* next = MiniButton(m_MiniWindow, u"btn_mini_next");
    GxTaskUIBase* close = MiniButton(m_MiniWindow, u"btn_mini_close");
    const auto count = static_cast<int32_t>(tutorial->m_MacroElements.size());
    const int32_t index = tutorial->m_PageIndex;
    // Also the case of a tutorial opened without pages, where index 0 meets count 0. Nothing of an
    // earlier page may stay, so text and layers are emptied.
    if (index < 0 || index >= count) {
        m_MiniWindow->SetText(GxWString());
        m_MiniWindow->Hide();
        for (GxTaskLayer* layer : m_SystemLayers) layer->Clear();
        GxShowWidgetIf(prev, false);
        GxShowWidgetIf(next, false);
        GxShowWidgetIf(close, true);
        return;
    }
    const GxTutorialMacroElement& page = tutorial->m_MacroElements[static_cast<size_t>(index)];
    m_MiniWindow->SetText(page.m_Text);
    // A page without text hides the window, yet the layers below are still filled, so a page can
    // be a picture alone.
    GxShowWidgetIf(m_MiniWindow, !page.m_Text.empty());
    // A single page is first and last at once and shows close alone; the middle one of three shows
    // prev and next.
    const bool last = index == count - 1;
    GxShowWidgetIf(prev, index != 0);
    GxShowWidgetIf(next, !last);
    GxShowWidgetIf(close, last);
    // The second element shows only a list of two files or more.
    ShowTutorialLayer(m_SystemLayers[0], page.m_ContentElements[0], 1);
    ShowTutorialLayer(m_SystemLayers[1], page.m_ContentElements[1], 2);
}

// Puts one page element on a layer. Fewer names than minFiles empty the layer: with minFiles 2 a
// lone name shows nothing.
void SeqSystem::ShowTutorialLayer(GxTaskLayer* layer, const GxTutorialContentElement& element,
                                  size_t minFiles) {
    const std::vector<GxWString>& files = element.m_MultiContentFileName;
    if (files.empty() || files.size() < minFiles) {
        layer->Clear();
        return;
    }
    // The same pictures stay without a new cross-fade.
    if (layer->GetCurrentContent().m_MultiContentFileName != files)
        layer->LoadTextureFiles(files, kTutorialTransitTime);
    // Set even when the files were kept, so the same picture can move or change its alpha from
    // page to page.
    layer->SetPos(element.m_Pos);
    layer->SetOrderZ(element.m_OrderZ);
    layer->SetAlpha(element.m_Alpha);
}

// Calls the scene's handler directly. The message is a local object, so its pointer must not be
// kept after OnMessage returns.
void SeqSystem::SendTutorialMessage(int32_t kind, int32_t value) {
    GxSeqBase* scene = CurrentScene();
    const GxTutorialState* tutorial = Tutorial();
    if (!scene || !tutorial || (scene->GetControlFlags() & kGxTaskCtrlNoMessage)) return;
    GxTaskMessage message;
    message.m_Sender = m_MiniWindow;
    message.m_Text = tutorial->m_TutorialName;
    message.m_Kind = kind;
    message.m_Value = value;
    scene->OnMessage(&message);
}

// A null text gives a page for a picture alone. The new page becomes the last one, where
// GxAddTutorialImage puts its picture.
void GxAddTutorialPage(const GxWChar* text) {
    GxTutorialState* tutorial = FindTutorialState();
    if (!tutorial) return;
    GxTutorialMacroElement page;
    page.Reset();
    if (text) page.m_Text = text;
    tutorial->m_MacroElements.push_back(std::move(page));
}

// Sets the first picture of the page added last; before any page it does nothing. The old names
// are replaced, so an empty name removes the picture. Alpha is not touched.
void GxAddTutorialImage(const GxWString& fileName, float x, float y, float orderZ) {
    GxTutorialState* tutorial = FindTutorialState();
    if (!tutorial || tutorial->m_MacroElements.empty()) return;
    GxTutorialContentElement& element = tutorial->m_MacroElements.back().m_ContentElements[0];
    element.m_MultiContentFileName.clear();
    if (!fileName.empty()) element.m_MultiContentFileName.push_back(fileName);
    element.m_Pos = GxVector3(x, y, 0.0f);
    element.m_OrderZ = orderZ;
}
