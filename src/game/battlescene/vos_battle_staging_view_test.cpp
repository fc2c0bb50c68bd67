// The on-screen staging in a running battle: the tasks each call makes, the
// lengths it returns from fixture motions of known lengths, the mana and
// damage staging of the rules on the gauge and panels, the camera, the
// dialogs, and an attack that the effect folder holds up until its tasks end.
#include "game/battlescene/vos_battle_staging_view.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/anim2d_test_fixture.h"
#include "core/image_set_pool.h"
#include "core/task_folder.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "foundation/text_convert.h"
#include "game/battle/battle_state_base.h"
#include "game/battle/battle_states_select.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_battle_test_fixture.h"
#include "game/battle/vos_duel_player_ai.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "game/battlescene/vos_battle_input.h"
#include "game/battlescene/vos_battle_overlay.h"
#include "game/battlescene/vos_battle_view_test_fixture.h"
#include "game/battlescene/vos_effect_pool.h"
#include "graphics/camera.h"
#include "graphics/render_state.h"
#include "support/foundation/log_capture.h"
#include "support/game/battle/vos_battle_layout_fixture.h"
#include "ui/ui_value_widgets.h"

namespace {

// Installed before the battle is built and removed after it is gone: the
// effect tasks hold snapshots of the fake until the task tree deletes them.
struct VosFakeAnimFirst {
    // As a member of the first base it is constructed before the battle and destroyed after it, so
    // the motions, projects and image sets it serves outlive the tasks that point at them.
    GxFakeAnim2DScope m_Anim;
};

// Width in pixels given to the single fake icon below. The mana test derives its expected icon
// centres from it: icon n lies n * 24 + 12 to the right of the gauge's origin.
constexpr int32_t kIconWidth = 24;

using Strings = std::vector<std::string>;

const std::string kVersusOpenSound = "sounds/battle/24_VS背景パネルOPEN_01.wav";
const std::string kVersusCloseSound = "sounds/battle/26_VS背景パネルが消える_02(低音のヴンッ追加).wav";

// Bases are constructed left to right and destroyed in reverse, so the order of these two is what
// makes the fake animation service surround the battle's whole life. Swapping them would leave
// effect tasks releasing snapshots into a service that is already gone.
class VosBattleStagingViewTest : public VosFakeAnimFirst, public VosBattleTestBase {
protected:
    // The battle comes from the second base and therefore exists before any member is initialized,
    // which makes it valid to hand it to the view here.
    VosBattleStagingViewTest() : m_View(*m_Battle) {
        GxFakeAnim2DService& fake = m_Anim.service;
        // Each effect its own motion (named after it) of a known length.
        const std::vector<std::pair<GxWString, int32_t>> effects = {
            {u"EFE_POWERDOWN", 60},     {u"EFE_POWERUP", 60},       {u"EFE_CHANGE_POISON", 30},
            {u"EFE_CHANGE_ATKUP", 24},  {u"EFE_HEAL", 40},          {u"EFE_MANA_PHOTON", 8},
            {u"EFE_MANA_PHOTON2", 8},   {u"EFE_DECREASE_MANA", 20}, {u"EFE_RECOVER_MANA", 22},
            {u"EFE_DAMAGE_PLAYER", 30}, {u"EFE_FIELDATK_FIRE", 40}, {u"EFE_SLASH", 40},
            {u"EFE_USE_SKILL", 20},     {u"EFE_SIXTY", 60}};
        GxFakeAnim2DService::Group group{u"00", {}};
        // The braces hold a list with one entry, the length in frames. Group and motion names must
        // match the table rows filled in below, because the pool resolves each row through them.
        for (const auto& [name, frames] : effects) group.motions[name] = {frames};
        fake.AddProject(u"gnc/efe.gnc").groups = {group};
        int32_t id = 1;
        for (const auto& [name, frames] : effects) {
            DBEffectRow& row = *m_Tables->m_Effect.GetRecord(id);
            row.ID = id;
            row.Name = name;
            row.GNCName = u"efe.gnc";
            row.MotionGroup = u"00";
            row.Motion = name;
            // The two scales differ on purpose: a test can tell from 1.0 or 1.5 which of them the
            // view chose.
            row.FieldScale = 1.0f;
            row.BattleScale = 1.5f;
            m_Tables->m_Effect.AddNameMap(name, id);
            ++id;
        }
        // The table rows and the fake project must both be complete by now, since this load turns
        // them into the motions the view plays later without reading a file.
        EXPECT_TRUE(m_Pool.LoadAllEffect(m_Tables->m_Effect, u"gnc/", u"gnc/gis/"));
        // Reads the motion pointers out of the loaded pool, so it has to follow the load. Tasks
        // expose just their motion, and this reverse map lets the tests report effects by name.
        for (const auto& [name, frames] : effects) m_Names[m_Pool.Find(name)->m_Motion] = GxWideToUtf8(name);
        // The mana icon's width comes from the icon index.
        fake.AddImageSet(u"icons").images = {{u"icon_mana_using.png", {{kIconWidth, 24, 0, 0}}}};
        m_Icons = fake.CreateImageSet(u"icons", false);
        // Indexes the icon set for lookups by icon; the destructor takes the set out of the index
        // again before it releases the set.
        GxIconPoolBuildIndex(m_Icons);
        m_View.SetEffectPool(&m_Pool);
        // Its parent is the world's root, and the fixture has no delete for it; the raw pointer is
        // kept to drive the camera's updates and to read its target and shake.
        m_Camera = new VosTaskBattleCamera(m_World.root);
        m_View.SetCamera(m_Camera);
        m_Battle->SetStaging(&m_View);
        m_Battle->m_IsManualInput = true;
        // At speed 1 a returned length equals the motion's frames plus delay, so tests that leave
        // the speed alone can compare plain frame counts.
        Speed(1);
    }
    // The staging is detached first because the view is a member and dies before the battle in the
    // base class does; a battle that still pointed at it would call into a destroyed object. The
    // icon set leaves the index before its release so that the index holds no stale pointer.
    ~VosBattleStagingViewTest() override {
        m_Battle->SetStaging(nullptr);
        GxIconPoolForgetSet(m_Icons);
        m_Anim.service.ReleaseImageSet(m_Icons);
        m_Pool.ReleaseAll();
    }

    // Writes the shared configuration directly. The speed takes effect at the next call or update
    // that reads it, so a test may change it halfway through.
    void Speed(int32_t speed) { m_Config.m_Battle_GameSpeed = speed; }
    GxTaskFolder& Effects() const { return *m_Battle->m_EffectFolder; }
    // The effect folder's tasks of a kind, in creation order.
    template <typename Task>
    std::vector<Task*> TasksOf(GxTaskBase& folder) const {
        std::vector<Task*> found;
        for (GxTaskBase* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            // The cast also accepts derived types. Asking for the effect base therefore finds
            // plain effects and flying photons together, while pop-up numbers and messages in the
            // same folder are passed over.
            if (auto* task = dynamic_cast<Task*>(child)) found.push_back(task);
        }
        return found;
    }
    // The effect a task plays; "" for none.
    std::string NameOf(const GxTaskNcEffect2DBase* effect) const {
        // The key is the motion's address, so only motions loaded by this fixture's own pool have
        // a name; staging and cut-in motions from other projects give an empty string.
        auto found = m_Names.find(effect->GetMotion());
        return found != m_Names.end() ? found->second : "";
    }
    // Each effect task of the folder as "name delay=D", in creation order.
    std::vector<std::string> Played() const {
        std::vector<std::string> played;
        for (GxTaskNcEffect2DBase* effect : TasksOf<GxTaskNcEffect2DBase>(Effects()))
            played.push_back(NameOf(effect) + " delay=" + std::to_string(effect->GetStartDelay()));
        // The delay is the task's own start delay, not divided by the battle speed: an effect
        // asked for with delay 10 at speed 2 still reads "delay=10".
        return played;
    }
    // Where each effect task of the folder plays, as "x,y", in creation order.
    std::vector<std::string> Places() const {
        std::vector<std::string> places;
        for (GxTaskNcEffect2DBase* effect : TasksOf<GxTaskNcEffect2DBase>(Effects()))
            places.push_back(Place(effect->m_Position.x, effect->m_Position.y));
        return places;
    }
    static std::string Place(float x, float y) {
        // The casts cut off the fraction towards zero, so these strings compare whole pixels.
        // Tests that need the exact position compare the floats themselves.
        return std::to_string(static_cast<int32_t>(x)) + "," + std::to_string(static_cast<int32_t>(y));
    }
    // The once folder's dead tasks gone (a second pass for what the first
    // left dying); then nobody waits on that folder.
    void ReapOnceFolder() {
        GxTaskFolder& once = *m_Battle->m_EffectOnceFolder;
        // The first child is fetched anew for each pass, because the one used before may have been
        // deleted by it.
        for (int pass = 0; pass < 2; ++pass) m_World.manager->ReapDeadTasks(once.GetFirstChild());
        EXPECT_TRUE(m_Battle->AreOnceEffectsIdle());
    }
    // The once folder holds one screen effect of 12 frames at the screen's
    // centre, which keeps the battle waiting until it has played at double
    // speed (6 frames); then it dies and the project's last reference goes.
    void ExpectOneTwelveFrameMotionAtTheCentrePlayedOut(const GxWString& project) {
        // A failed ASSERT in this helper leaves the helper alone, not the test that called it, so
        // the caller's remaining checks still run.
        GxTaskFolder& once = *m_Battle->m_EffectOnceFolder;
        const auto staged = TasksOf<VosTaskBattleNcEffectInstant2D>(once);
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(staged[0]->GetWorldPos(), GxVector3(640, 360, 0));
        EXPECT_EQ(staged[0]->m_Z, kVosScreenEffectZ);
        EXPECT_EQ(m_Anim.service.GetMotionFrameCount(staged[0]->GetMotion()), 12);
        EXPECT_FALSE(m_Battle->AreOnceEffectsIdle());
        Speed(2);
        // At speed 2 each update advances two frames, so 12 frames take exactly 6 updates. The
        // loop runs no further, which makes a task that ends late fail the check after it.
        for (int frame = 0; frame < 6; ++frame) staged[0]->Update(0, 16'667);
        EXPECT_TRUE(staged[0]->IsDead());
        ReapOnceFolder();
        // The reference is counted after the reaping, because a task that is merely dead still
        // holds its motion.
        EXPECT_EQ(m_Anim.service.FindProject(project)->refs, 0);
    }
    // One frame of every task in the effect folder, then the dead ones go.
    void RunEffectFrame() {
        // Nothing is deleted inside the loop, so stepping to the next sibling stays valid even
        // when an update kills its task. Tasks already dead are still linked here and must not be
        // updated again.
        for (GxTaskBase* child = Effects().GetFirstChild(); child != nullptr;
             child = child->GetNextSibling()) {
            if (!child->IsDead()) child->Update(0, 16'667);
        }
        // A single pass per frame: a task that dies in this frame is still counted as a child
        // until the next frame's pass. The tests that count frames until the folder is empty add 1
        // for this.
        m_World.manager->ReapDeadTasks(Effects().GetFirstChild());
    }
    void ClearEffects() {
        Effects().KillChildren();
        // Dead tasks are deleted on the second pass of the task tree.
        for (int32_t pass = 0; pass < 2; ++pass) m_World.manager->ReapDeadTasks(Effects().GetFirstChild());
    }

    // Declared before the view, so it is destroyed after it; the view keeps a pointer to it.
    GxNcEffectPool m_Pool;
    // Keeps the names of the sounds it is asked to play in m_Sounds, where the versus test reads
    // them.
    VosSoundNotingView m_View;
    VosTaskBattleCamera* m_Camera = nullptr;
    GxNcCrammedImageSet* m_Icons = nullptr;
    // Filled once in the constructor, from motion to effect name in UTF-8 so that test failures
    // print readably.
    std::map<const GxNcMotion*, std::string> m_Names;
};

// The returned length covers delay and motion together and is then divided by the speed: (10 + 60)
// / 2 = 35. Callers wait that long, so a missing effect must give 0 and not its bare delay.
TEST_F(VosBattleStagingViewTest, AnEffectReturnsItsLengthAtTheBattleSpeedAndAMissingOneShowsNothing) {
    Speed(2);
    EXPECT_EQ(m_View.PlayEffect2D(GxVector3(100, 200, 0), 10, false, u"EFE_SIXTY", kVosCardEffectZ), 35);
    EXPECT_EQ(m_View.PlayEffect2D(GxVector3(100, 200, 0), 10, false, u"EFE_NOTHING", kVosCardEffectZ), 0);
    // This effect is in the pool and 60 frames long, yet the field attack call refuses it: being
    // loaded is not enough to be played as a field attack. The fire effect is accepted and gives
    // 40 / 2 = 20.
    EXPECT_EQ(m_View.PlayFieldAttackEffect(u"EFE_POWERUP", kVosScreenEffectZ), 0);
    EXPECT_EQ(m_View.PlayFieldAttackEffect(u"EFE_FIELDATK_FIRE", kVosScreenEffectZ), 20);
    Speed(0);  // a stored speed of 0 divides as 1
    // Besides the division, this shows that the delay of 10 is not returned for a missing effect
    // at this speed either.
    EXPECT_EQ(m_View.PlayEffect2D(GxVector3(), 10, false, u"EFE_NOTHING", kVosCardEffectZ), 0);
    EXPECT_EQ(m_View.PlayFieldAttackEffect(u"EFE_FIELDATK_FIRE", kVosScreenEffectZ), 40);
    ClearEffects();
    Speed(2);
    m_View.PlayEffect2D(GxVector3(100, 200, 0), 10, false, u"EFE_SIXTY", kVosCardEffectZ);
    m_View.PlayFieldAttackEffect(u"EFE_FIELDATK_FIRE", kVosScreenEffectZ);
    EXPECT_EQ(Played(), (Strings{"EFE_SIXTY delay=10", "EFE_FIELDATK_FIRE delay=0"}));
    const auto effects = TasksOf<VosTaskBattleNcEffect2D>(Effects());
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->m_Z, kVosCardEffectZ);
    EXPECT_EQ(effects[0]->m_Scale.x, 1.0f) << "the field scale outside the fight";
    // The first effect keeps the point it was given, while the field attack takes no position and
    // lands on the centre of the 1280 by 720 screen.
    EXPECT_EQ(Places(), (Strings{"100,200", "640,360"}));

    // A play reads no file: the pool holds the project.
    m_Anim.service.calls.clear();
    for (int i = 0; i < 5; ++i) m_View.PlayEffect2D(GxVector3(), 0, false, u"EFE_SIXTY", kVosCardEffectZ);
    EXPECT_TRUE(m_Anim.service.calls.empty());
    ClearEffects();

    // A world point goes through the global camera.
    GxCamera& camera = GxGraphics::GetCamera();
    // Viewport, look-at and projection all go into the mapping from world to screen, so they are
    // all fixed here and nothing depends on what an earlier test left in the global camera.
    camera.m_Viewport = GxRect{0, 0, 1280, 720};
    camera.LookAt(GxVector3(0, 500, 600), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    camera.SetPerspective(0.7f, 1280.0f / 720.0f, 10.0f, 5000.0f);
    const GxVector3 card(-65, 0, 125);
    const GxVector3 screen = VosBattleStagingView::ProjectToScreen(card);
    // The later comparison uses the same projection function on both sides and would hold for any
    // result. This range check is the independent one: a card at x = -65 must appear left of the
    // middle, between 0 and 640.
    ASSERT_GT(screen.x, 0.0f);
    ASSERT_LT(screen.x, 640.0f);
    m_View.PlayEffect2D(card, 0, true, u"EFE_SIXTY", kVosCardEffectZ);
    // New tasks are appended, so the last one in the folder is the effect just played.
    const auto projected = TasksOf<VosTaskBattleNcEffect2D>(Effects()).back();
    EXPECT_FLOAT_EQ(projected->m_Position.x, screen.x);
    EXPECT_FLOAT_EQ(projected->m_Position.y, screen.y);

    // The battle scale only while the fight runs.
    // A bare stand-in: the real fight leaves at once without a selected skill.
    m_Battle->GetStateMachine()->RemoveState(u"StateFightPhase");
    m_Battle->GetStateMachine()->AddState(std::make_unique<BattleStateBase>(m_Battle), u"StateFightPhase");
    m_Battle->GetStateMachine()->ChangeState(u"StateFightPhase");
    ASSERT_EQ(m_Battle->GetStateMachine()->GetCurrentStateName(), u"StateFightPhase");
    EXPECT_EQ(m_View.GetEffectScale(u"EFE_SIXTY").x, 1.5f);
    EXPECT_EQ(m_View.GetEffectScale(u"EFE_SIXTY").z, 1.5f);
}

// Each case expects an opening effect followed by the condition's own effect, and a length that
// runs to the end of the second one: (its delay + its frames) / speed, rounded down. At speed 2
// with poison at 25 that is (25 + 30) / 2 = 27; at speed 3 with poison at 7 it is (7 + 30) / 3 =
// 12.
TEST_F(VosBattleStagingViewTest, AConditionChangeOpensWithPowerDownOrPowerUpAtTheirOffsets) {
    // One call and its outcome: the first three fields are the input, then the tasks expected in
    // creation order and the length returned.
    struct Case {
        int32_t speed;
        int32_t condition;
        int32_t delay;
        Strings played;
        int32_t length;
    };
    const Case cases[] = {
        {1, 4, 0, {"EFE_POWERDOWN delay=0", "EFE_CHANGE_POISON delay=20"}, 50},
        {2, 4, 10, {"EFE_POWERDOWN delay=10", "EFE_CHANGE_POISON delay=25"}, 27},
        {3, 4, 0, {"EFE_POWERDOWN delay=0", "EFE_CHANGE_POISON delay=7"}, 12},
        {1, 5, 0, {"EFE_POWERUP delay=0", "EFE_CHANGE_ATKUP delay=20"}, 44},
        {1, 5, 10, {"EFE_POWERUP delay=10", "EFE_CHANGE_ATKUP delay=0"}, 24},
        {2, 5, 0, {"EFE_POWERUP delay=0", "EFE_CHANGE_ATKUP delay=10"}, 17},
        {1, 0, 5, {}, 0},
        {1, 15, 5, {}, 0},
    };
    // Conditions 0 and 15 have no effect. They must create no task and return 0, not the delay of
    // 5 they were called with.
    for (const Case& c : cases) {
        Speed(c.speed);
        EXPECT_EQ(m_View.PlayCardConditionEffect(c.condition, GxVector3(), c.delay, kVosCardEffectZ),
                  c.length)
            << c.condition << " at " << c.speed;
        EXPECT_EQ(Played(), c.played) << c.condition << " at " << c.speed;
        // Played() lists the whole folder, so each case has to start with an empty one.
        ClearEffects();
    }
    // Number 14 is the highest condition checked here that has a name, next to 15 in the table
    // above, which shows nothing. The two checks below it pin a neighbouring pair where 12 counts
    // as a down condition and 13 does not.
    EXPECT_EQ(VosConditionEffectName(14), u"EFE_CHANGE_DELAY_REVIVE");
    EXPECT_TRUE(VosIsDownCondition(12));
    EXPECT_FALSE(VosIsDownCondition(13));
}

// The numbers stay in the folder while the styles are compared, so their order there is the order
// of the case table. The test relies on this when it indexes them, and again when it counts four
// children after the refused calls.
TEST_F(VosBattleStagingViewTest, TheFourPopUpsTakeTheirStyleAndEndWithinTheirLifetime) {
    // The style expected for one kind. Velocity and acceleration are the vertical parts; a number
    // with both at 0 stays where it is.
    struct Case {
        VosPopupKind kind;
        GxFColor colour;
        float scale;
        float velocityY;
        float accelerationY;
    };
    const Case cases[] = {
        {VosPopupKind::kDamage, GxFColor(1, 1, 1, 1), 1, -2.5f, 0.05f},
        {VosPopupKind::kShieldDamage, GxFColor(0.8f, 0, 0, 1), 1, 0, 0},
        {VosPopupKind::kHeal, GxFColor(0, 0.8f, 0, 1), 1, -2.5f, 0.05f},
        {VosPopupKind::kShieldRecover, GxFColor(0, 0.6f, 0.6f, 1), 1, -1.5f, 0.02f},
    };
    for (const Case& c : cases) {
        VosTaskBattleCastString2D* number = m_View.ShowPopup(c.kind, 120, GxVector3(), 5);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->m_Text, u"120");
        EXPECT_EQ(number->m_Z, kVosMessageZ);
        EXPECT_EQ(number->m_StartDelay, 5);
        EXPECT_EQ(number->m_Life, kVosPopupLifetime);
        EXPECT_EQ(number->m_Color.r, c.colour.r);
        EXPECT_EQ(number->m_Color.g, c.colour.g);
        EXPECT_EQ(number->m_Color.b, c.colour.b);
        EXPECT_EQ(number->m_Scale.x, c.scale);
        EXPECT_EQ(number->m_Velocity.y, c.velocityY);
        EXPECT_EQ(number->m_Acceleration.y, c.accelerationY);
    }
    // The shield damage grows from 1 to 2.
    const auto numbers = TasksOf<VosTaskBattleCastString2D>(Effects());
    ASSERT_EQ(numbers.size(), 4u);
    // Only the shield damage has a target scale apart from its starting scale. The plain damage
    // number, compared last, has 1 for both and so keeps its size.
    EXPECT_EQ(numbers[1]->m_TargetScale.x, 2.0f);
    EXPECT_EQ(numbers[1]->m_ScaleSpeed, 0.05f);
    EXPECT_EQ(numbers[1]->m_ScaleAccel, 0.02f);
    EXPECT_EQ(numbers[0]->m_TargetScale.x, 1.0f);

    // No shield damage number for 0 or less.
    for (int32_t value : {0, -3}) {
        // The refused call returns null, so a caller that uses the number afterwards has to check
        // for it. The unchanged child count below proves that no task was left behind either.
        EXPECT_EQ(m_View.ShowPopup(VosPopupKind::kShieldDamage, value, GxVector3(), 0), nullptr);
        m_View.ShowShieldDamagePopup(value, GxVector3(), 0);
    }
    EXPECT_EQ(Effects().GetChildCount(), 4);

    // Every number is gone after its delay and lifetime, at either speed.
    for (int32_t speed : {1, 2}) {
        Speed(speed);
        m_View.ShowHealPopup(30, GxVector3(), 5);
        int32_t frames = 0;
        // The limit of 1000 turns a number that refuses to die into a failed comparison instead of
        // an endless loop.
        while (Effects().GetChildCount() > 0 && frames < 1000) {
            RunEffectFrame();
            ++frames;
        }
        // The task tree deletes the dead number the frame after.
        EXPECT_EQ(frames, 5 + kVosPopupLifetime / speed + 1) << speed;
    }
}

// Three paths to the player are covered: a message placed directly, the lines the pop-up card
// writes when the enemy uses something, and the dialog, which depends on the input mode.
TEST_F(VosBattleStagingViewTest, MessagesAndUseLinesShowAsMessageTasksAndDialogsOnlyUnderManualInput) {
    m_View.ShowMessageString(GxVector3(460, 60, 0), u"Lead使用【Strike】");
    auto messages = TasksOf<VosTaskMessageString2D>(Effects());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->m_Text, u"Lead使用【Strike】");
    EXPECT_EQ(messages[0]->m_Z, kVosMessageZ);
    EXPECT_EQ(messages[0]->GetWorldPos(), GxVector3(460, 60, 0));
    ClearEffects();

    // The enemy's use lines: a guardian names itself, a spell the enemy character.
    m_Tables->m_Skill.GetRecord(kAttackSkill)->ShowName = u"Strike";
    m_Tables->m_Skill.GetRecord(kSpellSkill)->ShowName = u"Bolt";
    m_Tables->m_Card.GetRecord(kGuardianCard)->ShowName = u"Knight";
    MakeTwoCardSet(1, 1);
    m_Battle->InitBattle();
    DBVosEnemyRow& foe = *m_Tables->m_Enemy.GetRecord(1);
    foe.Name = u"Foe";
    foe.ShowName = u"魔王";
    // The battle parameter names the enemy by this key, not by number, so without the mapping the
    // row and its display name could not be found.
    m_Tables->m_Enemy.AddNameMap(u"Foe", 1);
    VosGetUserData().m_BattleParam.m_EnemyName = u"Foe";
    m_Battle->m_CurrentSide = 1;
    m_Battle->m_SelectedSkillIndex = 0;
    m_Battle->m_BattleManage.SetSelectTask(0, BattleCard(2, 1));
    // The pop-up card is given the guardian here and the spell further down; together with the
    // selected task and skill index this decides which wording the line takes.
    m_Battle->m_PopUpCard->m_pCardParam = m_EnemyGuardian;
    m_Battle->m_PopUpCard->StartUsePopUp(m_Battle);
    VosCardParam* spell = Pool().CreateCard_EnemyDeck(kSpellCard, 1, false);
    VosTaskBattleCard* spellTask = m_Battle->GetDeckCardTask(1, 0);
    spellTask->m_pCardParam = spell;
    m_Battle->m_BattleManage.SetSelectTask(0, spellTask);
    m_Battle->m_PopUpCard->m_pCardParam = spell;
    m_Battle->m_PopUpCard->StartUsePopUp(m_Battle);
    messages = TasksOf<VosTaskMessageString2D>(Effects());
    // The effects are not cleared between the two uses, so both lines stand in the folder in the
    // order they were started.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]->m_Text, u"Knight使用【Strike】");
    EXPECT_EQ(messages[1]->m_Text, u"魔王使用法术【Bolt】");
    EXPECT_EQ(Played(), (Strings{"EFE_USE_SKILL delay=25", "EFE_USE_SKILL delay=25"}));

    GxTestCalls journal;
    // The fake writes each dialog call into the journal. It is created under the world's root and
    // not passed to the view, which has to find it by itself.
    new GxFakeOverlay(m_World.root, journal);
    m_Battle->m_IsManualInput = false;
    m_View.OpenUserDialog(1, u"SeqVosBattle_TARGETERROR", u"魔素不足");
    // Without manual input the request is dropped, not stored: after the switch back to manual the
    // journal holds one entry, that of the second call.
    EXPECT_TRUE(journal.empty());
    m_Battle->m_IsManualInput = true;
    m_View.OpenUserDialog(1, u"SeqVosBattle_TARGETERROR", u"魔素不足");
    EXPECT_EQ(journal, (GxTestCalls{"OpenUser 魔素不足 1"}));
}

// The first half drives the camera by hand until it reports arrival. The second half damages both
// sides and reads the effect, the gauge and the shake without updating the camera again.
TEST_F(VosBattleStagingViewTest, TheCameraLooksAtCardsMovesUntilItArrivesAndShakesOnPlayerDamage) {
    MakeTwoCardSet(1);
    m_Battle->InitBattle();
    EXPECT_EQ(m_Battle->GetBattleCardCameraLookAt(BattleCard(1, 0)), GxVector3(-165, -20, -45));
    EXPECT_EQ(m_Battle->GetLeaderCameraLookAt(0), GxVector3(-100, -20, -75));

    EXPECT_FALSE(m_View.IsCameraMoving());
    m_View.MoveCameraToPosition(GxVector3(-165, -20, -45));
    EXPECT_TRUE(m_View.IsCameraMoving());
    EXPECT_EQ(m_Camera->m_Target.m_LookAt.x, -165.0f);
    int32_t frames = 0;
    // The loop stops at 200 frames if the camera does not arrive; the check after it then demands
    // arrival within 40.
    while (m_View.IsCameraMoving() && frames < 200) {
        m_Camera->Update(0, 16'667);
        ++frames;
    }
    EXPECT_FALSE(m_View.IsCameraMoving());
    EXPECT_LE(frames, 40);

    // Damage to a side: its panel's effect, the special gauge, the shake.
    auto* panel = new GxTaskActor(m_World.root, nullptr, nullptr, 0);
    panel->SetPos(GxVector3(20, 600, 0));
    m_View.SetInfoPanel(0, panel);
    // Both sides share one panel on purpose, so the two different places expected below come from
    // the side and not from where the panel stands.
    m_View.SetInfoPanel(1, panel);
    auto* ui = new GxTaskFolder(m_World.root, u"$UI:Test", nullptr, 0);
    auto* special = new GxTaskUIHBarIs(ui, nullptr, u"vos_hbar_sp_player", 0);
    m_View.SetSpecialBarWidget(0, special);
    // Starts just below the top, so the test sees the gauge reach 100 and the bar's value follow
    // it there.
    m_Battle->m_SpecialGauge = {95, 0};
    m_Battle->ShowPlayerDamage(0, 7);
    EXPECT_EQ(m_Battle->m_SpecialGauge[0], 100);
    EXPECT_EQ(special->GetValue(), 100.0) << "held to the bar's range of 100";
    EXPECT_TRUE(special->IsChanging()) << "the bar glides to it";
    m_Battle->ShowPlayerDamage(1, 7);
    EXPECT_EQ(Played(), (Strings{"EFE_DAMAGE_PLAYER delay=0", "EFE_DAMAGE_PLAYER delay=0"}));
    // For side 0 the effect lies 150 right of and 25 below the panel at (20, 600). For side 1 it
    // lies at x = 1150, at the same height.
    EXPECT_EQ(Places(), (Strings{"170,625", "1150,625"}));
    EXPECT_TRUE(m_Camera->m_IsShaking);
    EXPECT_EQ(m_Camera->m_ShakeAmplitude.x, 18.0f);
    EXPECT_EQ(m_Camera->m_ShakeAmplitude.y, 18.0f);
    EXPECT_EQ(m_Camera->m_ShakeAmplitude.z, 0.0f);
    EXPECT_EQ(m_Camera->m_ShakeLength, 400);
    // The 7 is the delay given with the damage. It defers the shake, whereas the panel effect
    // above starts at 0; the elapsed count is still 0 because no camera update ran in between.
    EXPECT_EQ(m_Camera->m_ShakeDelay, 7);
    EXPECT_EQ(m_Camera->m_ShakeElapsed, 0);
}

// Icons are numbered from 0 across the used mana and then the current mana. With 3 in use and 5
// current the filled icons are 0 to 7, so a loss marks the last of them and a recovery begins at
// 8.
TEST_F(VosBattleStagingViewTest, ManaStagingMarksTheGaugeIconsAndFliesThePhoton) {
    MakeTwoCardSet(1);
    m_Battle->InitBattle();
    VosTaskManaGauge& gauge = Gauge(0);
    const GxVector3 at = gauge.GetWorldPos();
    // Centre of an icon on the screen: index times the width, plus half of the 24 pixels in both
    // directions.
    auto icon = [&](int32_t index) {
        return GxVector2(at.x + static_cast<float>(index * kIconWidth) + 12, at.y + 12);
    };
    auto place = [&](int32_t index) { return Place(icon(index).x, icon(index).y); };
    // Brings the gauge back to a known count and clears its pending change, so that each part is
    // judged by its own call. The maximum of 10 leaves room for 7 current on top of the 3 in use.
    auto reset = [&](int32_t current) {
        gauge.m_MaxMana = 10;
        gauge.m_UsingCount = 3;
        gauge.m_UsableCount = 3;
        gauge.m_CurrentMana = current;
        gauge.m_DamagedCount = 0;
        gauge.m_PendingAmount = 0;
        gauge.m_PendingDelay = 0;
        ClearEffects();
    };
    EXPECT_EQ(VosBattleStagingView::ManaIconWidth(), kIconWidth);
    EXPECT_EQ(m_View.ManaIconScreenPos(0, 6).x, icon(6).x);

    // A loss of 2 on using 3, current 5: icons 6 and 7, after the power-down and the flight.
    reset(5);
    // The steps follow one another: the power-down lasts 60 frames, the photon then needs 50, and
    // both icons burst at 60 + 50 = 110. The gauge holds back its own change for the same 110
    // frames, so that the number drops when the icons do.
    m_Battle->DecreaseMana(0, 2);
    EXPECT_EQ(Played(), (Strings{"EFE_POWERDOWN delay=0", "EFE_MANA_PHOTON delay=60",
                                 "EFE_DECREASE_MANA delay=110", "EFE_DECREASE_MANA delay=110"}));
    const auto photons = TasksOf<VosTaskBattleNcEffect2DLocus>(Effects());
    ASSERT_EQ(photons.size(), 1u);
    // The photon aims at the first of the lost icons, number 6, even when several are lost.
    EXPECT_EQ(photons[0]->m_LocusEnd.x, icon(6).x);
    EXPECT_EQ(photons[0]->m_LocusEnd.y, icon(6).y);
    EXPECT_EQ(photons[0]->m_Scale.x, 0.5f);
    EXPECT_EQ(photons[0]->m_Z, kVosScreenEffectZ);
    EXPECT_EQ(Places()[2], place(6));
    EXPECT_EQ(Places()[3], place(7));
    EXPECT_EQ(gauge.m_PendingDelay, 110);
    EXPECT_EQ(gauge.m_PendingAmount, 2);
    EXPECT_EQ(gauge.m_PendingRaise, 0);

    // A recovery of 4 with room for 2: icons 8 and 9.
    reset(5);
    // The heal takes 40 frames and the flight 50, hence 90. Of the 4 asked for, 10 - 3 - 5 = 2
    // fit, and the pending amount is the cut value, not the request.
    m_Battle->RecoverMana(0, 4);
    EXPECT_EQ(Played(), (Strings{"EFE_HEAL delay=0", "EFE_MANA_PHOTON delay=40", "EFE_RECOVER_MANA delay=90",
                                 "EFE_RECOVER_MANA delay=90"}));
    EXPECT_EQ(Places()[2], place(8));
    EXPECT_EQ(Places()[3], place(9));
    EXPECT_EQ(gauge.m_PendingAmount, 2);
    EXPECT_EQ(gauge.m_PendingRaise, 1);

    // A full gauge only heals the leader.
    reset(7);
    // 3 in use and 7 current already make 10. With nothing to add there is no photon and no icon
    // effect, and the gauge gets no pending change.
    m_Battle->RecoverMana(0, 2);
    EXPECT_EQ(Played(), (Strings{"EFE_HEAL delay=0"}));
    EXPECT_EQ(gauge.m_PendingAmount, 0);

    // The photon to the leader flies the other way, and none flies without its effect.
    reset(5);
    // The flight returns 50 although the photon's motion has 8 frames: the time is that of the
    // path, not of the animation.
    EXPECT_EQ(m_View.PlayManaPhoton(0, 0, true, 4), 50);
    const auto back = TasksOf<VosTaskBattleNcEffect2DLocus>(Effects());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->m_LocusStart.x, icon(4).x);
    EXPECT_EQ(Played(), (Strings{"EFE_MANA_PHOTON2 delay=0"}));
    // An empty pool makes the photon's effect missing. The result must then be 0 and not 50, or
    // callers would wait for a flight nobody sees. The fixture's pool goes back in before this
    // local one ends.
    GxNcEffectPool empty;
    m_View.SetEffectPool(&empty);
    EXPECT_EQ(m_View.PlayManaPhoton(0, 0, false, 4), 0);
    m_View.SetEffectPool(&m_Pool);
}

// Runs a real skill through the rules with the view attached, then counts frames until the effect
// folder is empty, which is what the battle waits on.
TEST_F(VosBattleStagingViewTest, AnAttackWaitsOnTheFixtureLengthsAndHoldsTheEffectFolderUntilItsTasksEnd) {
    MakeTwoCardSet(1);
    m_Battle->InitBattle();
    m_Tables->m_Skill.GetRecord(kAttackSkill)->ShowEffect = u"EFE_SLASH";
    m_Battle->m_SpecialGauge = {0, 0};
    int32_t damage = 0;
    const int32_t delay = BattleCard(2, 0)->UseSkill(BattleCard(0, 1), m_PlayerGuardian->GetSkillParam(0),
                                                     m_Battle, 10, &damage, nullptr, true);
    // The hit falls halfway through the wait of 10 and the slash of 40. The 2 is not the speed,
    // which is 1 here. The damage number and the shake both start on this frame 25.
    EXPECT_EQ(delay, (10 + 40) / 2);
    ASSERT_GT(damage, 0);
    EXPECT_EQ(Played(), (Strings{"EFE_SLASH delay=0", "EFE_DAMAGE_PLAYER delay=0"}));
    const auto numbers = TasksOf<VosTaskBattleCastString2D>(Effects());
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0]->m_Text, GxUtf8ToWide(std::to_string(damage)));
    EXPECT_EQ(numbers[0]->m_StartDelay, 25);
    EXPECT_EQ(m_Camera->m_ShakeDelay, 25);

    int32_t frames = 0;
    // Stops at 1000 frames should a task never end, so the count below fails instead of the test
    // hanging.
    while (!m_Battle->AreEffectsIdle() && frames < 1000) {
        RunEffectFrame();
        ++frames;
    }
    // The number outlives the 40-frame slash; the folder is empty the frame after it dies.
    EXPECT_EQ(frames, 25 + kVosPopupLifetime + 1);
}

// Entering and leaving are done twice. A reference kept by the first leave would show as a count
// of 2 in the second round, and an entry that skipped the load the second time as a missing set.
TEST_F(VosBattleStagingViewTest, EntryLoadsTheBackgroundAndOneImageSetReferenceAndLeaveGivesBothBack) {
    // The set has to be registered with the fake before the scene is entered, since entering is
    // what loads it.
    m_Anim.service.AddImageSet(u"uigis/ui_vosbattle.gis");
    GxTaskLayer* background = m_Battle->GetBGLayer();
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_Battle->OnSequenceEnter(0);
        EXPECT_EQ(background->GetCurrentContent().m_ContentFileName, u"cg/uivos/bg_battle.png");
        EXPECT_EQ(background->GetCurrentContent().m_ContentType, kGxLayerContentImage);
        EXPECT_NE(GxNcImageSetPool::Find(u"uigis/ui_vosbattle.gis"), nullptr);
        EXPECT_EQ(m_Anim.service.FindSet(u"uigis/ui_vosbattle.gis")->refs, 1);
        m_Battle->OnSequenceLeave(0);
        EXPECT_TRUE(background->GetCurrentContent().m_ContentFileName.empty());
        EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_vosbattle.gis"), nullptr);
        EXPECT_EQ(m_Anim.service.FindSet(u"uigis/ui_vosbattle.gis")->refs, 0);
    }
}

// Entering the scene again is what applies the setting, so each case writes it first. Four kinds
// of card are covered: those on the field, an empty position, a set trap and a card in the trash.
TEST_F(VosBattleStagingViewTest, EnemyCardsFaceAsTheCardReverseSettingSaysWhenTheSceneIsEntered) {
    MakeTwoCardSet(1, 2);
    m_Battle->InitBattle();
    // The trap and the trash card below are the first two cards of the enemy's deck, so two must
    // be there before they are indexed.
    ASSERT_GT(m_Battle->m_DeckList[1].GetCount(), 1);
    VosTaskBattleCard* trap = m_Battle->GetDeckCardTask(1, 0);
    VosTaskBattleCard* trash = m_Battle->GetDeckCardTask(1, 1);
    trap->m_pCardParam = m_Battle->m_DeckList[1].m_Elements[0].m_pCard;
    trash->m_pCardParam = m_Battle->m_DeckList[1].m_Elements[1].m_pCard;
    trap->m_DisplayState = kVosDisplaySetTrap;
    trash->m_DisplayState = kVosDisplayTrash;
    // The turn about y expected of enemy cards on the field, and the full rotations of the set
    // trap and the trash card.
    struct Case {
        bool reverse;
        float battleY;
        GxVector3 trap;
        GxVector3 trash;
    };
    for (const Case& c : {Case{false, 180, GxVector3(180, 0, 0), GxVector3(0, 180, 0)},
                          Case{true, 0, GxVector3(0, 180, 180), GxVector3(0, 0, 0)}}) {
        m_Config.m_EnableCardReverse = c.reverse;
        m_Battle->OnSequenceEnter(0);
        EXPECT_EQ(BattleCard(0, 1)->GetRot(), GxVector3(0, c.battleY, 0)) << c.reverse;
        EXPECT_EQ(BattleCard(2, 1)->GetRot(), GxVector3(0, c.battleY, 0)) << c.reverse;
        // The rotation is still zero, as neither case touched it. In the first case an enemy card
        // would have been turned to 180, so that round is the telling one.
        EXPECT_EQ(BattleCard(1, 1)->GetRot(), GxVector3()) << "an empty position is left alone";
        EXPECT_EQ(BattleCard(0, 0)->GetRot(), GxVector3()) << "the player's cards are left alone";
        EXPECT_EQ(trap->GetRot(), c.trap) << c.reverse;
        EXPECT_EQ(trash->GetRot(), c.trash) << c.reverse;
    }
    // During a fight the fighting cards keep the facing their motions gave them.
    m_Battle->GetStateMachine()->RemoveState(u"StateFightPhase");
    m_Battle->GetStateMachine()->AddState(std::make_unique<BattleStateBase>(m_Battle), u"StateFightPhase");
    m_Battle->GetStateMachine()->ChangeState(u"StateFightPhase");
    m_Battle->m_BattleManage.SetSelectTask(1, BattleCard(2, 1));
    // A turn of 90 is one that neither setting produces, so finding it unchanged proves the card
    // was skipped.
    BattleCard(2, 1)->SetRot(GxVector3(0, 90, 0));
    m_Config.m_EnableCardReverse = false;
    m_Battle->OnSequenceEnter(0);
    EXPECT_EQ(BattleCard(2, 1)->GetRot(), GxVector3(0, 90, 0));
    // The last case left this card at 0. Reaching 180 shows that the entry did turn the enemy's
    // other cards and spared only the selected one.
    EXPECT_EQ(BattleCard(0, 1)->GetRot(), GxVector3(0, 180, 0));
}

// The bar is a plain actor at no particular place, so its final position can only come from the
// update.
TEST_F(VosBattleStagingViewTest, HitPointBarsFollowTheirCardsAtTheStartOfEveryUpdate) {
    MakeTwoCardSet(1);
    m_Battle->InitBattle();
    auto* bar = new GxTaskActor(m_World.root, nullptr, nullptr, 0);
    // The side comes first here and the position second, the reverse of BattleCard below: side 1,
    // position 2 is the card that BattleCard(2, 1) returns.
    m_View.SetStatusBar(1, 2, bar);
    m_View.SetStatusBar(2, 0, bar);  // no such side: ignored
    // The elapsed time is 0, so the bars are placed by the update itself and not by the passing of
    // time.
    m_Battle->Update(0, 0);
    const GxVector4 info = VosCalcCardInfoScreenPos(BattleCard(2, 1));
    EXPECT_EQ(bar->GetPos(), GxVector3(info.x, info.y, 0));
}

TEST_F(VosBattleStagingViewTest, AStagingMotionPlaysOnceAtTheScreenCentreAndHoldsTheOnceFolder) {
    m_Anim.service.AddProject(u"gnc/EFE_STAGING.gnc").groups = {{u"00", {{u"EFE_DUEL_START", {12}}}}};
    // Returns 0 because the caller is not meant to count frames; the battle waits on the once
    // folder instead, which stays busy while the task lives.
    EXPECT_EQ(m_View.PlayStagingEffect(u"EFE_DUEL_START"), 0);
    ExpectOneTwelveFrameMotionAtTheCentrePlayedOut(u"gnc/EFE_STAGING.gnc");

    // A motion the project lacks shows nothing and keeps nobody waiting.
    m_View.PlayStagingEffect(u"EFE_NO_SUCH_PHASE");
    GxTaskFolder& once = *m_Battle->m_EffectOnceFolder;
    // A task is still created for the missing motion, but it is dead from the start. It counts as
    // a child until reaped, and its hold on the project must end with it.
    ASSERT_EQ(once.GetChildCount(), 1);
    EXPECT_TRUE(once.GetFirstChild()->IsDead());
    ReapOnceFolder();
    EXPECT_EQ(m_Anim.service.FindProject(u"gnc/EFE_STAGING.gnc")->refs, 0);
}

// Works as the staging motions do, except that the caller names project file, group and motion,
// and the project is looked for under "gnc/".
TEST_F(VosBattleStagingViewTest, TheSpecialSkillsCutInPlaysOnceAtTheScreenCentreAndHoldsTheOnceFolder) {
    m_Anim.service.AddProject(u"gnc/cutin_pc.gnc").groups = {{u"pc", {{u"cutin_pc", {12}}}}};
    EXPECT_EQ(m_View.PlayCutIn(u"cutin_pc.gnc", u"pc", u"cutin_pc"), 0);
    ExpectOneTwelveFrameMotionAtTheCentrePlayedOut(u"gnc/cutin_pc.gnc");
    // An enemy's cut-in that no project holds keeps nobody waiting.
    m_View.PlayCutIn(u"cutin_none.gnc", u"en", u"cutin_none");
    ReapOnceFolder();
}

// Follows panel and effect from opening to close. The panel dies at once on closing, while the
// effect leaves its loop and plays out its tail, so the battle stays held for those last frames.
TEST_F(VosBattleStagingViewTest, TheVersusPanelOpensVerticallyAndItsEffectLoopsUntilClosed) {
    m_Anim.service.AddProject(u"gnc/EFE_STAGING.gnc").groups = {
        {u"01", {{u"EFE_VERSUS", {30}}, {u"EFE_VERSUS02", {120}}}}};
    GxTaskFolder& once = *m_Battle->m_EffectOnceFolder;
    // Frame -1 stands for no versus effect. It is expected before the start and again after the
    // effect has been reaped.
    EXPECT_EQ(m_View.GetVersusEffectFrame(), -1);
    m_View.PlayVersusPanel();
    EXPECT_EQ(m_View.m_Sounds, Strings{kVersusOpenSound});
    auto* panel = dynamic_cast<VosTaskBattleNcEffectInstant2D*>(once.FindTaskLocal(u"effect_versuspanel", 0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetWorldPos(), GxVector3(640, 360, 0));
    EXPECT_EQ(panel->m_Z, 10010.0f);
    // Its height opens by a tenth a step at every battle speed's step; its width stays whole.
    Speed(1);
    for (int32_t step = 1; step <= 12; ++step) {
        panel->Update(0, 16'667);
        // Step 3 gives a height of 0.3 and step 10 gives 1.0; steps 11 and 12 show that the growth
        // stops there.
        EXPECT_NEAR(panel->m_Scale.y, std::min(step, 10) * 0.1f, 1e-5f) << step;
        EXPECT_EQ(panel->m_Scale.x, 1.0f);
    }
    // Played through its motion it stays, playing again.
    for (int32_t step = 0; step < 40; ++step) panel->Update(0, 16'667);
    EXPECT_FALSE(panel->IsDead());

    m_View.PlayVersusEffect();
    EXPECT_EQ(m_View.m_Sounds, Strings{kVersusOpenSound}) << "the effect plays no sound of its own";
    auto* effect = dynamic_cast<VosTaskBattleNcEffectInstant2D*>(once.FindTaskLocal(u"effect_versus", 0));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_Z, 14010.0f);
    EXPECT_EQ(effect->m_Scale.y, 1.0f);
    int32_t highest = 0;
    for (int32_t step = 0; step < 300; ++step) {
        effect->Update(0, 16'667);
        highest = std::max(highest, effect->GetFrame());
        // The first steps are the run-up through frames below 60 and are exempt. After them a
        // frame below 60 would mean that the motion restarted from its beginning instead of from
        // the loop's start.
        if (step > 100) EXPECT_GE(effect->GetFrame(), 60) << step;
    }
    EXPECT_LE(highest, 100) << "the loop keeps it within frames 60-100";
    EXPECT_EQ(m_View.GetVersusEffectFrame(), effect->GetFrame());

    m_View.CloseVersusPanel();
    EXPECT_EQ(m_View.m_Sounds, (Strings{kVersusOpenSound, kVersusCloseSound}));
    EXPECT_TRUE(panel->IsDead());
    // Closing moves the effect straight to the loop's last frame, wherever in the loop it stood,
    // so the tail has the same length each time: 120 - 100 = 20 steps.
    EXPECT_EQ(effect->GetFrame(), 100);
    int32_t steps = 0;
    while (!effect->IsDead() && steps < 100) {
        effect->Update(0, 16'667);
        ++steps;
    }
    EXPECT_EQ(steps, 20) << "it plays from frame 100 to the motion's end, then goes";
    for (int pass = 0; pass < 2; ++pass) m_World.manager->ReapDeadTasks(once.GetFirstChild());
    EXPECT_TRUE(m_Battle->AreOnceEffectsIdle());
    EXPECT_EQ(m_View.GetVersusEffectFrame(), -1);

    // Without the motions nothing stays behind and the close finds nothing to
    // end; the opening and closing still sound.
    m_Anim.service.FindProject(u"gnc/EFE_STAGING.gnc")->groups.clear();
    m_View.m_Sounds.clear();
    m_View.PlayVersusPanel();
    m_View.PlayVersusEffect();
    m_View.CloseVersusPanel();
    EXPECT_EQ(m_View.m_Sounds, (Strings{kVersusOpenSound, kVersusCloseSound}));
    for (int pass = 0; pass < 2; ++pass) m_World.manager->ReapDeadTasks(once.GetFirstChild());
    EXPECT_TRUE(m_Battle->AreOnceEffectsIdle());
}

// The battle of the fixture built with drawn card actors and given its view
// the way the running game gives it (camera and view installed together).
struct VosDrawnCardsFirst {
    // Must run before the battle is built, as the creator decides which class its card actors get.
    // This struct therefore stands first among the bases of the tests that use it.
    VosDrawnCardsFirst() { m_Previous = VosSetBattleCardCreator(&VosCreateBattleCardView); }
    // The creator is a global setting. Putting the former one back keeps later tests from getting
    // drawn cards.
    ~VosDrawnCardsFirst() { VosSetBattleCardCreator(m_Previous); }
    VosBattleCardCreateFunc m_Previous = nullptr;
};

class VosInstalledBattleViewTest : public VosDrawnCardsFirst, public VosBattleTestBase {
protected:
    VosInstalledBattleViewTest() {
        // Decks, battle and view are set up in this order, so the view is installed over a battle
        // whose cards already exist.
        MakeFullDecks();
        m_Battle->InitBattle();
        m_View = VosInstallBattleView(*m_Battle);
        m_Config.m_Battle_GameSpeed = 1;
    }
    // Points at the view that the install call returned; the fixture does not delete it.
    VosBattleStagingView* m_View = nullptr;
};

// Works through the gate's conditions one at a time: everything open first, then the window added,
// then the window paused, which counts as closed although the task still exists.
TEST_F(VosInstalledBattleViewTest, TheComputerWaitsWhileTheSystemsTutorialWindowIsOpen) {
    m_Battle->m_IsManualInput = false;
    m_Battle->m_CurrentSide = 1;
    VosDuelPlayerAI& ai = *m_Battle->m_DuelAI[1];
    // The computer's thinking time is set as already used up, so the tutorial window is the one
    // thing left that can hold the gate shut.
    ai.m_WaitCount = ai.m_ThinkDelay;
    GxTestCalls journal;
    auto* overlay = new GxFakeOverlay(m_World.root, journal);
    ASSERT_TRUE(VosIsAIGateOpen(*m_Battle));
    overlay->m_MiniWindow = new GxTaskBase(m_World.root, nullptr, nullptr, 0);
    EXPECT_TRUE(m_View->IsTutorialWindowActive());
    EXPECT_FALSE(VosIsAIGateOpen(*m_Battle));
    overlay->m_MiniWindow->Pause();
    EXPECT_TRUE(VosIsAIGateOpen(*m_Battle));
}

// The tasks are looked up by name and cast to their types, so a wrong name, type or parent each
// fails on its own. The input manager hangs under the root task and the two overlays under the
// view task.
TEST_F(VosInstalledBattleViewTest, TheViewComesWithTheInputManagerAndBothOverlays) {
    GxTaskManage& manager = *m_World.manager;
    auto* input = dynamic_cast<VosTaskUIBattleManage*>(manager.FindTaskByName(u"$BATMAN:SeqVosBattle"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetParent()->GetTaskName(), u"$ROOT:SeqVosBattle");
    auto* overlay = dynamic_cast<VosTaskBattleOverlay*>(manager.FindTaskByName(u"OVERLAY:SeqVosBattle"));
    auto* ui = dynamic_cast<VosTaskBattleUIOverlay*>(manager.FindTaskByName(u"UIOVERLAY:SeqVosBattle"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(overlay->GetParent()->GetTaskName(), u"$VIEW:SeqVosBattle");
    EXPECT_EQ(ui->GetParent()->GetTaskName(), u"$VIEW:SeqVosBattle");
    EXPECT_EQ(overlay->m_pBattleSeq, m_Battle);
    EXPECT_EQ(ui->m_pBattleSeq, m_Battle);
    // The manager knows the scene: it reports nothing, and the scene's hover follows it.
    GxTestLogCapture log;
    input->OnUpdateMain();
    EXPECT_FALSE(log.HasError(u"m_pBattleSeq"));
    EXPECT_EQ(m_Battle->m_BattleManage.m_pHoverCard, nullptr);
}

TEST_F(VosInstalledBattleViewTest, ACardMotionThroughTheViewMovesTheDrawnCardActor) {
    ASSERT_NE(m_View, nullptr);
    ASSERT_EQ(&m_Battle->GetStaging(), m_View);
    // Index 29 is the thirtieth card of the player's deck, which the full decks provide.
    auto* card = dynamic_cast<VosTaskBattleCardView*>(m_Battle->GetDeckCardTask(0, 29));
    ASSERT_NE(card, nullptr) << "the battle's card actors are the drawn ones";
    // Drops motions left from the start of the battle and puts the card at the origin, so that the
    // frames counted and the place reached belong to the hand motion alone.
    card->ClearActions();
    card->SetPos(GxVector3());

    // The rules start the motion; the view queues it on the actor's lists.
    card->StartHandMotion(0, 0);
    ASSERT_FALSE(card->IsActionIdle());
    EXPECT_FALSE(m_View->IsCardIdle(*card));
    int32_t frames = 0;
    while (!m_View->IsCardIdle(*card) && frames < 100) {
        card->Update(0, 16'667);
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(card->GetPos(), GxVector3(-60, 21, 240));
    EXPECT_TRUE(card->IsActionIdle());

    // A lent card staging takes the motions over; null gives them back to the actors.
    VosBattleStaging headless;
    m_View->SetCardStaging(&headless);
    card->StartHandMotion(0, 1);
    EXPECT_TRUE(card->IsActionIdle());
    m_View->SetCardStaging(nullptr);
    card->StartHandMotion(0, 1);
    EXPECT_FALSE(card->IsActionIdle());
}

// The battle built over the scene's layouts, as the running game builds it.
class VosInstalledBattleViewLayoutTest : public VosDrawnCardsFirst, public VosBattleTestBase {
protected:
    VosInstalledBattleViewLayoutTest() : m_Layouts(m_World) {
        // The base class built its battle before the layouts existed, so the battle is built again
        // over them. The returned pointer replaces the former one and must be used from here on.
        m_Battle = VosRebuildBattleScene(m_Battle, m_World.root);
        // The random source was set on the former battle; the new one needs it before the decks
        // are dealt.
        m_Battle->SetCrtRandom(&m_Crt);
        MakeFullDecks();
        m_Battle->InitBattle();
    }
    VosBattleLayoutScope m_Layouts;
};

// The bars are created under the panels before the view is installed, because the install is what
// finds them there by name. The view's pointer and the bar's value are then checked for each side.
TEST_F(VosInstalledBattleViewLayoutTest, TheSpecialGaugeMovesTheBarOfItsInfoPanelThatTheOverlayReads) {
    const GxWChar* names[] = {u"vos_hbar_sp_player", u"vos_hbar_sp_enemy"};
    std::array<GxTaskUIHBarIs*, 2> bars{};
    for (int32_t side = 0; side < 2; ++side) {
        GxTaskUIBase* panel = m_Battle->GetWidgets().m_InfoPanel[side];
        ASSERT_NE(panel, nullptr);
        bars[side] = new GxTaskUIHBarIs(panel, nullptr, names[side], 0);
    }
    VosBattleStagingView* view = VosInstallBattleView(*m_Battle);
    ASSERT_NE(view, nullptr);
    for (int32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(view->GetSpecialBarWidget(side), bars[side]) << side;
        // The sides get 40 and 41, so a view that moved the wrong bar, or the same bar twice,
        // would fail on the value.
        m_Battle->SetSpecialGauge(side, 40 + side, true);
        EXPECT_EQ(bars[side]->GetValue(), 40.0 + side) << side;
    }
}

}  // namespace
