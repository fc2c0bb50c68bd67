// The deck rules the deck editor applies to the working deck (deck entry 11):
// where a card from the stock may go and why not, what a deck needs before it
// is confirmed, the help line, the clean-ups every refresh runs, the leader
// change that keeps the old leader's character as a guardian, and the
// auto-organiser that builds a deck for a mode and an element.
//   VosOrganizeScore, VosCalcOrganizeScore, VosRankOrganizeCandidates,
//   VosPickOrganizeGuardians - the organiser's scoring and guardian picks
//   VosClearDeckCards        - cards of a kind out of a deck entry
//   VosDeckRules             - the rules on the field window and its gauge
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"

class VosCardList;
class VosCardParam;
struct VosCardDeckEntry;
class VosTaskManaGauge;
class VosTaskUIDuelFieldPanelFx;
struct VosCardFilter;

// Organiser modes.
enum VosOrganizeMode : int32_t {
    kVosOrganizeLevel = 0,
    kVosOrganizeBalance = 1,
    kVosOrganizeAttack = 2,
    kVosOrganizeHitPoints = 3,
};

// The refusal texts of the deck rules.
namespace vos_deck_text {
inline constexpr const GxWChar* kNoGuardianSlot = u"无法继续添加队伍成员";
inline constexpr const GxWChar* kOverMana = u"该卡牌超过了最大魔素数";
inline constexpr const GxWChar* kGuardianLimit = u"该卡无法继续加入队伍";
inline constexpr const GxWChar* kSpellTrapFull = u"超过了法术·陷阱的上限";
inline constexpr const GxWChar* kSpellTrapLimit = u"该卡无法继续加入卡组";
inline constexpr const GxWChar* kSpellTrapMinimum = u"请添加%d张以上的法术·陷阱";
inline constexpr const GxWChar* kNoFieldGuardian = u"请至少在队伍场地中设置一张Warden";
inline constexpr const GxWChar* kHelpLeader = u"请指定队长";
inline constexpr const GxWChar* kHelpGuardian = u"请指定Warden";
inline constexpr const GxWChar* kHelpSpellTrap = u"请指定法术·陷阱卡。至少需要%d张以上";
}  // namespace vos_deck_text

constexpr int32_t kVosDeckSpellTrapMax = 30;
constexpr int32_t kVosDeckSpellTrapMin = 0;
constexpr int32_t kVosDeckGuardianPositions = 6;
constexpr int32_t kVosDeckFieldPositions = 3;

// What the organiser scores of one card.
struct VosOrganizeStats {
    int32_t level = 1;
    int32_t hitPoints = 0;  // at the card's level
    int32_t attack = 0;     // the sum over its two skill slots
    int32_t cost = 0;
    int32_t roll = 0;  // 0-49
    bool matchesElement = false;
};
int32_t VosOrganizeScore(int32_t mode, const VosOrganizeStats& stats);
// The owned card's score with a fresh roll of the game's generator; 0 for no
// such owned card.
int32_t VosCalcOrganizeScore(int32_t mode, int32_t element, uint64_t entityId);
// The owned cards of the filter (locked ones too, no deck left out), each
// scored once, highest first; equal scores keep the query's order.
void VosRankOrganizeCandidates(VosCardList& ranked, const VosCardFilter& filter, int32_t mode,
                               int32_t element);
// One run of up to three guardians within the budget, appended to the picks;
// candidates already picked are skipped.
void VosPickOrganizeGuardians(std::vector<VosCardParam*>& picks, const VosCardList& ranked, int32_t budget);
// Every card of the deck entry whose kind is in the mask leaves it.
void VosClearDeckCards(int32_t deckIndex, int32_t kindMask);

class VosDeckRules {
public:
    // The field window shows entry 11; the gauge is its mana gauge.
    VosDeckRules(VosTaskUIDuelFieldPanelFx& field, VosTaskManaGauge& gauge)
        : m_Field(field), m_Gauge(gauge) {}

    // Why the card may not be added from the stock (empty when it may), and
    // the field-window slot it would take (guardians and leaders; -1 none).
    GxWString CheckStockCard(const VosCardParam& card, int32_t& targetSlot) const;
    // 1 when the working deck may be confirmed, -1 with the message when not.
    int32_t ValidateDeck(GxWString& message);
    GxWString HelpText() const;
    // Without a leader every other card leaves entry 11.
    void PurgeLeaderlessDeck();
    // Field guardians past the gauge's maximum (in the pool's default order)
    // leave the field for a free reserve position.
    void TrimFieldByMana();
    // The guardian-deck position of entry 11's first guardian with the card's
    // show name; -1 when none.
    int32_t FindNamesakeSlot(const VosCardParam& card) const;
    // The new leader replaces the present one; a guardian named like the new
    // leader gives its position to an owned guardian named like the old one.
    void ChangeLeader(VosCardParam& leader);
    // The card joins entry 11 with the limit test. A card the limit refuses
    // gets its entry-11 position and field slot back as they were before.
    bool JoinDeck(VosCardParam& card, bool leader, const VosCardDeckEntry& before);
    // The organiser's deck for the mode and the element (-1 none, 0 mono,
    // 1-5 fire .. dark); false when no leader could be found.
    bool AutoOrganize(int32_t mode, int32_t element);

    int32_t FieldCost() const;
    int32_t ManaMax() const;

private:
    VosTaskUIDuelFieldPanelFx& m_Field;
    VosTaskManaGauge& m_Gauge;
};
