// The card game's take-over screen as a player meets it, headless on a copy
// of demo_cards/ with seed 1 and the fake clock: with a finished round's data
// in the save folder, a new game from the title opens the take-over first;
// its five toggles (on, each lamp lit and labelled), its help panel and its two
// buttons stand where the layout puts them; the start question's "yes"
// carries the money over and the story begins; no error-log line names the
// screen.
#include "app/demo_cards_take_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_overlay.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/scenes/seq_vos_take_over.h"
#include "game/scenes/vos_core.h"
#include "support/app/demo_play_fixture.h"

namespace {

using namespace demo_play;

constexpr int32_t kCarriedMoney = 250;
// The toggles' column and the lamp at each one's left.
constexpr int32_t kToggleLeft = 120, kFirstToggleTop = 150, kToggleStep = 76, kToggleHeight = 52;
constexpr uint32_t kLitLamp = 0xFFFFD27A;

SeqVosTakeOver* TakeOver(const DemoPlay& play) {
    const GxSeqWorker* worker = play.Core().GetTaskManage()->GetSeqWorker(0);
    return worker != nullptr ? dynamic_cast<SeqVosTakeOver*>(worker->m_Current) : nullptr;
}

bool AsksToStart(const DemoPlay& play) {
    const GxSystemOverlayBase* overlay = GxFindSystemOverlay(play.Core().GetTaskManage());
    return overlay != nullptr && overlay->IsUserDialogActive() &&
           overlay->GetUserDialogID() == u"SeqVosTakeOver_GAMESTART" && play.HasWidget(u"btn_dlguser_yes");
}

TEST(CardsTakeOverPlayTest, ARoundsDataLeadsANewGameThroughTheTakeOverIntoTheStoryWithTheMoneyCarried) {
    GxCoreStartEnvironment env;
    CopyGame(GX_DEMO_CARDS_DIR);
    DemoPlay* play = nullptr;
    bool roundWritten = false;
    std::vector<std::string> missing;
    Frame screen;
    bool wardenEnabled = false;
    int32_t moneyOnScreen = 0, moneyInStory = 0;
    std::vector<DemoPlay::Step> steps;
    steps.push_back({"the title", [&] { return play->Scene() == "SeqTitle"; },
                     [&] {
                         // A finished round's data: the money it ends with.
                         VosUserData& user = VosGetUserData();
                         const int32_t kept = user.m_Money;
                         user.m_Money = kCarriedMoney;
                         VosUserRoundData round;
                         roundWritten = round.SaveFile(true, VosCore::GetRoundDataPath());
                         user.m_Money = kept;
                         EXPECT_TRUE(play->ClickWidget(u"btn_title_start"));
                     }});
    steps.push_back({"the take-over screen", [&] { return TakeOver(*play) != nullptr; },
                     [&] {
                         screen = play->Read();
                         for (const char16_t* name :
                              {u"vos_btn_takeover_money", u"vos_btn_takeover_card",
                               u"vos_btn_takeover_heroinelv", u"vos_btn_takeover_wardenlv",
                               u"vos_btn_takeover_collection", u"vos_tip_helppanel_takeover",
                               u"vos_btn_ok_takeover", u"vos_btn_back_takeover"})
                             if (!play->HasWidget(name)) missing.push_back(GxWideToUtf8(name));
                         const GxTaskUIBase* warden = TakeOver(*play)->GetToggle(SeqVosTakeOver::kWardenLv);
                         wardenEnabled = warden != nullptr && warden->IsEnabled();
                         moneyOnScreen = VosGetUserData().m_Money;
                         EXPECT_TRUE(play->ClickWidget(u"vos_btn_ok_takeover"));
                     }});
    steps.push_back({"the start question", [&] { return AsksToStart(*play); },
                     [&] { EXPECT_TRUE(play->ClickWidget(u"btn_dlguser_yes")); }});
    steps.push_back({"the story", [&] { return play->Scene() == "SeqVynMain"; },
                     [&] {
                         moneyInStory = VosGetUserData().m_Money;
                         play->Core().RequestQuit();
                     }});
    DemoPlay script(std::move(steps));
    play = &script;
    const fs::path saves = env.Home() / "Documents" / "gxplayer_cards_SAVE";
    const ::testing::AssertionResult played =
        PlaysThrough(script, [](GxPlayerServices& services) { services.SetSeed(1); });
    std::string scenes;
    for (const std::string& scene : script.Scenes()) scenes += " " + scene;
    ASSERT_TRUE(played) << "scenes:" << scenes << "\n" << ReadLog(saves / "error.log");
    ASSERT_TRUE(roundWritten);
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(LogLinesNaming(ReadLog(saves / "error.log"), {"TakeOver", "takeover"}),
              std::vector<std::string>{});
    // Every toggle starts on: its lamp lit, its label beside it; the card
    // levels follow the cards toggle, which is on.
    for (int32_t i = 0; i < SeqVosTakeOver::kToggleCount; ++i) {
        const int32_t top = kFirstToggleTop + i * kToggleStep;
        EXPECT_GT(ColourPixels(screen, kLitLamp, kToggleLeft + 14, top + 14, kToggleLeft + 40, top + 40), 100)
            << "toggle " << i;
        EXPECT_GT(WhitePixels(screen, kToggleLeft + 52, top + 8, kToggleLeft + 300, top + kToggleHeight - 8),
                  40)
            << "toggle " << i;
    }
    EXPECT_TRUE(wardenEnabled);
    // The start question's "yes" carried the money over and went on at the label.
    EXPECT_EQ(moneyInStory, moneyOnScreen + kCarriedMoney);
}

}  // namespace
