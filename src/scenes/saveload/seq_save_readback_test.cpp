// A page of the save scene drawn on the graphics device and read back: the
// plate of a saved slot shows its thumbnail and its caption.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/fonts.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "foundation/system_files.h"
#include "graphics/gdi_font_map.h"
#include "graphics/image_file.h"
#include "scenes/savedata/novel_scene_test_fixture.h"
#include "scenes/savedata/user_data.h"
#include "scenes/saveload/seq_save.h"
#include "script/script_host.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/game_folder.h"
#include "support/ui/ui_readback_fixture.h"

namespace {

class SeqSaveReadbackTest : public GxUIReadbackFixture {
protected:
    void SetUp() override {
        GxUIReadbackFixture::SetUp();
        GxGetFontMap(1)->SetFont(24, nullptr);
        m_World.config->m_SaveFolder = GxGetCurrentDirectory();
        m_World.core.CreateUserConfig();
        m_World.core.SetUserData(std::make_unique<GxUserData>(m_World.core));
        GxGetKivSystem().Init(&m_World.core);
    }
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        GxGetKivSystem().Term();
        m_World.core.SetUserData(nullptr);
        GxGetFontMap(1)->Clear();
        GxUIReadbackFixture::TearDown();
    }
    // Slot 1's thumbnail, all red.
    void WriteRedThumbnail() {
        const std::vector<uint32_t> red(160 * 90, 0xFFFF0000u);
        ASSERT_EQ(GxSavePngFile(m_World.config->GetThumbnailPath(1), 160, 90, red.data()), 1);
    }
    // The page over a black screen, read back.
    void DrawPage(SeqSave& save) {
        EXPECT_TRUE(GxGraphics::BeginScene());
        GxGraphics::Clear(kGxGpuClearTarget, kBlack, 1.0f, 0, nullptr);
        GxGraphics::EndScene();
        save.Draw(2, 5);
        ReadBackBuffer();
    }
    bool IsRed(int32_t x, int32_t y) const {
        const uint32_t c = At(x, y);
        return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60;
    }
    int32_t LitIn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
        int32_t lit = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const uint32_t c = At(x, y);
                lit += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) > 300 ? 1 : 0;
            }
        }
        return lit;
    }

    GxTestGameFolder m_Game;
    GxTestEngineTablesScope m_Tables;
};

TEST_F(SeqSaveReadbackTest, ASavedPlateShowsItsThumbnailAndCaption) {
    ASSERT_NO_FATAL_FAILURE(WriteRedThumbnail());
    new GxTestNovelScene(m_World.root, {});
    auto* data = dynamic_cast<GxUserData*>(m_World.core.GetUserData());
    data->m_GameDataTitle = u"序章";
    ASSERT_TRUE(data->Write(true, m_World.config->GetSaveFilePath(1)));
    auto* save = new SeqSave(m_World.root);
    m_World.MakeCurrent(0, save);
    ASSERT_TRUE(save->GetHeader(0).m_Valid);

    DrawPage(*save);

    // Plate 0 stands at (52, 134): its thumbnail is 160 wide, its caption begins at x 234.
    EXPECT_TRUE(IsRed(60, 140));
    EXPECT_TRUE(IsRed(205, 175));
    EXPECT_FALSE(IsRed(220, 140)) << "the thumbnail ends at 212";
    EXPECT_GT(LitIn(234, 138, 320, 165), 30) << "the caption";
    EXPECT_EQ(LitIn(0, 0, 320, 130), 0) << "nothing above the plates";
}

// A save deleted outside the game leaves its thumbnail behind: the plate
// shows no picture then, only its empty caption.
TEST_F(SeqSaveReadbackTest, AThumbnailWithoutItsSaveIsNotShown) {
    ASSERT_NO_FATAL_FAILURE(WriteRedThumbnail());
    auto* save = new SeqSave(m_World.root);
    m_World.MakeCurrent(0, save);
    ASSERT_FALSE(save->GetHeader(0).m_Valid);

    DrawPage(*save);
    EXPECT_FALSE(IsRed(60, 140));
    EXPECT_FALSE(IsRed(205, 175));
    EXPECT_GT(LitIn(234, 138, 460, 165), 30) << "the empty slot's caption";
}

}  // namespace
