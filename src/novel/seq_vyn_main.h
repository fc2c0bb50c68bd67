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
//   holds), seq_vyn_main_input.cpp (mouse, keys and the scene's buttons)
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
class VynTaskFaceLayer;
class VynTaskProxyMain;

inline constexpr GxWChar kVynRootName[] = u"$ROOT:SeqVynMain";
inline constexpr GxWChar kVynVisualName[] = u"$VISUAL:SeqVynMain";
inline constexpr GxWChar kVynBGLayerName[] = u"$BGLAYER:SeqVynMain";
inline constexpr GxWChar kVynBGWLayerName[] = u"$BGWLAYER:SeqVynMain";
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

class SeqVynMain : public GxSeqTransitBase {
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
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;

    // False while the player hid the windows, for the message window, the name
    // plate and their children while the script hid them, during the BG
    // transit and for a paused widget; else whether it is visible in its tree.
    bool IsWidgetActive(const GxTaskUIBase* widget) const override;
    bool IsUILockClear1() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear1(); }
    bool IsUILockClear2() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear2(); }
    bool IsUILockClear3() const override { return IsUILockFree() && GxSeqTransitBase::IsUILockClear3(); }

    virtual bool IsBGTransiting() const { return m_BGTransit.m_Transit; }
    // Stops a running BG transit and hides its layer; whether one ran.
    virtual bool EndBGTransit();
    virtual bool IsSkippingFrame() const { return m_SkippingFrame; }
    // The name plate at its with-face or without-face position.
    virtual void UpdateNameWindowPos();
    // The widget of that local name among the message window's children, else
    // among the system buttons, shown or hidden.
    virtual void SetSystemButtonVisible(const GxWChar* localName, bool visible);
    // The game data in its binary form into the quick-save slot; the writer's result.
    virtual bool QuickSave();
    // The scene with its knockout overlays captured as the save thumbnail.
    virtual void CaptureThumbnail();
    // The knockout overlays: sub-layer 0 of every standing picture, and the BGW layer.
    virtual void ShowStandSubLayers();
    virtual void HideStandSubLayers();
    virtual void ShowBGWLayer();
    virtual void HideBGWLayer();

    GxTaskUIBase* GetMessageWindow() const { return m_MessageWindow; }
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

    GxTransitParam m_BGTransit;
    bool m_SkippingFrame = false;
    GxTaskUIBase* m_MessageWindow = nullptr;
    GxTaskUIBase* m_NameWindow = nullptr;
    GxTaskLayer* m_NameImageLayer = nullptr;
    GxTaskUIBase* m_FaceWindow = nullptr;
    VynTaskFaceLayer* m_FaceLayer = nullptr;
    VynTaskProxyMain* m_Proxy = nullptr;
};
