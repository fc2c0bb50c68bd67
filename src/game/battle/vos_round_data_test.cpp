// The round data file: what one play-through hands to the next.
#include "game/battle/vos_round_data.h"

#include <fstream>
#include <iterator>
#include <string>

#include "game/battle/vos_card_test_fixture.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"

namespace {

class VosRoundDataTest : public VosCardTestBase {
protected:
    // Cards 3 and 4 get table rows here, because the tests add these two to the pool.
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
    // Both passes use one path, so the text save also replaces an existing binary file, and
    // LoadFile has to find out the form by itself.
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
    // This record has already failed to load twice, so the check also shows that a failed load
    // does not spoil the next one.
    EXPECT_TRUE(read.LoadFile(u"vos_rounddata.gd"));
    EXPECT_EQ(read.m_Cards.size(), 1u);
}

TEST_F(VosRoundDataTest, AFileWrittenAtStartUpHoldsTheRecordsOwnIdsAndTheCataloguesCollectedFlags) {
    Pool().InitCatalog();
    Pool().GetCatalog()[3].m_IsCollect = true;
    // Clearing the flag in the catalogue must not reach the file, where all 512 new flags are
    // still counted as 1 below.
    Pool().GetCatalog()[4].m_IsNewCard = false;  // the record's own new flags are written
    VosUserRoundData round;
    const std::string text = GxTestWriteContent(
        GxTestContentWriter::String, [&](GxContentWriterBase& w) { EXPECT_TRUE(round.WriteRecord(w)); });
    // With no card added this list is empty, so the m_CardID lines counted below can come only
    // from the collection.
    EXPECT_NE(text.find("20\tm_RoundDataCards\t\t0\t{\n21\t}\n"), std::string::npos) << "no owned cards";
    EXPECT_NE(text.find("\tm_RoundDataCollection\t\t512\t{"), std::string::npos);
    size_t ids = 0;
    size_t fresh = 0;
    // Each search starts one past the last hit, so no line is counted twice. 512 hits mean that
    // every collection entry was written with id 0.
    for (size_t at = text.find("05\tm_CardID\t0\n"); at != std::string::npos;
         at = text.find("05\tm_CardID\t0\n", at + 1))
        ++ids;
    for (size_t at = text.find("0b\tm_IsNewCard\t1\n"); at != std::string::npos;
         at = text.find("0b\tm_IsNewCard\t1\n", at + 1))
        ++fresh;
    EXPECT_EQ(ids, 512u);
    EXPECT_EQ(fresh, 512u);
    ASSERT_EQ(round.m_Collection.size(), 512u);
    EXPECT_TRUE(round.m_Collection[3].m_IsCollect);
    EXPECT_FALSE(round.m_Collection[2].m_IsCollect);
}

TEST_F(VosRoundDataTest, OtherVersionsAndTheTextFormReadWrongMagicAndCutFilesFail) {
    GxTestLogCapture log;
    m_User->m_Money = 900;
    Pool().AddCard(3, 4, false);
    VosUserRoundData round;
    // Written through a writer of its own because SaveFile would put version 100 in the header.
    // Version 101 still loads, as the number is not compared.
    const std::string text = GxTestWriteContent(GxTestContentWriter::Text, [&](GxContentWriterBase& w) {
        w.WriteHeader("TVOS", 101);
        round.WriteRecord(w);
    });
    ASSERT_EQ(text.rfind("TVOS\t101\n", 0), 0u);
    m_Game.Write("v101.gd", text);
    VosUserRoundData read;
    ASSERT_TRUE(read.LoadFile(u"v101.gd"));
    EXPECT_EQ(read.m_Money, 900);
    ASSERT_EQ(read.m_Cards.size(), 1u);
    EXPECT_EQ(read.m_Cards[0].m_Lv, 4);

    ASSERT_TRUE(round.SaveFile(true, u"vos_rounddata.gd"));
    std::ifstream file("vos_rounddata.gd", std::ios::binary);  // the game folder is the working folder
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The file must be long enough for the changed fourth byte and the cuts below to fall on
    // existing content.
    ASSERT_GT(bytes.size(), 16u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string foreign = bytes;
    // Turns BVOS into BVOX, which is the magic of neither form.
    foreign[3] = 'X';
    // Losing even the last byte must fail. The cut text comes from the version 101 file that
    // loaded above, so it is the cut and not the version that makes it fail.
    const Case cases[] = {{"magic", foreign},
                          {"text magic", "TVOX\t100\n"},
                          {"cut in half", bytes.substr(0, bytes.size() / 2)},
                          {"cut at the end", bytes.substr(0, bytes.size() - 1)},
                          {"text cut", text.substr(0, text.size() / 3)}};
    for (const Case& c : cases) {
        m_Game.Write("bad.gd", c.bytes);
        EXPECT_FALSE(read.LoadFile(u"bad.gd")) << c.name;
    }
}

TEST_F(VosRoundDataTest, AtMostTwoThousandCardsAreKeptAndTheCountSizesNothing) {
    GxTestLogCapture log;
    // The first argument is the count the list claims and the second is how many entries really
    // follow, so the two can be set apart.
    const auto write = [](uint32_t count, int written) {
        return GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) {
            w.WriteHeader("BVOS", 100);
            w.WriteS32("m_Money", 5);
            w.ListBegin("m_RoundDataCards", "", count);
            for (int i = 0; i < written; ++i) {
                w.ListItemBegin();
                w.WriteS32("m_CardID", i);
                w.WriteS32("m_Lv", 2);
                w.ListItemEnd();
            }
            w.ListEnd();
            w.ListBegin("m_RoundDataCollection", "", 0);
            w.ListEnd();
        });
    };
    VosUserRoundData read;
    m_Game.Write("many.gd", write(2100, 2100));
    // Cards past the limit do not fail the load: of 2100 the first 2000 stay, with ids 0 to 1999,
    // and 100 are dropped.
    EXPECT_TRUE(read.LoadFile(u"many.gd"));
    ASSERT_EQ(read.m_Cards.size(), 2000u);
    EXPECT_EQ(read.m_Cards.back().m_CardID, 1999);
    // The constructor reserved this room, and the limit is tested before push_back, so the list
    // never has to grow.
    EXPECT_EQ(read.m_Cards.capacity(), 2000u) << "nothing grew past the limit";
    // The list claims 2147483647 entries but holds 3, so room made by that count would be
    // enormous. The same record is used again, which means the 2000 cards of the load before must
    // be cleared first.
    m_Game.Write("absurd.gd", write(0x7FFFFFFF, 3));
    EXPECT_FALSE(read.LoadFile(u"absurd.gd"));
    // Read while the data lasts: the three entries and what the rest of the file
    // holds, never anything near the stored count.
    EXPECT_GE(read.m_Cards.size(), 3u);
    EXPECT_LT(read.m_Cards.size(), 16u);
    EXPECT_EQ(read.m_Cards.capacity(), 2000u);
    // The collection is rebuilt at full size before its entries are read, so a list of 0 entries
    // and a failed load still leave 512 rows.
    EXPECT_EQ(read.m_Collection.size(), 512u);
}

}  // namespace
