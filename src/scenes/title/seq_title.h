// SeqTitle: the title screen. A background picture, a title animation (a
// layered 2D animation that loops from a configured frame and plays system
// sounds at its sound keys), the title music and the title buttons: a new
// game, loading, the extras and settings scenes, a version dialog, the game's
// web page and quitting through the overlay's confirmation. The boot and
// opening scenes lead here and the system scenes come back here; the
// animation survives a visit to a system scene and continues at its loop frame.
//   by file: seq_title.cpp (tree, entering, leaving, buttons),
//   seq_title_animation.cpp (the title animation and drawing)
#pragma once

#include <cstdint>
#include <memory>

#include "anim2d/nc_callback.h"
#include "core/seq_transit.h"

class GxCore;
class GxNcMotionSnapShotEx;
class GxNcProjectEx;
class GxTaskLayer;
struct GxNcMotion;

inline constexpr GxWChar kGxTitleSceneName[] = u"SeqTitle";
inline constexpr GxWChar kGxTitleVersionDialogID[] = u"SeqTitle_VERSION";
inline constexpr GxWChar kGxTitleWebDialogID[] = u"SeqTitle_WEB";
inline constexpr GxWChar kGxTitleWebQuestion[] =
    u"オフィシャルＷｅｂサイトに|接続してよろしいですか？|※フルスクリーンモードは解除されます";

class SeqTitle : public GxSeqTransitBase, public GxNcCallbackSystemSound {
public:
    // Builds the scene's folders, its background layer and the widgets of its layout group.
    explicit SeqTitle(GxTaskBase* parent);
    ~SeqTitle() override;

    void OnSequenceEnter(int32_t workIndex) override;
    void OnSequenceLeave(int32_t workIndex) override;
    // The queued UI events; then, when they changed no scene, one frame of the animation.
    int32_t Update(int32_t step, int64_t elapsed) override;
    // Every frame while a title animation plays, a transition runs or UI
    // events wait; else only input changes it.
    int64_t GetNextWake(int64_t frameUs) const override;
    void OnFramesSlept(int32_t frames, int32_t steps, int64_t us) override;
    // The transition scene's entries, then the animation in render list 5 at 5000.
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // 0 clears, 1 the transition, 2 the animation at the middle of the screen.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // Up and Down choose among the buttons in their layout order, Return
    // presses the chosen one (ui_key_focus.h).
    int32_t OnKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    // Forgets the title animation, so that the next entry loads it anew (a
    // loaded game may hold other animations).
    void ReleaseTitleAnimation();
    // Keeps the animation of that name when it is loaded; else loads it from frame 0.
    void LoadTitleAnimation(const GxWString& name);

    const GxWString& GetAnimationName() const { return m_AnimationName; }
    GxNcProjectEx* GetAnimationProject() const { return m_Project; }
    int32_t GetFrame() const { return m_Frame; }
    GxTaskLayer* GetBGLayer() const { return m_BGLayer; }

private:
    // Fires the event keys of the current frame, then advances one frame, looping.
    void AdvanceAnimation();
    bool HandleButton(GxTaskUIBase* sender, const GxWString& name);
    void StartGame();
    void ShowVersionDialog();
    // The answer to the web question: the dialog closed; yes opens the page.
    void AnswerWebQuestion(GxTaskUIBase* sender);

    GxWString m_AnimationName;
    std::unique_ptr<GxNcMotionSnapShotEx> m_SnapShot;
    GxNcProjectEx* m_Project = nullptr;
    GxNcMotion* m_Motion = nullptr;
    int32_t m_Frame = 0;
    GxTaskLayer* m_BGLayer = nullptr;
    GxTaskFolder* m_UI = nullptr;
};

// The title scene of the current core, or null.
SeqTitle* GxFindSeqTitle();
// Requests the title in worker 0; a missing title is reported. Whether a change was requested.
bool GxRequestTitleScene(GxTaskManage* manager);
// The game data's play state reset with the music kept, then every module's
// title hook: what the boot and title scenes do on entering.
void GxPrepareForTitle(GxCore& core);
