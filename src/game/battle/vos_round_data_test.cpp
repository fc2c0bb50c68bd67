// The round data file: what one play-through hands to the next.
#include "game/battle/vos_round_data.h"

#include <string>

#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"

namespace {

class VosRoundDataTest : public VosCardTestBase {
protected:
    VosRoundDataTest() {
        Card(3, u"Imp", kVosCardGuardian);
        Card(4, u"Orc", kVosCardGuardian);
    }
    GxTestGameFolder m_Game;
};

TEST_F(VosRoundDataTest, SavedAndLoadedInBothForms) {
    m_User->m_Money = 4321;
    Pool().InitCatalog();
    Pool().AddCard(3, 7, false);
    Pool().AddCard(4, 2, false)->m_IsLock = true;  // locked cards go along
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        VosUserRoundData round;
        ASSERT_TRUE(round.SaveFile(binary, u"vos_rounddata.gd"));
        VosUserRoundData read;
        ASSERT_TRUE(read.LoadFile(u"vos_rounddata.gd"));
        EXPECT_EQ(read.m_Money, 4321);
        ASSERT_EQ(read.m_Cards.size(), 2u);
        EXPECT_EQ(read.m_Cards[0].m_CardID, 3);  // highest level first, as the query sorts
        EXPECT_EQ(read.m_Cards[0].m_Lv, 7);
        EXPECT_EQ(read.m_Cards[1].m_CardID, 4);
        ASSERT_EQ(read.m_Collection.size(), static_cast<size_t>(DBVosCard::kCapacity));
        EXPECT_TRUE(read.m_Collection[3].m_IsCollect);
        EXPECT_EQ(read.m_Collection[3].m_CardID, 0);  // the record's own ids, fresh ones
        EXPECT_FALSE(read.m_Collection[5].m_IsCollect);
    }
}

TEST_F(VosRoundDataTest, MissingAndForeignFilesFailAndAFailedSaveKeepsTheOldFile) {
    GxTestLogCapture log;
    VosUserRoundData read;
    EXPECT_FALSE(read.LoadFile(u"vos_rounddata.gd"));
    m_Game.Write("other.gd", "GARBAGE FILE THAT IS NOT ROUND DATA");
    EXPECT_FALSE(read.LoadFile(u"other.gd"));

    Pool().AddCard(3, 7, false);
    VosUserRoundData round;
    ASSERT_TRUE(round.SaveFile(true, u"vos_rounddata.gd"));
    // A save that can not be written leaves the earlier file whole.
    EXPECT_FALSE(round.SaveFile(true, u"no_such_folder/vos_rounddata.gd"));
    EXPECT_TRUE(read.LoadFile(u"vos_rounddata.gd"));
    EXPECT_EQ(read.m_Cards.size(), 1u);
}

}  // namespace
