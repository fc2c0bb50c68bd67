// The scenes the set-up constructs, as far as the program has them yet: the
// system overlay ("SeqSystem", the task manager's system task) and, until the
// system scenes' library has its boot and title scenes, a boot scene standing in:
//   GxPlayerBootScene   - "SeqBoot", current in worker 0 from the start, showing
//                         the screen clear of every scene; it tells
//                         the modules the title is near and goes on to the novel
//                         scene at the start label (--start-label), else to the
//                         scene "TestBootSequence" names (developer setting), else
//                         to "SeqTitle" once such a scene exists
//   GxPlayerStartScenes - constructs them under the root
#pragma once

#include <utility>

#include "core/core_services.h"
#include "core/seq_base.h"

class GxPlayerBootScene : public GxSeqBase {
public:
    GxPlayerBootScene(GxTaskBase* root, GxWString startLabel);
    void OnSequenceEnter(int32_t workIndex) override;
    int32_t Update(int32_t step, int64_t elapsed) override;

private:
    GxWString m_StartLabel;
    bool m_NextRequested = false;
};

class GxPlayerStartScenes final : public GxSystemScenesBase {
public:
    void CreateSystemScenes(GxTaskBase* root) override;
    // Empty: the boot scene goes on as the game's settings say.
    void SetStartLabel(GxWString label) { m_StartLabel = std::move(label); }

private:
    GxWString m_StartLabel;
};
