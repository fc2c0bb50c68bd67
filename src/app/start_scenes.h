// GxPlayerStartScenes: the scenes the set-up constructs under the root, in
// the order the core expects: the system overlay ("SeqSystem", the task
// manager's system task), the boot scene "SeqBoot", then the title, the
// opening and the other system scenes the program has, the test scene last.
#pragma once

#include "core/core_services.h"

class GxPlayerStartScenes final : public GxSystemScenesBase {
public:
    void CreateSystemScenes(GxTaskBase* root) override;
};
