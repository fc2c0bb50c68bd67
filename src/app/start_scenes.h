// GxPlayerStartScenes: the scenes the set-up constructs under the root, in
// the order the core expects: the system overlay ("SeqSystem", the task
// manager's system task), the boot scene "SeqBoot", then the title, the
// opening and the other system scenes the program has, the test scene last.
// GxPlayerBootScene: the boot scene with the developer's start label
// (--start-label): when one is given, the boot scene hands over to the novel
// scene at that label, as the title's extras button does (but at once, with
// no fade-in and no cross-fade from the empty boot scene), instead of the
// opening and the title; with the developer's dungeon start (--start-dungeon)
// it puts a fresh player on the stage and opens the dungeon screen; with the
// battle start (--start-battle) it prepares the duel and opens the battle
// once its loads are done; a refused start is reported and ends the run.
// With the developer's seed (--seed) the boot scene seeds every generator
// when it is first entered, after the set-up's seeding from the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "app/start_battle.h"
#include "app/start_dungeon.h"
#include "core/core_services.h"
#include "scenes/boot/seq_boot.h"

// What the boot scene starts instead of the opening and the title.
struct GxPlayerDeveloperStart {
    GxWString m_Label;
    GxPlayerDungeonStart m_Dungeon;
    GxPlayerBattleStart m_Battle;
    bool m_Refused = false;          // set by the boot scene: the start could not be made
    std::optional<uint32_t> m_Seed;  // none: the generators keep the clock's seed
    // Whether a start replaces the opening and the title (the seed does not).
    bool HasAny() const {
        return !m_Label.empty() || !m_Dungeon.m_Stage.empty() || !m_Battle.m_Enemy.empty();
    }
};

class GxPlayerBootScene final : public SeqBoot {
public:
    // start is not owned and outlives the scene.
    GxPlayerBootScene(GxTaskBase* parent, GxPlayerDeveloperStart* start);
    bool RequestFirstScene() override;
    // The seed's seeding on the first entry.
    void OnSequenceEnter(int32_t workIndex) override;

protected:
    // Nothing was on screen before the developer start's scene: it shows at once.
    bool FadesIntoNextScene() const override;

private:
    GxPlayerDeveloperStart* m_Start;
    bool m_Requested = false;
    bool m_Seeded = false;
};

class GxPlayerStartScenes final : public GxSystemScenesBase {
public:
    void CreateSystemScenes(GxTaskBase* root) override;
    // Empty: the boot scene goes on as the game's settings say.
    void SetStartLabel(GxWString label) { m_Start.m_Label = std::move(label); }
    void SetDungeonStart(GxPlayerDungeonStart start) { m_Start.m_Dungeon = std::move(start); }
    void SetBattleStart(GxPlayerBattleStart start) { m_Start.m_Battle = std::move(start); }
    // The developer start was refused (said on standard error) and the player quit.
    bool IsStartRefused() const { return m_Start.m_Refused; }
    void SetSeed(std::optional<uint32_t> seed) { m_Start.m_Seed = seed; }

private:
    GxPlayerDeveloperStart m_Start;
};
