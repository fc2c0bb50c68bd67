// The keyboard on the card game's screens: BackSpace does what each screen's
// Back does (a table of screens), and a screen without a Back lets it pass on.
// The walks over each kind of screen (menus and their windows, card grids,
// the deck editor) are with the screens' own tests.
#include <gtest/gtest.h>

#include <functional>

#include "game/scenes/seq_vos_collection.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/seq_vos_take_over.h"
#include "platform/window/virtual_key.h"
#include "support/game/scenes/seq_vos_screen_test_fixture.h"
#include "ui/ui_button.h"

namespace {

struct BackKeyCase {
    const char* screen;
    std::vector<VosTestLayoutRow> rows;
    std::function<SeqVosScreen*(GxTaskBase* root)> make;
    const char* changesTo;  // the scene BackSpace changes to; null: none
    const char* question;   // the question BackSpace opens; null: none
};

std::vector<VosTestLayoutRow> Rows(const std::string& screen, std::initializer_list<const char*> buttons) {
    std::vector<VosTestLayoutRow> rows;
    float left = 100.0f;
    for (const char* button : buttons) {
        rows.push_back({"$UI:" + screen, "btn", button, 0, left, 600});
        left += 200.0f;
    }
    return rows;
}

const BackKeyCase kBackKeyCases[] = {
    {"SeqVosCollection", Rows("SeqVosCollection", {"vos_btn_back_collection"}),
     [](GxTaskBase* root) -> SeqVosScreen* { return new SeqVosCollection(root); }, "SeqVosMain", nullptr},
    {"SeqVosShopBuy", Rows("SeqVosShopBuy", {"vos_btn_shop_buy", "vos_btn_back_shop_buy"}),
     [](GxTaskBase* root) -> SeqVosScreen* { return new SeqVosShopBuy(root); }, "SeqVosMain", nullptr},
    {"SeqVosShopSell", Rows("SeqVosShopSell", {"vos_btn_shop_sell", "vos_btn_back_shop_sell"}),
     [](GxTaskBase* root) -> SeqVosScreen* { return new SeqVosShopSell(root); }, "SeqVosMain", nullptr},
    // The take-over's Back asks first, as its click does.
    {"SeqVosTakeOver", Rows("SeqVosTakeOver", {"vos_btn_ok_takeover", "vos_btn_back_takeover"}),
     [](GxTaskBase* root) -> SeqVosScreen* { return new SeqVosTakeOver(root); }, nullptr,
     "OpenUser 要回到标题画面吗？ 3"},
};

class SeqVosScreenBackKeyTest : public VosScreenTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(SeqVosScreenBackKeyTest, BackSpaceDoesWhatTheScreensBackDoes) {
    const BackKeyCase& c = GetParam();
    LoadLayout(c.rows);
    StandIn(u"SeqVosMain");
    SeqVosScreen* screen = Enter(c.make(m_World.root));
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 1);
    Step();
    EXPECT_EQ(GxWideToUtf8(Pending()), c.changesTo != nullptr ? c.changesTo : "");
    EXPECT_EQ(Journal("OpenUser"),
              c.question != nullptr ? std::vector<std::string>{c.question} : std::vector<std::string>{});
    EXPECT_EQ(screen->GetKeyFramed(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, SeqVosScreenBackKeyTest, ::testing::ValuesIn(kBackKeyCases),
                         [](const ::testing::TestParamInfo<BackKeyCase>& info) { return info.param.screen; });

class SeqVosScreenKeysTest : public VosScreenTest {};

// Keys a screen has no use for pass on (the overlay's Escape, the story's
// keys); BackSpace with no Back to press too; the arrows and Return are the
// screen's once it has something to walk.
TEST_F(SeqVosScreenKeysTest, KeysWithNothingToDoPassOn) {
    LoadLayout(Rows("SeqVosCollection", {"vos_btn_back_collection"}));
    StandIn(u"SeqVosMain");
    auto* screen = Enter(new SeqVosCollection(m_World.root));
    for (uint32_t key : {GX_VK_ESCAPE, GX_VK_SPACE, GX_VK_RETURN, static_cast<uint32_t>('A')})
        EXPECT_EQ(m_World.manager->OnKeyDown(key, 0), 0) << key;
    auto* back = dynamic_cast<GxTaskUIButtonIs*>(Widget(screen->GetUIFolder(), u"vos_btn_back_collection"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_DOWN, 0), 1);
    EXPECT_TRUE(back->HasKeyFocus()) << "the one button takes the focus";
    back->SetEnabled(false);
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_BACK, 0), 0) << "a Back that takes no input";
    EXPECT_EQ(m_World.manager->OnKeyDown(GX_VK_RETURN, 0), 0);
    EXPECT_FALSE(back->HasKeyFocus()) << "the focus of a button that takes no input goes";
    Step();
    EXPECT_EQ(GxWideToUtf8(Pending()), "");
}

}  // namespace
