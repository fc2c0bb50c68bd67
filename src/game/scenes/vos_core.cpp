#include "game/scenes/vos_core.h"

#include <array>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/async_job.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_card_view.h"
#include "game/battlescene/vos_battle_scene_view.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_effect_pool.h"
#include "game/core/seq_vos_base.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "game/scenes/deck/seq_vos_deck.h"
#include "game/scenes/dungeon/seq_vos_dungeon.h"
#include "game/scenes/seq_vos_battle_transit.h"
#include "game/scenes/seq_vos_collection.h"
#include "game/scenes/seq_vos_encount.h"
#include "game/scenes/seq_vos_hub.h"
#include "game/scenes/seq_vos_result_card.h"
#include "game/scenes/seq_vos_result_exp.h"
#include "game/scenes/seq_vos_shop.h"
#include "game/scenes/seq_vos_take_over.h"
#include "game/scenes/vos_builtin.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "graphics/texture.h"

namespace {

// clang-format off
constexpr std::array<const GxWChar*, 6> kUIModuleFiles{
    u"datavos/db_uimodule_vos_common.txt",
    u"datavos/db_uimodule_vos_battle.txt",
    u"datavos/db_uimodule_vos_deck.txt",
    u"datavos/db_uimodule_vos_dungeon.txt",
    u"datavos/db_uimodule_vos_main.txt",
    u"datavos/db_uimodule_vos_infomation.txt",
};
// There is no common layout file.
constexpr std::array<const GxWChar*, 5> kUILayoutFiles{
    u"datavos/db_uilayout_vos_battle.txt",
    u"datavos/db_uilayout_vos_deck.txt",
    u"datavos/db_uilayout_vos_dungeon.txt",
    u"datavos/db_uilayout_vos_main.txt",
    u"datavos/db_uilayout_vos_infomation.txt",
};
// clang-format on
constexpr GxWChar kCommonImageSet[] = u"ui_voscommon.gis";
constexpr GxWChar kCardBackFile[] = u"card_back.png";

// A picture read into its texture on a job worker.
class VosTextureLoad final : public GxAsyncJobBase {
public:
    VosTextureLoad(GxTexture* texture, GxWString file) : m_Texture(texture), m_File(std::move(file)) {}
    GxWString GetJobName() override { return m_File; }
    void Execute(GxThread* /*worker*/, GxAsyncJobManage* /*manager*/) override {
        m_Texture->CreateFromFile(m_File, GxGpuFormat::Unknown, 1, 0, true);
    }

private:
    GxTexture* m_Texture;
    GxWString m_File;
};

// A scene class that names itself.
template <typename Scene>
SeqVosBase* CreateScene(GxTaskBase* parent, const GxWChar* /*className*/) {
    return new Scene(parent);
}

// Leaving the dungeon is only a frame counter: it takes no UI events and runs no state.
class SeqVosDungeonLeave : public SeqVosBase {
public:
    explicit SeqVosDungeonLeave(GxTaskBase* parent) : SeqVosBase(parent, u"SeqVosDungeonLeave") {}
    int32_t Update(int32_t /*step*/, int64_t /*elapsed*/) override {
        CountUpdate();
        return 0;
    }
};

SeqVosBase* CreateBattle(GxTaskBase* parent, const GxWChar* /*className*/) {
    auto* battle = new SeqVosBattle(parent);
    // The duel shows through its camera, effects, numbers and messages.
    VosInstallBattleView(*battle);
    return battle;
}

// The scenes whose classes come with the game scenes are plain scene bases
// under their class names until then.
// clang-format off
constexpr VosSceneClass kSceneClasses[] = {
    {u"SeqVosMain", &CreateScene<SeqVosMain>},
    {u"SeqVosShopBuy", &CreateScene<SeqVosShopBuy>},
    {u"SeqVosShopSell", &CreateScene<SeqVosShopSell>},
    {u"SeqVosDeck", &CreateScene<SeqVosDeck>},
    {u"SeqVosCollection", &CreateScene<SeqVosCollection>},
    {u"SeqVosEncount", &CreateScene<SeqVosEncount>},
    {u"SeqVosBattleLoader", &CreateScene<SeqVosBattleLoader>},
    {u"SeqVosBattle", &CreateBattle},
    {u"SeqVosBattleReleaser", &CreateScene<SeqVosBattleReleaser>},
    {u"SeqVosResultGetExp", &CreateScene<SeqVosResultGetExp>},
    {u"SeqVosResultGetCard", &CreateScene<SeqVosResultGetCard>},
    {u"SeqVosDungeon", &CreateScene<SeqVosDungeon>},
    {u"SeqVosDungeonChange", &CreateScene<SeqVosDungeonChange>},
    {u"SeqVosDungeonLeave", &CreateScene<SeqVosDungeonLeave>},
    {u"SeqVosTakeOver", &CreateScene<SeqVosTakeOver>},
};
// clang-format on

// The settings with a pair of radio buttons: button 0 shows "on" when the
// setting holds its on-value (flags: set), any other value shows "off";
// taking the page over stores the on- or off-value by button 0.
struct ConfigButton {
    const GxWChar* m_LocalName;
    bool VosUserConfig::*m_Flag;      // a flag setting, or
    int32_t VosUserConfig::*m_Value;  // a value setting with two choices
    int32_t m_OffValue;               // shown as off; stored for off
    int32_t m_OnValue;                // stored for on
};
// clang-format off
const ConfigButton kConfigButtons[] = {
    {u"btn_enemycardreverse", &VosUserConfig::m_EnableCardReverse, nullptr, 0, 0},
    {u"btn_usebattlevoice", &VosUserConfig::m_EnableBattleVoice, nullptr, 0, 0},
    {u"btn_simplifybattleeffect", &VosUserConfig::m_Battle_FightStagingCut, nullptr, 0, 0},
    {u"btn_usespecialcutin", &VosUserConfig::m_EnableSpecialSkillEffect, nullptr, 0, 0},
    {u"btn_battlespeed", nullptr, &VosUserConfig::m_Battle_GameSpeed, 2, 1},
    {u"btn_waitclickunisngspell", &VosUserConfig::m_EnableWaitClickUsingSpell, nullptr, 0, 0},
    {u"btn_walkspeed", nullptr, &VosUserConfig::m_Dungeon_WalkSpeed, 2, 1},
    {u"btn_useoperationguide", &VosUserConfig::m_Dungeon_UseOperationGuide, nullptr, 0, 0},
    {u"btn_mipmapfilter", &VosUserConfig::m_MipMapFilter, nullptr, 0, 0},
    {u"btn_texfilter", nullptr, &VosUserConfig::m_TextureFilter, 3, 2},
};
// clang-format on

GxTaskUIBase* FindButton(GxTaskFolder& page, const GxWChar* name, int32_t index) {
    // The lookup reports a button the page lacks.
    return dynamic_cast<GxTaskUIBase*>(page.GetTaskLocal(name, index));
}

// Points the accessor away from what is about to go, unless another's is in place.
template <typename T>
void Unhook(const T* mine, T* (*set)(T*)) {
    T* previous = set(nullptr);
    if (previous != mine) set(previous);
}

VosCore*& InstalledCore() {
    static VosCore* installed = nullptr;
    return installed;
}

}  // namespace

VosCore::VosCore() : m_Tables(std::make_unique<VosGameTables>()) {}

VosCore::~VosCore() = default;

VosCore* VosCore::GetInstance() {
    if (VosCore* installed = InstalledCore()) return installed;
    static VosCore core;
    return &core;
}

VosCore* VosCore::SetInstance(VosCore* core) {
    VosCore* previous = InstalledCore();
    InstalledCore() = core;
    return previous;
}

GxWString VosCore::GetRoundDataPath() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().GetSaveFolder() + u"vos_rounddata.gd";
}

std::span<const VosSceneClass> VosCore::GetSceneClasses() {
    return kSceneClasses;
}

GxWString VosCore::GetModuleName() const {
    return u"VOS";
}

GxCore* VosCore::GetCoreOrInstance() const {
    return m_pCore != nullptr ? m_pCore : GxCore::GetInstance();
}

void VosCore::Init(GxCore* core) {
    m_pCore = core;
    m_pBuiltin = std::make_unique<VosBuiltin>(core);
    m_pStages = std::make_unique<VosStageArray>();
    m_pUserData = std::make_unique<VosUserData>();
    // The player record saves and resets the dungeon record in its place.
    m_pUserData->SetDungeon(std::make_unique<VosUserDungeon>(m_pStages.get()));
    m_pUserDataPerman = std::make_unique<VosUserDataPerman>(core);
    m_pRoundData = std::make_unique<VosUserRoundData>();
    m_pConfig = std::make_unique<VosUserConfig>();
    // The dungeon's pools order through scope 5, which CreateSequences makes
    // later; they look the scope up whenever they order or find something.
    GxCore* engine = GetCoreOrInstance();
    m_pStagePools = std::make_unique<VosStagePools>(
        engine->GetSharedAssetManage(), VosStagePoolFolders::FromConfig(engine->GetSystemConfigOrDefaults()));
    m_UIImageFolder = u"cg/uivos/";
    m_CardImageFolder = u"cg/card/";
    // Fresh tables, as the records above: a table whose file is missing keeps
    // the rows it holds, so a second start in one process would otherwise play
    // the first start's rows.
    m_Tables = std::make_unique<VosGameTables>();
    VosSetGameTables(m_Tables.get());
    VosSetUserData(m_pUserData.get());
    VosSetUserConfig(m_pConfig.get());
    VosSetStagePools(m_pStagePools.get());
}

void VosCore::Term() {
    Unhook(m_pStagePools.get(), &VosSetStagePools);
    Unhook(m_pConfig.get(), &VosSetUserConfig);
    Unhook(m_pUserData.get(), &VosSetUserData);
    Unhook(m_Tables.get(), &VosSetGameTables);
    m_pBuiltin.reset();
    m_pUserData.reset();
    m_pUserDataPerman.reset();
    m_pRoundData.reset();
    m_pConfig.reset();
    m_pStages.reset();
    m_pStagePools.reset();
}

std::vector<GxWString> VosCore::LoadUITables() {
    GxEngineTables& engine = GxGetEngineTables();
    std::vector<GxWString> damaged;
    const auto load = [&damaged](GxDBBase& table, const GxWChar* path) {
        table.Load(path);
        if (table.WasLastLoadDamaged()) damaged.emplace_back(path);
    };
    for (const GxWChar* path : kUIModuleFiles) load(engine.m_UIModule, path);
    for (const GxWChar* path : kUILayoutFiles) load(engine.m_UILayout, path);
    return damaged;
}

GxWString VosCore::CommonImageSetPath() const {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirUIGis + kCommonImageSet;
}

void VosCore::LoadResources() {
    // Damaged tables are named to the player in one box, as the engine's are;
    // their good rows are loaded and the game goes on.
    std::vector<GxWString> damaged = LoadUITables();
    for (GxWString& path : m_Tables->LoadAll()) damaged.push_back(std::move(path));
    if (GxCore* core = GxCore::GetInstance(); core != nullptr) core->ReportBrokenGameFiles(damaged, false);
    GxNcImageSetPool::Add(CommonImageSetPath());
    // The battle's named effects, loaded once for every battle; failed rows report themselves.
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    GxGetNcEffectPool().LoadAllEffect(m_Tables->m_Effect, config.m_DirGnc, config.m_DirGncGis);
    LoadCardBack();
    // The master stages read the stage tables while they load.
    if (m_pStages != nullptr) m_pStages->Preload(m_Tables->m_Dungeon);
}

void VosCore::LoadCardBack() {
    m_CardBackTexture = std::make_unique<GxTexture>();
    const GxWString cardBack = m_CardImageFolder + kCardBackFile;
    GxAsyncJobManage* jobs = CardBackJobs();
    if (jobs != nullptr && jobs->GetWorkerCount() > 0) {
        m_CardBackLoad = std::make_unique<VosTextureLoad>(m_CardBackTexture.get(), cardBack);
        jobs->AddJob(m_CardBackLoad.get());
    } else {
        m_CardBackTexture->CreateFromFile(cardBack, GxGpuFormat::Unknown, 1, 0, true);
    }
    VosSetCardBackTexture(m_CardBackTexture.get());
}

GxAsyncJobManage* VosCore::CardBackJobs() const {
    GxCore* core = GxCore::GetInstance();
    GxSharedAssetManage* assets = core != nullptr ? core->GetSharedAssetManage() : nullptr;
    return assets != nullptr ? &assets->GetJobManage() : nullptr;
}

void VosCore::ReleaseResources() {
    const GxWString imageSet = CommonImageSetPath();
    if (GxNcImageSetPool::Find(imageSet) != nullptr) GxNcImageSetPool::Release(imageSet);
    GxGetNcEffectPool().ReleaseAll();
    VosSetCardBackTexture(nullptr);
    // A waiting load is cancelled, a running one awaited, before the texture goes.
    if (m_CardBackLoad != nullptr) {
        if (GxAsyncJobManage* jobs = CardBackJobs()) jobs->CancelJob(m_CardBackLoad.get());
        m_CardBackLoad.reset();
    }
    m_CardBackTexture.reset();
}

void VosCore::RegisterBuiltins(GxKivFunctionBinder* binder) {
    if (m_pBuiltin != nullptr) m_pBuiltin->Register(binder);
}

// The battle's card actors request their pictures in this scope.
static_assert(VosCore::kBattleScope == kVosBattleAssetScope);

void VosCore::CreateSequences(GxTaskBase* root) {
    if (GxSharedAssetManage* assets = GetCoreOrInstance()->GetSharedAssetManage()) {
        if (GxSharedScope* battle = assets->CreateScope(kBattleScope)) {
            for (const GxWChar* name : {u"SeqVosBattleLoader", u"SeqVosBattle", u"SeqConfig"})
                battle->AddSequenceName(name);
        }
        if (GxSharedScope* dungeon = assets->CreateScope(kDungeonScope)) {
            for (const GxWChar* name : {u"SeqVosDungeon", u"SeqConfig"}) dungeon->AddSequenceName(name);
        }
    }
    // The battle's card actors are drawn ones.
    VosSetBattleCardCreator(&VosCreateBattleCardView);
    VosInstallBattleViewParts();
    for (const VosSceneClass& scene : kSceneClasses) scene.m_Create(root, scene.m_ClassName);
}

void VosCore::ClearDungeonTextLog() const {
    GxTaskManage* manager = GetCoreOrInstance() != nullptr ? GetCoreOrInstance()->GetTaskManage() : nullptr;
    auto* dungeon = manager != nullptr
                        ? dynamic_cast<SeqVosDungeon*>(manager->FindTaskByName(u"SeqVosDungeon"))
                        : nullptr;
    if (dungeon != nullptr && dungeon->GetTextLog() != nullptr) dungeon->GetTextLog()->ClearLines();
}

void VosCore::OnEnterTitle() {
    if (m_pUserData != nullptr) {
        m_pUserData->Reset();
        m_pUserData->StartTestDungeon();
    }
    // The dungeon screen outlives a play: the next one starts without its lines.
    ClearDungeonTextLog();
}

void VosCore::OnBeforeLoad() {
    if (m_pUserData != nullptr) m_pUserData->Reset();
    // A loaded dungeon save restarts the screen with its log kept: a log of
    // the play before the load must not be what it keeps.
    ClearDungeonTextLog();
}

void VosCore::ConfigToUI(GxTaskBase* page) {
    auto* folder = dynamic_cast<GxTaskFolder*>(page);
    // A game that lays out no game page (the page holds no control) has
    // nothing to show: only a page that lacks some of its pairs is reported.
    if (folder == nullptr || folder->GetFirstChild() == nullptr || m_pConfig == nullptr) return;
    for (const ConfigButton& button : kConfigButtons) {
        const bool on = button.m_Flag != nullptr ? (*m_pConfig).*button.m_Flag
                                                 : (*m_pConfig).*button.m_Value != button.m_OffValue;
        if (GxTaskUIBase* first = FindButton(*folder, button.m_LocalName, 0)) first->SetValueBool(on);
        if (GxTaskUIBase* second = FindButton(*folder, button.m_LocalName, 1)) second->SetValueBool(!on);
    }
}

void VosCore::ConfigFromUI(GxTaskBase* page) {
    auto* folder = dynamic_cast<GxTaskFolder*>(page);
    if (folder == nullptr || folder->GetFirstChild() == nullptr || m_pConfig == nullptr) return;
    for (const ConfigButton& button : kConfigButtons) {
        GxTaskUIBase* first = FindButton(*folder, button.m_LocalName, 0);
        if (first == nullptr) continue;
        const bool on = first->GetValueBool();
        if (button.m_Flag != nullptr) {
            (*m_pConfig).*button.m_Flag = on;
        } else {
            (*m_pConfig).*button.m_Value = on ? button.m_OnValue : button.m_OffValue;
        }
    }
}

void VosCore::ResetConfig() {
    if (m_pConfig != nullptr) m_pConfig->Reset();
}

bool VosCore::SaveUserData(GxContentWriterBase* writer, const GxWString& /*path*/) {
    return writer != nullptr && m_pUserData != nullptr && m_pUserData->Write(*writer);
}

bool VosCore::LoadUserData(GxContentReaderBase* reader, const GxWString& /*path*/, int32_t /*value*/) {
    return reader != nullptr && m_pUserData != nullptr && m_pUserData->Read(*reader);
}

bool VosCore::SavePermanentData(GxContentWriterBase* writer) {
    return writer != nullptr && writer->GetErrorCount() == 0;
}

bool VosCore::LoadPermanentData(GxContentReaderBase* reader) {
    return reader != nullptr && reader->GetErrorCount() == 0;
}

bool VosCore::SaveConfig(GxContentWriterBase* writer) {
    return writer != nullptr && m_pConfig != nullptr && m_pConfig->Write(*writer);
}

bool VosCore::LoadConfig(GxContentReaderBase* reader) {
    return reader != nullptr && m_pConfig != nullptr && m_pConfig->Read(*reader);
}
