// The game as the scenes' benchmarks need it: card tables of 30 rows (three
// kinds, four elements, two leaders), a player owning 2,000 cards, the mini
// cards' picture set loaded before any timing, and a UI world to build
// scenes in. Nothing here reads files once it is made.
#pragma once

#include <memory>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/image_set_pool.h"
#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/widgets/vos_mini_card.h"
#include "game/core/vos_tables.h"
#include "support/anim2d/anim2d_fixture.h"

// Puts its own tables, player, animation service and mini card creator in the global slots while
// it lives, and hands the earlier ones back on destruction. The constructor goes from globals to
// picture set to card rows, and last to the owned cards, which name those rows by ID. A picture
// set that fails to load does not stop construction, so callers check Ready() before timing
// anything.
class OwnedCardsWorld {
public:
    static constexpr int32_t kOwnedCards = 2000;
    static constexpr int32_t kRows = 30;
    static constexpr int32_t kLeaderRows = 2;  // rows 1 and 2 lead

    OwnedCardsWorld() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousCreator = VosSetMiniCardCreator(&VosCreateMiniCardIs);
        GxTestGis gis;
        gis.crammedFiles = {u"grid.png"};
        gis.images.push_back({u"scard_a.png", {GxTestPattern(0, 0, 0, 88, 124)}});
        m_Game.Write("uigis/grid.gis", GxTestGisBytes(gis));
        m_Set = GxNcImageSetPool::Add(u"uigis/grid.gis");
        if (m_Set != nullptr) GxIconPoolBuildIndex(m_Set);

        const int32_t types[] = {kVosCardGuardian, kVosCardSpell, kVosCardTrap};
        for (int32_t id = 1; id <= kRows; ++id) {
            DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
            row.ID = id;
            row.Name = row.ShowName = GxFormatString(u"Card%d", id);
            // Rows 1 and 2 would come out as spell and trap by the remainder, so they are forced
            // to guardian; from there IDs 3, 4, 5 give guardian, spell, trap, and so on.
            row.CardType = id <= kLeaderRows ? kVosCardGuardian : types[id % 3];
            row.HPMax = 100 + id;
            row.ATK = 10 + id;
            row.Cost = 1 + id % 3;
            row.ELM[0] = row.ELM[1] = 1 + id % 4;
            row.CardLimit = 3;
            row.MPMax = row.GrownMPMax = 8;
            row.RecoverMP = row.GrownRecoverMP = 6;
            row.CardImageSmall = u"scard_a";
            m_Tables->m_Card.AddNameMap(row.Name, id);
        }
        for (int32_t i = 0; i < kOwnedCards; ++i) {
            // Rows repeat every 30 cards: i = 30 is row 1 again, but with 1 + 210 % 50 = 11
            // instead of 1. As 2000 = 66 * 30 + 20, rows 1 to 20 are asked for 67 times and the
            // others 66.
            VosCardParam* card = m_User->m_CardPool->AddCard(1 + i % kRows, 1 + (i * 7) % 50, false);
            if (card != nullptr && card->m_CardID <= kLeaderRows) card->m_IsLeader = true;
        }
    }
    ~OwnedCardsWorld() {
        // The tasks go first, while the picture set, player and tables that scenes may use still
        // exist.
        m_World.core.DeleteTaskManage();
        // The icon index is dropped before ReleaseAll, while m_Set still points to a loaded set.
        if (m_Set != nullptr) GxIconPoolForgetSet(m_Set);
        GxNcImageSetPool::ReleaseAll();
        VosSetMiniCardCreator(m_PreviousCreator);
        GxSetAnim2DService(m_PreviousService);
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
    }
    OwnedCardsWorld(const OwnedCardsWorld&) = delete;
    OwnedCardsWorld& operator=(const OwnedCardsWorld&) = delete;

    bool Ready() const { return m_Set != nullptr; }
    GxUITestWorld& World() { return m_World; }
    VosUserData& User() { return *m_User; }

private:
    // Declared ahead of m_World, so the tables and player are destroyed after it.
    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    VosMiniCardCreateFunc m_PreviousCreator = nullptr;
    GxTestAnimGame m_Game;
    GxNcCrammedImageSet* m_Set = nullptr;
    GxUITestWorld m_World;
};
