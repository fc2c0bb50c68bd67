// SeqVosScreen: the shape of the card game's menu screens (the hub, the
// collection, the two shops, the take-over screen, the deck editor, the
// dungeon): "$ROOT:<class>" holding
// the widget folder "$UI:<class>", filled from the layout group of that name,
// and the background layer "$BGLAYER:<class>" at order Z -10. UI events are
// queued for the update, which also counts the frames. The helpers are what
// these screens do alike: the UI sounds, the background picture and the image
// set of a visit, scene changes, the overlay's user dialog, the hand-over
// to the story at a label and the end of a dungeon encounter.
// Widgets the screens need are looked up once, when the screen is built, so a
// layout that lacks one reports it once; the steps that need it are skipped.
// The keyboard: the arrows, Tab and Return walk and press the screen's
// buttons, pressable list rows and clickable cards (GxUIScreenKeyFocus);
// BackSpace folds an open drop menu or presses the screen's Back or the
// close of its open window (BackKeyButtons). Escape stays the overlay's
// quit question.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/system_overlay.h"
#include "foundation/math_vector.h"
#include "game/core/seq_vos_base.h"
#include "ui/ui_key_focus.h"

class GxSystemOverlayBase;
class GxTaskLayer;
class GxTaskUIBase;
class VosTaskUIListViewFx;
class VosUserData;

class SeqVosScreen : public SeqVosBase {
public:
    // UI sounds by index.
    static constexpr int32_t kSoundPush = 0;
    static constexpr int32_t kSoundCancel = 1;
    static constexpr int32_t kSoundOpen = 2;
    static constexpr int32_t kSoundDrop = 5;
    static constexpr int32_t kSoundDecide = 6;
    static constexpr int32_t kSoundShop = 9;
    // The overlay's user dialog: a single OK, or Yes and No.
    static constexpr int32_t kDialogOk = 1;
    static constexpr int32_t kDialogYesNo = 3;
    // The draw parameter and depth of what a screen draws over its widgets.
    static constexpr int32_t kDrawOverWidgets = 2;
    static constexpr float kOverWidgetsZ = 13000.0f;
    // The draw parameter of the keyboard's focus frame, over everything else
    // (clear of the parameters the screens use for their own drawing).
    static constexpr int32_t kDrawKeyFocus = 16;

    // A logical screen point of a screen's fixed layout.
    struct Point {
        float x;
        float y;
    };
    // The point moved by the offset, as a widget position.
    static GxVector3 At(Point p, Point offset = {0.0f, 0.0f}) {
        return GxVector3(p.x + offset.x, p.y + offset.y, 0.0f);
    }

    // className is the scene's TaskName; the tree's names are made from it.
    SeqVosScreen(GxTaskBase* parent, const GxWChar* className);
    ~SeqVosScreen() override;

    // The state-flag bit that makes a list's rows take presses.
    static constexpr int32_t kPressableRowBit = 1;

    static constexpr int32_t kDeckSize = 30;
    static constexpr int32_t kGuardianDeckSize = 6;

    // The queued UI events (and the state, as every game scene), then the frame count.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // The frames a sleeping loop skipped count as updates.
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The transition scene's leave, the background emptied, the visit's image
    // set given back and the keyboard's focus dropped.
    void OnSequenceLeave(int32_t workIndex) override;
    // The base's, and the frame of a focused card while one holds the focus.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // The focus frame for kDrawKeyFocus; else the base's.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    // Arrows, Tab and Return over KeyWidgets; BackSpace as the screen's Back.
    // Other keys pass on.
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // The widgets the keyboard reaches now, in reading order (top to bottom,
    // then left to right): the buttons that take input, list rows that take
    // presses, and cards with a click, each with an area on the screen;
    // TakesKeyPress may leave some out.
    std::vector<GxTaskUIBase*> KeyWidgets();
    // The focused card (the frame marks it); null when a button or nothing has the focus.
    GxTaskUIBase* GetKeyFramed() const { return m_KeyFocus.GetFramed(); }
    // The pictures GetVisitPictures lists queued on the image prefetch's
    // workers, while the scene before is left (unless this visit holds its set).
    void PrepareEntry() override;

    GxTaskFolder* GetUIFolder() const { return m_UI; }
    GxTaskLayer* GetBGLayer() const { return m_BGLayer; }

    // The open user dialog's identifier; empty when none is open.
    GxWString OpenDialogID() const;
    // The screen into the transition picture and the save thumbnail, before the save scene.
    static void CaptureForSave();

protected:
    // When the screen changes by itself, for the screens whose update is this
    // class's (each answers through it for itself, as GetNextWake asks): every
    // frame while it fades in, its state machine has a state to run, or UI
    // events wait for the update; else only input changes it.
    int64_t ScreenWake() const;

    // The widget of the folder (null: the UI folder) as the class; a missing
    // one is reported by the lookup, one of another class too. Null then.
    template <typename W>
    W* RequireWidget(const GxWChar* localName, int32_t index = 0, GxTaskFolder* folder = nullptr) const {
        GxTaskBase* task = RequireTask(localName, index, folder);
        auto* widget = dynamic_cast<W*>(task);
        if (task != nullptr && widget == nullptr) ReportOtherClass(localName, index, folder);
        return widget;
    }
    // The same, silently: for lookups that may miss.
    GxTaskUIBase* FindWidget(const GxWChar* localName, int32_t index = 0,
                             GxTaskFolder* folder = nullptr) const;

    // The widgets of the layout group named after the widget (its TaskName,
    // else its local name), built as its children.
    void BuildChildLayout(GxTaskFolder& widget);
    // The scroll buttons (repeating every 7 frames while held) and the
    // vertical slider among the view's children, bound to the view.
    void BindListScroll(VosTaskUIListViewFx& view, const GxWChar* upName, const GxWChar* downName,
                        const GxWChar* sliderName);
    // The UI sound with the widget's system voice (0 without a widget).
    void PlaySound(int32_t soundIndex, const GxTaskUIBase* sender) const;
    // The game's UI picture folder followed by the file name, shown at once.
    void LoadBackground(const GxWChar* fileName);
    // The configured UI image-set folder followed by the name, added to the
    // pool for this visit; the leave gives it back.
    void AddVisitImageSet(const GxWChar* fileName);
    // LoadBackground and AddVisitImageSet, their pictures decoded side by side
    // on the image prefetch's workers (with `alsoPictures`, files the entry
    // loads next) while the main thread waits for each in turn.
    void LoadVisitPictures(const GxWChar* background, const GxWChar* imageSet,
                           const std::vector<GxWString>& alsoPictures = {});
    // The pictures LoadVisitPictures loads (the set's, when `imageSet` is not
    // null, then the background and `alsoPictures`) queued on the image
    // prefetch's workers.
    static void PrefetchVisitPictures(const GxWChar* background, const GxWChar* imageSet,
                                      const std::vector<GxWString>& alsoPictures = {});
    // What the entry loads with LoadVisitPictures, for screens that list it:
    // the entry and PrepareEntry both read it.
    struct VisitPictures {
        const GxWChar* background = nullptr;
        const GxWChar* imageSet = nullptr;
        std::vector<GxWString> alsoPictures;
    };
    // False, by default, for a screen that lists none.
    virtual bool GetVisitPictures(VisitPictures* /*pictures*/) { return false; }
    // LoadVisitPictures of what GetVisitPictures lists (nothing without a list).
    void LoadListedVisitPictures();
    // The pictures of the set AddVisitImageSet would add, decoded ahead on the
    // image prefetch's workers (nothing when this visit holds its set already).
    void PrefetchVisitImageSet(const GxWChar* fileName);
    // A modal window shown: the UI manager's modal count raised by one, the
    // window's priority the new count, the window resumed, its actions flushed.
    void OpenModalWindow(GxTaskUIBase& window);
    // Hidden again: the count lowered (never below 0), priority 0, actions
    // flushed, the window paused.
    void CloseModalWindow(GxTaskUIBase& window);
    // The deck-select list of the folder (null: the UI folder) with its layout
    // group, its scroll buttons and slider, and its rows "vos_litem_deckselect"
    // (state-flag bit rowFlagBit, -1 none). Null, reported, when missing.
    VosTaskUIListViewFx* BuildDeckSelectList(const GxWChar* listName, int32_t rowFlagBit);
    // One row per player deck: its number, its spell and trap cards of 30 and
    // its guardians of 6; all shown from the top; the list paused and modal.
    static void FillDeckSelectList(VosTaskUIListViewFx& list);
    // On leaving: the list's own hold given back only when it is shown (the
    // count is shared with the dialogs and menus), priority 0, rows emptied.
    void LeaveDeckSelectList(VosTaskUIListViewFx& list);
    // Worker 0 changes to the named scene (a missing scene is reported).
    void ChangeTo(const GxWChar* sceneName);
    // The story takes over this scene's worker at the label; a label the
    // story lacks is reported and the scene stays.
    void JumpToLabel(const GxWString& label);
    // The same for a screen whose work is done (a result, a take-over): one
    // that stayed would leave nothing to do, so a label the story lacks
    // (reported) goes on at the game's home, the hub.
    void FinishAtLabel(const GxWString& label);
    // A dungeon encounter is over: with a label the story takes over this
    // scene's worker at that label of the encounter's script, without one
    // (or when the story lacks it) worker 0 goes back to the dungeon; the
    // encounter record is used up
    // either way (reset after the story has been started from it).
    void LeaveEncounter(GxWString label);
    // Out of a battle that is not fought, the way an escape at the encounter
    // goes: a free battle at its escape label (the hub when the story lacks
    // it), a story battle to the hub (the story goes on only from a fought
    // duel's result labels), a dungeon battle back in the dungeon a block
    // before the enemy (at the encounter's escape label when it has one).
    void LeaveUnfoughtBattle();
    // Whether the keyboard may press the widget; a screen leaves out widgets
    // whose click starts what only the mouse can finish (a drag).
    virtual bool TakesKeyPress(const GxTaskUIBase& /*widget*/) const { return true; }
    // The buttons BackSpace presses, by local name: the first that takes
    // input wins, so the close of a window the screen opened is named before
    // the screen's own Back (a modal window bars the rest). None by default.
    virtual std::vector<GxWString> BackKeyButtons() const { return {}; }
    // Whether the arrows move the focus; a screen whose arrows do something
    // else (the dungeon's walk) leaves them to it and keeps Tab and Return.
    virtual bool ArrowsMoveKeyFocus() const { return true; }
    // This scene's sequence worker (0 while it has none).
    int32_t WorkSlot() const;
    // A fresh start for a screen that leaves the story: the engine's per-scene
    // reset of the user data with the SE tracks stopped, and the script
    // worker's execution and variable stacks cleared.
    void ResetForScene();
    // The engine's per-scene reset of the user data alone (background voice,
    // script holds, voice-track records, novel layers).
    void ResetUserDataForScene(bool stopSETracks);
    // The start mode this scene was made current with.
    int32_t GetStartMode() const;
    // Every picture of the card-image scope let go (before a card list is refilled).
    static void ReleaseCardImages();

    GxSystemOverlayBase* Overlay() const;
    // The question answering to this screen (GxSystemOverlayBase::OpenUserDialog).
    void OpenDialog(const GxWString& dialogID, const GxWString& text, int32_t type,
                    GxQuestionFocus focus = GxQuestionFocus::kFirstAnswer);
    // Closes the user dialog with its close sound.
    void CloseDialog();

    static VosUserData& User();
    // The text in a bitmap font of the engine at a logical point, unscaled
    // (in a scene of its own with the 2D preset).
    static void DrawBitmapText(int32_t font, const GxWString& text, float x, float y, uint32_t argb);
    // Enters the scene into the widgets' render list at z 13000 with draw
    // parameter 2, so what it draws with that parameter lies over its widgets.
    void SubmitOverWidgets();

private:
    void ReportOtherClass(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const;
    GxTaskBase* RequireTask(const GxWChar* localName, int32_t index, GxTaskFolder* folder) const;

    // BackSpace: an open drop menu folds, else the first of BackKeyButtons
    // that takes input is pressed. 1 when something was done.
    int32_t PressBackKey();

    GxTaskFolder* m_UI = nullptr;
    GxTaskLayer* m_BGLayer = nullptr;
    GxWString m_VisitImageSet;  // added on entry, released on leave
    GxUIScreenKeyFocus m_KeyFocus;
};
