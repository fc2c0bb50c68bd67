// A battle for the rules' tests: the card test base's tables and player record,
// a core with its task manager, the battle scene built under it, seeded
// generators, and the recording staging.
//   VosRecordingStaging - the staging that writes each call into a list and
//                         answers lengths set per effect name
//   VosBattleTestBase   - the battle and the two fixture card sets
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "foundation/format.h"
#include "foundation/text_convert.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_card_test_fixture.h"
#include "game/battle/vos_mana_gauge.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_settings.h"
#include "platform/sys/crt_random.h"

// Answers the state queries from public fields without recording them, so a test sets those fields
// to steer the battle. Calls it does not override, such as SetHPBar and SlideInBattleUI, keep the
// headless form and leave no trace in the list. Effect and pop-up positions are left out of the
// text.
class VosRecordingStaging : public VosBattleStaging {
public:
    int32_t PlayEffect2D(const GxVector3& /*pos*/, int32_t delay, bool /*project*/, const GxWString& name,
                         float /*orderZ*/) override {
        Note(u"Effect %s delay=%d", name, delay);
        // The delay is in the text but not in the length: a name set to 20 returns 20 after a
        // delay of 10 as well.
        return LengthOf(name);
    }
    int32_t PlayCardConditionEffect(int32_t condition, const GxVector3& /*pos*/, int32_t delay,
                                    float /*orderZ*/) override {
        Note(u"Condition %d delay=%d", condition, delay);
        return 0;
    }
    int32_t PlayManaPhoton(int32_t side, int32_t delay, bool /*toLeader*/, int32_t icon) override {
        Note(u"Photon side=%d icon=%d delay=%d", side, icon, delay);
        return m_PhotonLength;
    }
    int32_t PlayManaIconEffect(int32_t side, int32_t icon, int32_t delay, const GxWString& name) override {
        Note(u"Icon %s side=%d icon=%d delay=%d", name, side, icon, delay);
        return 0;
    }
    int32_t PlayPanelEffect(int32_t side, const GxWString& name, int32_t delay) override {
        Note(u"Panel %s side=%d delay=%d", name, side, delay);
        return 0;
    }
    void ShowDamagePopup(int32_t value, const GxVector3& /*pos*/, int32_t delay) override {
        Note(u"Damage %d delay=%d", value, delay);
    }
    void ShowShieldDamagePopup(int32_t value, const GxVector3& /*pos*/, int32_t delay) override {
        Note(u"ShieldDamage %d delay=%d", value, delay);
    }
    void ShowHealPopup(int32_t value, const GxVector3& /*pos*/, int32_t delay) override {
        Note(u"Heal %d delay=%d", value, delay);
    }
    void ShowShieldRecoverPopup(int32_t value, const GxVector3& /*pos*/, int32_t delay) override {
        Note(u"ShieldRecover %d delay=%d", value, delay);
    }
    void ShowMessageString(const GxVector3& /*pos*/, const GxWString& text) override {
        Note(u"Message %s", text);
    }
    void OpenUserDialog(int32_t buttonKind, const GxWString& dialogId, const GxWString& text) override {
        Note(u"Dialog %d %s %s", buttonKind, dialogId, text);
    }
    void SlideInGuardianDeckPanel(int32_t side) override { Note(u"SlideInPanel %d", side); }
    void SlideOutGuardianDeckPanel(int32_t side) override { Note(u"SlideOutPanel %d", side); }
    int32_t PlayStagingEffect(const GxWString& motion) override {
        Note(u"Staging %s", motion);
        return 0;
    }
    int32_t PlayCutIn(const GxWString& file, const GxWString& group, const GxWString& motion) override {
        Note(u"CutIn %s %s %s", file, group, motion);
        return 0;
    }
    int32_t PlayFieldAttackEffect(const GxWString& name, float /*orderZ*/) override {
        Note(u"FieldAttack %s", name);
        return LengthOf(name);
    }
    void PlayVersusPanel() override { Note(u"VersusPanel"); }
    void PlayVersusEffect() override { Note(u"VersusEffect"); }
    void CloseVersusPanel() override { Note(u"CloseVersusPanel"); }
    int32_t GetVersusEffectFrame() const override { return m_VersusFrame; }
    void MoveCameraToPosition(const GxVector3& lookAt) override {
        // Whole numbers keep the text simple to compare; the cast cuts toward zero, so 12.9 is
        // written as 12 and -0.5 as 0.
        Note(u"Camera %d %d %d", static_cast<int32_t>(lookAt.x), static_cast<int32_t>(lookAt.y),
             static_cast<int32_t>(lookAt.z));
    }
    bool IsCameraMoving() const override { return m_CameraMoving; }
    void ShakeCamera(const GxVector3& /*amplitude*/, int32_t lengthMs, int32_t delay) override {
        Note(u"Shake %d delay=%d", lengthMs, delay);
    }
    void SlideOutBattleUI(int32_t durationMs, bool hideHelpTips, bool allPanels) override {
        Note(u"SlideOut %d %d %d", durationMs, hideHelpTips ? 1 : 0, allPanels ? 1 : 0);
    }
    void SetSpecialBar(int32_t side, int32_t value) override { Note(u"SpecialBar side=%d %d", side, value); }
    void StartCardMotion(VosTaskBattleCard& card, const VosCardMotion& motion) override {
        // The kind is written as its enum number, so kSetTrap into slot 2 on side 1 ends with
        // "kind=7 side=1 slot=2". m_Large and m_pOther are not recorded.
        Note(u"Motion %s[%d] kind=%d side=%d slot=%d", card.GetTaskLocalName(), card.GetTaskLocalIndex(),
             static_cast<int32_t>(motion.m_Kind), motion.m_Side, motion.m_Slot);
    }
    // Presence of the key is what counts, so an entry set to false still means busy; erase it to
    // make the card idle.
    bool IsCardIdle(const VosTaskBattleCard& card) const override { return m_Busy.count(&card) == 0; }
    bool IsEffectRunning() const override { return m_EffectRunning; }
    bool IsTutorialWindowActive() const override { return m_TutorialWindowOpen; }
    void PlaySound(const GxWString& file) override { Note(u"Sound %s", file); }
    bool PlayCharacterVoice(int32_t slot, const GxWString& file) override {
        Note(u"Voice %d %s", slot, file);
        return true;
    }

    // The calls since the last Take.
    std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }
    // The calls since the last Take that start with the prefix.
    std::vector<std::string> TakeStarting(const std::string& prefix) {
        std::vector<std::string> picked;
        // Take empties the whole list, so calls that do not match are dropped and cannot be asked
        // for afterwards.
        for (const std::string& call : Take()) {
            // Matches only at the start: "Damage" picks "Damage 5 delay=0" but not "ShieldDamage 5
            // delay=0".
            if (call.rfind(prefix, 0) == 0) picked.push_back(call);
        }
        return picked;
    }

    // Read by LengthOf for 2D effects and field attacks; fill it before the battle plays them,
    // keyed by the exact effect name.
    std::map<GxWString, int32_t> m_Lengths;
    int32_t m_PhotonLength = 50;
    std::map<const VosTaskBattleCard*, bool> m_Busy;
    bool m_EffectRunning = false;
    bool m_TutorialWindowOpen = false;
    bool m_CameraMoving = false;
    // -1 says that no versus effect runs; a test raises it to stand for a running motion.
    int32_t m_VersusFrame = -1;

private:
    int32_t LengthOf(const GxWString& name) const {
        // A lookup with find adds no entry, and a name without a length lasts 0 steps as in the
        // headless form.
        auto found = m_Lengths.find(name);
        return found == m_Lengths.end() ? 0 : found->second;
    }
    template <typename... Args>
    void Note(GxWStringView format, const Args&... args) {
        m_Calls.push_back(GxWideToUtf8(GxFormatString(format, args...)));
    }

    std::vector<std::string> m_Calls;
};

// Builds the card rows and then a battle for each test, but creates no cards: the test calls
// MakeTwoCardSet or MakeFullDecks and starts the battle itself. The battle is handed the addresses
// of the staging and generator members, and the user settings point to m_Config while the fixture
// lives, so a test can change these members directly.
class VosBattleTestBase : public VosCardTestBase {
protected:
    // Card and skill ids of the fixture sets.
    static constexpr int32_t kLeaderCard = 1;
    static constexpr int32_t kGuardianCard = 2;
    static constexpr int32_t kSpellCard = 3;
    static constexpr int32_t kTrapCard = 4;
    static constexpr int32_t kAttackSkill = 1;
    static constexpr int32_t kSpecialSkill = 2;
    static constexpr int32_t kSpellSkill = 3;
    static constexpr int32_t kTrapSkill = 4;

    VosBattleTestBase() {
        // Tests change m_Config freely, so the pointer it replaces is kept for the destructor to
        // put back.
        m_PreviousConfig = VosSetUserConfig(&m_Config);
        m_Crt.Seed(7);
        Skill(kAttackSkill, u"Strike").SkillGroup = 1;
        Skill(kSpecialSkill, u"Finale").SkillGroup = 1;
        Skill(kSpellSkill, u"Bolt").SkillGroup = 1;
        Skill(kTrapSkill, u"Snare").SkillGroup = 1;
        DBVosCardRow& leader = Card(kLeaderCard, u"Lead", kVosCardGuardian, 500, 40);
        // Entry 1 is not filled here, so the leader has Strike at 0 and Finale at 2.
        leader.LeaderSkill[0] = Ref(kAttackSkill, u"Strike");
        leader.LeaderSkill[2] = Ref(kSpecialSkill, u"Finale");
        // Base and grown figures are equal, so a rule that reads either gets the same 10 and 5.
        leader.MPMax = 10;
        leader.GrownMPMax = 10;
        leader.RecoverMP = 5;
        leader.GrownRecoverMP = 5;
        DBVosCardRow& guardian = Card(kGuardianCard, u"Guard", kVosCardGuardian, 100, 30);
        guardian.Skill[0] = Ref(kAttackSkill, u"Strike");
        guardian.Cost = 3;
        guardian.ShieldMax = 2;
        DBVosCardRow& spell = Card(kSpellCard, u"Spell", kVosCardSpell);
        spell.Skill[0] = Ref(kSpellSkill, u"Bolt");
        // Leaves room for the 15 copies that MakeFullDecks puts in each deck.
        spell.CardLimit = 30;
        spell.Cost = 1;
        DBVosCardRow& trap = Card(kTrapCard, u"Trap", kVosCardTrap);
        trap.Skill[0] = Ref(kTrapSkill, u"Snare");
        trap.CardLimit = 30;
        trap.Cost = 1;
        // Built after the rows, under the world's root task; nothing in this class deletes it.
        m_Battle = new SeqVosBattle(m_World.root);
        m_Battle->SetStaging(&m_Staging);
        m_Battle->SetCrtRandom(&m_Crt);
    }
    ~VosBattleTestBase() override {
        // Runs while m_Config still exists, so the settings stop pointing at it before the member
        // is destroyed.
        VosSetUserConfig(m_PreviousConfig == &VosGetUserConfig() ? nullptr : m_PreviousConfig);
    }

    static DBNameRef Ref(int32_t id, const GxWString& name) {
        DBNameRef ref;
        ref.ID = id;
        ref.Name = name;
        return ref;
    }

    // Each side a leader and one guardian in field slot `slot`, and `spells` spells in its deck.
    void MakeTwoCardSet(int32_t slot = 1, int32_t spells = 0) {
        VosCardPool& pool = Pool();
        m_PlayerLeader = pool.CreateCard_PlayerDeck(kLeaderCard, 0, 1, true);
        m_PlayerGuardian = pool.CreateCard_PlayerDeck(kGuardianCard, 0, 1, false);
        m_PlayerGuardian->GetDeckEntry(0).m_GuardianDeckIndex = slot;
        m_EnemyLeader = pool.CreateCard_EnemyDeck(kLeaderCard, 1, true);
        m_EnemyGuardian = pool.CreateCard_EnemyDeck(kGuardianCard, 1, false);
        m_EnemyGuardian->GetDeckEntry(kVosEnemyDeck).m_GuardianDeckIndex = slot;
        // The field slot is written for the enemy only; the player's guardian gets just its deck
        // index.
        m_EnemyGuardian->GetDeckEntry(kVosEnemyDeck).m_FieldSet = slot;
        for (int32_t i = 0; i < spells; ++i) {
            pool.CreateCard_PlayerDeck(kSpellCard, 0, 1, false);
            pool.CreateCard_EnemyDeck(kSpellCard, 1, false);
        }
    }

    // Full decks: a leader, three guardians on the field, three in reserve,
    // and 30 spells and traps on each side; the player's in the deck given
    // (11 for a tutorial battle).
    void MakeFullDecks(int32_t playerDeck = 0) {
        VosCardPool& pool = Pool();
        // Only the leader pointers are set here; m_PlayerGuardian and m_EnemyGuardian keep their
        // earlier value, null in a fresh fixture.
        m_PlayerLeader = pool.CreateCard_PlayerDeck(kLeaderCard, playerDeck, 1, true);
        m_EnemyLeader = pool.CreateCard_EnemyDeck(kLeaderCard, 1, true);
        // Six copies of the one guardian card go into each deck, so its limit is raised to match.
        Card(kGuardianCard, u"Guard", kVosCardGuardian, 100, 30).CardLimit = 6;
        for (int32_t g = 0; g < 6; ++g) {
            VosCardParam* mine = pool.CreateCard_PlayerDeck(kGuardianCard, playerDeck, 1, false);
            mine->GetDeckEntry(playerDeck).m_GuardianDeckIndex = g;
            VosCardParam* theirs = pool.CreateCard_EnemyDeck(kGuardianCard, 1, false);
            theirs->GetDeckEntry(kVosEnemyDeck).m_GuardianDeckIndex = g;
            // Indexes 0 to 2 take the field; 3 to 5 are the reserve and keep m_FieldSet as
            // created.
            if (g < 3) theirs->GetDeckEntry(kVosEnemyDeck).m_FieldSet = g;
        }
        for (int32_t i = 0; i < 30; ++i) {
            // Even turns give spells and odd ones traps, 15 of each per side.
            const int32_t id = i % 2 == 0 ? kSpellCard : kTrapCard;
            pool.CreateCard_PlayerDeck(id, playerDeck, 1, false);
            pool.CreateCard_EnemyDeck(id, 1, false);
        }
    }

    // Side 0 is the player's and 1 the enemy's; position 0 is the leader and 1 to 3 the guardians.
    VosTaskBattleCard* BattleCard(int32_t position, int32_t side) const {
        return m_Battle->GetBattleCardTask(position, side);
    }
    // The gauge pointer is dereferenced unchecked, so the scene must have made its gauges first.
    VosTaskManaGauge& Gauge(int32_t side) const { return *m_Battle->m_ManaGauge[side]; }
    // `mana` free on the side's gauge, with room above it and nothing owed.
    void GiveMana(int32_t side, int32_t mana) const {
        // These are direct writes with no clamp: keep mana below 30 to leave the promised room.
        Gauge(side).m_MaxMana = 30;
        Gauge(side).m_DamagedCount = 0;
        Gauge(side).m_CurrentMana = mana;
    }

    GxUITestWorld m_World;
    VosUserConfig m_Config;
    VosUserConfig* m_PreviousConfig = nullptr;
    GxSysCrtRandom m_Crt;
    VosRecordingStaging m_Staging;
    SeqVosBattle* m_Battle = nullptr;
    VosCardParam* m_PlayerLeader = nullptr;
    VosCardParam* m_PlayerGuardian = nullptr;
    VosCardParam* m_EnemyLeader = nullptr;
    VosCardParam* m_EnemyGuardian = nullptr;
};
