// The shape of the seventeen game tables: capacity, columns and cells of each,
// every column's name, type and repeat count, and the generic column lookups.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "foundation/text_convert.h"
#include "game/core/vos_tables.h"

namespace {

// "Name:t" or "Name:tN" per column, t being i(nt), f(loat), s(tring),
// r (name reference) or c(olour), N the repeat count.
struct Shape {
    // Label for the failure trace only; no check compares it with anything in the table.
    const char* name;
    GxDBBase* table;
    // Measured from the table's own layout, whereas cells below is the expected number it is
    // compared with.
    int32_t cellsPerRow;
    int32_t capacity;
    // A repeated column counts once here but once per repeat in cells. DBVosCard has 34 columns,
    // and ELM:i2, Skill:r2, LeaderSkill:r3 and RewardCard:r3 add 1 + 1 + 2 + 2 cells, which makes
    // 40.
    int32_t columns;
    int32_t cells;
    // Column order matters, because a word's position in the string is the index the table must
    // report for that column.
    const char* schema;
};

// Takes the cell count while the concrete table type is still known, then keeps the table as a
// GxDBBase pointer so that tables of different types fit one array. The pointer does not own the
// table, which must outlive the Shape.
template <class Table>
Shape Make(const char* name, Table& table, int32_t capacity, int32_t columns, int32_t cells,
           const char* schema) {
    return {name, &table, table.GetLayout().CellsPerRow(), capacity, columns, cells, schema};
}

// An unknown letter gives -1. That differs from the 0 the lookup returns for a missing column, so
// a mistyped schema letter is not mistaken for an absent column.
int32_t TypeCode(char t) {
    switch (t) {
        case 'i':
            return kGxDBColumnInt;
        case 'f':
            return kGxDBColumnFloat;
        case 's':
            return kGxDBColumnString;
        case 'r':
            return kGxDBColumnNameRef;
        case 'c':
            return kGxDBColumnColor;
        default:
            return -1;
    }
}

class VosTablesSchemaTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so each test starts with newly constructed
    // tables that no other test has touched.
    std::unique_ptr<VosGameTables> m_T = std::make_unique<VosGameTables>();
};

TEST_F(VosTablesSchemaTest, EveryTableHasTheColumnsOfItsFile) {
    VosGameTables& t = *m_T;
    // The counts are written out by hand and not derived from the schema strings, so the two check
    // each other. A new column needs its word in the right place, the column count raised by one
    // and the cell count raised by its repeat, or by one if it has none.
    const Shape shapes[] = {
        Make("DBVosCard", t.m_Card, 512, 34, 40,
             "ID:i Name:s ShowName:s CardType:i LeaderEnableFlag:i Class:i CardImage:s CardImageSmall:s "
             "StandImage:s BuyMoney:i SellMoney:i ShopLevel:i StockLimit:i StockSupply:i OmitCardLimitFlag:i "
             "OmitCollectionFlag:i Rarerity:f GettableLv:i ELM:i2 BaseLV:i ReviveTurn:i HPMax:i ATK:i "
             "RecoverMP:i GrownRecoverMP:i MPMax:i GrownMPMax:i ShieldMax:i Cost:i CardLimit:i Skill:r2 "
             "LeaderSkill:r3 RewardCard:r3 DescriptCard:s"),
        Make("DBVosDeck", t.m_Deck, 512, 12, 53,
             "ID:i Name:s ShowName:s SpecialSkill:r Leader:r LeaderLV:i Guardian:r6 GuardianLV:i6 "
             "FieldCardIndex:i3 DeckCard:r30 Descript:s DeckCount:i"),
        Make(
            "DBVosSkill", t.m_Skill, 400, 28, 28,
            "ID:i Name:s ShowName:s SkillType:i SkillGroup:i ATKRate:i HPMaxRate:i DoubleATKRate:i "
            "ShieldDamage:i SkillEffect:i InvokeRate:i EffectPower:i EffectTurn:i ELM:i Cost:i TargetRange:i "
            "Target:i TargetClass:i TargetELM:i UseTimingType:i UseTimingValue:i SacrificeType:i "
            "ShowEffect:s "
            "ShowParticle:s CutinGNCName:s CutinMotionGroup:s CutinMotion:s Descript:s"),
        Make(
            "DBVosEnemy", t.m_Enemy, 320, 25, 25,
            "ID:i Name:s ShowName:s IsFreeBattle:i Lv:i ButtonName:s BattleFace:s BattleName:s EncountFace:s "
            "UseDeck:s AIType:s BGMName:s Gold:i ExpRate:f CardCand:i CutinMotionGroup:s CutinMotion:s "
            "BeforeBattleLabel:s AfterVictoryLabel:s AfterDefeatedLabel:s BeforeSimBattleLabel:s "
            "AfterSimVictoryLabel:s AfterSimDefeatedLabel:s AfterSimEscapeLabel:s Descript:s"),
        Make("DBVosShop", t.m_Shop, 320, 5, 5, "ID:i Name:s ShowName:s CardCand:s Descript:s"),
        Make("DBVosCardCand", t.m_CardCand, 32, 3, 18, "ID:i Name:s Cards:s16"),
        Make("DBVosHeroineEvent", t.m_HeroineEvent, 256, 7, 8,
             "ID:i Name:s CharName:s Label:s IconImage:s StateIconImage:s2 Descript:s"),
        Make("DBVosBattleCond", t.m_BattleCond, 256, 4, 4, "ID:i Name:s ShowName:s Descript:s"),
        Make("DBVosDuelAI", t.m_DuelAI, 256, 20, 20,
             "ID:i Name:s ShowName:s AttackTarget:i PowerUpTarget:i BreakCard:i RecoverPattern:i "
             "PriorityCard:i "
             "RecoverHPThreshold:i RecoverShieldThreshold:i RecoverManaThreshold:i ReactThreshold:i "
             "ReviveThreshold:i DrawCardThreshold:i BreakCardThreshold:i DoubleAtkEnemyShieldThreshold:i "
             "TrapCautionRate:i UseTrapType:i UseSpecialType:i Descript:s"),
        Make("DBVosDungeon", t.m_Dungeon, 128, 15, 20,
             "ID:i Name:s ShowName:s OffsetLV:i IsFreeMap:i IsPreload:i BGFileName:s2 BGMFileName:s "
             "WalkSound:s3 ActorColor:c StartLabel:s ExitLabel:s AbortLabel:s RewardCard:s3 Descript:s"),
        Make("DBVosStageTexture", t.m_StageTexture, 256, 9, 12,
             "ID:i Name:s FileName:s UseType:i4 Left:f Top:f Width:f Height:f Descript:s"),
        Make("DBVosStageNcProj", t.m_StageNcProj, 256, 11, 17,
             "ID:i Name:s GNCName:s MotionGroup:s Motion:s4 UseType:i4 ActorViewType:i ShadowScale:f "
             "ShadowRenderType:i ShadowColor:c Descript:s"),
        Make("DBVosStageModel", t.m_StageModel, 256, 10, 20,
             "ID:i Name:s FileName:s4 ObjectType:i SecretDoor:i AlwaysAnime:i AnimeStart:i4 AnimeDuration:i4 "
             "Sound:s2 Descript:s"),
        Make("DBVosStageWall", t.m_StageWall, 256, 11, 11,
             "ID:i Name:s FileName:s GroupName:s Wallset:i Individual:i AllowRotation:i PatternIndex:i "
             "WBlockX:i "
             "WBlockZ:i Descript:s"),
        Make("DBEffect", t.m_Effect, 80, 9, 9,
             "ID:i Name:s GNCName:s MotionGroup:s Motion:s AttackTiming:i FieldScale:f BattleScale:f "
             "Descript:s"),
        Make("DBParticle", t.m_Particle, 200, 96, 96,
             "ID:i ParentName:s EffectName:s NodeName:s NodeType:i BlendMode:i DrawType:i LifeTime:i "
             "RandomLifeTime:i CreateStartTime:i RandomCreateStartTime:i StartFrame:i EndFrame:i AffectRot:i "
             "AffectRootPos:i AffectRootRot:i AffectRootScale:i FadeInTime:i FadeOutTime:i SoundFrame:i "
             "SoundName:s CreateNum:i CreateTime:i RepeatNum:i RepeatInterval:i RandomRepeatInterval:i "
             "ImageSetName:s ImageName:s AnimFrame:i CenterPosX:f CenterPosY:f PosX:f PosY:f PosZ:f "
             "RandomPosX:f RandomPosY:f RandomPosZ:f PosVelX:f PosVelY:f PosVelZ:f RandomPosVelX:f "
             "RandomPosVelY:f RandomPosVelZ:f PosAccX:f PosAccY:f PosAccZ:f RandomPosAccX:f RandomPosAccY:f "
             "RandomPosAccZ:f RotX:f RotY:f RotZ:f RandomRotX:f RandomRotY:f RandomRotZ:f RotVelX:f "
             "RotVelY:f RotVelZ:f RandomRotVelX:f RandomRotVelY:f RandomRotVelZ:f RotAccX:f RotAccY:f "
             "RotAccZ:f RandomRotAccX:f RandomRotAccY:f RandomRotAccZ:f ScaleX:f ScaleY:f RandomScaleX:f "
             "RandomScaleY:f ScaleVelX:f ScaleVelY:f RandomScaleVelX:f RandomScaleVelY:f ScaleAccX:f "
             "ScaleAccY:f RandomScaleAccX:f RandomScaleAccY:f Alpha:f ColorR:f ColorG:f ColorB:f "
             "RandomColorR:f RandomColorG:f RandomColorB:f Force:f DirX:f DirY:f DirZ:f EffectType:i "
             "BSRadius:f BSAdjPosX:f BSAdjPosY:f BSAdjPosZ:f PitchRate:f "),
        Make("DBVosVoice", t.m_Voice, 200, 5, 100, "ID:i Name:s VoicePath:s VoiceVolumeID:i Voice:s96"),
    };
    // EXPECT checks let the loop run on after a mismatch, so one run reports the differences of
    // all the tables.
    for (const Shape& shape : shapes) {
        // Adds the table's name to any failure below. The loop shares its check lines between
        // tables, so a line number alone would not tell which one failed.
        SCOPED_TRACE(shape.name);
        GxDBBase& table = *shape.table;
        EXPECT_EQ(table.GetRecordCapacity(), shape.capacity);
        EXPECT_EQ(table.GetColumnCount(), shape.columns);
        EXPECT_EQ(shape.cellsPerRow, shape.cells);
        // No record has been loaded at this point, and a table without records reports -1 as its
        // highest ID.
        EXPECT_EQ(table.GetMaxID(), -1);

        // The schema is split at white space, and the compiler joins adjacent literals without a
        // separator. A continued literal therefore has to end in a space, or two columns merge
        // into one word and std::stoi below throws on the remainder. A trailing space at the very
        // end, as in DBParticle, does no harm.
        std::istringstream words(shape.schema);
        std::string word;
        int32_t index = 0;
        while (words >> word) {
            const size_t colon = word.find(':');
            const GxWString column = GxUtf8ToWide(word.substr(0, colon));
            SCOPED_TRACE(word);
            EXPECT_EQ(table.GetColumnIndex(column.c_str()), index);
            EXPECT_EQ(table.GetColumnType(column.c_str()), TypeCode(word[colon + 1]));
            // For "ELM:i2" the colon is at 3, the type at 4 and the repeat "2" starts at 5. For
            // "Name:s" the start is 6, equal to the length, which substr accepts and answers with
            // an empty string.
            const std::string repeat = word.substr(colon + 2);
            // A column without a repeat count reports 0, not 1, so code that loops over cells must
            // treat 0 as a single cell.
            EXPECT_EQ(table.GetColumnRepeat(column.c_str()), repeat.empty() ? 0 : std::stoi(repeat));
            // Every column but the ID has an address in the last row.
            const bool addressed = table.GetFieldAddress(shape.capacity - 1, column.c_str()) != nullptr;
            EXPECT_EQ(addressed, index != 0);
            ++index;
        }
        // The loop proves that each listed column sits at its index. This comparison, with the
        // column count checked above, also rules out a table column missing from the schema
        // string.
        EXPECT_EQ(index, shape.columns);
        // Only the index and the type tell an unknown name from a plain column, since a repeat of
        // 0 is also what an existing column without repeats returns.
        EXPECT_EQ(table.GetColumnIndex(u"NoSuchColumn"), -1);
        EXPECT_EQ(table.GetColumnType(u"NoSuchColumn"), 0);
        EXPECT_EQ(table.GetColumnRepeat(u"NoSuchColumn"), 0);
        // Row 1 exists in every table, the smallest capacity being 32, so the null result is due
        // to the name and not to the row.
        EXPECT_EQ(table.GetFieldAddress(1, u"NoSuchColumn"), nullptr);
        // Names are matched exactly.
        EXPECT_EQ(table.GetColumnIndex(u"id"), -1);
    }
}

// Compares the generic lookup by name with the address of the typed record's member, which ties
// the column descriptions to the actual struct layout.
TEST_F(VosTablesSchemaTest, FieldAddressesPointIntoTheRowAsked) {
    DBVosCard& cards = m_T->m_Card;
    EXPECT_EQ(cards.GetFieldAddress(7, u"HPMax"), &cards.GetRecord(7)->HPMax);
    // A repeated column yields the address of its first cell.
    EXPECT_EQ(cards.GetFieldAddress(7, u"Skill"), &cards.GetRecord(7)->Skill[0]);
    // The card table holds 512 records, so 511 is the last valid row and 512 is the first one past
    // the end.
    EXPECT_EQ(cards.GetFieldAddress(512, u"HPMax"), nullptr);
    EXPECT_EQ(cards.GetFieldAddress(-1, u"HPMax"), nullptr);
}

}  // namespace
