// The game's module core: start-up in its slot and shut-down, the scenes it
// builds, the settings page, and its records in the engine's files.
#include "game/scenes/vos_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "core/anim2d_service.h"
#include "core/anim2d_test_fixture.h"
#include "core/image_set_pool.h"
#include "core/shared_asset.h"
#include "core/ui_test_fixture.h"
#include "core/user_config_base.h"
#include "foundation/content_file.h"
#include "foundation/log.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_effect_pool.h"
#include "game/core/seq_vos_base.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_image.h"
#include "scenes/savedata/user_data.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/core/core_test_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/scenes/savedata/savedata_test_fixture.h"

namespace {

using Lines = std::vector<GxWString>;

// A game folder with one row in each file the start-up reads first and a
// card that names its skills, a deck of two cards, the common image set and
// the card back.
void WriteGameData(const GxTestGameFolder& game) {
    game.WriteAnsi("datavos/db_uimodule_vos_common.txt", "#ID\tUIType\tName\n7\t1001\tvos_list_item\n");
    game.WriteAnsi("datavos/db_uimodule_vos_infomation.txt", "#ID\tUIType\tName\n9\t18\tvos_info_btn\n");
    game.WriteAnsi("datavos/db_uilayout_vos_main.txt",
                   "#ID\tParent\tPIndex\tModule\tTask\n4\tmain\t0\tvos_info_btn\tbtn\n");
    game.WriteAnsi("datavos/db_vos_skill.txt", "#ID\tName\n1\tslash\n2\tguard\n");
    // ID Name ShowName ... the skills come later in the row: the fix-ups are checked through the deck.
    game.WriteAnsi("datavos/db_vos_card.txt", "#ID\tName\tShowName\n1\tPLhero\thero\n2\tslime\tslime\n");
    game.WriteAnsi("datavos/db_vos_deck.txt", "#ID\tName\n1\tstarter\n");
    GxTestGis gis;
    game.Write("uigis/ui_voscommon.gis", GxTestGisBytes(gis));
    game.Write("cg/card/keep", "");
    const uint32_t pixels[4] = {0xFF112233u, 0xFF112233u, 0xFF112233u, 0xFF112233u};
    ASSERT_TRUE(GxGpuWritePngFile(u"cg/card/card_back.png", 2, 2, pixels));
}

TEST(VosCoreStartTest, TheGameStartsInSlot10WithItsResourcesAndScenesAndEndsInOrder) {
    GxCoreStartEnvironment env;
    env.Game().WriteAnsi("system/sysconf.ini", "APP_TITLE=\"Vos start\"\nAPP_SAVEDIR=\"Saved\"\n");
    WriteGameData(env.Game());
    GxCoreJournal journal;
    GxTestScenes scenes(journal);
    VosCore vos;
    VosCore::SetInstance(&vos);
    GxCoreServices services;
    services.m_GameModule = &vos;
    services.m_SystemScenes = &scenes;
    GxCore core;
    GxCore::SetInstance(&core);
    core.SetServices(services);
    // The image sets load through the animation library, as the program lends it.
    GxAnim2DServiceBase* previousAnim2D = GxSetAnim2DService(&GxNcGetCoreService());
    ASSERT_TRUE(core.Init(u""));

    EXPECT_EQ(core.GetModule(GxCore::kGameModuleSlot), &vos);
    EXPECT_EQ(vos.GetModuleName(), u"VOS");
    EXPECT_EQ(vos.GetCore(), &core);
    ASSERT_NE(vos.GetUserData(), nullptr);
    EXPECT_EQ(&VosGetUserData(), vos.GetUserData());
    EXPECT_EQ(&VosGetGameTables(), &vos.GetTables());
    EXPECT_EQ(vos.GetUIImageFolder(), u"cg/uivos/");
    EXPECT_EQ(vos.GetCardImageFolder(), u"cg/card/");

    // The game's UI rows went into the engine's tables beside the engine's own.
    const GxEngineTables& engine = GxGetEngineTables();
    EXPECT_EQ(engine.m_UIModule.FindIDByName(u"vos_list_item", 0), 7);
    EXPECT_EQ(engine.m_UIModule.GetRecord(9)->UIType, 18);
    EXPECT_EQ(engine.m_UILayout.GetRecord(4)->ModuleName, u"vos_info_btn");
    EXPECT_EQ(vos.GetTables().m_Card.FindIDByName(u"PLhero", 0), 1);
    EXPECT_EQ(vos.GetTables().m_Skill.FindIDByName(u"guard", 0), 2);
    EXPECT_NE(GxNcImageSetPool::Find(u"uigis/ui_voscommon.gis"), nullptr);
    // The card back loads on a worker; nothing waits for it.
    ASSERT_NE(vos.GetCardBackTexture(), nullptr);
    core.GetSharedAssetManage()->GetJobManage().WaitAllJobs();
    EXPECT_TRUE(vos.GetCardBackTexture()->HasTexture());

    // Every game scene under its class name, in order; the two scopes name theirs.
    GxTaskManage* manager = core.GetTaskManage();
    for (const VosSceneClass& scene : VosCore::GetSceneClasses()) {
        auto* built = dynamic_cast<SeqVosBase*>(manager->FindTaskByName(scene.m_ClassName));
        EXPECT_NE(built, nullptr) << GxWideToUtf8(scene.m_ClassName);
    }
    EXPECT_EQ(VosCore::GetSceneClasses().size(), 15u);
    EXPECT_EQ(GxWString(VosCore::GetSceneClasses()[7].m_ClassName), u"SeqVosBattle");
    // The battle is the battle scene, reading the module's settings, shown on screen through its camera.
    auto* battle = dynamic_cast<SeqVosBattle*>(manager->FindTaskByName(u"SeqVosBattle"));
    ASSERT_NE(battle, nullptr);
    auto* view = dynamic_cast<VosBattleStagingView*>(&battle->GetStaging());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCamera(), nullptr);
    EXPECT_EQ(view->GetCamera()->GetParent()->GetTaskName(), u"$VIEW:SeqVosBattle");
    const VosUserConfig* config = vos.GetConfig();
    EXPECT_EQ(&VosGetUserConfig(), config);
    GxSharedAssetManage* shared = core.GetSharedAssetManage();
    for (const GxWChar* name : {u"SeqVosBattleLoader", u"SeqVosBattle", u"SeqConfig"})
        EXPECT_TRUE(shared->GetScope(VosCore::kBattleScope)->HasSequenceName(name));
    EXPECT_FALSE(shared->GetScope(VosCore::kBattleScope)->HasSequenceName(u"SeqVosBattleReleaser"));
    for (const GxWChar* name : {u"SeqVosDungeon", u"SeqConfig"})
        EXPECT_TRUE(shared->GetScope(VosCore::kDungeonScope)->HasSequenceName(name));
    // The dungeon's pools order into that scope.
    VosStagePools* pools = vos.GetStagePools();
    ASSERT_NE(pools, nullptr);
    EXPECT_EQ(VosGetStagePools(), pools);
    pools->m_Models.LoadModel(u"door", true);
    EXPECT_NE(shared->GetScope(VosCore::kDungeonScope)->FindModel(u"mapmodels/door"), nullptr);
    EXPECT_EQ(pools->m_Models.FindModel(u"door"),
              shared->GetScope(VosCore::kDungeonScope)->FindModel(u"mapmodels/door"));

    // The scene leaving the dungeon only counts its frames.
    GxTaskBase* leave = manager->FindTaskByName(u"SeqVosDungeonLeave");
    ASSERT_NE(leave, nullptr);
    const int32_t before = leave->GetUpdateCount();
    leave->Update(0, 0);
    EXPECT_EQ(leave->GetUpdateCount(), before + 1);

    core.Term();
    EXPECT_EQ(GxNcImageSetPool::Find(u"uigis/ui_voscommon.gis"), nullptr);
    EXPECT_EQ(vos.GetCardBackTexture(), nullptr);
    EXPECT_EQ(vos.GetUserData(), nullptr);
    EXPECT_EQ(vos.GetConfig(), nullptr);
    EXPECT_NE(&VosGetUserConfig(), config) << "the battle no longer reads the freed settings";
    EXPECT_EQ(vos.GetBuiltin(), nullptr);
    EXPECT_EQ(vos.GetTables().m_Card.FindIDByName(u"PLhero", 0), 1) << "the tables stay with the object";
    EXPECT_NE(&VosGetUserData(), nullptr);
    GxSetAnim2DService(previousAnim2D);
    GxCore::SetInstance(nullptr);
    VosCore::SetInstance(nullptr);
}

TEST(VosCoreTest, ResourcesLoadInOrderAndEachMissingFileIsReportedWithoutStoppingTheRest) {
    GxTestGameFolder game;
    GxTestEngineTablesScope tables;
    GxUITestWorld world;
    GxTestLogCapture log;
    VosCore vos;
    vos.Init(&world.core);
    vos.LoadResources();
    const Lines& errors = log.Errors();
    ASSERT_EQ(errors.size(), 6u + 5u + 13u + 1u);
    EXPECT_EQ(errors.front(), u"File open error or not exist:datavos/db_uimodule_vos_common.txt\n");
    EXPECT_EQ(errors[6], u"File open error or not exist:datavos/db_uilayout_vos_battle.txt\n");
    EXPECT_EQ(errors[11], u"File open error or not exist:datavos/db_vos_card.txt\n");
    EXPECT_EQ(errors[23], u"File open error or not exist:datavos/db_effect.txt\n");
    EXPECT_EQ(errors.back(), u"GxNcImageSetPool::Add イメージセット読み込み失敗[uigis/ui_voscommon.gis]\n");
    vos.ReleaseResources();
    EXPECT_EQ(log.Errors().size(), errors.size()) << "a set never pooled is not given back";
    vos.Term();
}

// A game folder whose effect table holds one row, "EFE_HEAL" over a project
// of the fake animation library, and the module started on it.
class VosCoreEffectTest : public testing::Test {
protected:
    VosCoreEffectTest() {
        anim.service.AddProject(u"gnc/heal.gnc").groups = {{u"00", {{u"HEAL", {30}}}}};
        game.WriteAnsi("datavos/db_effect.txt", "1\tEFE_HEAL\theal.gnc\t00\tHEAL\t10\t1.0\t1.5\tHeal\n");
        vos.Init(&world.core);
        vos.LoadResources();
    }

    GxTestGameFolder game;
    GxTestEngineTablesScope tables;
    GxUITestWorld world;
    GxFakeAnim2DScope anim;
    VosCore vos;
};

TEST_F(VosCoreEffectTest, TheResourceLoadFillsTheEffectPoolAndTheReleaseEmptiesIt) {
    const GxNcEffectEntry* heal = GxGetNcEffectPool().Find(u"EFE_HEAL");
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(anim.service.GetMotionFrameCount(heal->m_Motion), 30);
    EXPECT_EQ(anim.service.FindProject(u"gnc/heal.gnc")->refs, 1);
    vos.ReleaseResources();
    EXPECT_EQ(GxGetNcEffectPool().GetCount(), 0u);
    EXPECT_EQ(anim.service.FindProject(u"gnc/heal.gnc")->refs, 0);
    vos.Term();
}

// The steps of the resource load and release as they happen, on one line:
// what the logs tell (the table files missing or short, the stage preload's
// name warning) and what the animation library is asked (the common image set and
// the effects' projects taken and given back), each noting whether the card
// back was set at that moment. Repeats of a step are one entry.
class ResourceJournal final : public GxDebugListenerBase {
public:
    struct Entry {
        std::string step;
        bool cardBack;
        bool operator==(const Entry&) const = default;
    };
    // The fake animation library, its requests on the journal.
    class Anim2D final : public GxFakeAnim2DService {
    public:
        explicit Anim2D(ResourceJournal& journal) : m_Journal(journal) {}
        GxNcProjectEx* CreateProject(const GxWString& file, const GxWString& folder) override {
            m_Journal.Add("effects");
            return GxFakeAnim2DService::CreateProject(file, folder);
        }
        void ReleaseProject(GxNcProjectEx* project) override {
            m_Journal.Add("effects released");
            GxFakeAnim2DService::ReleaseProject(project);
        }
        GxNcCrammedImageSet* CreateImageSet(const GxWString& name, bool loadTextures) override {
            m_Journal.Add("image set");
            return GxFakeAnim2DService::CreateImageSet(name, loadTextures);
        }
        void ReleaseImageSet(GxNcCrammedImageSet* set) override {
            m_Journal.Add("image set released");
            GxFakeAnim2DService::ReleaseImageSet(set);
        }

    private:
        ResourceJournal& m_Journal;
    };

    ResourceJournal() : m_Anim2D(*this), m_PreviousAnim2D(GxSetAnim2DService(&m_Anim2D)) {
        // A new run's log, as a start makes it: the missing files an earlier
        // test met are told again, and slight errors too.
        GxSetErrorLogPath(GxWString());
        GxSetSkipSlightError(false);
        GxSetLogConsole(this);
    }
    ~ResourceJournal() override {
        GxSetLogConsole(nullptr);
        GxSetAnim2DService(m_PreviousAnim2D);
    }
    ResourceJournal(const ResourceJournal&) = delete;
    ResourceJournal& operator=(const ResourceJournal&) = delete;

    void OnDebugOutput(const GxWChar* text, int32_t level) override {
        if (level == 2) return;  // traces are no step
        const std::string line = GxWideToUtf8(text);
        const std::string missing = "File open error or not exist:datavos/db_";
        if (line.starts_with(missing + "uimodule_")) return Add("UI modules");
        if (line.starts_with(missing + "uilayout_")) return Add("UI layouts");
        if (line.find("datavos/db_") != std::string::npos) return Add("tables");
        if (line.find("内部名") != std::string::npos) return Add("stages");
        Add(line);  // anything else shows in the comparison
    }
    void Add(const std::string& step) {
        const Entry entry{step, VosGetCardBackTexture() != nullptr};
        if (m_Entries.empty() || !(m_Entries.back() == entry)) m_Entries.push_back(entry);
    }

    Anim2D m_Anim2D;
    std::vector<Entry> m_Entries;

private:
    GxAnim2DServiceBase* m_PreviousAnim2D;
};

// Loaded: the UI modules, the UI layouts, the tables, the common image set,
// the effects, then the card back, then the stages marked for preload; let go:
// the image set, the effects, then the card back. Tables and stages stay.
TEST(VosCoreTest, ResourcesLoadAndReleaseInTheirOrder) {
    GxTestGameFolder game;
    GxTestEngineTablesScope tables;
    GxUITestWorld world;
    game.WriteAnsi("datavos/db_effect.txt", "1\tEFE_HEAL\theal.gnc\t00\tHEAL\t10\t1.0\t1.5\tHeal\n");
    // The cave is marked for preload; its stage file carries another name.
    game.WriteAnsi("datavos/db_vos_dungeon.txt", "1\tCave\tThe cave\t0\t0\t1\n");
    game.Write("stages/.keep", "");
    VosStage stage;
    stage.m_BasicInfo.m_StageName = u"Den";
    ASSERT_TRUE(stage.WriteStageFile(u"stages/Cave.vstg", GxContentForm::Binary));
    ResourceJournal journal;
    journal.m_Anim2D.AddProject(u"gnc/heal.gnc").groups = {{u"00", {{u"HEAL", {30}}}}};
    journal.m_Anim2D.AddImageSet(u"uigis/ui_voscommon.gis");
    VosCore vos;
    vos.Init(&world.core);
    vos.LoadResources();
    journal.Add("loaded");
    vos.ReleaseResources();
    journal.Add("released");
    // clang-format off
    const std::vector<ResourceJournal::Entry> expected = {
        {"UI modules", false},
        {"UI layouts", false},
        {"tables", false},
        {"image set", false},
        {"effects", false},
        {"stages", true},  // after the card back
        {"loaded", true},
        {"image set released", true},
        {"effects released", true},
        {"released", false},  // the card back last
    };
    // clang-format on
    const auto text = [](const std::vector<ResourceJournal::Entry>& entries) {
        std::string out;
        for (const auto& e : entries) out += e.step + (e.cardBack ? " (card back set)\n" : "\n");
        return out;
    };
    EXPECT_EQ(text(journal.m_Entries), text(expected));
    EXPECT_EQ(vos.GetTables().m_Dungeon.FindIDByName(u"Cave", 0), 1) << "the tables stay";
    EXPECT_EQ(vos.GetStages()->GetStage(1)->m_BasicInfo.m_StageName, u"Den") << "the stages stay";
    vos.Term();
}

// A second start of the module in one process reads its tables afresh: a
// table whose file is gone then has no rows, not the first start's.
TEST_F(VosCoreEffectTest, ASecondStartDoesNotKeepTheFirstStartsRows) {
    EXPECT_EQ(vos.GetTables().m_Effect.FindIDByName(u"EFE_HEAL", 0), 1);
    vos.ReleaseResources();
    vos.Term();

    std::filesystem::remove("datavos/db_effect.txt");
    vos.Init(&world.core);
    vos.LoadResources();
    EXPECT_EQ(vos.GetTables().m_Effect.FindIDByName(u"EFE_HEAL", 0), 0);
    EXPECT_EQ(GxGetNcEffectPool().Find(u"EFE_HEAL"), nullptr);
    EXPECT_EQ(&VosGetGameTables(), &vos.GetTables());
    vos.ReleaseResources();
    vos.Term();
}

TEST(VosCoreTest, TheDungeonRowsMarkedForPreloadHaveTheirStagesReadWithTheTables) {
    GxTestGameFolder game;
    GxTestEngineTablesScope tables;
    GxUITestWorld world;
    game.WriteAnsi("datavos/db_vos_dungeon.txt",
                   "1\tCave\tThe cave\t0\t0\t1\n2\tTower\tThe tower\t0\t0\t0\n");
    game.Write("stages/.keep", "");
    for (const char16_t* name : {u"Cave", u"Tower"}) {
        VosStage stage;
        stage.m_BasicInfo.m_StageName = name;
        stage.m_NextObjectID = 40;
        stage.m_BasicInfo.m_StartPos.m_StageName = name;
        stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(2, 3);
        ASSERT_TRUE(stage.WriteStageFile(GxWString(u"stages/") + name + u".vstg", GxContentForm::Binary));
    }
    GxTestLogCapture log;
    VosCore vos;
    EXPECT_EQ(vos.GetStages(), nullptr);
    vos.Init(&world.core);
    ASSERT_NE(vos.GetStages(), nullptr);
    EXPECT_EQ(vos.GetStages()->GetStage(1)->m_NextObjectID, 1) << "empty until the resources load";
    vos.LoadResources();
    EXPECT_EQ(vos.GetStages()->GetStage(1)->m_BasicInfo.m_StageName, u"Cave");
    EXPECT_EQ(vos.GetStages()->GetStage(1)->m_NextObjectID, 40);
    EXPECT_EQ(vos.GetStages()->GetStage(2)->m_NextObjectID, 1) << "not marked for preload";
    EXPECT_FALSE(log.HasSlightError(u"内部名")) << "both stages carry their row's name";
    // The player record keeps the dungeon record over these stages.
    auto* dungeon = dynamic_cast<VosUserDungeon*>(&vos.GetUserData()->GetDungeon());
    ASSERT_NE(dungeon, nullptr);
    EXPECT_EQ(dungeon->GetStages(), vos.GetStages());
    dungeon->EnterStageAtStart(u"Cave");
    EXPECT_EQ(dungeon->GetPlayer().GetBlockPos(), GxPoint2(2, 3));
    EXPECT_EQ(dungeon->GetPlayerStage(), vos.GetStages()->GetStage(1));
    vos.ReleaseResources();
    EXPECT_EQ(vos.GetStages()->GetStage(1)->m_NextObjectID, 40) << "stages stay for the whole run";
    vos.Term();
    EXPECT_EQ(vos.GetStages(), nullptr);
}

TEST(VosCoreTest, AModuleCoreOutlivesTheEngineAndTouchesNothingOfItWhenItGoes) {
    auto vos = std::make_unique<VosCore>();
    EXPECT_EQ(vos->GetUserData(), nullptr);
    EXPECT_FALSE(vos->SaveConfig(nullptr));
    {
        GxUITestWorld world;
        vos->Init(&world.core);
        ASSERT_NE(vos->GetStagePools(), nullptr);
        EXPECT_EQ(VosGetStagePools(), vos->GetStagePools());
        vos->CreateSequences(world.root);
        vos->ReleaseResources();
        vos->Term();
        EXPECT_EQ(vos->GetStagePools(), nullptr);
        EXPECT_EQ(VosGetStagePools(), nullptr);
        vos->Term();  // a second Term finds nothing to delete
    }
    vos.reset();  // after the engine's core and tasks are gone
    EXPECT_NE(VosCore::GetInstance(), nullptr);
    EXPECT_EQ(VosCore::GetInstance(), VosCore::GetInstance());
}

// ---- the settings page

class VosCoreSettingsTest : public testing::Test {
protected:
    VosCoreSettingsTest() {
        vos.Init(&world.core);
        page = new GxTaskFolder(world.root, u"SettingsPage", nullptr, 0);
        for (const GxWChar* name : kNames) {
            for (int32_t index : {0, 1}) new GxFakeWidget(page, nullptr, name, index);
        }
    }
    ~VosCoreSettingsTest() override { vos.Term(); }
    bool On(const GxWChar* name, int32_t index) {
        return dynamic_cast<GxTaskUIBase*>(page->FindTaskLocal(name, index))->GetValueBool();
    }
    void Press(const GxWChar* name, bool on) {
        dynamic_cast<GxTaskUIBase*>(page->FindTaskLocal(name, 0))->SetValueBool(on);
    }

    static constexpr const GxWChar* kNames[] = {
        u"btn_enemycardreverse", u"btn_usebattlevoice",    u"btn_simplifybattleeffect",
        u"btn_usespecialcutin",  u"btn_battlespeed",       u"btn_waitclickunisngspell",
        u"btn_walkspeed",        u"btn_useoperationguide", u"btn_mipmapfilter",
        u"btn_texfilter"};
    GxUITestWorld world;
    GxTestLogCapture log;
    VosCore vos;
    GxTaskFolder* page;
};

TEST_F(VosCoreSettingsTest, EachSettingShowsOnItsRadioPairAndIsTakenFromButtonZero) {
    VosUserConfig& config = *vos.GetConfig();
    const struct {
        const GxWChar* button;
        int32_t VosUserConfig::*value;  // null: a flag
        bool VosUserConfig::*flag;
        int32_t stored;
        bool shownOn;
        int32_t takenOff;  // what button 0 off stores
    } rows[] = {
        {u"btn_battlespeed", &VosUserConfig::m_Battle_GameSpeed, nullptr, 5, true, 2},
        {u"btn_battlespeed", &VosUserConfig::m_Battle_GameSpeed, nullptr, 2, false, 2},
        {u"btn_walkspeed", &VosUserConfig::m_Dungeon_WalkSpeed, nullptr, 1, true, 2},
        {u"btn_texfilter", &VosUserConfig::m_TextureFilter, nullptr, 2, true, 3},
        {u"btn_texfilter", &VosUserConfig::m_TextureFilter, nullptr, 3, false, 3},
        {u"btn_usebattlevoice", nullptr, &VosUserConfig::m_EnableBattleVoice, 0, false, 0},
        {u"btn_simplifybattleeffect", nullptr, &VosUserConfig::m_Battle_FightStagingCut, 1, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(GxWideToUtf8(row.button) + " " + std::to_string(row.stored));
        if (row.value) config.*row.value = row.stored;
        if (row.flag) config.*row.flag = row.stored != 0;
        vos.ConfigToUI(page);
        EXPECT_EQ(On(row.button, 0), row.shownOn);
        EXPECT_EQ(On(row.button, 1), !row.shownOn);
        Press(row.button, false);
        vos.ConfigFromUI(page);
        if (row.value) {
            EXPECT_EQ(config.*row.value, row.takenOff);
        } else {
            EXPECT_FALSE(config.*row.flag);
        }
    }
    // Button 0 on: speed 1, texture filter 2.
    Press(u"btn_battlespeed", true);
    Press(u"btn_texfilter", true);
    vos.ConfigFromUI(page);
    EXPECT_EQ(config.m_Battle_GameSpeed, 1);
    EXPECT_EQ(config.m_TextureFilter, 2);
    EXPECT_TRUE(log.Errors().empty());

    // A page without a pair reports it and goes on with the others; no page does nothing.
    delete page->FindTaskLocal(u"btn_walkspeed", 0);
    config.m_MipMapFilter = false;
    vos.ConfigToUI(page);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(On(u"btn_mipmapfilter", 0));
    vos.ConfigToUI(nullptr);
    vos.ConfigFromUI(nullptr);
    // A game without a game page (its folder holds no control) reports nothing.
    auto* empty = new GxTaskFolder(world.root, u"EmptyGamePage", nullptr, 0);
    vos.ConfigToUI(empty);
    vos.ConfigFromUI(empty);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(VosCoreSettingsTest, ResetConfigRestoresEveryDefaultIncludingTheCameraFlags) {
    VosUserConfig& config = *vos.GetConfig();
    config.m_CameraReverseUpDown = true;
    config.m_CameraReverseLeftRight = true;
    config.m_Dungeon_ControlMode = 3;
    config.m_TextureFilter = 2;
    config.m_EnableCardReverse = false;
    vos.ResetConfig();
    EXPECT_FALSE(config.m_CameraReverseUpDown);
    EXPECT_FALSE(config.m_CameraReverseLeftRight);
    EXPECT_EQ(config.m_Dungeon_ControlMode, 0);
    EXPECT_EQ(config.m_TextureFilter, 3);
    EXPECT_TRUE(config.m_EnableCardReverse);
    EXPECT_EQ(config.m_Battle_GameSpeed, 1);
}

// ---- the engine's files

class VosCoreFilesTest : public testing::Test {
protected:
    VosCoreFilesTest() {
        world.m_Core.SetModule(GxCore::kGameModuleSlot, &vos);
        vos.Init(&world.m_Core);
    }
    ~VosCoreFilesTest() override { vos.Term(); }

    GxSaveDataTestWorld world;
    GxTestLogCapture log;
    VosCore vos;
};

TEST_F(VosCoreFilesTest, TheSettingsGoThroughTheUserSettingsFileAndAStoredSpeedZeroReadsAsOne) {
    VosUserConfig& config = *vos.GetConfig();
    config.m_Battle_GameSpeed = 2;
    config.m_CameraReverseUpDown = true;
    config.m_TextureFilter = 2;
    GxUserConfigBase engine;
    ASSERT_TRUE(engine.Write(world.m_Core));
    vos.ResetConfig();
    ASSERT_TRUE(engine.Read(world.m_Core));
    EXPECT_EQ(config.m_Battle_GameSpeed, 2);
    EXPECT_TRUE(config.m_CameraReverseUpDown);
    EXPECT_EQ(config.m_TextureFilter, 2);

    config.m_Battle_GameSpeed = 0;
    ASSERT_TRUE(engine.Write(world.m_Core));
    config.m_Battle_GameSpeed = 2;
    ASSERT_TRUE(engine.Read(world.m_Core));
    EXPECT_EQ(config.m_Battle_GameSpeed, 1) << "a speed below 1 would stop every battle";

    // The module's part cut short: the read fails and what was not read keeps its value.
    const std::string path = GxWideToUtf8(GxUserConfigBase::GetFilePath(world.m_Core));
    std::string bytes = world.m_Folder.ReadFile("userconf.dat");
    world.m_Folder.WriteFile("userconf.dat", bytes.substr(0, bytes.size() - 8));
    config.m_CameraReverseLeftRight = true;
    EXPECT_FALSE(engine.Read(world.m_Core));
    EXPECT_TRUE(config.m_CameraReverseLeftRight);
    (void)path;
}

TEST_F(VosCoreFilesTest, ThePlayerRecordGoesThroughAGameDataFile) {
    world.AddNovelScene({});
    VosUserData& user = *vos.GetUserData();
    user.m_Money = 4321;
    user.m_CharaMessage = u"hello";
    user.m_MainStandLayerNames = {u"chara", u"base", u"face"};
    user.m_IsStoryBtnEnable = false;
    user.m_Shop.m_ShopLevel = 3;
    user.m_NextCardEntityID = 77;
    user.m_BattleParam.m_EnemyName = u"rival";
    user.m_BattleParam.m_BattleUseDeck = 4;
    GxUserData data(world.m_Core);
    const GxWString path = world.SavePath(u"slot01.gd");
    ASSERT_TRUE(data.Write(true, path));

    vos.OnBeforeLoad();
    EXPECT_EQ(user.m_Money, 0);
    EXPECT_TRUE(user.m_MainStandLayerNames.empty());
    EXPECT_EQ(user.m_Shop.m_ShopLevel, 1);
    ASSERT_TRUE(data.Read(true, path));
    EXPECT_EQ(user.m_Money, 4321);
    EXPECT_EQ(user.m_CharaMessage, u"hello");
    EXPECT_EQ(user.m_MainStandLayerNames, (std::vector<GxWString>{u"chara", u"base", u"face"}));
    EXPECT_FALSE(user.m_IsStoryBtnEnable);
    EXPECT_EQ(user.m_Shop.m_ShopLevel, 3);
    EXPECT_EQ(user.m_NextCardEntityID, 77u);
    EXPECT_EQ(user.m_BattleParam.m_EnemyName, u"rival");
    EXPECT_EQ(user.m_BattleParam.m_BattleUseDeck, 4);
    EXPECT_TRUE(log.Errors().empty());

    // Cut inside the module's record: the read fails, the values read before the cut stay.
    const std::string bytes = world.m_Folder.ReadFile("slot01.gd");
    world.m_Folder.WriteFile("slot01.gd", bytes.substr(0, bytes.size() - 20));
    vos.OnBeforeLoad();
    EXPECT_FALSE(data.Read(true, path));
    EXPECT_EQ(user.m_BattleParam.m_EnemyName, u"rival");
}

TEST_F(VosCoreFilesTest, APlayerRecordCutAnywhereFailsCleanlyInBothForms) {
    DBVosCardRow* member = vos.GetTables().m_Card.GetRecord(1);
    member->ID = 1;
    member->Name = u"PLhero";
    member->ShowName = u"hero";
    VosUserData& user = *vos.GetUserData();
    user.InitCommonPartyParams();
    user.SetCommonPartyParam(u"hero", 7, 40);
    user.m_Money = 55;
    user.m_MainStandLayerNames = {u"chara", u"base"};
    for (const GxTestContentForm& form : kGxTestSaveForms) {
        const std::string bytes = GxTestWriteContent(
            form.writer, [&](GxContentWriterBase& w) { ASSERT_TRUE(vos.SaveUserData(&w, u"")); });
        {
            GxTestContentSource whole(form.reader, bytes, false);
            user.SetCommonPartyParam(u"hero", 1, 0);
            ASSERT_TRUE(vos.LoadUserData(&*whole, u"", 0)) << GxTestContentReaderName(form.reader);
            EXPECT_EQ(user.FindCommonPartyParam(u"hero")->m_LV, 7);
            EXPECT_EQ(user.FindCommonPartyParam(u"hero")->m_EXP, 40);
        }
        // Any cut before the last value is missing something (a text cut inside
        // the last line may still hold its value whole).
        const size_t lastValue = form.reader == GxTestContentReader::Binary
                                     ? bytes.size() - 1
                                     : bytes.rfind('\n', bytes.size() - 2);
        for (size_t cut = 0; cut < lastValue; cut += 1 + lastValue / 300) {
            GxTestContentSource part(form.reader, bytes.substr(0, cut), false);
            EXPECT_FALSE(vos.LoadUserData(&*part, u"", 0))
                << GxTestContentReaderName(form.reader) << " " << cut;
        }
    }
}

}  // namespace
