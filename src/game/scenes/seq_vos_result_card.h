// SeqVosResultGetCard: the second result screen after a won duel. It draws up
// to four reward cards from the beaten enemy's deck, the dungeon of the
// encounter and the card table, adds them to the player's pool as temporary
// cards and shows them, with a new-card effect on cards never got before. Over
// the pool's limit it warns and keeps the next button off until cards are sold
// in the sell shop, which it opens itself. The next button makes the rewards
// permanent and goes on to the script's label, the encounter's victory label
// or the dungeon.
// Draws: the tests are rolls of the foundation's generator (0..32767); the
// choice among candidates is a uniform shuffle on the 0..32767 generator of the
// platform layer: the shared ones, or after SeedRewards the scene's own.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/random.h"
#include "game/scenes/seq_vos_screen.h"
#include "platform/sys/crt_random.h"

class VosCardList;
class VosCardParam;
class VosTaskUILargeCard;
class VosTaskUIMiniCardBase;
struct DBVosCardRow;

class SeqVosResultGetCard : public SeqVosScreen {
public:
    // Still but for input while nothing of the screen runs by itself (ScreenWake).
    int64_t GetNextWake(int64_t frameUs) const override;
    static constexpr int32_t kRewardCards = 8;
    static constexpr int32_t kCardLimit = 2000;
    // Kinds of AddRewardCard.
    enum RewardKind : int32_t { kDungeon = 0, kSpellTrap = 1, kWardenAll = 2, kWardenLeader = 3 };

    explicit SeqVosResultGetCard(GxTaskBase* parent);
    ~SeqVosResultGetCard() override;

    // From the EXP result: the rewards drawn anew; back from the sell shop:
    // sold rewards taken off. Then the limit is tested again.
    void OnSequenceEnter(int32_t workIndex) override;
    int32_t SubmitDraw(int32_t step, int64_t elapsed) override;
    // Over the widgets: the card-limit warning when over the limit.
    int32_t Draw(int32_t drawParam, int32_t listIndex) override;
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    void DrawRewards();
    // From now on the rewards draw from generators of the scene's own,
    // started from the seed: the shared ones move on every frame, so a seeded
    // run's rewards would follow from how many frames the loads before them
    // took. With them the run's rewards follow from the seed and the draws
    // before them.
    void SeedRewards(uint32_t seed);
    // A card id, or 0 without a candidate.
    int32_t GetObtainWardenCardID(const VosCardList* guardians, bool withGuardians);
    int32_t GetObtainSpellTrapCardID(const VosCardParam* leader);
    bool IsGettableWarden(const VosCardParam* leader, const DBVosCardRow* row) const;
    int32_t GetDungeonRewardCardID();
    // The card drawn for the kind, added to the pool; null for none.
    VosCardParam* AddRewardCard(int32_t kind, const VosCardList* guardians);
    bool IsBossEncounter() const;
    bool IsRewardlessBattle() const;
    void PlayNewCardEffect(const GxVector3& position, int32_t index);
    void ConfirmRewardCards();

    VosTaskUIMiniCardBase* GetRewardCard(int32_t index) const;
    VosTaskUILargeCard* GetLargeCard() const { return m_LargeCard; }
    GxTaskFolder* GetEffectFolder() const { return m_Effects; }
    bool IsOverLimit() const { return m_IsOverLimit; }
    int32_t GetOwnedCount() const { return m_OwnedCount; }
    // The warning's text for the owned count.
    GxWString GetWarningText() const;

private:
    // A roll, 0..32767.
    int32_t Roll();
    // One of the candidates, uniformly; 0 for none.
    int32_t ChooseOne(std::vector<int32_t>& candidates);
    // The id as a temporary card of level 1; null for 0 or a refused card.
    static VosCardParam* AddTemporary(int32_t cardId);

    GxTaskFolder* m_Effects = nullptr;
    VosTaskUILargeCard* m_LargeCard = nullptr;
    std::array<VosTaskUIMiniCardBase*, kRewardCards> m_Rewards{};
    GxTaskUIBase* m_Next = nullptr;
    bool m_IsOverLimit = false;
    int32_t m_OwnedCount = 0;
    bool m_IsSeeded = false;
    GxMTState m_RollRandom;
    GxSysCrtRandom m_ChoiceRandom;
};
