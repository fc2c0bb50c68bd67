// The scenes the set-up constructs, as far as the program has them yet. The
// system scenes' library will construct the real system overlay, boot, title
// and other system scenes; until it exists these two stand in, so that the
// program starts, keeps its system task and shows its boot scene:
//   GxPlayerSystemScene - "SeqSystem", the task manager's system task; no dialogs yet
//   GxPlayerBootScene   - "SeqBoot", current in worker 0 from the start, showing
//                         the screen clear of every scene; it tells
//                         the modules the title is near and goes on to the scene
//                         "TestBootSequence" names (developer setting), else to
//                         "SeqTitle" once such a scene exists
//   GxPlayerStartScenes - constructs them under the root
#pragma once

#include "core/core_services.h"
#include "core/seq_base.h"

class GxPlayerSystemScene : public GxSeqBase {
public:
    explicit GxPlayerSystemScene(GxTaskBase* root);
    // The overlay draws nothing of its own yet (no screen clear over the scenes).
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
};

class GxPlayerBootScene : public GxSeqBase {
public:
    explicit GxPlayerBootScene(GxTaskBase* root);
    void OnSequenceEnter(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    bool m_NextRequested = false;
};

class GxPlayerStartScenes final : public GxSystemScenesBase {
public:
    void CreateSystemScenes(GxTaskBase* root) override;
};
