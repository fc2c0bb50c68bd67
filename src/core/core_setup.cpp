// GxCore: the start defaults, the game set-up, saving the user files,
// releasing the game, and the hooks the save and load scenes call.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/debug_console.h"
#include "core/fonts.h"
#include "core/frame_render_targets.h"
#include "core/image_set_pool.h"
#include "core/seq_base.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_base.h"
#include "core/task_manage.h"
#include "core/user_config_base.h"
#include "foundation/file_cache.h"
#include "foundation/file_handle.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/random.h"
#include "foundation/system_files.h"
#include "foundation/text_lines.h"
#include "foundation/text_table.h"
#include "graphics/graphics_device.h"
#include "graphics/shader_factory.h"
#include "graphics/text_texture.h"
#include "platform/sys/calendar.h"
#include "platform/sys/clock.h"
#include "platform/sys/crt_random.h"
#include "platform/sys/folders.h"

namespace {

// Damaged copies kept beside a user file; with all of them taken, the next
// damaged file is replaced by the next save, and the player is told so.
constexpr int32_t kDamagedCopyLimit = 9;

// The scenes for which the assets of scope 2 stay.
constexpr const GxWChar* kSystemScopeScenes[] = {
    u"SeqBoot",   u"SeqTitle",      u"SeqOpening", u"SeqConfig",  u"SeqSave",  u"SeqLoad",
    u"SeqCGMode", u"SeqCGModeView", u"SeqRPMode",  u"SeqBGMMode", u"SeqDebug",
};

constexpr GxWChar kIconImageSet[] = u"ui_iconpool.gis";
constexpr const GxWChar* kCommonImageSets[] = {u"ui_common.gis", u"ui_vynmain.gis", kIconImageSet};

}  // namespace

void GxCore::InitDefaults() {
    GxDeleteDeviceLog();
    if (GetSystemConfigOrDefaults().m_CleanErrorLog) {
        GxDeleteDebugLog();
        GxDeleteErrorLog();
    }
    // The display start settings; every other setting of the device keeps its start value.
    GxGraphicsSettings& s = GxGraphics::Settings();
    s = GxGraphicsSettings{};
    s.logicalWidth = kLogicalWidth;
    s.logicalHeight = kLogicalHeight;
    s.backBufferWidth = kLogicalWidth;
    s.backBufferHeight = kLogicalHeight;
    s.screenMode = SCRMODE_WINDOW;
    s.requestedScreenMode = SCRMODE_WINDOW;
    s.vsyncInterval = 1;
    s.lockableBackBuffer = false;
    s.textureBits = 32;
    s.backBufferBits = 32;
    s.depthStencilBits = 24;
    s.floatTextureBits = 32;
    s.float2TextureBits = 32;
    s.refreshRate = 60;
    s.multiSampleMode = 0;
    s.swapEffect = static_cast<int32_t>(GxGpuSwapEffect::Copy);
    m_FrameTimer.SetTargetRate(60);
}

bool GxCore::SetupGame(bool resetSettings) {
    GxSystemConfig& config = *m_SystemConfig;
    GxScriptHostBase* script = m_Services.m_ScriptHost;
    // 1. Developer switches.
    GxSetSkipSlightError(config.m_SkipSlightError);
    GxGetDebugConsole().Reset();
    GxSetLogConsole(&GxGetDebugConsole());
    if (!config.m_KeepFrameRate) {
        // Every frame runs one step without waiting.
        m_FrameTimer.SetTargetRate(0);
        m_FrameTimer.SetCatchUp(false);
    }
    if (config.m_AutoCompile && script) script->RunCompiler();
    // 2-3.
    GxSetMouseCursor(1);
    m_SoundFadeFactor = 100;
    m_BGMRestraintFactor = 100;
    GxNcImageSetPool::ReleaseAll();
    if (m_Services.m_Sound) m_Services.m_Sound->ResetFrontGlobals();
    // 4-7. From a clean state: the bitmap fonts, the font maps' sizes, the user
    // fonts; the texture factory learns to make the text textures by kind.
    GxRegisterTextTextureKinds();
    GxReleaseAllFonts();
    GxLoadFonts(config);
    // 8. The script host and the compiled image; its dumps may go to the save folder.
    if (script) {
        script->Init(this);
        // Without its story the game would show a black screen after the
        // title's Start: the player is told which file is wrong and the
        // program ends.
        if (!script->LoadBinCode()) ReportBrokenGameFiles({u"bincode/kivcode.qvb"}, true);
        script->SetSaveFolder(config.m_SaveFolder);
    }
    // 9. The engine's tables. Without the characters, the widget templates or
    // the layouts, screens lose their buttons (a title with no way in,
    // settings without their tabs) and the story stops at its first
    // character: the run ends with the files named. Other damaged tables are
    // named and the game goes on.
    {
        std::vector<GxWString> required;
        std::vector<GxWString> others;
        for (const GxEngineTables::FileProblem& problem : GxGetEngineTables().LoadAll())
            (problem.m_Required ? required : others).push_back(problem.m_Path);
        if (!required.empty()) {
            required.insert(required.end(), others.begin(), others.end());
            ReportBrokenGameFiles(required, true);
        } else {
            ReportBrokenGameFiles(others, false);
        }
    }
    GxSplitCGFileNames();
    // 10.
    m_UserConfig->SetDefaultKeyBindings();
    m_UserConfig->InitVoiceFlags();
    // 11-12. The workers and the engine's scopes; scope 2 serves the system scenes.
    m_SharedAssets->GetJobManage().CreateThread(kJobWorkerCount, false);
    m_SharedAssets->CreateScope(GxSharedAssetManage::kScopeEngine);
    m_SharedAssets->CreateScope(GxSharedAssetManage::kScopeScene);
    GxSharedScope* system = m_SharedAssets->CreateScope(GxSharedAssetManage::kScopeSystem);
    for (const GxWChar* name : kSystemScopeScenes) system->AddSequenceName(name);
    // 13. The modules take their slots.
    SetModule(kNovelModuleSlot, m_Services.m_NovelModule);
    SetModule(kGameModuleSlot, m_Services.m_GameModule);
    ForEachModule([this](GxModuleCoreBase& m) { m.Init(this); });
    // 14. The image sets every screen shares, and the icons over the icon set.
    for (const GxWChar* set : kCommonImageSets) GxNcImageSetPool::Add(config.m_DirUIGis + set);
    GxIconPoolBuildIndex(GxNcImageSetPool::Find(config.m_DirUIGis + kIconImageSet));
    // 15.
    ForEachModule([](GxModuleCoreBase& m) { m.LoadResources(); });
    GxKivFunctionBinder* binder = script ? script->GetBinder() : nullptr;
    ForEachModule([binder](GxModuleCoreBase& m) { m.RegisterBuiltins(binder); });
    // 16.
    GxSaveDataBase& saveData = GetSaveData();
    // What the player earned is never overwritten unseen: a damaged file is
    // kept aside before the next save writes the defaults in its place.
    m_UserFileNotices.clear();
    m_HeldUserFiles.clear();
    const GxWString permanentFile = config.m_SaveFolder + u"permanent.dat";
    if (m_UserDataPerman && !saveData.ReadPermanentData(*m_UserDataPerman, permanentFile))
        KeepDamagedUserFile(permanentFile);
    if (!saveData.ReadUserConfig(*m_UserConfig, this))
        KeepDamagedUserFile(GxUserConfigBase::GetFilePath(*this));
    // 17. The key bindings are refilled from the key map, so a reset never leaves the player without keys.
    if (resetSettings) {
        m_UserConfig->SetDefaults();
        m_UserConfig->m_GameDataPage = 0;
        m_UserConfig->m_KeyBindings.ResetToDefaults(GxGetEngineTables().m_KeyMap);
    }
    // 18.
    m_UserConfig->ApplyKeyBindings();
    // 19-20.
    ChooseSoundEngine(m_AudioStarted, m_SoundStarted);
    ReportVersion();
    // 21. Compiled effect files or their sources.
    GxShaderSetPreferCompiled(m_UserConfig->m_UseCompiledShader);
    // 22. The frame's targets, through which the scenes draw, and the post effects.
    if (GxGraphics::Device()) {
        GxCreateFrameRenderTargets();
        SetSceneRender(&GxGetFrameRenderTargets());
        GxCreatePostEffects();
    }
    // 23.
    ApplyDisplayMode();
    // 24-25.
    CreateScenes();
    // 26. Seeds from the calendar time and the millisecond clock.
    const auto calendar = static_cast<uint32_t>(GxSysCalendarNow());
    GxSysSrand(GxSysTimeMs() + calendar);
    GxMTSeed(GxSysTimeMs() + calendar, GxGetGlobalMTState());
    // 27.
    GxSetFileCacheEnabled(true);
    return true;
}

void GxCore::ChooseSoundEngine(bool audioStarted, bool soundStarted) {
    GxSystemConfig& config = *m_SystemConfig;
    if (!audioStarted && !soundStarted) {
        GxPrintDevice(u"サウンドエンジンを使用しないで起動します\n");
        config.m_NoSound = true;
        return;
    }
    if (audioStarted && soundStarted) {
        // Automatic: XAudio2, as on every system version the game supports here.
        switch (m_UserConfig->m_SoundEngineMode) {
            case 0:
            case 2:
                config.m_UseXAudio2 = true;
                break;
            case 1:
                config.m_UseXAudio2 = false;
                break;
            default:
                break;
        }
    } else {
        config.m_UseXAudio2 = audioStarted;
    }
    GxPrintDevice(config.m_UseXAudio2 ? u"サウンドエンジンにXAudio2が選択されました\n"
                                      : u"サウンドエンジンにDirectSoundが選択されました\n");
}

void GxCore::ReportVersion() {
    GxPrintDevice(u"\nバージョン情報\n");
    const GxWString versionFile = GetSystemConfigOrDefaults().m_DirData + u"version.txt";
    std::vector<GxWString> lines;
    if (GxFileExists(versionFile) != 0 && GxLoadTextLines(lines, versionFile, false)) {
        GxPrintDevice(u"\t%s\n", GxJoinStrings(lines, u"\n\t"));
    }
    GxPrintDevice(u"\tシ系统版本%s\n", GetVersionString());
}

void GxCore::ApplyDisplayMode() {
    GxScreenModeRequest request;
    const int32_t mode = GxBuildScreenModeRequest(m_UserConfig->m_ScreenMode == 1, &request);
    if (GxGraphics::ChangeScreenMode(mode, &request, false)) return;
    // The device keeps the mode it had; the settings fall back to a window once.
    GxUserConfigBase& user = *m_UserConfig;
    user.m_ScreenMode = 0;
    user.m_ScreenFix = 1;
    user.m_ScreenFilter = 0;
    user.m_WaitVSYNC = GxGraphics::Settings().vsyncInterval != 0;
}

void GxCore::CreateScenes() {
    GxTaskManage* manager = m_TaskManage.get();
    auto* root = new GxTaskBase(manager);
    if (m_Services.m_SystemScenes) m_Services.m_SystemScenes->CreateSystemScenes(root);
    // The overlay scene serves the others; it must be a scene to be walked as one.
    GxTaskBase* system = manager->FindTaskByName(u"SeqSystem");
    if (system && (system->GetKindFlags() & kGxTaskKindSeq) != 0) manager->SetSystemTask(system);
    ForEachModule([root](GxModuleCoreBase& m) { m.CreateSequences(root); });
    GxTaskBase* boot = manager->FindTaskByName(u"SeqBoot");
    if (!boot) {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", u"SeqBoot");
    } else {
        manager->ChangeSequence(0, boot, 0, 0);
    }
}

namespace {

// The text of the notice and of the log line: the notice names the files by
// their names, the log by their whole paths.
GxWString UserFileProblemText(GxUserFileProblem problem, const GxWString& file, const GxWString& kept) {
    if (problem == GxUserFileProblem::Unreadable)
        return GxFormatString(u"存档文件 [%s] 无法打开，本次不会写入，请使其可读后重启。", file);
    return kept.empty() ? GxFormatString(u"存档文件 [%s] 已损坏，无法保留副本，下次保存时将被覆盖。", file)
                        : GxFormatString(u"存档文件 [%s] 已损坏，原文件已保留为 [%s]。", file, kept);
}

}  // namespace

GxWString GxUserFileNotice(GxUserFileProblem problem, const GxWString& path, const GxWString& kept) {
    return UserFileProblemText(problem, GxPathGetFileName(path),
                               kept.empty() ? GxWString() : GxPathGetFileName(kept));
}

void GxCore::KeepDamagedUserFile(const GxWString& path) {
    if (!GxSysPathExists(path)) return;  // not made yet: a first start
    GxUserFileProblem problem = GxUserFileProblem::Damaged;
    GxWString kept;
    if (!GxFileExistsOnDisk(path)) {
        // It may hold all the player earned; only the player can make it open
        // again. A copy moved aside would not be read either, and the defaults
        // written in its place would look like a loss.
        problem = GxUserFileProblem::Unreadable;
        m_HeldUserFiles.push_back(path);
    } else {
        for (int32_t n = 1; n <= kDamagedCopyLimit && kept.empty(); ++n) {
            const GxWString name =
                path + (n == 1 ? GxWString(u".damaged") : GxFormatString(u".damaged%d", n));
            if (GxMoveFile(path, name)) kept = name;
        }
    }
    GxPrintError(u"%s\n", UserFileProblemText(problem, path, kept));
    m_UserFileNotices.push_back(GxUserFileNotice(problem, path, kept));
}

bool GxCore::IsUserFileHeld(const GxWString& path) const {
    return std::find(m_HeldUserFiles.begin(), m_HeldUserFiles.end(), path) != m_HeldUserFiles.end();
}

bool GxCore::SaveUserConfig() {
    if (!m_UserConfig || IsUserFileHeld(GxUserConfigBase::GetFilePath(*this))) return false;
    return GetSaveData().WriteUserConfig(*m_UserConfig, this);
}

bool GxCore::SaveUserFiles() {
    SaveUserConfig();
    const GxWString permanentFile = GetSystemConfigOrDefaults().m_SaveFolder + u"permanent.dat";
    if (m_UserDataPerman && !IsUserFileHeld(permanentFile))
        GetSaveData().WritePermanentData(*m_UserDataPerman, permanentFile);
    return true;
}

bool GxCore::ReleaseGame() {
    ForEachModule([](GxModuleCoreBase& m) { m.ReleaseResources(); });
    if (m_SharedAssets) m_SharedAssets->Flush();
    if (m_Services.m_ScriptHost) m_Services.m_ScriptHost->Term();
    GxReleaseAllFonts();
    GxNcImageSetPool::ReleaseAll();
    if (m_SceneRender == &GxGetFrameRenderTargets()) SetSceneRender(nullptr);
    GxReleaseFrameRenderTargets();
    m_SoundFadeFactor = 100;
    m_BGMRestraintFactor = 100;
    if (m_Services.m_Sound) m_Services.m_Sound->ResetFrontGlobals();
    GxReleasePostEffects();
    ForEachModule([](GxModuleCoreBase& m) { m.Term(); });
    return true;
}

void GxCore::OnBeforeQuickLoad() {
    ForEachModule([](GxModuleCoreBase& m) { m.OnBeforeLoad(); });
}

int32_t GxCore::OnAfterLoad() {
    for (int32_t n = 0; n < kModuleSlotCount; ++n) {
        if (GxModuleCoreBase* module = GetModule(n)) {
            if (const int32_t code = module->OnAfterLoad(); code != 0) return code;
        }
    }
    const GxWString name = m_UserData ? m_UserData->GetRestoreSequence() : GxWString();
    if (name.empty()) {
        GxPrintError(u"名前のないタスクは遷移先のシーケンスに指定できません\n");
        return 0;
    }
    GxTaskBase* task = m_TaskManage ? m_TaskManage->FindTaskByNameString(name) : nullptr;
    if (task) {
        m_TaskManage->ChangeSequence(0, task, 0, 2);
    } else {
        GxPrintError(u"遷移先のシーケンスが見つかりません(%s)\n", name);
    }
    return 0;
}

void GxCore::NotifySaveSlot(int32_t a, int32_t b, int32_t c, int32_t d) {
    ForEachModule([&](GxModuleCoreBase& m) { m.OnSaveSlotInfo(a, b, c, d); });
}
