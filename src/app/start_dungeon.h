// The developer's dungeon start (--start-dungeon STAGE[,X,Z[,DIR]]):
//   GxPlayerDungeonStart        - the stage, block and arrival direction asked for
//   GxParseDungeonStart         - the option's value read into one
//   GxStartDungeon              - a fresh player record put on the stage, and
//                                 the dungeon screen made current; an unknown
//                                 or unloaded stage, a stage without a start
//                                 position or a block off the stage is refused
//   GxPlayerEncounterStandIn    - while the encounter screen is a plain scene:
//                                 once it is current, prints
//                                 "encounter ENEMY on STAGE" and ends the run
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/core_services.h"
#include "platform/sys/wide_string.h"

class GxTaskManage;
class VosStageArray;

struct GxPlayerDungeonStart {
    GxWString m_Stage;  // empty: no dungeon start
    bool m_HasBlock = false;
    int32_t m_X = 0;
    int32_t m_Z = 0;
    bool m_HasDirection = false;
    int32_t m_Direction = -1;
};

// "STAGE", "STAGE,X,Z" or "STAGE,X,Z,DIR" with whole numbers; false with the reason otherwise.
bool GxParseDungeonStart(const std::string& text, GxPlayerDungeonStart* start, std::string* error);

// False with the refusal (naming the stage or the block) when the start
// cannot be made; nothing is changed then.
// stages: the module's master stages (null: none loaded).
bool GxStartDungeon(const GxPlayerDungeonStart& start, const VosStageArray* stages, GxTaskManage& manager,
                    std::string* refusal);

class GxPlayerEncounterStandIn final : public GxFrameObserverBase {
public:
    void OnFramePresented(GxCore& core) override;
    bool NeedsEveryFrame() const override { return false; }
    bool HasReported() const { return m_Reported; }

private:
    bool m_Reported = false;
};
