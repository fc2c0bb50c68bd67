#include "game/scenes/vos_core.h"

#include <array>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "core/ui_widget_base.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_settings.h"
#include "game/core/seq_vos_base.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/master/vos_stage_pools.h"
#include "game/scenes/vos_builtin.h"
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

SeqVosBase* CreatePlainScene(GxTaskBase* parent, const GxWChar* className) {
    return new SeqVosBase(parent, className);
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

SeqVosBase* CreateDungeonLeave(GxTaskBase* parent, const GxWChar* /*className*/) {
    return new SeqVosDungeonLeave(parent);
}

SeqVosBase* CreateBattle(GxTaskBase* parent, const GxWChar* /*className*/) {
    return new SeqVosBattle(parent);
}

// The scenes whose classes come with the game scenes are plain scene bases
// under their class names until then.
// clang-format off
constexpr VosSceneClass kSceneClasses[] = {
    {u"SeqVosMain", &CreatePlainScene},
    {u"SeqVosShopBuy", &CreatePlainScene},
    {u"SeqVosShopSell", &CreatePlainScene},
    {u"SeqVosDeck", &CreatePlainScene},
    {u"SeqVosCollection", &CreatePlainScene},
    {u"SeqVosEncount", &CreatePlainScene},
    {u"SeqVosBattleLoader", &CreatePlainScene},
    {u"SeqVosBattle", &CreateBattle},
    {u"SeqVosBattleReleaser", &CreatePlainScene},
    {u"SeqVosResultGetExp", &CreatePlainScene},
    {u"SeqVosResultGetCard", &CreatePlainScene},
    {u"SeqVosDungeon", &CreatePlainScene},
    {u"SeqVosDungeonChange", &CreatePlainScene},
    {u"SeqVosDungeonLeave", &CreateDungeonLeave},
    {u"SeqVosTakeOver", &CreatePlainScene},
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
    m_pUserData = std::make_unique<VosUserData>();
    m_pUserDataPerman = std::make_unique<VosUserDataPerman>(core);
    m_pRoundData = std::make_unique<VosUserRoundData>();
    m_pConfig = std::make_unique<VosUserConfig>();
    m_pStages = std::make_unique<VosStageArray>();
    // The dungeon's pools order through scope 5, which CreateSequences makes
    // later; they look the scope up whenever they order or find something.
    GxCore* engine = GetCoreOrInstance();
    m_pStagePools = std::make_unique<VosStagePools>(
        engine->GetSharedAssetManage(), VosStagePoolFolders::FromConfig(engine->GetSystemConfigOrDefaults()));
    m_UIImageFolder = u"cg/uivos/";
    m_CardImageFolder = u"cg/card/";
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

void VosCore::LoadUITables() {
    GxEngineTables& engine = GxGetEngineTables();
    for (const GxWChar* path : kUIModuleFiles) engine.m_UIModule.Load(path);
    for (const GxWChar* path : kUILayoutFiles) engine.m_UILayout.Load(path);
}

GxWString VosCore::CommonImageSetPath() const {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirUIGis + kCommonImageSet;
}

void VosCore::LoadResources() {
    LoadUITables();
    m_Tables->LoadAll();
    // The master stages read the stage tables while they load.
    if (m_pStages != nullptr) m_pStages->Preload(m_Tables->m_Dungeon);
    GxNcImageSetPool::Add(CommonImageSetPath());
    LoadCardBack();
}

void VosCore::LoadCardBack() {
    m_CardBackTexture = std::make_unique<GxTexture>();
    m_CardBackTexture->CreateFromFile(m_CardImageFolder + kCardBackFile, GxGpuFormat::Unknown, 1, 0, true);
}

void VosCore::ReleaseResources() {
    const GxWString imageSet = CommonImageSetPath();
    if (GxNcImageSetPool::Find(imageSet) != nullptr) GxNcImageSetPool::Release(imageSet);
    m_CardBackTexture.reset();
}

void VosCore::RegisterBuiltins(GxKivFunctionBinder* binder) {
    if (m_pBuiltin != nullptr) m_pBuiltin->Register(binder);
}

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
    for (const VosSceneClass& scene : kSceneClasses) scene.m_Create(root, scene.m_ClassName);
}

void VosCore::OnEnterTitle() {
    if (m_pUserData == nullptr) return;
    m_pUserData->Reset();
    m_pUserData->StartTestDungeon();
}

void VosCore::OnBeforeLoad() {
    if (m_pUserData != nullptr) m_pUserData->Reset();
}

void VosCore::ConfigToUI(GxTaskBase* page) {
    auto* folder = dynamic_cast<GxTaskFolder*>(page);
    if (folder == nullptr || m_pConfig == nullptr) return;
    for (const ConfigButton& button : kConfigButtons) {
        const bool on = button.m_Flag != nullptr ? (*m_pConfig).*button.m_Flag
                                                 : (*m_pConfig).*button.m_Value != button.m_OffValue;
        if (GxTaskUIBase* first = FindButton(*folder, button.m_LocalName, 0)) first->SetValueBool(on);
        if (GxTaskUIBase* second = FindButton(*folder, button.m_LocalName, 1)) second->SetValueBool(!on);
    }
}

void VosCore::ConfigFromUI(GxTaskBase* page) {
    auto* folder = dynamic_cast<GxTaskFolder*>(page);
    if (folder == nullptr || m_pConfig == nullptr) return;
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
