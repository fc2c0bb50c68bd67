// SeqVynMain: the main novel scene, where the story script runs. Its tree
// holds the background, movie, standing-picture, flash and fade layers, the
// message window with its name plate and face window, ten choice buttons, the
// system buttons, the background rule transition layer and the proxy task.
// The story state (holds, menu, speaker, replay) lives in the game data
// (VynGameDataBase); the mode switches (auto, skip, windows hidden by the
// player, open dialogs) in the UI manager.
//   by file: seq_vyn_main_tree.cpp (the tree, entering and leaving, the activity
//   and lock tests, drawing, the layer and button operations),
//   seq_vyn_main_run.cpp (the update, the proceed test, skip, auto mode, the
//   holds), seq_vyn_main_input.cpp (mouse, keys and the scene's buttons),
//   seq_vyn_main_commands.cpp (the line, the speaker, the face and the choice
//   menu, as the script's built-ins set them), seq_vyn_main_reset.cpp (the resets)
// A layout or module record the data lacks leaves its window or buttons out;
// the scene then runs without them.
#pragma once

#include <cstdint>

#include "core/actor_params.h"
#include "core/novel_scene.h"
#include "core/seq_transit.h"
#include "core/user_config_base.h"

class GxTaskLayer;
class GxTaskUIBase;
class GxTaskUIMessageWindowFx;
class VynTaskFaceLayer;
class VynTaskProxyMain;

inline constexpr GxWChar kVynRootName[] = u"$ROOT:SeqVynMain";
inline constexpr GxWChar kVynVisualName[] = u"$VISUAL:SeqVynMain";
inline constexpr GxWChar kVynBGLayerName[] = u"$BGLAYER:SeqVynMain";
inline constexpr GxWChar kVynBGWLayerName[] = u"$BGWLAYER:SeqVynMain";
inline constexpr GxWChar kVynStandName[] = u"$STAND:SeqVynMain";
inline constexpr GxWChar kVynMovieLayerName[] = u"$MOVIELAYER:SeqVynMain";
inline constexpr GxWChar kVynGlobalFlashName[] = u"$GLOBALFLASH:SeqVynMain";
inline constexpr GxWChar kVynGlobalFadeName[] = u"$GLOBALFADE:SeqVynMain";
inline constexpr GxWChar kVynUIName[] = u"$UI:SeqVynMain";
inline constexpr GxWChar kVynSystemButtonsName[] = u"$SYSBTN:SeqVynMain";
inline constexpr GxWChar kVynNameImageName[] = u"$NAMEIMAGE:SeqVynMain";
inline constexpr GxWChar kVynFaceWindowName[] = u"tip_facewindow";
inline constexpr GxWChar kVynFaceLayerName[] = u"$FACELAYER:SeqVynMain";
inline constexpr GxWChar kVynBGTransitName[] = u"$BGTRANSIT:SeqVynMain";
inline constexpr GxWChar kVynProxyName[] = u"$PROXY:SeqVynMain";

// Release masks of the holds that this scene gives: a click and a skip step.
constexpr int32_t kVynReleaseClick = 2;
constexpr int32_t kVynReleaseSkip = 8;

class SeqVynMain : public GxSeqTransitBase, public GxNovelSceneBase {
public:
    static constexpr int32_t kChoiceCount = 10;
    static constexpr int32_t kQuickSaveSlot = 165;
    static constexpr float kBGLayerZ = -100.0f;
    static constexpr float kBGWLayerZ = -10.0f;
    static constexpr float kMovieLayerZ = -20.0f;
    static constexpr float kFlashZ = 10000.0f;
    static constexpr float kFadeZ = 10001.0f;
    static constexpr float kStandZ = 5000.0f;
    static constexpr float kChoiceZ = 16000.0f;
    static constexpr float kBGTransitZ = 20000.0f;

    // Builds the whole tree under the scene.
    explicit SeqVynMain(GxTaskBase* parent);
    ~SeqVynMain() override;

    // The BG transit off, the skipping flag clear, the game data's restore
    // scene "SeqVynMain"; the save buttons or the replay-end button by the replay flag.
    void OnSequenceEnter(int32_t workIndex) override;
    // Skipping flag clear, BG transit ended, the choice buttons' actions run
    // to their end, the transition scene's leave, the windows shown again.
    void OnSequenceLeave(int32_t workIndex) override;
    // 0: the screen cleared, then the frame of the BG transit composed; 1: the scene transition.
    // Per logic step: skip (first step of a frame), auto mode, the BG transit,
    // the holds, the name plate, the click-wait icon, then the scene's UI
    // events and, while the proceed test holds, the script's statements.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Still while the script cannot run on and nothing but a click, a timed
    // wait or auto mode's countdown holds it; the last two wake it at their
    // end. Every frame while skipping, during a transit, or while a hold
    // watches a movie, a layer or a sound.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // False while the player hid the windows, for the message window, the name
    // plate and their children while the script hid them, during the BG
    // transit and for a paused widget; else whether it is visible in its tree.
    bool IsWidgetActive(const GxTaskUIBase* widget) const override;
    // The proceed test: whether the script may run on.
    bool IsUIReady() const override;
    bool IsUILockClear1() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear1(); }
    bool IsUILockClear2() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear2(); }
    bool IsUILockClear3() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear3(); }

    // Input: non-zero when consumed.
    int32_t OnMouseWheel(const GxVector2& pos, int32_t delta, uint32_t keys) override;
    int32_t OnMouseLeftDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;
    // While the choice menu is open, Up and Down choose among its buttons and
    // Return takes the chosen one (ui_key_focus.h); true when the key was used.
    bool ChooseByKey(uint32_t virtualKey);
    // The user dialog's buttons first; then the push sound and the scene's buttons by local name.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    // One skip step.
    virtual void SkipMessage();
    // Auto mode's countdown by the milliseconds.
    virtual void UpdateAutoMode(int32_t milliseconds);
    // Renders the scene into the scene-transition target for the BG transit; true.
    virtual bool CaptureSceneForBGTransit();
    // The rule wipe from the captured scene onto the new background over the
    // time; the standing pictures lose their content when asked; true.
    virtual bool StartBGTransit(const GxWString& imageFile, const GxWString& ruleFile, int32_t milliseconds,
                                bool clearStands);
    virtual bool IsBGTransiting() const { return m_BGTransit.m_Transit; }
    // Stops a running BG transit and hides its layer; whether one ran.
    virtual bool EndBGTransit();
    virtual bool IsSkippingFrame() const { return m_SkippingFrame; }
    // The line into the message window, ending in a click wait; the script's
    // hiding of the windows ends with it.
    virtual void SetMessageText(const GxWString& text, bool readFlag, bool ignoreKinsoku,
                                bool disableAutoNewline);
    // The text and the speaker cleared.
    virtual void ClearMessage();
    // The speaker and the character the face follows (the speaker when
    // syncName is empty). Mode 0 or no name: no plate; 1 the name as text;
    // 2 the name's image from the name folder, no plate without one; 3 the
    // image, else the text; other modes keep the windows as they are.
    virtual void SetName(const GxWString& charName, const GxWString& syncName, int32_t nameMode);
    // The face window shows the faces that match the standing picture of the
    // speaker's character; the mode's bit 2 keeps the face for a speaker
    // without a character, bit 4 for a standing picture that shows nothing.
    virtual void SyncFace(int32_t faceSyncMode);
    // Places, fills and slides in the buttons of the visible choices, above
    // the message window; no visible choice: no menu.
    virtual void OpenSelectMenu();
    // The choice (1-10) taken: the buttons slide out, the choice is noted in
    // the permanent data, its label is jumped to or called and the menu is
    // reset. An index outside 1-10 is reported and ignored.
    virtual void DecideSelect(int32_t index);
    // The name plate at its with-face or without-face position, and the
    // message text beside the face or, with no face shown, where the face
    // window stands (UpdateTextIndent).
    void UpdateNameWindowPos() override;
    // The widget of that local name among the message window's children, else
    // among the system buttons, shown or hidden.
    virtual void SetSystemButtonVisible(const GxWChar* localName, bool visible);
    // The first hold, in the fixed order, sharing a bit with the mask is
    // released; false when none does.
    virtual bool ReleaseHold(int32_t mask);
    // Ends the holds whose event happened; the wait time counts down.
    virtual void UpdateHolds(int64_t elapsed);
    // The game data in its binary form into the quick-save slot; the writer's result.
    virtual bool QuickSave();
    // The scene with its knockout overlays captured as the save thumbnail.
    virtual void CaptureThumbnail();
    // The knockout overlays: sub-layer 0 of every standing picture, and the BGW layer.
    // Before a new game or a load: the visuals reset with both modes stopped,
    // then each window and choice button back to its layout and module records.
    void ResetWindows() override;
    // Movies stopped; the layers' actions dropped and their visual states
    // reset; the standing pictures emptied; auto and skip mode stopped as
    // asked; the message, the face and the name plate's place cleared.
    void ResetVisual(bool stopAuto, bool stopSkip) override;
    void GlobalFadeOut(int32_t milliseconds) override;
    // The message window's letter margin; the message window's and the name plate's opacity.
    void ApplyWindowLook(int32_t letterMarginWidth, int32_t windowOpacity) override;
    // The face layer emptied and the face window hidden.
    virtual void ClearFace();
    // The speaker emptied; the name plate emptied and hidden with its image.
    virtual void ClearName();
    virtual void ShowStandSubLayers();
    virtual void HideStandSubLayers();
    virtual void ShowBGWLayer();
    virtual void HideBGWLayer();

    GxTaskUIMessageWindowFx* GetMessageWindow() const { return m_MessageWindow; }
    GxTaskUIBase* GetNameWindow() const { return m_NameWindow; }
    GxTaskLayer* GetNameImageLayer() const { return m_NameImageLayer; }
    GxTaskUIBase* GetFaceWindow() const { return m_FaceWindow; }
    VynTaskFaceLayer* GetFaceLayer() const { return m_FaceLayer; }
    VynTaskProxyMain* GetProxy() const { return m_Proxy; }
    const GxTransitParam& GetBGTransit() const { return m_BGTransit; }

private:
    void BuildVisualLayers(GxTaskFolder* root);
    void BuildStandLayers(GxTaskBase* visual);
    void BuildWindows(GxTaskFolder* ui);
    void BuildChoiceButtons(GxTaskFolder* ui);
    // The lock tests' shared conditions.
    bool IsUILockFree() const;
    // The story state's holds; none without a game data service.
    GxUserDataHolds Holds() const;
    void SetHolds(const GxUserDataHolds& holds);
    // The message window's child of that local name, or null.
    GxTaskUIBase* MessageWindowChild(const GxWChar* localName) const;
    // Where UpdateNameWindowPos puts the name plate (there must be one).
    GxVector3 NameWindowPos() const;
    // A face is on show: there is a face layer with content and the player
    // has the face window on.
    bool IsFaceShown() const;
    // The message window's text region: its module's client rectangle while a
    // face is shown; with none shown, moved left to the face window's left
    // when the face stands left of the text (no empty indent beside a
    // narrator's line). The line length stays, so a line's breaks never
    // depend on whether the face came before or after its layout.
    void UpdateTextIndent();
    // The held layer of the separate layer hold: a TaskName ("$...") or a standing picture.
    GxTaskLayer* FindSeparateLayer(const GxWString& name) const;
    // The statements the proceed test lets run.
    void RunScript();
    void UpdateBGTransit(int32_t milliseconds);
    // Scene change in worker 0; a missing scene is reported.
    void ChangeTo(const GxWChar* sceneName);
    // The windows shown again when the player hid them; whether they were hidden.
    bool ShowHiddenWindows();
    void HideWindowsByPlayer();
    // The message window advances; at a line's end the voice records are
    // cleared and, unless the player keeps voices playing, the voices stop.
    void AdvanceMessage();
    bool HasVoiceTrackRecord() const;
    void ClearVoiceTrackRecords();

    GxTransitParam m_BGTransit;
    bool m_SkippingFrame = false;
    GxTaskUIMessageWindowFx* m_MessageWindow = nullptr;
    GxTaskUIBase* m_NameWindow = nullptr;
    GxTaskLayer* m_NameImageLayer = nullptr;
    GxTaskUIBase* m_FaceWindow = nullptr;
    VynTaskFaceLayer* m_FaceLayer = nullptr;
    VynTaskProxyMain* m_Proxy = nullptr;
};
