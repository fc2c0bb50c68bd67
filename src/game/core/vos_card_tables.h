// The tables that define the cards of the card battle:
//   DBVosCard   (every card: kind, race, elements, stats, costs, shop data, skills)
//   DBVosSkill  (every skill: kind, family, effect, rates, cost, targets, timing, staging)
//   DBVosDeck   (preset decks: leader, six guardians, field set-up, thirty deck cards)
// Cards name their skills and decks name their cards; ResolveSkills and
// ResolveCards turn those names into IDs once every table is loaded.
//
// A row's members are the table's columns in column order, named as the file's
// columns are. ID 0 is the "none" row throughout the game.
#pragma once

#include <cstdint>

#include "core/db_base.h"

// Card kinds of DBVosCardRow::CardType.
enum VosCardType : int32_t {
    kVosCardGuardian = 1,
    kVosCardSpell = 2,
    kVosCardTrap = 3,
    kVosCardItem = 4,
};

struct DBVosCardRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;  // a party member exists as Name and "PL" + Name (its player-side form)
    GxWString ShowName;
    int32_t CardType = 0;          // VosCardType
    int32_t LeaderEnableFlag = 0;  // non-zero: the card can lead (a party member)
    int32_t Class = 0;             // race, 0-12
    GxWString CardImage;
    GxWString CardImageSmall;
    GxWString StandImage;
    int32_t BuyMoney = 0;
    int32_t SellMoney = 0;    // 0: the card can not be sold
    int32_t ShopLevel = 0;    // 0: never stocked
    int32_t StockLimit = 0;   // copies stocked, and the ceiling of refills
    int32_t StockSupply = 0;  // copies added per refill
    int32_t OmitCardLimitFlag = 0;
    int32_t OmitCollectionFlag = 0;
    float Rarerity = 0.0f;
    int32_t GettableLv = 0;
    int32_t ELM[2] = {};  // elements 0-5
    int32_t BaseLV = 0;   // level of shop copies; 0 counts as 1
    int32_t ReviveTurn = 0;
    int32_t HPMax = 0;  // at level 1
    int32_t ATK = 0;    // at level 1
    int32_t RecoverMP = 0;
    int32_t GrownRecoverMP = 0;
    int32_t MPMax = 0;
    int32_t GrownMPMax = 0;
    int32_t ShieldMax = 0;
    int32_t Cost = 0;
    int32_t CardLimit = 0;
    DBNameRef Skill[2];
    DBNameRef LeaderSkill[3];  // a leader's two skills, then its special skill
    DBNameRef RewardCard[3];   // names only, never resolved
    GxWString DescriptCard;
};

struct DBVosSkillRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    int32_t SkillType = 0;  // 1 active, 2 passive
    int32_t SkillGroup = 0;
    int32_t ATKRate = 0;  // percentages, divided by 100 where read
    int32_t HPMaxRate = 0;
    int32_t DoubleATKRate = 0;
    int32_t ShieldDamage = 0;
    int32_t SkillEffect = 0;
    int32_t InvokeRate = 0;
    int32_t EffectPower = 0;
    int32_t EffectTurn = 0;
    int32_t ELM = 0;
    int32_t Cost = 0;
    int32_t TargetRange = 0;
    int32_t Target = 0;
    int32_t TargetClass = 0;  // 0: any race
    int32_t TargetELM = 0;    // 0: any element
    int32_t UseTimingType = 0;
    int32_t UseTimingValue = 0;
    int32_t SacrificeType = 0;
    GxWString ShowEffect;
    GxWString ShowParticle;
    GxWString CutinGNCName;
    GxWString CutinMotionGroup;
    GxWString CutinMotion;
    GxWString Descript;
};

constexpr int32_t kVosDeckGuardians = 6;
constexpr int32_t kVosDeckFieldSlots = 3;
constexpr int32_t kVosDeckCards = 30;

struct DBVosDeckRow : GxDBRecord {
    int32_t ID = 0;
    GxWString Name;
    GxWString ShowName;
    DBNameRef SpecialSkill;  // name only, never resolved
    DBNameRef Leader;
    int32_t LeaderLV = 0;
    // The file writes each guardian's name followed by its level.
    DBNameRef Guardian[kVosDeckGuardians];
    int32_t GuardianLV[kVosDeckGuardians] = {};
    int32_t FieldCardIndex[kVosDeckFieldSlots] = {};  // 1-6: the guardian starting in the slot; 0 none
    DBNameRef DeckCard[kVosDeckCards];
    GxWString Descript;
    int32_t DeckCount = 0;  // the non-empty DeckCard entries, counted after loading
};

class DBVosSkill : public GxDBTable<DBVosSkillRow, 400> {
public:
    using Record = DBVosSkillRow;
    DBVosSkill();
};

class DBVosCard : public GxDBTable<DBVosCardRow, 512> {
public:
    using Record = DBVosCardRow;
    DBVosCard();
    // Row `id` as a game made by code (a demo, a test) starts it: its ID,
    // name and shown name, kind, hit points, attack, and at most 3 copies in
    // a deck; the other columns are set on the returned row.
    DBVosCardRow& SetRow(int32_t id, const GxWString& name, int32_t type, int32_t hp, int32_t atk);
    // Gives every named card's Skill and LeaderSkill references the IDs of
    // the skills they name (0 for an unknown name; an empty one stays as is).
    void ResolveSkills(const DBVosSkill& skills);
};

class DBVosDeck : public GxDBTable<DBVosDeckRow, 512> {
public:
    using Record = DBVosDeckRow;
    DBVosDeck();
    // Gives every named deck's Leader, Guardian and DeckCard references the
    // IDs of their cards and recounts DeckCount from the DeckCard names.
    void ResolveCards(const DBVosCard& cards);
};

// Finds a reference's row by name when it has one; an empty name keeps its ID.
void VosResolveNameRef(DBNameRef& ref, const GxDBBase& table);
