// The game's script built-ins, called through the binder with argument arrays
// as the interpreter passes them.
#include "game/scenes/vos_builtin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/file_handle.h"
#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_pool.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/core/seq_vos_base.h"
#include "game/core/vos_tables.h"
#include "game/scenes/vos_core.h"
#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/game_folder.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/pack_writer.h"
#include "support/script/recording_kiv.h"

namespace {

using Lines = std::vector<GxWString>;

using gx_kiv_test::Flt;
using gx_kiv_test::Int;
using gx_kiv_test::Str;

// A call of a counter's built-in with one argument: the counter before and after.
struct VosCounterCall {
    // The name also selects the counter, by the text it contains.
    const char* call;
    // Passed to the built-in as its single argument.
    int64_t argument;
    // Written straight into the record before the call, so no row depends on the one before it.
    int32_t before;
    int32_t after;
};

// Runs the built-ins against a real core with a small set of tables. The constructor registers the
// handlers in a binder and fills in three cards and a deck. Tests then go through Call, which
// packs the arguments, seeds the result and invokes the handler by name. Afterwards they compare
// the player record, the result, the script reports and the error log. Reports are emptied when
// read, so each check covers the calls since the last one.
class VosBuiltinTest : public testing::Test {
protected:
    VosBuiltinTest() {
        world.config->m_SaveFolder = u"save/";
        // Puts a file under save/, the folder the round data test later writes into.
        game.Write("save/keep", "");
        // The handlers reach the core through its global instance and not through this member, so
        // it must be set before any of them runs.
        VosCore::SetInstance(&vos);
        vos.Init(&world.core);
        vos.RegisterBuiltins(&binder);
        worker.InitVariables();
        // Cards: a party member in its two forms, a plain card; a deck of that card.
        AddCard(1, u"PLhero", u"hero", kVosCardGuardian, true);
        // Both forms carry the show name "hero", which is also the key of their shared party
        // record. Only the "PL" form may lead.
        AddCard(2, u"hero", u"hero", kVosCardGuardian, false);
        AddCard(3, u"slime", u"slime", kVosCardGuardian, false);
        // Id 1 has to agree between the row and the name map, because built-ins look up the name
        // first and use the id after.
        DBVosDeckRow* deck = Tables().m_Deck.GetRecord(1);
        deck->ID = 1;
        deck->Name = u"starter";
        Tables().m_Deck.AddNameMap(u"starter", 1);
        // The party records come from the card table, so the cards must be in place by now.
        User().InitCommonPartyParams();
        User().m_CardPool->InitCatalog();
    }
    ~VosBuiltinTest() override {
        // The core is shut down while it is still the global instance, which is cleared afterwards
        // so the next test does not find a dead object.
        vos.Term();
        VosCore::SetInstance(nullptr);
    }
    void AddCard(int32_t id, const GxWString& name, const GxWString& show, int32_t type, bool leader) {
        DBVosCardRow* row = Tables().m_Card.GetRecord(id);
        row->ID = id;
        row->Name = name;
        row->ShowName = show;
        row->CardType = type;
        row->LeaderEnableFlag = leader ? 1 : 0;
        // Without this entry the row would exist but every lookup by name would miss it.
        Tables().m_Card.AddNameMap(name, id);
    }
    VosGameTables& Tables() { return vos.GetTables(); }
    VosUserData& User() { return *vos.GetUserData(); }
    // The saved counter a "vos_...Money", "...ShopLevel" or "...LeaderReinforceLv" call changes.
    int32_t& Counter(const std::string& call) {
        if (call.find("Money") != std::string::npos) return User().m_Money;
        if (call.find("ShopLevel") != std::string::npos) return User().m_Shop.m_ShopLevel;
        // Any other name lands here, so a new kind of counter needs its own test above.
        return User().m_LeaderReinforceLv;
    }
    // Each row's counter set, the call made (it goes on) and the counter read.
    void CheckCounterCalls(std::span<const VosCounterCall> rows) {
        for (const VosCounterCall& row : rows) {
            Counter(row.call) = row.before;
            EXPECT_TRUE(Call(row.call, {Int(row.argument)}));
            EXPECT_EQ(Counter(row.call), row.after)
                << row.call << " " << row.argument << " on " << row.before;
        }
    }
    VosUserDataBattleParam& Battle() { return User().m_BattleParam; }

    // Calls the built-in as the interpreter does, under its lower-case name
    // (which the reports show); the result starts as the
    // text "unset", so a built-in that sets none leaves it so.
    bool Call(const std::string& name, std::initializer_list<GxKivVariable> arguments = {}) {
        GxKivVariable args;
        // The array holds exactly the given arguments, so optional ones left out are truly absent
        // and the handlers' defaults apply.
        args.MakeArray(static_cast<int64_t>(arguments.size()));
        int32_t i = 0;
        for (const GxKivVariable& a : arguments) *args.GetElement(i++) = a;
        result.SetStr(u"unset");
        GxWString lower = GxUtf8ToWide(name);
        // The binder finds functions by their lower-case names. Only A to Z are folded, which is
        // enough for these names.
        for (GxWChar& c : lower)
            if (c >= u'A' && c <= u'Z') c = static_cast<GxWChar>(c - u'A' + u'a');
        return binder.Invoke(lower, 0, args, &worker, nullptr, nullptr, &result);
    }
    // Tells a result that was never written from a written 0, which some built-ins return for a
    // refusal.
    bool Unset() const { return result.ToStr() == u"unset"; }
    int64_t Result() const { return result.ToInt64(); }
    // The worker's reports since the last call of Reports.
    Lines Reports() { return std::exchange(kiv.reports, {}); }

    GxTestGameFolder game;
    GxUITestWorld world;
    GxTestLogCapture log;
    GxTestRecordingKiv kiv;
    // The worker is built on the recording object, which must therefore be declared before it.
    GxKivWorker worker{kiv, u"MAIN_WORKER"};
    GxKivFunctionBinder binder;
    VosCore vos;
    GxKivVariable result;
};

TEST_F(VosBuiltinTest, TheBuiltinsRegisterInOrderPastATakenNameAndEachReturnsTrue) {
    const auto table = VosBuiltin::GetTable();
    // The 48 are 19 money, shop, party and card built-ins followed by 29 scene ones, which is why
    // the indices 18 and 19 checked below mark the seam.
    ASSERT_EQ(table.size(), 48u);
    EXPECT_EQ(GxWString(table.front().name), u"vos_SetMoney");
    EXPECT_EQ(GxWString(table[18].name), u"vos_DecideTempCardGet");
    EXPECT_EQ(GxWString(table[19].name), u"vos_JumpToMain");
    EXPECT_EQ(GxWString(table.back().name), u"vos_SaveRoundData");
    for (const auto& entry : table) EXPECT_NE(entry.handler, nullptr) << GxWideToUtf8(entry.name);
    // The dungeon's 33 follow as the 49th to the 81st.
    const auto stage = VosStageBuiltin::GetTable();
    ASSERT_EQ(stage.size(), 33u);
    EXPECT_EQ(GxWString(stage.front().name), u"vos_SetStagePlayableFlag");
    EXPECT_EQ(GxWString(stage.back().name), u"vos_ShowInstantMessage");
    for (const auto& entry : stage) {
        EXPECT_NE(entry.handler, nullptr) << GxWideToUtf8(entry.name);
        EXPECT_NE(binder.FindFunction(GxStringToLower(entry.name)), nullptr) << GxWideToUtf8(entry.name);
    }
    // 48 plus 33. The fixture registered both tables in one call.
    EXPECT_EQ(binder.GetFunctions().size(), 81u);

    // A name bound before keeps its old handler; the rest still bind.
    GxKivFunctionBinder taken;
    // The delegate is empty, so an invocation that reaches it returns false. That shows below
    // which handler the name kept.
    taken.AddFunction(u"vos_GetMoney", std::make_unique<GxKivDelegate<VosBuiltin>>());
    vos.RegisterBuiltins(&taken);
    // The count is still 81: one name was already there and the other 80 were added.
    EXPECT_EQ(taken.GetFunctions().size(), 81u);
    // The single error belongs to the name that was taken.
    EXPECT_EQ(log.Errors().size(), 1u);
    GxKivVariable args;
    EXPECT_FALSE(taken.Invoke(u"vos_getmoney", 0, args, &worker, nullptr, nullptr, &result));
    EXPECT_TRUE(taken.Invoke(u"vos_addmoney", 0, args, &worker, nullptr, nullptr, &result));

    // With no arguments at all (Null padding), every built-in goes on: true.
    for (const auto& entry : table) EXPECT_TRUE(Call(GxWideToUtf8(entry.name))) << GxWideToUtf8(entry.name);
    // Some of these calls report their missing arguments, but a report must not turn into a false
    // return.
    for (const auto& entry : stage) EXPECT_TRUE(Call(GxWideToUtf8(entry.name))) << GxWideToUtf8(entry.name);
}

TEST_F(VosBuiltinTest, MoneyIsCappedAt999999WithNoFloorAndTheShopLevelHasNoBounds) {
    // The columns are call, argument, counter before and counter after: 100 added to 999950 would
    // be 1000050 and stops at 999999.
    const VosCounterCall rows[] = {
        {"vos_SetMoney", 1500000, 0, 999999},     {"vos_SetMoney", -7, 10, -7},
        {"vos_AddMoney", -50, 30, -20},           {"vos_AddMoney", 100, 999950, 999999},
        {"vos_AddMoney", 2147483647, 10, 999999},
    };
    CheckCounterCalls(rows);
    // Reads the 999999 that the last row left behind.
    EXPECT_TRUE(Call("vos_GetMoney"));
    EXPECT_EQ(Result(), 999999);
    Call("vos_SetMoney");  // a missing amount reads as 0
    EXPECT_EQ(User().m_Money, 0);

    // A negative level is stored as it is, so adding 5 to -3 gives 2.
    Call("vos_SetShopLevel", {Int(-3)});
    Call("vos_AddShopLevel", {Int(5)});
    Call("vos_GetShopLevel");
    EXPECT_EQ(Result(), 2);
}

// Every "vos_Add..." of a saved counter stays within the counter's range,
// whatever a script adds: the money within the type's floor and 999999, the
// shop level within the type's limits, the leaders' level within 0-5.
TEST_F(VosBuiltinTest, AddingToACounterStopsAtItsRange) {
    // In the first row the sum is -2147483653, below what 32 bits hold. Wrapped, it would be
    // 2147483643 and end at the 999999 cap instead of the floor. The leaders' level stops at both
    // ends: 4 goes up to 5 or down to 0.
    const VosCounterCall rows[] = {
        {"vos_AddMoney", INT32_MIN, -5, INT32_MIN},
        {"vos_AddMoney", INT32_MIN, INT32_MIN, INT32_MIN},
        {"vos_AddShopLevel", INT32_MAX, 5, INT32_MAX},
        {"vos_AddShopLevel", INT32_MIN, -5, INT32_MIN},
        {"vos_AddShopLevel", -3, 7, 4},
        {"vos_AddLeaderReinforceLv", INT32_MAX, 4, 5},
        {"vos_AddLeaderReinforceLv", INT32_MIN, 4, 0},
        {"vos_AddLeaderReinforceLv", -1, 3, 2},
    };
    CheckCounterCalls(rows);
}

TEST_F(VosBuiltinTest, AMemberJoinsAtItsSharedLevelAndAMissingPLCardIsReported) {
    // The shared level is above the 5 the script asks for, so the card must come out at 12.
    User().SetCommonPartyLV(u"hero", 12);
    EXPECT_TRUE(Call("vos_AddMember", {Str(u"hero"), Int(5)}));
    EXPECT_EQ(Result(), 1);
    const VosCardParam* card = User().m_CardPool->FindCardByName(u"PLhero");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->m_LV, 12);

    EXPECT_TRUE(Call("vos_AddMember", {Str(u"ghost"), Int(5)}));
    // An unknown member leaves the result unwritten. A 0 is kept for a refusal by the pool.
    EXPECT_TRUE(Unset());
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_addmember:未找到指定成员 ghost"}));

    // Fixed members need a shared party level.
    Call("vos_AddFixMembers", {Str(u"hero"), Int(1)});
    Call("vos_AddFixMembers", {Str(u"nobody")});
    // Only "hero" is added, since "nobody" has no shared party record.
    ASSERT_EQ(Battle().m_FixMembers.size(), 1u);
    EXPECT_TRUE(Battle().m_FixMembers[0].m_NeedsLeader);
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_addfixmembers:匹配成员未找到 nobody"}));
    Call("vos_ClearFixMembers");
    EXPECT_TRUE(Battle().m_FixMembers.empty());
}

TEST_F(VosBuiltinTest, CardsComeTemporaryOrSilentAndTheLimitCountsAbove2000) {
    // The arguments after the name are temporary, notice and level, so this is a silent temporary
    // card at level 4.
    EXPECT_TRUE(Call("vos_AddCard", {Str(u"slime"), Int(1), Int(0), Int(4)}));
    EXPECT_EQ(Result(), 1);
    VosCardParam* card = User().m_CardPool->FindCardByName(u"slime");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->m_IsTempCard);
    EXPECT_EQ(card->m_LV, 4);
    Call("vos_DecideTempCardGet");
    // Read through the pointer taken before the commit, so the commit has to change the card in
    // place.
    EXPECT_FALSE(card->m_IsTempCard);
    Call("vos_CountSameCard", {Str(u"slime")});
    EXPECT_EQ(Result(), 1);
    Call("vos_CountSameCard", {Str(u"")});
    // An empty name is an error and not a count of 0.
    EXPECT_TRUE(Unset());
    Call("vos_AddCard", {Str(u"dragon")});
    // Both rejected calls are listed in the order they were made.
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_countsamecard:请指定卡牌名",
                                u"err * -1 vos_addcard:卡牌名未找到 dragon"}));

    const struct {
        int32_t owned;
        int32_t over;
        int32_t isOver;
    } rows[] = {{1990, 0, 0}, {2000, 0, 0}, {2005, 5, 1}};
    // The pool is only topped up and never emptied, so the rows must run upwards.
    for (const auto& row : rows) {
        // An exempt row passes the pool's own refusal at the limit.
        Tables().m_Card.GetRecord(3)->OmitCardLimitFlag = 1;
        // Counting starts from what is owned already, which includes the slime added earlier in
        // this test.
        for (int32_t n = User().m_CardPool->GetOwnedList().GetCount(); n < row.owned; ++n)
            ASSERT_NE(User().m_CardPool->AddCard(3, 1, false), nullptr);
        Call("vos_CountHasCard");
        EXPECT_EQ(Result(), row.owned);
        Call("vos_GetLimitOverCardNum");
        // Exactly 2000 is still within the limit. At 2005 the excess is 5.
        EXPECT_EQ(Result(), row.over) << row.owned;
        Call("vos_IsLimitOverHasCard");
        EXPECT_EQ(Result(), row.isOver) << row.owned;
    }
}

TEST_F(VosBuiltinTest, ADeckIsBuiltOnlyAtIndicesZeroToEleven) {
    const struct {
        int64_t index;
        bool built;
    } rows[] = {{12, false}, {-1, false}, {11, true}, {0, true}};
    // The rows sit on both edges: -1 and 12 are refused, 0 and 11 are accepted. Acceptance is
    // judged by the absence of a report.
    for (const auto& row : rows) {
        EXPECT_TRUE(Call("vos_BuildPlayerDeck", {Str(u"starter"), Int(row.index)}));
        EXPECT_EQ(Reports().size(), row.built ? 0u : 1u) << row.index;
    }
    Call("vos_BuildPlayerDeck", {Str(u"nothing")});
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_buildplayerdeck:卡组名未找到 nothing"}));
    // The first call without an argument adds 1 and reaches 5, and the second stays there.
    User().m_LeaderReinforceLv = 4;
    Call("vos_AddLeaderReinforceLv");
    Call("vos_AddLeaderReinforceLv");
    Call("vos_GetLeaderReinforceLv");
    EXPECT_EQ(Result(), 5);
}

TEST_F(VosBuiltinTest, JumpsRequestTheirSceneOrReportItMissing) {
    // Puts a plain scene under each registered class name, so that the jumps can find their
    // targets by name.
    for (const VosSceneClass& scene : VosCore::GetSceneClasses())
        new SeqVosBase(world.root, scene.m_ClassName);
    const GxSeqWorker& worker0 = *world.manager->GetSeqWorker(0);
    const struct {
        const char* call;
        std::vector<GxKivVariable> args;
        const GxWChar* scene;  // null: none
        int32_t mode;
    } rows[] = {
        {"vos_JumpToMain", {}, u"SeqVosMain", 0},
        {"vos_JumpToDeckEdit", {}, u"SeqVosDeck", 0},
        {"vos_JumpToShopSell", {Int(3)}, u"SeqVosShopSell", 3},
        {"vos_JumpToResult", {Str(u"after")}, u"SeqVosResultGetExp", 0},
        {"vos_JumpToTakeOver", {Str(u"over")}, u"SeqVosTakeOver", 0},
        {"vos_JumpToComposite", {}, nullptr, 0},
    };
    for (const auto& row : rows) {
        // Clears the request left by the previous row. Without it the row that expects no jump
        // would still see an old one.
        world.manager->ChangeSequence(0, nullptr, 0, 0);
        world.manager->ApplyPendingSequences();
        GxKivVariable args;
        const std::initializer_list<GxKivVariable> none;
        (void)none;
        // An initializer list cannot be built from a vector, so just the first argument is passed
        // on. A row with two would lose the second.
        if (row.args.empty()) {
            Call(row.call);
        } else {
            Call(row.call, {row.args[0]});
        }
        if (row.scene) {
            EXPECT_TRUE(worker0.m_Pending) << row.call;
            EXPECT_EQ(worker0.m_PendingName, row.scene) << row.call;
            // The start mode arrives in the worker's first parameter, as the 3 given to the shop
            // shows.
            EXPECT_EQ(worker0.m_PendingParam1, row.mode) << row.call;
        } else {
            // No scene of that name was created, so the jump must leave the worker alone.
            EXPECT_FALSE(worker0.m_Pending) << row.call;
        }
    }
    EXPECT_EQ(User().m_ResultNextLabel, u"after");
    // Exactly one error over all the rows, so the other jumps found their scenes.
    EXPECT_EQ(log.Errors(), (Lines{u"遷移先のシーケンスが見つかりません(SeqVosCompositeBaseSelect)\n"}));

    // Battle set-up: the encounter's kind and limit, then the loader's deck and no limit.
    Call("vos_JumpToEncount");
    EXPECT_EQ(Battle().m_BattleKind, 2);
    EXPECT_EQ(Battle().m_TurnLimit, -1);
    Call("vos_JumpToEncount", {Int(3), Int(12)});
    EXPECT_EQ(Battle().m_TurnLimit, 12);
    // Deck 7 is accepted, and the limit of 12 from the encounter before is replaced by -1.
    Call("vos_JumpToBattleLoader", {Int(7)});
    EXPECT_EQ(Battle().m_BattleUseDeck, 7);
    EXPECT_EQ(Battle().m_TurnLimit, -1);
    Call("vos_JumpToBattleLoader", {Int(10)});
    EXPECT_EQ(Battle().m_BattleUseDeck, 0) << "only the player's decks 0-9";
    // The jump is still requested after the rejected deck 10.
    EXPECT_EQ(worker0.m_PendingName, u"SeqVosBattleLoader");
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_jumptobattleloader:卡组编号无效 10"}));
    Call("vos_JumpToResult", {Str(u"")});
    Call("vos_JumpToTakeOver");
    // A missing label reads as an empty one, so both calls are reported.
    EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(VosBuiltinTest, TheStandPictureStopsAtItsFirstMissingName) {
    // Each row gives the three names, the names that stay in the list and the expected report,
    // null when there is none.
    const struct {
        std::vector<GxWString> names;
        std::vector<GxWString> kept;
        const GxWChar* report;
    } rows[] = {
        {{u"", u"b", u"f"}, {}, u"err * -1 vos_setstandcharamain:角色名未找到 "},
        {{u"c", u"", u"f"}, {u"c"}, u"err * -1 vos_setstandcharamain:未找到基础图像文件名 "},
        {{u"c", u"b", u""}, {u"c", u"b"}, u"err * -1 vos_setstandcharamain:未找到头像图像文件名 "},
        {{u"c", u"b", u"f"}, {u"c", u"b", u"f"}, nullptr},
    };
    for (const auto& row : rows) {
        // The list is not reset between rows, so each row also shows that a call drops the names
        // of the one before.
        Call("vos_SetStandCharaMain", {Str(row.names[0]), Str(row.names[1]), Str(row.names[2])});
        EXPECT_EQ(User().m_MainStandLayerNames, row.kept);
        EXPECT_EQ(Reports(), row.report ? Lines{row.report} : Lines{});
    }
    Call("vos_SetCharaMessage", {Str(u"hi")});
    // The buttons test for values above 0, so -1 means off and 2 means on.
    Call("vos_SetStoryBtnEnable", {Int(-1)});
    Call("vos_SetCompositeAndDeckEditBtnEnable", {Int(2)});
    Call("vos_SetNextSceneLabelResult", {Str(u"next")});
    EXPECT_EQ(User().m_CharaMessage, u"hi");
    EXPECT_FALSE(User().m_IsStoryBtnEnable);
    EXPECT_TRUE(User().m_IsCompositeAndDeckEditBtnEnable);
    EXPECT_EQ(User().m_ResultNextLabel, u"next");
}

TEST_F(VosBuiltinTest, TutorialPagesGatherByNameWithTheirOptionalValues) {
    Call("vos_AddBattleTutorialPage", {Str(u"intro"), Str(u"one")});
    // The sixth argument is an empty text, which reads as 0 for the y position.
    Call("vos_AddBattleTutorialPage",
         {Str(u"intro"), Str(u"two"), Int(4), Str(u"pic.png"), Flt(1.5), Str(u"")});
    Call("vos_AddBattleTutorialPage", {Str(u""), Str(u"lost")});
    EXPECT_EQ(Reports(), (Lines{u"err * -1 vos_addbattletutorialpage:未找到新手教程文件名 "}));
    const VosBattleTutorial* tutorial = Battle().FindBattleTutorial(u"intro");
    ASSERT_NE(tutorial, nullptr);
    // The two calls share a name and so add pages to one tutorial. Its lists run in parallel, with
    // index 1 being the second page in each.
    EXPECT_EQ(tutorial->m_Texts, (std::vector<GxWString>{u"one", u"two"}));
    EXPECT_EQ(tutorial->m_Numbers, (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(tutorial->m_Images[1], u"pic.png");
    EXPECT_EQ(tutorial->m_ImagePositions[1].x, 1.5f);
    EXPECT_EQ(tutorial->m_ImagePositions[1].y, 0.0f);
    // A picture position no float holds is refused with a report, the page not added.
    Call("vos_AddBattleTutorialPage", {Str(u"intro"), Str(u"huge"), Int(1), Str(u"p.png"), Flt(1e300)});
    Call("vos_AddBattleTutorialPage",
         {Str(u"intro"), Str(u"nan"), Int(1), Str(u"p.png"), Flt(0), Flt(std::nan(""))});
    // The value too large for a float and the one that is not a number give the same report.
    EXPECT_EQ(Reports(), (Lines(2, u"err * -1 vos_addbattletutorialpage:数值无效")));
    // The refused pages left no text behind.
    EXPECT_EQ(tutorial->m_Texts.size(), 2u);
    Call("vos_ClearBattleTutorialPage");
    EXPECT_EQ(Battle().FindBattleTutorial(u"intro"), nullptr);

    Call("vos_SetBattleCharaName", {Str(u"rival")});
    Call("vos_SetBattleKind", {Int(0)});
    // Written straight into the record, as the script side is only tested for reading it.
    Battle().m_BattleResult = 2;
    EXPECT_EQ(Battle().m_EnemyName, u"rival");
    Call("vos_GetBattleKind");
    EXPECT_EQ(Result(), 0);
    Call("vos_GetBattleResult");
    EXPECT_EQ(Result(), 2);
}

TEST_F(VosBuiltinTest, HeroineButtonsAndFreeDuelsFollowTheirRecords) {
    // Two events belong to anna and one to bea, to show how events of one character are grouped.
    const struct {
        int32_t id;
        const GxWChar* name;
        const GxWChar* chara;
        const GxWChar* button;
    } events[] = {{1, u"ev_a1", u"anna", u"btn_anna"},
                  {2, u"ev_a2", u"anna", u"btn_anna"},
                  {3, u"ev_b1", u"bea", u"btn_bea"}};
    for (const auto& e : events) {
        DBVosHeroineEventRow* row = Tables().m_HeroineEvent.GetRecord(e.id);
        row->ID = e.id;
        row->Name = e.name;
        row->CharName = e.chara;
        row->IconImage = e.button;
        Tables().m_HeroineEvent.AddNameMap(e.name, e.id);
    }
    User().m_HeroineEvent.InitEvents(nullptr);
    // Three event rows give two records, one for each character.
    ASSERT_EQ(User().m_HeroineEvent.GetRecords().size(), 2u);
    // Enabling by the second event's name also makes it the current scene of anna's record, which
    // is checked below.
    Call("vos_SetHeroineBtnEnable", {Str(u"ev_a2"), Int(1)});
    Call("vos_SetHeroineBtnVisible", {Str(u"ev_b1"), Int(1)});
    Call("vos_SetHeroineEventComplete", {Str(u"ev_a2"), Int(1)});
    auto& records = User().m_HeroineEvent.GetRecords();
    EXPECT_EQ(records[0].m_IsEnable, 1);
    EXPECT_EQ(records[0].m_CurSceneName, u"ev_a2");
    EXPECT_EQ(records[0].m_IsComplete, 1);
    EXPECT_EQ(records[1].m_IsVisible, 1);
    // A negative state switches the button off and is not taken as true.
    Call("vos_SetHeroineBtnEnable", {Str(u"ev_a2"), Int(-1)});
    EXPECT_EQ(records[0].m_IsEnable, 0);
    Call("vos_ClearAllHeroineEvent");
    EXPECT_EQ(records[1].m_IsVisible, 0);
    EXPECT_EQ(records[0].m_IsComplete, 1) << "completed events stay completed";

    DBVosEnemyRow* boss = Tables().m_Enemy.GetRecord(1);
    boss->ID = 1;
    boss->Name = u"boss";
    Tables().m_Enemy.AddNameMap(u"boss", 1);
    // The enemy record is created from the table, so the row has to be there first.
    User().m_Enemy.InitEnemyRecords();
    Call("vos_SetFreeDuelEnable", {Str(u"boss"), Int(1)});
    // An unknown name must neither create a record nor fail. It reads as 0 below.
    Call("vos_SetFreeDuelEnable", {Str(u"nobody"), Int(1)});
    Call("vos_IsFreeDuelEnable", {Str(u"boss")});
    EXPECT_EQ(Result(), 1);
    Call("vos_IsFreeDuelEnable", {Str(u"nobody")});
    EXPECT_EQ(Result(), 0);
}

TEST_F(VosBuiltinTest, RoundDataIsFoundOnDiskInAPackOrNotAtAll) {
    Call("vos_GetExistRoundData");
    EXPECT_EQ(Result(), 0);
    GxTestPackWriter pack;
    // The packed file has the same path as the loose one, so both compete for one name.
    pack.Add(u"save/vos_rounddata.gd", "packed");
    game.Write("round.gxp", pack.Build());
    ASSERT_TRUE(GxMountPackFile(u"round.gxp"));
    Call("vos_GetExistRoundData");
    EXPECT_EQ(Result(), 2);

    User().m_Money = 321;
    Call("vos_SaveRoundData");
    Call("vos_GetExistRoundData");
    // Saving puts a loose file on disk, and that one now wins over the pack: the answer goes from
    // 2 to 1.
    EXPECT_EQ(Result(), 1);
    // A fresh object is loaded, so the 321 can only come from the file.
    VosUserRoundData read;
    ASSERT_TRUE(read.LoadFile(u"save/vos_rounddata.gd"));
    EXPECT_EQ(read.m_Money, 321);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
