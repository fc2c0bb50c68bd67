// The card game as the game benchmarks draw it (header only): its own card
// tables and player record in place, the 2D animation service, drawn mini
// cards, the small card pictures and icons in one image set "uigis/grid.gis"
// (indexed as the icon pool), and bitmap fonts of one white cell per glyph.
// A benchmark's world derives from it and deletes its task manager first.
//   VosBenchCardGame
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "graphics/font_data.h"
#include "graphics/image_file.h"
#include "support/anim2d/anim2d_fixture.h"

class VosBenchCardGame {
public:
    explicit VosBenchCardGame(std::initializer_list<int32_t> fonts) : m_Fonts(fonts) {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousCreator = VosSetMiniCardCreator(&VosCreateMiniCardIs);
        struct Icon {
            const char16_t* name;
            int32_t x, y, w, h;
        };
        const Icon icons[] = {{u"scard_a.png", 0, 0, 88, 124},
                              {u"scard_back.png", 96, 0, 88, 124},
                              {u"mana_fire_s.png", 192, 0, 16, 16},
                              {u"icon_shield_s.png", 208, 0, 16, 16},
                              {u"vos_hbar_hp_small_back.png", 0, 128, 48, 6},
                              {u"vos_hbar_hp_small_mid.png", 0, 136, 48, 6}};
        std::vector<uint32_t> pixels(256 * 256, 0xFF806040u);
        GxTestGis gis;
        gis.crammedFiles = {u"grid.png"};
        for (const Icon& icon : icons)
            gis.images.push_back({icon.name, {GxTestPattern(0, icon.x, icon.y, icon.w, icon.h)}});
        m_Game.Write("uigis/grid.gis", GxTestGisBytes(gis));
        GxSavePngFile(m_Game.Path(u"uigis/grid.png"), 256, 256, pixels.data());
        m_Set = GxNcImageSetPool::Add(u"uigis/grid.gis");
        GxIconPoolBuildIndex(m_Set);
        const GxWString fontImage = m_Game.Path(u"font.png");
        const std::vector<uint32_t> white(128 * 64, 0xFFFFFFFF);
        GxSavePngFile(fontImage, 128, 64, white.data());
        for (int32_t index : m_Fonts)
            GxGetBitmapFont(index)->CreateFixed(u"F", fontImage, 32, 127, 8, 8, 16, 8, 10, 1);
    }
    virtual ~VosBenchCardGame() {
        for (int32_t index : m_Fonts) GxGetBitmapFont(index)->Release();
        GxIconPoolForgetSet(m_Set);
        GxNcImageSetPool::ReleaseAll();
        VosSetMiniCardCreator(m_PreviousCreator);
        GxSetAnim2DService(m_PreviousService);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    VosBenchCardGame(const VosBenchCardGame&) = delete;
    VosBenchCardGame& operator=(const VosBenchCardGame&) = delete;

    // A guardian-shaped row of that type with the small picture and element 1.
    DBVosCardRow& CardRow(int32_t id, const GxWString& name, int32_t type) {
        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
        row.ID = id;
        row.Name = row.ShowName = name;
        row.CardType = type;
        row.HPMax = 120;
        row.ELM[0] = row.ELM[1] = 1;
        row.CardImageSmall = u"scard_a";
        m_Tables->m_Card.AddNameMap(row.Name, id);
        return row;
    }

protected:
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    GxTestAnimGame m_Game{false};

private:
    std::vector<int32_t> m_Fonts;
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosMiniCardCreateFunc m_PreviousCreator = nullptr;
    GxNcCrammedImageSet* m_Set = nullptr;
};
