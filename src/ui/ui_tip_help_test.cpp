// The help balloon: its size from the text, its placement on the screen, its
// image and tiles, hiding on a cursor move, and its saved keys.
#include "ui/ui_tip_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim2d/nc_image_set.h"
#include "core/image_set_pool.h"
#include "support/foundation/log_capture.h"
#include "support/ui/ui_fixture.h"

namespace {

class GxUITipHelpTest : public GxUIFixture {
protected:
    void SetUp() override {
        GxUIFixture::SetUp();
        m_Tip = new GxTaskUITipHelpIs(m_Scene, nullptr, u"tip_help", 0);
        m_World.MakeCurrent(0, m_Scene);
    }

    GxTaskUITipHelpIs* m_Tip = nullptr;
};

TEST_F(GxUITipHelpTest, TheBalloonIsSizedToItsTextInWholeTiles) {
    // Font slot 1 (15 pixels), padding 8, rows of at most 320 pixels.
    struct Case {
        GxWString text;
        int32_t rows;
        int32_t widest;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {u"あいう", 0, 60, 80, 32},               // (60 + 15 + 16 - 1) / 16 = 5 tiles across
        {u"あ|い", 1, 30, 48, 48},                // a second row: (15 * 3 + 15) / 16 = 3 tiles down
        {u"あ\nい", 1, 30, 48, 48},               // a line feed breaks too
        {u"あ|", 0, 30, 48, 32},                  // a break at the end adds no row
        {u"ab", 0, 29, 48, 32},                   // half-width: 7 pixels each
        {GxWString(21, u'あ'), 0, 315, 336, 32},  // the 21st character fills the row
        {GxWString(22, u'あ'), 1, 315, 336, 48},
    };
    for (const Case& c : cases) {
        m_Tip->SetText(c.text);
        int32_t widest = -1;
        EXPECT_EQ(m_Tip->MeasureLines(&widest), c.rows);
        EXPECT_EQ(widest, c.widest);
        EXPECT_EQ(m_Tip->GetContentWidth(), c.width);
        EXPECT_EQ(m_Tip->GetContentHeight(), c.height);
    }
    // An empty text hides the balloon; a text does not show it.
    m_Tip->SetText(u"");
    EXPECT_FALSE(m_Tip->IsVisible());
    EXPECT_EQ(m_Tip->GetContentWidth(), 32);
    m_Tip->SetText(u"help");
    EXPECT_FALSE(m_Tip->IsVisible());
}

TEST_F(GxUITipHelpTest, TheBalloonStaysOnTheScreenBesideThePoint) {
    struct Case {
        float x, y;
        int32_t width, height;
        float placedX, placedY;
    };
    const Case cases[] = {
        {100, 100, 128, 48, 76, 124},     // right of and below the point
        {1200, 700, 128, 48, 1096, 628},  // left of and above it near the far corner
        {10, 10, 128, 48, 0, 34},         // never left of the screen
        {1270, 10, 1400, 48, -120, 34},   // wider than the screen: at most 1280 - width
    };
    for (const Case& c : cases) {
        m_Tip->SetWidth(c.width);
        m_Tip->SetHeight(c.height);
        m_Tip->PlaceAt(GxVector2(c.x, c.y));
        EXPECT_EQ(m_Tip->GetPos().x, c.placedX) << c.x;
        EXPECT_EQ(m_Tip->GetPos().y, c.placedY) << c.y;
    }
}

TEST_F(GxUITipHelpTest, ACursorMoveHidesAnAutoHidingBalloonAndPassesOn) {
    m_Tip->Show();
    m_Tip->SetAutoHide(false);
    EXPECT_EQ(m_Tip->OnMouseMove(GxVector2(5, 5), 0), 0);
    EXPECT_TRUE(m_Tip->IsVisible());
    m_Tip->SetAutoHide(true);
    EXPECT_EQ(m_Tip->OnMouseMove(GxVector2(5, 5), 0), 0);
    EXPECT_FALSE(m_Tip->IsVisible());
    EXPECT_TRUE(m_Tip->GetModalFlag());
    EXPECT_FALSE(m_Tip->GetEventBlockFlag());
}

TEST_F(GxUITipHelpTest, TheBackgroundIsTheCellsCornersEdgesAndMiddleInTiles) {
    // A 64 by 64 balloon cell.
    GxTestGis gis;
    gis.crammedFiles.push_back(u"tex_tip.png");
    gis.images.push_back({u"tip.png", {GxTestPattern(0, 0, 0, 64, 64)}});
    m_Game.Write("uigis/tips.gis", GxTestGisBytes(gis));
    ASSERT_NE(GxNcImageSetPool::Add(u"uigis/tips.gis"), nullptr);

    GxTestLogCapture log;
    m_Tip->SetImagePath(u"uigis/none/tip");
    EXPECT_FALSE(m_Tip->LoadImage());
    EXPECT_TRUE(log.HasError(u"GxTaskUITipHelpIs/ImageSet wasn't Loaded:uigis/none.gis"));
    m_Tip->SetImagePath(u"uigis/tips/nothing");
    EXPECT_FALSE(m_Tip->LoadImage());
    EXPECT_TRUE(log.HasError(u"GxTaskUITipHelpIs/Image not found:nothing"));
    m_Tip->SetImagePath(u"uigis/tips/tip");
    ASSERT_TRUE(m_Tip->LoadImage());
    EXPECT_EQ(m_Tip->GetPatternCount(), 1);

    // 4 tiles across, 3 down.
    m_Tip->SetPos(GxVector3(200, 100, 0));
    m_Tip->SetWidth(64);
    m_Tip->SetHeight(48);
    m_Tip->Show();
    m_Draw.calls.clear();
    m_Tip->Draw(0, GxTaskUIBase::kRenderList);
    ASSERT_EQ(m_Draw.calls.size(), 12u);
    const GxNcDrawCall& first = m_Draw.calls[0];
    const float texelX = (first.uv.right - first.uv.left) / 16.0f;
    const float texelY = (first.uv.bottom - first.uv.top) / 16.0f;
    ASSERT_GT(texelX, 0.0f);
    ASSERT_GT(texelY, 0.0f);
    const float sources[] = {0, 16, 16, 48};  // by column; by row 0, 16, 48
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 4; ++column) {
            const GxNcDrawCall& tile = m_Draw.calls[static_cast<size_t>(row * 4 + column)];
            EXPECT_NEAR(tile.points[0].x - first.points[0].x, column * 16.0f, 0.01f);
            EXPECT_NEAR(tile.points[0].y - first.points[0].y, row * 16.0f, 0.01f);
            EXPECT_NEAR((tile.uv.left - first.uv.left) / texelX, sources[column], 0.01f);
            EXPECT_NEAR((tile.uv.top - first.uv.top) / texelY, row == 2 ? 48.0f : row * 16.0f, 0.01f);
        }
    }

    // Its keys, after which the image is looked up again.
    m_Tip->SetNewLineWidth(200);
    const std::vector<std::string> keys = SaveAndLoad(m_Tip, 11);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"m_ImageName", "m_ImageSetName", "m_PatternIndex", "m_TextFontIndex",
                                        "m_TextFontSize", "m_TextColor", "m_EdgeColor", "m_UseEdge",
                                        "m_NewLineWidth", "m_AutoHide", "m_Padding"}));
    EXPECT_EQ(m_Tip->GetImage(), nullptr);
    EXPECT_EQ(m_Tip->GetNewLineWidth(), 200);
    EXPECT_TRUE(m_Tip->LoadImage());
}

}  // namespace
