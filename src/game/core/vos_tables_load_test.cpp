// The game tables read through the engine's one row loader: what a file's
// lines make of the rows, the fix-ups that resolve names, and the fallback
// row for IDs outside a table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "game/core/vos_tables.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"

namespace {

// Joins the cells with tabs and ends the line. Empty cells keep their tab, so the cells after them
// stay in their columns.
std::string Row(std::initializer_list<std::string> cells) {
    std::string row;
    bool first = true;
    for (const std::string& cell : cells) {
        row += (first ? "" : "\t") + cell;
        first = false;
    }
    return row + "\n";
}

// A card line cut after ShowName: the other fields read empty.
std::string CardRow(const std::string& id, const std::string& name, const std::string& showName = "") {
    // An empty showName still leaves its tab, so the line always has three cells.
    return Row({id, name, showName});
}

// Each test gets its own game folder, log capture and tables. The tables sit on the heap because
// the set is too large for the stack.
class VosTablesLoadTest : public ::testing::Test {
protected:
    GxTestGameFolder m_Game;
    GxTestLogCapture m_Log;
    std::unique_ptr<VosGameTables> m_T = std::make_unique<VosGameTables>();
};

// A star takes the highest ID so far plus one, not the previous line's ID plus one: after 10, 11
// and 5 the next star gives 12, not 6. In an empty table the highest is -1, so the first star
// gives 0. A leading 0 makes a number octal (010 is 8) and 0x makes it hexadecimal (0x10 is 16).
TEST_F(VosTablesLoadTest, IdsFromStarsNumbersAndRadixPrefixes) {
    // The first data line has an empty ID cell and the last starts with a comment sign. Neither
    // becomes a row, which is why the first star still gets 0.
    m_Game.WriteAnsi("datavos/c.txt",
                     "# ID\tName\n" + Row({"", "lead tab"}) + CardRow("*", "zero") + CardRow("10", "ten") +
                         CardRow("*", "eleven") + CardRow("5", "five") + CardRow("*", "twelve") +
                         CardRow("010", "octal") + CardRow("0x10", "hex") + Row({"#", "comment cells"}));
    DBVosCard& cards = m_T->m_Card;
    ASSERT_TRUE(cards.Load(u"datavos/c.txt"));
    const struct {
        int32_t id;
        const GxWChar* name;
    } expected[] = {{0, u"zero"},    {10, u"ten"},  {11, u"eleven"}, {5, u"five"},
                    {12, u"twelve"}, {8, u"octal"}, {16, u"hex"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(cards.GetRecord(e.id)->ID, e.id);
        EXPECT_EQ(cards.GetRecord(e.id)->Name, e.name);
        // The fallback is -1 because 0 is a real ID in this file; a missing "zero" would otherwise
        // look found.
        EXPECT_EQ(cards.FindIDByName(e.name, -1), e.id);
    }
    EXPECT_EQ(cards.GetMaxID(), 16);
    EXPECT_EQ(cards.FindIDByName(u"lead tab", 0), 0);
    EXPECT_EQ(cards.FindIDByName(u"comment cells", 0), 0);
    EXPECT_EQ(cards.GetFileName(), u"datavos/c.txt");
}

// Checks how cells are converted when a line has exactly the table's 28 cells, too few, or far too
// many. None of these counts as damage, so the load still returns true.
TEST_F(VosTablesLoadTest, CellsOfEveryKindShortAndLongLines) {
    // A full skill line with quoted cells, one cut after its fourth field and
    // one with thousands of extra fields.
    std::string full = Row({"1",         "\"say \\\"hi\\\"\"",
                            "'shown'",   "2",
                            "13",        "150",
                            "-20",       "0b11",
                            "1",         "14",
                            "100",       "30",
                            "3",         "2",
                            "0x1F",      "0",
                            "6",         "0",
                            "2",         "10",
                            "1",         "2",
                            "fx",        "pt",
                            "cut.gnc",   "group",
                            "\"unended", "desc"});
    // Four cells come before the numbers, so the number i lands in cell 4 + i, counted from 0.
    // Descript is cell 27 and therefore reads 23.
    std::string longLine = "3\tlong\tshow\t1";
    for (int i = 0; i < 5000; ++i) longLine += "\t" + std::to_string(i);
    longLine += "\n";
    m_Game.WriteAnsi("datavos/s.txt", full + Row({"2", "short", "show", "1"}) + longLine);
    DBVosSkill& skills = m_T->m_Skill;
    ASSERT_TRUE(skills.Load(u"datavos/s.txt"));

    // Outer quotes, single or double, are stripped. Numbers may carry a sign or a prefix: 0b11
    // reads as 3 and 0x1F as 31.
    const DBVosSkillRow& s1 = *skills.GetRecord(1);
    EXPECT_EQ(s1.Name, u"say \\\"hi\\\"");  // the escaping backslashes stay
    EXPECT_EQ(s1.ShowName, u"shown");
    EXPECT_EQ(s1.SkillType, 2);
    EXPECT_EQ(s1.SkillGroup, 13);
    EXPECT_EQ(s1.ATKRate, 150);
    EXPECT_EQ(s1.HPMaxRate, -20);
    EXPECT_EQ(s1.DoubleATKRate, 3);
    EXPECT_EQ(s1.Cost, 31);
    EXPECT_EQ(s1.SacrificeType, 2);
    EXPECT_EQ(s1.ShowEffect, u"fx");
    EXPECT_EQ(s1.CutinMotion, u"unended");  // a quote without its end runs to the cell's end
    EXPECT_EQ(s1.Descript, u"desc");
    // The name index holds the name as converted, without its outer quotes but with the
    // backslashes.
    EXPECT_EQ(skills.FindIDByName(u"say \\\"hi\\\"", 0), 1);

    // Members whose cells the line lacks read as 0 or as an empty string.
    const DBVosSkillRow& s2 = *skills.GetRecord(2);
    EXPECT_EQ(s2.SkillType, 1);
    EXPECT_EQ(s2.SkillGroup, 0);
    EXPECT_EQ(s2.Descript, u"");

    const DBVosSkillRow& s3 = *skills.GetRecord(3);
    // The numbered fields fill the columns up to Descript; the thousands after it are dropped.
    EXPECT_EQ(s3.SkillGroup, 0);
    EXPECT_EQ(s3.Descript, u"23");
    EXPECT_EQ(skills.GetMaxID(), 3);
}

// Covers the cell kinds that are neither plain integers nor plain strings: a float, a colour, and
// references, which a load fills with a name only.
TEST_F(VosTablesLoadTest, FloatColourAndReferenceCells) {
    // 40 cells: the two skills are cells 31 and 32 counted from 0, the three leader skills 33 to
    // 35, the three rewards 36 to 38, and the text is cell 39. The card lines of the fix-up test
    // rely on the same positions.
    std::string card =
        Row({"1",  "Hero",  "H",     "1",   "1", "4",       "img",    "small", "stand", "100",
             "50", "1",     "3",     "1",   "0", "0",       "1.5",    "10",    "1",     "2",
             "2",  "3",     "80",    "12",  "2", "9",       "5",      "20",    "3",     "4",
             "2",  "Slash", "Guard", "Big", "",  "Special", "Reward", "",      "",      "text"});
    m_Game.WriteAnsi("datavos/c.txt", card);
    m_Game.WriteAnsi("datavos/d.txt", Row({"1",    "Cave",     "The cave", "0",  "1",  "1",          "bg0",
                                           "bg1",  "cave.ogg", "s0",       "s1", "s2", "0x80FF4000", "start",
                                           "exit", "abort",    "r0",       "r1", "r2", "desc"}));
    ASSERT_TRUE(m_T->m_Card.Load(u"datavos/c.txt"));
    ASSERT_TRUE(m_T->m_Dungeon.Load(u"datavos/d.txt"));

    const DBVosCardRow& c = *m_T->m_Card.GetRecord(1);
    EXPECT_EQ(c.Rarerity, 1.5f);
    EXPECT_EQ(c.ELM[0], 1);
    EXPECT_EQ(c.ELM[1], 2);
    EXPECT_EQ(c.HPMax, 80);
    EXPECT_EQ(c.CardLimit, 2);
    EXPECT_EQ(c.Skill[0].Name, u"Slash");
    EXPECT_EQ(c.Skill[1].Name, u"Guard");
    EXPECT_EQ(c.LeaderSkill[0].Name, u"Big");
    // An empty cell inside an array keeps its place, so "Special" stays at index 2 instead of
    // moving up.
    EXPECT_EQ(c.LeaderSkill[1].Name, u"");
    EXPECT_EQ(c.LeaderSkill[2].Name, u"Special");
    EXPECT_EQ(c.RewardCard[0].Name, u"Reward");
    EXPECT_EQ(c.Skill[0].ID, 0);  // resolved only by the fix-up
    EXPECT_EQ(c.DescriptCard, u"text");

    const DBVosDungeonRow& d = *m_T->m_Dungeon.GetRecord(1);
    // The bytes are alpha, red, green, blue from the top: 80 FF 40 00 gives alpha 128/255, red 1,
    // green 64/255 and blue 0. The value lies above the signed 32-bit maximum, so it must not be
    // clamped or cut when read.
    EXPECT_EQ(d.ActorColor.m_ARGB, 0x80FF4000u);
    EXPECT_FLOAT_EQ(d.ActorColor.Red(), 1.0f);
    EXPECT_FLOAT_EQ(d.ActorColor.Green(), 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(d.ActorColor.Blue(), 0.0f);
    EXPECT_FLOAT_EQ(d.ActorColor.Alpha(), 128.0f / 255.0f);
    EXPECT_EQ(d.WalkSound[2], u"s2");
    EXPECT_EQ(d.StartLabel, u"start");
    EXPECT_EQ(d.RewardCard[2], u"r2");
}

// The two repeats behave in opposite ways: for a repeated name the first row wins the lookup,
// while for a repeated ID the last line wins the row.
TEST_F(VosTablesLoadTest, DuplicateNamesAndRepeatedIds) {
    m_Game.WriteAnsi("datavos/c.txt", CardRow("1", "same", "first") + CardRow("2", "same", "second") +
                                          CardRow("3", "old", "a") + CardRow("3", "new", "b"));
    DBVosCard& cards = m_T->m_Card;
    ASSERT_TRUE(cards.Load(u"datavos/c.txt"));
    // The first row keeps a repeated name, and the repeat is flagged.
    EXPECT_EQ(cards.FindIDByName(u"same", 0), 1);
    // Losing the lookup does not lose the row: ID 2 is still filled and reachable by its ID.
    EXPECT_EQ(cards.GetRecord(2)->ShowName, u"second");
    EXPECT_TRUE(cards.HasNameError());
    // The single error belongs to the repeated name; using ID 3 twice is not logged.
    EXPECT_EQ(m_Log.Errors().size(), 1u);
    // A repeated ID holds the later line; both names find it.
    EXPECT_EQ(cards.GetRecord(3)->Name, u"new");
    EXPECT_EQ(cards.GetRecord(3)->ShowName, u"b");
    EXPECT_EQ(cards.FindIDByName(u"old", 0), 3);
    EXPECT_EQ(cards.FindIDByName(u"new", 0), 3);
}

// A row whose ID is outside the table is reported with its file and line and
// lost alone: the rows after it are read, and the load says false.
TEST_F(VosTablesLoadTest, IdsOutsideTheTableLoseOnlyTheirRow) {
    // The card table holds 512 rows, so valid IDs run from 0 to 511. The star case reaches 512 by
    // counting on from 511. 4294967808 is 2^32 + 512 and is reported as 512, its low 32 bits.
    // Lines are counted from 1.
    const struct {
        const char* name;
        std::string lines;
        int32_t badId;
        int32_t line;
    } cases[] = {
        {"at the capacity", CardRow("1", "kept") + CardRow("512", "over") + CardRow("2", "after"), 512, 2},
        {"below zero", CardRow("1", "kept") + CardRow("-1", "under") + CardRow("2", "after"), -1, 2},
        {"star after the last row",
         CardRow("511", "last") + CardRow("1", "kept") + CardRow("*", "over") + CardRow("2", "after"), 512,
         3},
        {"beyond 32 bits", CardRow("1", "kept") + CardRow("4294967808", "wraps") + CardRow("2", "after"), 512,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture and a fresh table per case keep errors and rows of one case out of the
        // next; the error count below must be exactly one.
        GxTestLogCapture log;
        auto cards = std::make_unique<DBVosCard>();
        m_Game.WriteAnsi("datavos/c.txt", c.lines);
        EXPECT_FALSE(cards->Load(u"datavos/c.txt"));
        EXPECT_TRUE(cards->WasLastLoadDamaged());
        // While loading, the place in the message is the file plus the line number. GetRow reports
        // the file alone.
        const GxWString message =
            GxFormatString(u"DBVosCard/ID out of range[datavos/c.txt/Line:%d/%d]\n", c.line, c.badId);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0], message);
        EXPECT_EQ(cards->GetRecord(1)->Name, u"kept");
        EXPECT_EQ(cards->FindIDByName(u"kept", 0), 1);
        // This row stands after the refused one in every case, so it shows that reading went on.
        EXPECT_EQ(cards->GetRecord(2)->Name, u"after");
        EXPECT_EQ(cards->FindIDByName(u"after", 0), 2);
        // The refused ID is not taken as the highest: the highest stays a row of the table.
        EXPECT_LT(cards->GetMaxID(), DBVosCard::kCapacity);
    }
}

// The card game's tables share the engine's reader: a damaged line (stray
// bytes, a NUL) is named with its file and line and skipped, and the files
// with such lines are the ones LoadAll returns.
TEST_F(VosTablesLoadTest, DamagedLinesAreNamedAndTheFilesReturned) {
    // The length of 10 is passed because the text holds a NUL; built from the bare literal, the
    // string would end at "bro" and the line would not be damaged in the intended way.
    m_Game.Write("datavos/db_vos_card.txt",
                 CardRow("1", "kept") + std::string("7\tbro\0ken\n", 10) + CardRow("2", "after"));
    m_Game.Write("datavos/db_vos_enemy.txt", "1\x83zz\tgarbage\n");
    GxTestLogCapture log;
    const std::vector<GxWString> damaged = m_T->LoadAll();
    // The order is LoadAll's load order, cards before enemies. The other eleven files are not
    // written by this test and are not in the list: a missing file does not count as damaged.
    EXPECT_EQ(damaged, (std::vector<GxWString>{u"datavos/db_vos_card.txt", u"datavos/db_vos_enemy.txt"}));
    EXPECT_TRUE(log.HasError(u"(File:datavos/db_vos_card.txt/Line:2)"));
    EXPECT_TRUE(log.HasError(u"(File:datavos/db_vos_enemy.txt/Line:1)"));
    EXPECT_EQ(m_T->m_Card.GetRecord(2)->Name, u"after");
    EXPECT_EQ(m_T->m_Card.GetRecord(7)->Name, u"");
    // The only line of the enemy file was skipped, so the highest ID stays at -1, the value of an
    // empty table.
    EXPECT_EQ(m_T->m_Enemy.GetMaxID(), -1);
}

// The same two rows must come out alike from each encoding. A byte order mark selects UTF-8 or
// UTF-16LE; text without one is read as code page 932, the Japanese Windows encoding.
TEST_F(VosTablesLoadTest, EncodingsByByteOrderMark) {
    const std::string rows = CardRow("1", "竜騎士", "ドラゴン") + CardRow("2", "二");
    const struct {
        const char* name;
        std::string bytes;
        int32_t rows;
    } cases[] = {
        {"code page 932", GxWideToAnsi(GxUtf8ToWide(rows)), 2},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + rows, 2},
        {"UTF-16LE with its mark", GxTestUtf16LeWithMark(rows), 2},
        // Cut inside the last UTF-16 character: the whole lines before it stay.
        {"UTF-16LE cut", GxTestUtf16LeWithMark(rows).substr(0, GxTestUtf16LeWithMark(rows).size() - 3), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cards = std::make_unique<DBVosCard>();
        m_Game.Write("datavos/c.txt", c.bytes);
        EXPECT_TRUE(cards->Load(u"datavos/c.txt"));
        EXPECT_EQ(cards->GetRecord(1)->Name, u"竜騎士");
        EXPECT_EQ(cards->GetRecord(1)->ShowName, u"ドラゴン");
        EXPECT_EQ(cards->FindIDByName(u"竜騎士", 0), 1);
        // The cut case still expects 2. The three missing bytes are the two of the final line feed
        // and one of the tab before it, so the ID and name of the second row are complete.
        EXPECT_EQ(cards->GetMaxID(), c.rows);
    }
}

TEST_F(VosTablesLoadTest, RowsOutsideTheTableReadAsTheEmptyRowZero) {
    // Row 0 has no name but a ShowName of "none", which lets the checks below tell the real row 0
    // from a blank substitute.
    m_Game.WriteAnsi("datavos/c.txt", CardRow("0", "", "none") + CardRow("511", "last"));
    DBVosCard& cards = m_T->m_Card;
    ASSERT_TRUE(cards.Load(u"datavos/c.txt"));
    EXPECT_EQ(&cards.GetRow(511), cards.GetRecord(511));
    EXPECT_TRUE(m_Log.Errors().empty());
    // Just past the end, just below zero, and both extremes of int32_t. The cast keeps the list's
    // elements of one type, since 0x80000000 by itself is unsigned and the list would not compile.
    for (int32_t id : {512, -1, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
        SCOPED_TRACE(id);
        const size_t errors = m_Log.Errors().size();
        const DBVosCardRow& row = cards.GetRow(id);
        // The address is compared, not only the contents: the caller gets row 0 itself, never a
        // null or a copy.
        EXPECT_EQ(&row, cards.GetRecord(0));
        EXPECT_EQ(row.ShowName, u"none");
        // Each bad lookup adds its own error, so the count is taken before the call and must rise
        // by one.
        ASSERT_EQ(m_Log.Errors().size(), errors + 1);
        EXPECT_EQ(m_Log.Errors().back(),
                  GxFormatString(u"DBVosCard/ID out of range[datavos/c.txt/%d]\n", id));
    }
}

TEST_F(VosTablesLoadTest, DeckFileInterleavesGuardiansWithTheirLevels) {
    // Each guardian's name is followed by its level in the line, although the row keeps names and
    // levels in two separate arrays. The line has 53 cells: 6 at the front, 12 for guardians, 3
    // field slots, 30 cards, the text and the count.
    std::vector<std::string> cells = {"1", "Deck", "Shown", "Sp", "Leader", "7"};
    for (int g = 0; g < 6; ++g) {
        // Guardian 3 has no name but keeps its level of 13, so an empty name must not shift the
        // pairs after it.
        cells.push_back(g == 3 ? "" : "G" + std::to_string(g));
        cells.push_back(std::to_string(10 + g));
    }
    for (const char* slot : {"2", "0", "6"}) cells.push_back(slot);
    // Every third card cell is empty, beginning with the first, so "C1" belongs at index 1 and
    // "C29" at index 29 only if gaps keep their places.
    for (int c = 0; c < 30; ++c) cells.push_back(c % 3 == 0 ? "" : "C" + std::to_string(c));
    cells.push_back("about");
    cells.push_back("99");
    std::string line;
    // The tab is left out only while the line is still empty. This works because the first cell,
    // the ID, is not empty.
    for (const std::string& cell : cells) line += (line.empty() ? "" : "\t") + cell;
    m_Game.WriteAnsi("datavos/d.txt", line + "\n");

    DBVosDeck& decks = m_T->m_Deck;
    ASSERT_TRUE(decks.Load(u"datavos/d.txt"));
    const DBVosDeckRow& d = *decks.GetRecord(1);
    EXPECT_EQ(d.SpecialSkill.Name, u"Sp");
    EXPECT_EQ(d.Leader.Name, u"Leader");
    EXPECT_EQ(d.LeaderLV, 7);
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(d.Guardian[g].Name, g == 3 ? GxWString() : GxUtf8ToWide("G" + std::to_string(g)));
        EXPECT_EQ(d.GuardianLV[g], 10 + g);
    }
    EXPECT_EQ(d.FieldCardIndex[0], 2);
    EXPECT_EQ(d.FieldCardIndex[2], 6);
    EXPECT_EQ(d.DeckCard[1].Name, u"C1");
    EXPECT_EQ(d.DeckCard[29].Name, u"C29");
    EXPECT_EQ(d.Descript, u"about");
    EXPECT_EQ(d.DeckCount, 99);  // as the file says, until the fix-up recounts
}

// Runs the whole of LoadAll, then checks which names became IDs. A reference that finds nothing
// keeps ID 0, and rows without a Name are passed over.
TEST_F(VosTablesLoadTest, FixUpsResolveSkillsAndDeckCards) {
    VosGameTables& t = *m_T;
    m_Game.WriteAnsi("datavos/db_vos_skill.txt",
                     Row({"1", "Slash"}) + Row({"2", "Guard"}) + Row({"3", "Big"}));
    auto card = [](const std::string& id, const std::string& name, const std::string& s0,
                   const std::string& s1, const std::string& l0, const std::string& l2) {
        std::string row = id + "\t" + name;
        // The 29 tabs open the empty cells 2 to 30, so that s0 falls on cell 31, the first skill.
        // The empty cell between l0 and l2 is the second leader skill.
        for (int f = 2; f < 31; ++f) row += "\t";
        return row + "\t" + s0 + "\t" + s1 + "\t" + l0 + "\t\t" + l2 + "\tSlash\t\t\tdesc\n";
    };
    m_Game.WriteAnsi("datavos/db_vos_card.txt", card("1", "Hero", "Slash", "Nothing", "Guard", "Big") +
                                                    card("2", "", "Slash", "", "", "") +
                                                    card("3", "Imp", "", "Guard", "", ""));
    std::string deck = "1\tDeck\t\tSlash\tHero\t5\tImp\t1\tNobody\t2\t\t3\t\t4\t\t5\t\t6\t1\t0\t0";
    const char* deckCards[30] = {"Hero", "", "Imp", "Ghost", "", "Imp"};
    // The array names only its first six entries; the rest are null pointers and must become empty
    // cells, as a std::string cannot be built from null.
    for (const char* c : deckCards) deck += std::string("\t") + (c ? c : "");
    m_Game.WriteAnsi("datavos/db_vos_deck.txt", deck + "\tdesc\t99\n" + Row({"2", "", "", "", "Hero"}));

    t.LoadAll();
    const DBVosCardRow& hero = *t.m_Card.GetRecord(1);
    EXPECT_EQ(hero.Skill[0].ID, 1);
    EXPECT_EQ(hero.Skill[1].ID, 0);  // names no skill
    EXPECT_EQ(hero.LeaderSkill[0].ID, 2);
    EXPECT_EQ(hero.LeaderSkill[1].ID, 0);
    EXPECT_EQ(hero.LeaderSkill[2].ID, 3);
    EXPECT_EQ(hero.RewardCard[0].ID, 0);               // rewards stay names
    EXPECT_EQ(t.m_Card.GetRecord(2)->Skill[0].ID, 0);  // a row without a Name is left alone
    EXPECT_EQ(t.m_Card.GetRecord(3)->Skill[1].ID, 2);

    const DBVosDeckRow& d = *t.m_Deck.GetRecord(1);
    // "Slash" does exist as a skill, but the deck fix-up is given the card table alone.
    EXPECT_EQ(d.SpecialSkill.ID, 0);  // not resolved
    EXPECT_EQ(d.Leader.ID, 1);
    EXPECT_EQ(d.Guardian[0].ID, 3);
    EXPECT_EQ(d.Guardian[1].ID, 0);
    EXPECT_EQ(d.GuardianLV[1], 2);
    EXPECT_EQ(d.DeckCard[0].ID, 1);
    EXPECT_EQ(d.DeckCard[2].ID, 3);
    // "Ghost" names no card, yet it is included in the count below: DeckCount counts filled names,
    // not resolved IDs.
    EXPECT_EQ(d.DeckCard[3].ID, 0);
    EXPECT_EQ(d.DeckCount, 4);  // Hero, Imp, Ghost, Imp: the file's 99 is replaced
    EXPECT_EQ(t.m_Deck.GetRecord(2)->Leader.ID, 0);

    // An empty reference is left as it is, whatever its ID.
    t.m_Deck.GetRecord(1)->Leader.Name.clear();
    // A second run is harmless to the rows already resolved: the Leader ID of 1 is left from the
    // first run, and the count is worked out anew as 4 instead of growing.
    t.ResolveNames();
    EXPECT_EQ(t.m_Deck.GetRecord(1)->Leader.ID, 1);
    EXPECT_EQ(t.m_Deck.GetRecord(1)->DeckCount, 4);
}

// Every file holds one row named after the file itself, so a file read into the wrong table would
// show up in the name lookup.
TEST_F(VosTablesLoadTest, LoadAllReadsThirteenFilesAndLeavesFourTablesEmpty) {
    const char* files[] = {
        "db_vos_card",       "db_vos_deck",      "db_vos_skill", "db_vos_enemy",        "db_vos_heroineevent",
        "db_vos_duelai",     "db_vos_dungeon",   "db_vos_voice", "db_vos_stagetexture", "db_vos_stagencproj",
        "db_vos_stagemodel", "db_vos_stagewall", "db_effect"};
    for (const char* file : files)
        m_Game.WriteAnsi(std::string("datavos/") + file + ".txt", Row({"1", file}));
    // Files no one asks for stay unread.
    for (const char* file : {"db_vos_shop", "db_vos_cardcand", "db_vos_battlecond", "db_particle"}) {
        m_Game.WriteAnsi(std::string("datavos/") + file + ".txt", Row({"1", file}));
    }
    VosGameTables& t = *m_T;
    t.LoadAll();
    // Must keep the order of the files array, since the two are compared index by index. A table
    // added to LoadAll needs an entry at the same position in both.
    GxDBBase* loaded[] = {&t.m_Card,       &t.m_Deck,      &t.m_Skill, &t.m_Enemy,        &t.m_HeroineEvent,
                          &t.m_DuelAI,     &t.m_Dungeon,   &t.m_Voice, &t.m_StageTexture, &t.m_StageNcProj,
                          &t.m_StageModel, &t.m_StageWall, &t.m_Effect};
    for (size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(loaded[i]->GetMaxID(), 1);
        EXPECT_EQ(loaded[i]->GetFileName(), u"datavos/" + GxUtf8ToWide(files[i]) + u".txt");
        EXPECT_EQ(loaded[i]->FindIDByName(GxUtf8ToWide(files[i]), 0), 1);
    }
    // The files for these tables exist in the folder, so the empty tables show that LoadAll does
    // not ask for them, not that the files were missing.
    GxDBBase* unloaded[] = {&t.m_Shop, &t.m_CardCand, &t.m_BattleCond, &t.m_Particle};
    for (GxDBBase* table : unloaded) {
        EXPECT_EQ(table->GetMaxID(), -1);
        EXPECT_EQ(table->GetFileName(), u"");
    }
    EXPECT_TRUE(m_Log.Errors().empty());
}

// Both rows have the same second cell, which in a card file would log a repeated name. Particle
// rows enter nothing in the name index, so the lookup returns its fallback of 0 and no error is
// raised.
TEST_F(VosTablesLoadTest, ParticleRowsRegisterNoNames) {
    m_Game.WriteAnsi("datavos/p.txt", Row({"1", "parent", "effect", "node", "2"}) + Row({"2", "parent"}));
    DBParticle& particles = m_T->m_Particle;
    ASSERT_TRUE(particles.Load(u"datavos/p.txt"));
    EXPECT_EQ(particles.GetRecord(1)->EffectName, u"effect");
    EXPECT_EQ(particles.GetRecord(1)->NodeType, 2);
    EXPECT_EQ(particles.FindIDByName(u"parent", 0), 0);
    EXPECT_FALSE(particles.HasNameError());
    EXPECT_TRUE(m_Log.Errors().empty());
}

}  // namespace
