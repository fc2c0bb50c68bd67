// GxPlayerStartScenes: the scenes the set-up constructs under the root, in
// the order the core expects: the system overlay ("SeqSystem", the task
// manager's system task), the boot scene "SeqBoot", then the title, the
// opening and the other system scenes the program has, the test scene last.
// GxPlayerBootScene: the boot scene with the developer's start label
// (--start-label): when one is given, the boot scene hands over to the novel
// scene at that label, as the title's extras button does (but at once, with
// no fade-in and no cross-fade from the empty boot scene), instead of the
// opening and the title.
#pragma once

#include <utility>

#include "core/core_services.h"
#include "scenes/boot/seq_boot.h"

class GxPlayerBootScene final : public SeqBoot {
public:
    GxPlayerBootScene(GxTaskBase* parent, GxWString startLabel);
    bool RequestFirstScene() override;

protected:
    // Nothing was on screen before the start label's scene: it shows at once.
    bool FadesIntoNextScene() const override { return m_StartLabel.empty(); }

private:
    GxWString m_StartLabel;
    bool m_LabelRequested = false;
};

class GxPlayerStartScenes final : public GxSystemScenesBase {
public:
    void CreateSystemScenes(GxTaskBase* root) override;
    // Empty: the boot scene goes on as the game's settings say.
    void SetStartLabel(GxWString label) { m_StartLabel = std::move(label); }

private:
    GxWString m_StartLabel;
};
