// The card game's hub waiting on the player, as the player's loop runs it:
// from the title through the story to the hub, which then stands two seconds
// of the fake clock with the loop sleeping (nothing presented, almost no
// frame run, no task keeping it awake), and a click on the deck button
// presents at once. The title's start button fades out the system voice's
// silent channel, a fade nothing steps: it must not count as sound that
// changes by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/task_manage.h"
#include "support/app/demo_cards_play_steps.h"
#include "support/app/demo_play_fixture.h"
#include "support/core/core_test_fixture.h"

namespace {

using namespace demo_play;
using namespace cellar_play;

// What the still hub did while the loop could sleep.
struct HubRest {
    uint32_t sleepFrom = 0;
    uint32_t slept = 0;     // the clock's frames that passed
    int32_t sleptRuns = 0;  // the frames run meanwhile
    uint64_t presentedAtRest = 0, presentedAfterSleep = 0, presentedAtClick = 0;
    std::string awakeTask;  // the task that said it changes every frame, if any
    bool deckListShown = false;
};

// The task of the still screen that keeps the loop awake, by class name.
std::string AwakeTaskName(GxCore& core) {
    GxTaskBase* awake = core.GetTaskManage()->FindAwakeTask(core.GetFrameTimer().GetLastFrameUs());
    return awake != nullptr ? typeid(*awake).name() : std::string();
}

TEST(CardsHubSleepTest, TheStillHubPresentsNothingAndSleepsUntilTheDeckButtonIsClicked) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    WholePlayRecord r;
    HubRest rest;
    std::vector<DemoPlay::Step> steps;
    AddTitle(steps, r.cards);
    AddStory(steps, r.cards);
    steps.push_back({"the still hub", [&r] { return Hub(r.cards) != nullptr; },
                     [&] {
                         rest.presentedAtRest = Presented();
                         rest.sleepFrom = r.cards.play->Core().GetPassCounter();
                     }});
    DemoPlay::Step sleeping{"two seconds as the player's loop stands on the hub",
                            [&] {
                                GxCore& core = r.cards.play->Core();
                                rest.slept = core.GetPassCounter() - rest.sleepFrom;
                                if (rest.slept >= 120) return true;
                                if (rest.awakeTask.empty()) rest.awakeTask = AwakeTaskName(core);
                                ++rest.sleptRuns;
                                return false;
                            },
                            [&] {
                                rest.presentedAfterSleep = Presented();
                                EXPECT_TRUE(r.cards.play->ClickWidget(u"vos_btn_main_party"));
                            },
                            false};
    sleeping.sleeps = true;
    steps.push_back(std::move(sleeping));
    steps.push_back({"the deck list after the click", [&] { return Presented() > rest.presentedAfterSleep; },
                     [&] { rest.presentedAtClick = Presented(); }, false});
    steps.push_back({"the deck list shown", [&] { return Hub(r.cards) && Hub(r.cards)->IsDeckListShown(); },
                     [&] {
                         rest.deckListShown = true;
                         r.cards.play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    r.Attach(script, env.Clock(), env.Home() / "Documents" / "gxplayer_cards_SAVE");
    RunDemo(script, [](GxPlayerServices& services) { services.SetSeed(1); });
    ASSERT_TRUE(script.Failure().empty()) << script.Failure();
    EXPECT_GE(rest.slept, 120u);
    EXPECT_LE(rest.sleptRuns, 2) << "frames run while the hub stood still; awake: " << rest.awakeTask;
    EXPECT_EQ(rest.awakeTask, "");
    EXPECT_EQ(rest.presentedAfterSleep, rest.presentedAtRest) << "frames presented while the hub stood still";
    EXPECT_GT(rest.presentedAtClick, rest.presentedAfterSleep);
    EXPECT_TRUE(rest.deckListShown);
}

}  // namespace
