// GxSystemOverlayBase: what the scenes ask of the always-present system overlay
// scene (its help tip, shutdown dialog, shared user dialog and tutorial window)
// and of the game data those dialogs fill. The overlay scene lives above the
// core; it is the task manager's system task and implements this interface
// beside its scene base, so the core finds it with GxFindSystemOverlay.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxDamagedFileWatch;
class GxSeqBase;
class GxTaskBase;
class GxTaskManage;

// The user dialog of the novel's main scene, whose buttons every scene handles.
inline constexpr GxWChar kGxNovelUserDialogID[] = u"SeqVynMain_USERDIALOG";
// The system overlay's tasks that scenes meet in their UI events.
inline constexpr GxWChar kGxUserDialogName[] = u"dlg_user";
inline constexpr GxWChar kGxTutorialScreenName[] = u"$TUTOSCR:SeqSystem";
inline constexpr GxWChar kGxTutorialMiniWindowName[] = u"$MINIWIN:SeqSystem";
// The game data's tutorial state while the tutorial is open.
constexpr int32_t kGxTutorialStateOpen = 1;

// The answer a question opens with the keyboard's focus on: the first (Yes,
// OK) for most; the safe one (No, Cancel) where Yes throws away or overwrites
// what the player made (edits not kept, an occupied save slot, cards of a deck
// sold), so that a Return meant for the screen behind loses nothing.
enum class GxQuestionFocus : int32_t { kFirstAnswer, kSafeAnswer };

class GxSystemOverlayBase {
public:
    virtual ~GxSystemOverlayBase() = default;

    // Shows the help tip "tip_help" with the text at the logical position;
    // widgets ask for it in every step while their help time lasts.
    virtual void ShowHelpTip(const GxWString& text, const GxVector2& pos) = 0;
    // Hides the help tip "tip_help".
    virtual void HideHelpTip() = 0;
    // Queues a notice of the overlay's own (not saved with the game): the
    // text, an icon of the shared icon pool (empty: none) placed by the
    // alignment, in the colour (0xAARRGGBB).
    virtual void AddSystemNotice(const GxWString& text, const GxWString& iconName, int32_t iconAlign,
                                 uint32_t argb) = 0;

    virtual bool IsShutdownDialogActive() const = 0;
    virtual void CloseShutdownDialog(bool playSound) = 0;

    // The user dialog is open (its task is running).
    virtual bool IsUserDialogActive() const = 0;
    // The identifier naming the user dialog shown; empty when none.
    virtual GxWString GetUserDialogID() const = 0;
    // The scene that opened the user dialog, or null.
    virtual GxSeqBase* GetUserDialogOwner() const = 0;
    virtual void CloseUserDialog(bool playSound) = 0;
    // Opens "dlg_user" with the text and the buttons of the type (2 OK and
    // Cancel, 3 Yes and No, any other a single OK) under the identifier, the
    // keyboard's focus on the answer `focus` names; its buttons answer to the
    // receiver scene.
    virtual void OpenUserDialog(GxSeqBase* receiver, const GxWString& dialogID, const GxWString& text,
                                int32_t type, GxQuestionFocus focus) = 0;
    // The same with the first answer focused.
    void OpenUserDialog(GxSeqBase* receiver, const GxWString& dialogID, const GxWString& text, int32_t type) {
        OpenUserDialog(receiver, dialogID, text, type, GxQuestionFocus::kFirstAnswer);
    }
    // Stores the dialog's answer in the game data: 1 yes or OK, 0 no or cancel.
    virtual void SetUserDialogResult(int32_t result) = 0;

    // The tutorial mini window, or null when it does not exist.
    virtual GxTaskBase* GetTutorialMiniWindow() const = 0;
    // The game data's tutorial state number (kGxTutorialStateOpen while open).
    virtual int32_t GetTutorialState() const = 0;
    // True when the page list is empty or the current page is its last.
    virtual bool IsTutorialLastPage() const = 0;
    virtual void CloseTutorial(bool playSound) = 0;
    // False when there is no next (previous) page.
    virtual bool TutorialNextPage() = 0;
    virtual bool TutorialPrevPage() = 0;
    // Opens the tutorial window with the game data's pages, remembering the
    // name and the place; its buttons answer to the receiver scene.
    virtual void OpenTutorial(GxSeqBase* receiver, const GxWString& name, float x, float y, float orderZ) = 0;
};

// The manager's system task as the overlay, or null when there is none or it
// is not an overlay.
GxSystemOverlayBase* GxFindSystemOverlay(const GxTaskManage* manager);

// Tells the player what happened (a quick save) or what failed or is missing, in the overlay's
// notice: opaque yellow, centred, without an icon, as the start-up warnings.
// Nothing when the manager has no overlay.
void GxNoticePlayer(const GxTaskManage* manager, const GxWString& text);
// Tells the player of each file the watch collected, each once per run
// however often it is loaded again; `format` names the file with its %s.
void GxNoticeDamagedFiles(const GxTaskManage* manager, const GxDamagedFileWatch& damaged,
                          GxWStringView format);
