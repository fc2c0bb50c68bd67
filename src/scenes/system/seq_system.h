// SeqSystem: the system overlay, the one scene that is always present. Game
// set-up builds it under the root before every other scene and the task
// manager keeps it as its system task, so it is offered every window, mouse
// and key event first and updated and drawn in every step whatever scenes are
// current. It holds:
//   - the user dialog "dlg_user" (OK, OK and Cancel, or Yes and No; the
//     buttons answer to the scene that opened it) and the quit confirmation
//     "dlg_shutdown" (Escape and the window's close request);
//   - the widgets' help tip "tip_help";
//   - two notice queues, the system notices kept here and the user notices
//     kept in the game data, shown one at a time, system notices first;
//   - the loading indicator "icon_asload", blinking while background jobs run;
//   - the tutorial window: the mini window, its full-screen catcher and two
//     picture layers (seq_system_tutorial.cpp);
//   - the fade of every sound while the window is inactive and the music's
//     restraint while a voice plays;
//   - the debug overlay, F12 back to a window and the developer keys.
// It answers the widget-state queries for the scene current in worker 0.
//   by file: seq_system.cpp (tree, dialogs, keys, window, update, draw),
//   seq_system_notice.cpp (help tip, notices), seq_system_tutorial.cpp.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/seq_base.h"
#include "core/system_overlay.h"
#include "scenes/savedata/user_data_records.h"

class GxTaskLayer;
class GxTaskUIBase;
class GxTaskUIButtonIs;
class GxTutorialContentElement;
class GxTutorialState;
class GxUserData;

inline constexpr GxWChar kGxShutdownDialogID[] = u"SeqSystem_EXITGAME";

// The overlay's UI sounds (indices of the configuration's sound table).
enum GxSystemSoundIndex : int32_t {
    kGxSoundPush = 0,
    kGxSoundOpen = 2,
    kGxSoundClose = 3,
    kGxSoundNotice0 = 7,
    kGxSoundNotice1 = 8,
    kGxSoundTurnOver = 10,
};
// The system voice of the quit question.
inline constexpr int32_t kGxSystemVoiceQuit = 12;

// How the overlay makes sound: the sound front, unless a test puts in its own.
class GxOverlaySoundBase {
public:
    virtual ~GxOverlaySoundBase() = default;
    virtual bool IsVoicePlaying() = 0;
    virtual void PlaySystemSound(int32_t soundIndex, int32_t systemVoiceID) = 0;
    virtual void PlaySystemVoice(int32_t systemVoiceID) = 0;
    // After the fade factor changed: every volume, the background voice
    // silent while a voice plays.
    virtual void ApplyAllVolumes(bool silentBGV) = 0;
    // After the restraint factor changed: the music and the background voice.
    virtual void ApplyMusicVolumes(bool silentBGV) = 0;
};

class SeqSystem : public GxSeqBase, public GxSystemOverlayBase {
public:
    // Builds the whole widget tree; dialogs, tips, notice panels and the
    // tutorial widgets start paused. A missing required UI module is reported.
    explicit SeqSystem(GxTaskBase* parent);
    ~SeqSystem() override;

    // Sound fade and restraint, notices, the loading indicator, the queued
    // UI events; then the update count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while both sound factors stand at their aims, no voice plays (its
    // end releases the music), no notice waits and nothing loads.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // Into the last render list; no screen clear.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The debug overlay when it is wanted.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // Each passes to the scene current in worker 0; true without one.
    bool IsUIInputAllowed(const GxTaskUIBase* widget, uint32_t ignoreFlags) const override;
    bool IsWidgetActive(const GxTaskUIBase* widget) const override;
    bool IsUIReady() const override;
    bool IsUILockClear1() const override;
    bool IsUILockClear2() const override;
    bool IsUILockClear3() const override;

    // The close request is refused, opening the quit confirmation, unless it is open.
    int32_t OnWindowClose() override;
    // An open question's keys (GxUIDialogKey: a key's auto-repeat never
    // answers it), Escape, F12 and, in developer mode with Shift, F1 to F11.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // The quit confirmation's buttons.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // --- dialogs ---

    // Buttons by type: 2 OK and Cancel, 3 Yes and No, any other a single OK;
    // the focus on the first answer or the safe one (the last shown). A
    // dialog already open takes the new text, ID, receiver, buttons and focus
    // without raising the modal count again.
    using GxSystemOverlayBase::OpenUserDialog;
    void OpenUserDialog(GxSeqBase* receiver, const GxWString& dialogID, const GxWString& text, int32_t type,
                        GxQuestionFocus focus) override;
    void CloseUserDialog(bool playSound) override;
    bool IsUserDialogActive() const override;
    GxWString GetUserDialogID() const override { return m_UserDialogID; }
    GxSeqBase* GetUserDialogOwner() const override { return m_AnswerReceiver; }
    void SetUserDialogResult(int32_t result) override;
    void OpenShutdownDialog();
    void CloseShutdownDialog(bool playSound) override;
    bool IsShutdownDialogActive() const override;

    // --- help tip and notices (seq_system_notice.cpp) ---

    void ShowHelpTip(const GxWString& text, const GxVector2& pos) override;
    void HideHelpTip() override;
    void AddSystemNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                         uint32_t argb) override;
    const std::deque<GxNoticeParam>& GetSystemNotices() const { return m_SystemNotices; }

    // --- the tutorial window (seq_system_tutorial.cpp) ---

    // Nothing without the mini window.
    void OpenTutorial(GxSeqBase* receiver, const GxWString& name, float x, float y, float orderZ) override;
    void CloseTutorial(bool playSound) override;
    bool TutorialNextPage() override;
    bool TutorialPrevPage() override;
    void RefreshTutorialWindow();
    GxTaskBase* GetTutorialMiniWindow() const override;
    int32_t GetTutorialState() const override;
    bool IsTutorialLastPage() const override;

    // --- the rest ---

    // Leaves full screen for a window (F12); nothing in a window.
    void ReturnToWindowMode();
    // Puts in a sound (not owned); null puts back the sound front.
    void SetSound(GxOverlaySoundBase* sound);

    // Set by the settings, save and load scenes while they are shown.
    bool m_HoldUserNotices = false;

private:
    void BuildDialogs(GxTaskFolder* ui);
    // The dialog's buttons that take input now, in their order on screen.
    static std::vector<GxTaskUIButtonIs*> DialogButtons(GxTaskUIBase* dialog);
    // A question opens with an answer focused (the first, Yes or OK, or the
    // safe one, No or Cancel), so Return answers it at once and the arrows
    // start from there.
    static void FocusAnswer(GxTaskUIBase* dialog, GxQuestionFocus focus);
    void BuildTutorial(GxTaskFolder* ui);
    void BuildTips(GxTaskFolder* ui);
    // Resets the dialog's widgets, raises the modal count unless it is open
    // and resumes it with that priority.
    void OpenModal(GxTaskUIBase* dialog);
    // False (changing nothing) when the dialog is not open.
    bool CloseModal(GxTaskUIBase* dialog, bool playSound);
    void UpdateSoundFactors(int32_t step);
    void UpdateNotices();
    // UpdateNotices would show one: a notice waits and neither panel shows.
    bool HasNoticeToShow() const;
    void ShowNotice(GxTaskUIBase* panel, const GxNoticeParam& notice);
    void UpdateLoadIndicator();
    // Sends a tutorial message to the scene current in worker 0.
    void SendTutorialMessage(int32_t kind, int32_t value);
    // The element's files on the layer (kept when it shows them already), or
    // the layer cleared when the element has fewer than minFiles.
    void ShowTutorialLayer(GxTaskLayer* layer, const GxTutorialContentElement& element, size_t minFiles);
    GxSeqBase* CurrentScene() const;
    GxTutorialState* Tutorial() const;
    GxOverlaySoundBase& Sound() const;

    GxWString m_UserDialogID;
    GxSeqBase* m_AnswerReceiver = nullptr;
    GxWString m_ShutdownDialogID;
    std::deque<GxNoticeParam> m_SystemNotices;
    GxTaskUIBase* m_TutorialRoot = nullptr;
    GxTaskUIBase* m_TutorialScreen = nullptr;
    GxTaskUIBase* m_MiniWindow = nullptr;
    GxTaskLayer* m_SystemLayers[2] = {nullptr, nullptr};
    GxTaskUIBase* m_UserDialog = nullptr;
    GxTaskUIBase* m_ShutdownDialog = nullptr;
    std::unique_ptr<GxOverlaySoundBase> m_FrontSound;
    GxOverlaySoundBase* m_Sound = nullptr;
};

// The overlay, found as the task manager's system task of the current core; null when none.
SeqSystem* GxFindSeqSystem();
// The free forms the scenes and the script call; the first four do nothing
// (false) without the overlay.
bool GxIsUserDialogActive();
bool GxIsShutdownDialogActive();
void GxShowHelpTip(const GxWString& text, const GxVector2& pos);
void GxHideHelpTip();
// Tells the player that something asked for did not happen (a refused display
// change, a save that could not be written): a system notice in the start-up
// warnings' colour. Nothing without the overlay.
void GxNoticeFailure(const GxWString& text);
// Into the game data's queue of user notices.
void GxAddUserNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign, uint32_t argb);
// Empties that queue; a user notice on screen ends at once.
void GxClearUserNotices();
// A page reset, with the text when one is given; into the game data.
void GxAddTutorialPage(const GxWChar* text);
// The last page's first picture element: the file (none when empty), its
// place and order; nothing without a page.
void GxAddTutorialImage(const GxWString& fileName, float x, float y, float orderZ);
