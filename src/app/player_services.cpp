#include "app/player_services.h"

#include <cstdlib>

#include "anim2d/nc_callback.h"
#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set_factory.h"
#include "anim2d/nc_project_factory.h"
#include "core/core.h"
#include "core/layer_image_store.h"
#include "game/scenes/vos_core.h"
#include "novel/kiv_worker_ex.h"
#include "novel/vyn_core.h"
#include "platform/sys/folders.h"
#include "script/builtin_default.h"
#include "script/kiv.h"
#include "script/kiv_compiler.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/system_sound_player.h"

void GxPlayerScriptHost::RunCompiler() {
    GxKivRunCompiler();
}

void GxPlayerScriptHost::Init(GxCore* core) {
    GxKivSystemInit(core, VynCreateWorker);
}

bool GxPlayerScriptHost::LoadBinCode() {
    return GxKivLoadBinCode();
}

void GxPlayerScriptHost::SetSaveFolder(const GxWString& folder) {
    if (GxKivBuiltinDefault* builtins = GxGetKivSystem().GetBuiltinDefault()) builtins->SetSaveFolder(folder);
}

GxKivFunctionBinder* GxPlayerScriptHost::GetBinder() {
    return GxGetKivSystem().GetBinder();
}

void GxPlayerScriptHost::Term() {
    GxKivSystemTerm();
}

GxScriptDebugState GxPlayerScriptHost::GetDebugState() {
    GxScriptDebugState state;
    const GxKivSystem& system = GxGetKivSystem();
    state.m_ErrorStop = system.GetKiv() && system.GetKiv()->GetErrorFlag();
    const GxKivWorker* worker = system.GetWorker();
    if (!worker || !worker->IsRunning()) return state;
    state.m_Running = true;
    for (const GxKivExecStackElement& element : worker->GetExecStack()) {
        state.m_CallStack.push_back(
            {worker->GetScriptName(&element), element.m_Position.m_Line, element.m_BlockType});
    }
    state.m_ScriptName = worker->GetScriptName();
    state.m_Line = worker->GetReportLine();
    return state;
}

GxAsyncJobBase* GxPlayerSharedNcProjects::Create(const GxWString& name, const GxWString& path1,
                                                 const GxWString& path2) {
    auto* project = new GxNcProjectAsyncEx();
    GxAsyncJobBase* job = project;
    Prepare(job, name, path1, path2);
    return job;
}

void GxPlayerSharedNcProjects::Prepare(GxAsyncJobBase* object, const GxWString& name,
                                       const GxWString& /*path1*/, const GxWString& path2) {
    static_cast<GxNcProjectAsyncEx*>(object)->SetLoadRequest(name, path2, true);
}

bool GxPlayerSharedNcProjects::HasLoadFailed(GxAsyncJobBase* object) {
    return static_cast<GxNcProjectAsyncEx*>(object)->HasFailed();
}

void GxPlayerSharedNcProjects::Destroy(GxAsyncJobBase* object) {
    delete static_cast<GxNcProjectAsyncEx*>(object);
}

void GxPlayerAnimationFactories::ReportHeld() {
    GxNcGetProjectFactory().ReportNotReleased();
    GxNcGetCrammedImageSetFactory().ReportNotReleased();
}

void GxPlayerAnimationFactories::ReleaseAll() {
    GxNcGetProjectFactory().ReleaseAll();
    GxNcGetCrammedImageSetFactory().ReleaseAll();
}

std::vector<uint32_t> GxPlayerIcon(int32_t* size) {
    // A dark rounded square with a light ring: readable at the small sizes
    // window managers show.
    constexpr int32_t kSize = 32;
    std::vector<uint32_t> pixels(static_cast<size_t>(kSize * kSize), 0);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            const int32_t dx = 2 * x - (kSize - 1);
            const int32_t dy = 2 * y - (kSize - 1);
            const int32_t corner = std::max(std::abs(dx), std::abs(dy));
            if (corner > kSize - 2) continue;
            const int32_t r2 = dx * dx + dy * dy;
            const bool ring = r2 >= 14 * 14 && r2 <= 22 * 22;
            pixels[static_cast<size_t>(y * kSize + x)] = ring ? 0xFFE8C070u : 0xFF202838u;
        }
    }
    *size = kSize;
    return pixels;
}

namespace {

// A screen shown again (the hub after the deck editor, the shop, the cellar)
// finds the image sets and background pictures its last visit let go of in
// these stores instead of decoding them again; the least recently let go
// leave first. Each holds about one screen's worth (the hub's or the deck
// editor's sets are 3-4 MiB, a 1280x720 background 3.75 MiB of tiles): on a
// software renderer a kept texture is resident memory, and stores that kept
// a few screens' worth (32 and 24 MiB) made the player after a duel and its
// results 30 MiB larger than before it, for pictures no screen asked for again.
constexpr uint64_t kKeptImageSetBytes = uint64_t{12} << 20;
constexpr uint64_t kKeptLayerImageBytes = uint64_t{8} << 20;

}  // namespace

GxPlayerServices::GxPlayerServices(int32_t frames, GxWString screenshot)
    : m_PreviousAnim2D(GxSetAnim2DService(&GxNcGetCoreService())),
      m_PreviousMovies(GxSetMovieChannels(&m_Movies)) {
    GxNcGetCrammedImageSetFactory().SetStoreCapacity(kKeptImageSetBytes);
    GxLayerSetImageStoreCapacity(kKeptLayerImageBytes);
    if (frames > 0) {
        m_FrameLimit = std::make_unique<GxPlayerFrameLimit>(frames, std::move(screenshot));
        m_FrameObservers.Add(m_FrameLimit.get());
    }
    m_PreviousNovel = VynSetServices({&m_NovelGameData, &m_NovelSound, &m_NovelPerman, &m_NovelRecords});
}

GxPlayerServices::~GxPlayerServices() {
    GxLayerSetImageStoreCapacity(0);
    GxNcGetCrammedImageSetFactory().SetStoreCapacity(0);
    VynSetServices(m_PreviousNovel);
    GxSetMovieChannels(m_PreviousMovies);
    GxSetAnim2DService(m_PreviousAnim2D);
}

GxCoreServices GxPlayerServices::Services() {
    GxCoreServices services;
    services.m_ScriptHost = &m_ScriptHost;
    services.m_Animation = &m_Animation;
    services.m_SharedAssetMakers.m_NcProjects = &m_SharedNcProjects;
    services.m_SharedAssetMakers.m_Models = &m_SharedModels;
    services.m_Sound = &m_Sound;
    services.m_SaveData = &m_SaveData;
    services.m_NovelModule = VynCore::GetInstance();
    // The card game runs only for a game that carries its data: a visual
    // novel alone would otherwise meet a page of missing-table reports at
    // every start.
    if (GxSysIsDirectory(u"datavos")) services.m_GameModule = VosCore::GetInstance();
    services.m_SystemScenes = &m_Scenes;
    services.m_FrameObserver = m_FrameObservers.IsEmpty() ? nullptr : &m_FrameObservers;
    services.m_Icon = GxPlayerIcon(&services.m_IconSize);
    return services;
}

void GxPlayerServices::Lend(GxCore& core) {
    core.SetServices(Services());
    core.SetSystemSoundPlayer(&GxSoundGetFrontPlayer());
    GxNcSetSystemSoundPlayer(&GxSoundGetFrontPlayer());
}

bool GxPlayerServices::ScreenshotWritten() const {
    return !m_FrameLimit || m_FrameLimit->ScreenshotWritten();
}
