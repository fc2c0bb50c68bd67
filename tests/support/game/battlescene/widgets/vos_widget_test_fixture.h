// The game widgets' tests: the graphics device with readback, a core world with
// a current scene that records its events and a scripted cursor, the card
// tables and player record, and one image set "uigis/vw.gis" whose images are
// solid colours, indexed as the icon pool as well.
//   VosWidgetTest
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set.h"
#include "core/anim2d_service.h"
#include "core/image_set_pool.h"
#include "game/battle/vos_card_test_fixture.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "graphics/image_file.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/gpu_draw_fixture.h"
#include "support/ui/ui_readback_fixture.h"

namespace vos_widget_test {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kCyan = 0xFF00FFFFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kFace = 0xFF806040u;  // the small card image
constexpr uint32_t kBack = 0xFF408060u;  // the card back
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;

// One solid cell of the set: name, colour, place and size.
struct Cell {
    const char16_t* name;
    uint32_t colour;
    int32_t x, y, w, h;
};

// clang-format off
inline const Cell kCells[] = {
    {u"row_off.png", kRed, 0, 0, 16, 16},
    {u"row_over.png", kGreen, 16, 0, 16, 16},
    {u"row_on.png", kBlue, 32, 0, 16, 16},
    {u"half_off.png", kRed, 0, 0, 16, 16},
    {u"half_over.png", kGreen, 16, 0, 16, 16},
    {u"vos_litem_deck_spell_off.png", kRed, 0, 0, 16, 16},
    {u"vos_litem_deck_spell_on.png", kBlue, 32, 0, 16, 16},
    {u"vos_litem_deck_spell_over.png", kGreen, 16, 0, 16, 16},
    {u"vos_litem_deck_trap_off.png", kYellow, 48, 0, 16, 16},
    {u"vos_litem_deck_trap_on.png", kCyan, 64, 0, 16, 16},
    {u"vos_litem_deck_trap_over.png", kMagenta, 80, 0, 16, 16},
    {u"scard_a.png", kFace, 0, 32, 40, 56},
    {u"scard_back.png", kBack, 48, 32, 40, 56},
    {u"mana_fire_s.png", kWhite, 96, 32, 8, 8},
    {u"icon_shield_s.png", kGrey, 112, 32, 8, 8},
    {u"vos_hbar_hp_small_back.png", kWhite, 128, 32, 8, 2},
    {u"vos_hbar_hp_small_mid.png", kWhite, 128, 32, 8, 2},
};
// clang-format on

}  // namespace vos_widget_test

class VosWidgetTest : public GxUIReadbackFixture, public VosTestCardGame {
protected:
    void SetUp() override {
        using namespace vos_widget_test;
        GxUIReadbackFixture::SetUp();
        m_Game = std::make_unique<GxTestAnimGame>(false);
        std::vector<uint32_t> pixels(256 * 256, 0);
        GxTestGis gis;
        gis.crammedFiles = {u"vw.png"};
        for (const Cell& cell : kCells) {
            for (int32_t y = cell.y; y < cell.y + cell.h; ++y)
                for (int32_t x = cell.x; x < cell.x + cell.w; ++x)
                    pixels[static_cast<size_t>(y * 256 + x)] = cell.colour;
            gis.images.push_back({cell.name, {GxTestPattern(0, cell.x, cell.y, cell.w, cell.h)}});
        }
        m_Game->Write("uigis/vw.gis", GxTestGisBytes(gis));
        ASSERT_EQ(GxSavePngFile(m_Game->Path(u"uigis/vw.png"), 256, 256, pixels.data()), 1);
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_Set = GxNcImageSetPool::Add(u"uigis/vw.gis");
        ASSERT_NE(m_Set, nullptr);
        GxIconPoolBuildIndex(m_Set);
        m_PreviousCreator = VosSetMiniCardCreator(&VosCreateMiniCardIs);
        DBVosCardRow& guardian = Card(1, u"Wolf", kVosCardGuardian);
        guardian.CardImageSmall = u"scard_a";
        guardian.ELM[0] = guardian.ELM[1] = 1;
        DBVosCardRow& spell = Card(2, u"Bolt", kVosCardSpell);
        spell.CardImageSmall = u"scard_a";
        spell.ELM[0] = spell.ELM[1] = 1;
        DBVosCardRow& trap = Card(3, u"Snare", kVosCardTrap);
        trap.CardImageSmall = u"scard_a";
        trap.ELM[0] = trap.ELM[1] = 1;
    }
    void TearDown() override {
        VosSetMiniCardCreator(m_PreviousCreator);
        m_World.core.DeleteTaskManage();
        GxIconPoolForgetSet(m_Set);
        GxNcImageSetPool::ReleaseAll();
        GxSetAnim2DService(m_PreviousService);
        m_Game.reset();
        GxUIReadbackFixture::TearDown();
    }

    // One logic step of the current scenes.
    void Step(int32_t steps = 1) {
        for (int32_t i = 0; i < steps; ++i) m_World.manager->UpdateAll(0, 16667);
    }
    // The cursor moved there, as the window reports it.
    void MoveTo(float x, float y) {
        m_Cursor.MoveTo(x, y);
        m_World.manager->OnMouseMove(GxVector2(x, y), 0);
    }
    // A card of the pool with that row.
    VosCardParam* PoolCard(int32_t cardId, int32_t level = 1) { return Pool().AddCard(cardId, level, false); }
    static double IdOf(const VosCardParam* card) { return static_cast<double>(card->m_CardEntityID); }

    std::unique_ptr<GxTestAnimGame> m_Game;
    GxNcCrammedImageSet* m_Set = nullptr;
    GxTestLogCapture m_Log;

private:
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosMiniCardCreateFunc m_PreviousCreator = nullptr;
};
