// The battle draws its numbers, marks and labels in the engine's bitmap fonts
// by index: with the demo's fonts loaded as the set-up loads them, each index
// is a font that holds the characters drawn with it (a font without them
// draws nothing, and an index past the eleven holds no font at all).
#include <gtest/gtest.h>

#include <string>

#include "core/fonts.h"
#include "core/system_config.h"
#include "foundation/text_convert.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_card_face.h"
#include "graphics/font_data.h"
#include "support/graphics/graphics_device_fixture.h"

namespace {

class DemoBattleFontsTest : public GxGraphicsDeviceFixture {
protected:
    void SetUp() override {
        GxGraphicsDeviceFixture::SetUp();
        ASSERT_TRUE(Start());
        GxSystemConfig config;
        config.m_DirFonts = GxUtf8ToWide(GX_DEMO_DIR "/fonts/");
        GxLoadFonts(config);
    }
    void TearDown() override {
        GxReleaseAllFonts();
        GxGraphicsDeviceFixture::TearDown();
    }
};

TEST_F(DemoBattleFontsTest, EachFontIndexOfTheBattleHoldsTheCharactersItDraws) {
    const std::u16string digits = u"0123456789";
    const struct {
        const char* what;
        int32_t index;
        std::u16string characters;
    } uses[] = {
        {"the damage and heal numbers", kVosCastStringFont, digits},
        {"the card face's level and shields", kVosFaceFontNumber, digits},
        {"the card face's marks", kVosFaceFontMark, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {"the card face's small texts", kVosFaceFontSmall, u"MP/0123456789"},
        {"the overlays' labels", kVosFont14x16, u"LVMP/0123456789"},
        {"the overlays' hit points", kVosFont12x14, u"/0123456789"},
        {"the piles' counts", kVosFont24x32, digits},
        {"the turn number", kVosFont22x30, digits},
    };
    for (const auto& use : uses) {
        const GxFontData* font = GxGetBitmapFont(use.index);
        ASSERT_NE(font, nullptr) << use.what;
        EXPECT_TRUE(font->IsCreated()) << use.what << ": no font at index " << use.index;
        for (char16_t c : use.characters) {
            EXPECT_TRUE(font->HasGlyph(c))
                << use.what << ": index " << use.index << " has no '" << static_cast<char>(c) << "'";
        }
    }
}

}  // namespace
