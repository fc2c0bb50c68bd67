// GxCore: the program's entry, Init, Term and the command line.
#include <cstdint>

#include "core/core.h"
#include "core/frame_render_targets.h"
#include "core/input.h"
#include "core/layer_image_store.h"
#include "core/shared_asset.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "foundation/file_cache.h"
#include "foundation/file_handle.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/system_files.h"
#include "foundation/text_table.h"
#include "graphics/graphics_device.h"
#include "graphics/image_prefetch.h"
#include "graphics/shader_factory.h"
#include "platform/sys/instance_lock.h"
#include "platform/sys/text_codec.h"
#include "platform/sys/write_file.h"
#include "platform/window/main_window.h"

namespace {

constexpr uint32_t kFileCacheCapacity = 314'572'800;  // 300 MiB
constexpr uint32_t kFileCacheMaxFile = 1'572'864;     // 1.5 MiB
constexpr GxWChar kDefaultTitle[] = u"Tessaly";

// The device's reset hooks of the core: nothing to do before a reset; after
// it the frame targets and the back buffer are made anew without a picture,
// so no frame is shown until the next one is drawn.
void NoResetWork(int32_t /*newMode*/, int32_t /*oldMode*/) {}
void ForgetShownFrame(int32_t /*newMode*/, int32_t /*oldMode*/) {
    GxGetFrameRenderTargets().SetShownFrame(GxFrameRenderTargets::ShownFrame::None);
}

}  // namespace

int GxRunProgram(const GxWString& commandLine) {
    GxSetFileCacheCapacity(kFileCacheCapacity);
    GxSetFileCacheMaxFileSize(kFileCacheMaxFile);
    // The system pack is optional: a missing one is no error.
    GxMountPackFile(u"syschs.gxp");
    GxCore* core = GxCore::GetInstance();
    int code = 1;
    if (core->Init(commandLine)) {
        core->MainLoop();
        core->Term();
        code = core->GetExitCode();
    }
    GxClearFileCache();
    GxUnmountAllPackFiles();
    return code;
}

bool GxCore::HasCommandOption(const std::vector<GxWString>& tokens, GxWStringView option) {
    if (option.empty()) return false;
    for (const GxWString& token : tokens) {
        if (token.find(option) != GxWString::npos) return true;
    }
    // Only A to Z are lowered: a switch matches all in capitals or all in lower case.
    GxWString lowered(option);
    for (GxWChar& c : lowered) {
        if (c >= u'A' && c <= u'Z') c = static_cast<GxWChar>(c - u'A' + u'a');
    }
    for (const GxWString& token : tokens) {
        if (token.find(lowered) != GxWString::npos) return true;
    }
    return false;
}

void GxCore::ShowStartMessage(const GxWString& text) const {
    GxMessageBoxText(GetSystemConfigOrDefaults().m_AppTitle, text);
}

void GxCore::ReportBrokenGameFiles(const std::vector<GxWString>& files, bool fatal) {
    if (files.empty()) return;
    GxWString names;
    for (const GxWString& file : files) names += (names.empty() ? u"" : u"] [") + file;
    if (fatal) {
        ShowStartMessage(
            GxFormatString(u"游戏文件 [%s] 缺失或已损坏，无法开始游戏。\n详情请参阅 error.log。", names));
        EndFailedStart();
    } else {
        ShowStartMessage(GxFormatString(
            u"游戏文件 [%s] 已损坏，部分内容可能无法正常显示。\n详情请参阅 error.log。", names));
    }
}

bool GxCore::Init(const GxWString& commandLine) {
    m_ExitCode = 0;
    // 1. The install path, as the file layer gives it ('/' separators and a trailing '/').
    if (GxGetCurrentDirectory().size() >= static_cast<size_t>(kInstallPathLimit)) {
        GxMessageBox(kDefaultTitle,
                     u"インストール先のパスが長すぎます。\nお手数ですがもっと階層の浅いフォルダにインストール"
                     u"してみてくだ"
                     u"さい。\n(インストール可能なパス最大長は%d文字です)",
                     kInstallPathLimit);
        return false;
    }
    // 2-3. The system configuration (required) and the developer settings (optional).
    GxSystemConfig* config = CreateSystemConfig();
    if (!config->LoadSystemFile()) {
        GxWString text =
            u"システム設定ファイルの読み込みに失敗しました。考えられる原因は以下の通りです。\n·ウイルス対策ソ"
            u"フトによっ"
            u"て動作がブロックされている。\n·インストールが正しく行われていない。\n·実行ファイルの作業ディレ"
            u"クトリが正し"
            u"く無い。";
        if (!config->m_LoadProblem.empty()) {
            text += u"\n\n" + config->m_LoadProblem;
            // The save folder, where the logs go, is named in the file that
            // failed: the problem is kept in the game's own folder, where the
            // user's files go when no save folder is set.
            GxSetErrorLogPath(GxGetCurrentDirectory() + u"error.log");
            GxPrintError(u"%s\n", config->m_LoadProblem);
            GxSetErrorLogPath(u"");
        }
        ShowStartMessage(text);
        return false;
    }
    config->LoadSettingFile();
    // 4. One run per game: a lock named by the title stands for the window
    // the system the game was made for would find by its class name.
    m_InstanceLock = std::make_unique<GxSysInstanceLock>();
    if (!m_InstanceLock->Acquire(config->m_AppTitle)) {
        ShowStartMessage(u"游戏运行中。");
        return false;
    }
    // 5-6.
    CreateUserConfig();
    m_MainWindow.reset();
    m_WindowCreated = false;
    m_WindowActive = false;
    m_Running = false;
    m_AppTitle = config->m_AppTitle;
    // 7. Its workers start in the set-up.
    CreateSharedAssetManage();
    // 8-9. A writer killed part way in an earlier run left its temporary file
    // beside the user's files; this run holds the lock, so none is being written.
    const GxWString folderNotice = PrepareSaveFolder();
    GxSysRemoveLeftWriteFiles(GxSysNativePath(config->m_SaveFolder));
    GxResetErrorCount();
    GxSetDebugLogPath(config->m_SaveFolder + u"debug.log");
    GxSetErrorLogPath(config->m_SaveFolder + u"error.log");
    GxSetDeviceLogPath(config->m_SaveFolder + u"device.log");
    // 10.
    InitDefaults();
    // Shown once the logs have their place (and a clean start has cleared
    // them), so the error log keeps it too.
    if (!folderNotice.empty()) ShowStartMessage(folderNotice);
    // 11.
    CreateTaskManage();
    CreateUIManage();
    SetCurrentRenderSet(0);
    m_UserData = GetSaveData().CreateUserData(this);
    m_UserDataPerman = GetSaveData().CreateUserDataPerman(this);
    // 12-15.
    InitDevices();
    // 16. Switches of the command line, split at every space.
    std::vector<GxWString> tokens;
    if (!commandLine.empty()) GxSplitString(tokens, commandLine, u" ");
    const bool resetSettings = HasCommandOption(tokens, u"/RESETCONF");
    if (HasCommandOption(tokens, u"/NOMOVIE")) config->m_NoMovie = true;
    // 17. The set-up's own result does not stop the run.
    SetupGame(resetSettings);
    m_Running = true;
    // The user files are read: a display lost from now on writes them.
    KeepUserFilesOnDisplayLoss();
    return true;
}

GxWString GxCore::PrepareSaveFolder() {
    GxSystemConfig& config = *m_SystemConfig;
    const bool documents = config.m_SaveToMyDocuments;
    const GxWString base = documents ? GxGetMyDocumentsPath() : GxGetCurrentDirectory();
    GxWString folder = GxPathCombine(base, config.m_AppSaveDir, u'/');
    GxWString notice;
    if (!GxIsDirectory(folder)) {
        if (GxCreateDirectory(folder)) {
            notice = GxFormatString(
                documents ? u"存档文件夹 [%s] 已创建。" : u"游戏安装目录下的存档文件夹 [%s] 已创建。",
                config.m_AppSaveDir);
        } else {
            notice = u"存档文件夹创建失败。";
            folder.clear();
        }
    }
    // An empty folder stays empty: the user's files then go to the working folder.
    config.m_SaveFolder = GxPathAddSeparator(folder, u'/');
    return notice;
}

void GxCore::InitDevices() {
    if (!CreateMainWindow()) EndFailedStart();
    if (!GxGraphics::Init(GetMainWindowHandle(), nullptr, NoResetWork, ForgetShownFrame)) {
        EndFailedStart();
    } else {
        // The shared effect pool; a failure shows when effects fail to load later.
        GxShaderInit();
        GxClearScreen(0xFFFF0000, 1.0f, 0);
    }
    GxInputInit();
    if (m_Services.m_Sound) {
        m_AudioStarted = m_Services.m_Sound->AudioInit();
        m_SoundStarted = m_Services.m_Sound->SoundInit(GetMainWindowHandle());
        m_Services.m_Sound->MovieInit();
    }
}

void GxCore::Term() {
    m_Running = false;
    // Queued loads are dropped and running ones finished before anything they use goes.
    if (m_SharedAssets) m_SharedAssets->Flush();
    if (m_TaskManage) m_TaskManage->Stop();
    // Pictures decoded ahead that no screen took are dropped and the decoding workers joined.
    GxGetImagePrefetch().Stop();
    SaveUserFilesAtTheEnd();
    DeleteUIManage();
    GxClearScreen(0, 1.0f, 0);
    DeleteTaskManage();
    ReleaseGame();
    m_SystemConfig.reset();
    m_UserConfig.reset();
    m_UserData.reset();
    m_UserDataPerman.reset();
    if (m_Services.m_Animation) {
        m_Services.m_Animation->ReportHeld();
        m_Services.m_Animation->ReleaseAll();
    }
    // Joins the two workers.
    m_SharedAssets.reset();
    if (m_Services.m_Sound) {
        m_Services.m_Sound->SoundTerm();
        m_Services.m_Sound->AudioTerm();
        m_Services.m_Sound->MovieTerm();
    }
    GxInputTerm();
    GxShaderTerm();
    // The pictures layers let go of, kept for reuse, go with the device.
    GxLayerReleaseKeptImages();
    // Reports the resources still alive as warnings.
    GxGraphics::Term();
}
