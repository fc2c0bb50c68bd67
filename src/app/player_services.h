// How gxplayer lends the core the services of the libraries above it
// (core/core_services.h):
//   GxPlayerScriptHost         - the script library's host (script/script_host.h)
//   GxPlayerAnimationFactories - the animation library's two factories
//   GxPlayerSharedNcProjects   - the animation projects of the shared assets
//   GxPlayerServices           - every service the program has, with the
//                                sound (app/player_sound.h), the saved data
//                                (app/player_save_data.h), the movie
//                                channels, the stand-in scenes, the frame
//                                limit and the icon
// The game modules join as their library is built.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/frame_limit.h"
#include "app/frame_observers.h"
#include "app/player_novel.h"
#include "app/player_novel_records.h"
#include "app/player_save_data.h"
#include "app/player_sound.h"
#include "app/start_scenes.h"
#include "core/anim2d_service.h"
#include "core/core_services.h"
#include "model3d/pme_model_maker.h"
#include "sound/movie/movie_channels.h"

class GxPlayerScriptHost final : public GxScriptHostBase {
public:
    void RunCompiler() override;
    void Init(GxCore* core) override;
    bool LoadBinCode() override;
    void SetSaveFolder(const GxWString& folder) override;
    GxKivFunctionBinder* GetBinder() override;
    void Term() override;
    GxScriptDebugState GetDebugState() override;
};

class GxPlayerAnimationFactories final : public GxAnimationFactoriesBase {
public:
    void ReportHeld() override;
    void ReleaseAll() override;
};

// Projects loaded in the background: the file with the image-set folder (the
// scope's second path), textures loaded.
class GxPlayerSharedNcProjects final : public GxSharedResourceMakerBase {
public:
    GxAsyncJobBase* Create(const GxWString& name, const GxWString& path1, const GxWString& path2) override;
    void Prepare(GxAsyncJobBase* object, const GxWString& name, const GxWString& path1,
                 const GxWString& path2) override;
    bool HasLoadFailed(GxAsyncJobBase* object) override;
    void Destroy(GxAsyncJobBase* object) override;
};

// The program's icon: a 32x32 picture drawn by code.
std::vector<uint32_t> GxPlayerIcon(int32_t* size);

class GxPlayerServices {
public:
    // frames 0: no limit. While it lives, the animation library serves the
    // core's layers, effects and image-set pools, and the movie slots the
    // layers' movie channels.
    GxPlayerServices(int32_t frames, GxWString screenshot);
    ~GxPlayerServices();
    GxPlayerServices(const GxPlayerServices&) = delete;
    GxPlayerServices& operator=(const GxPlayerServices&) = delete;
    // The set to hand to GxCore::SetServices; it points into this object.
    // The card game's module core takes its slot when the game folder (the
    // working folder) holds the card game's data folder "datavos".
    GxCoreServices Services();
    // Hands the core the services, and the core and the animation library
    // the sound front's player of UI sounds and sound keys.
    void Lend(GxCore& core);
    // False when a screenshot was asked for and could not be written.
    bool ScreenshotWritten() const;
    // The label the boot scene starts the story at (--start-label), before the start.
    void SetStartLabel(GxWString label) { m_Scenes.SetStartLabel(std::move(label)); }
    // The stage the boot scene puts a fresh player on (--start-dungeon), before the start.
    void SetDungeonStart(GxPlayerDungeonStart start) { m_Scenes.SetDungeonStart(std::move(start)); }
    void SetBattleStart(GxPlayerBattleStart start) { m_Scenes.SetBattleStart(std::move(start)); }
    // The boot scene refused the start label, dungeon or duel (and ended the run).
    bool IsStartRefused() const { return m_Scenes.IsStartRefused(); }
    // --seed: none leaves the generators on the clock's seed.
    void SetSeed(std::optional<uint32_t> seed) { m_Scenes.SetSeed(seed); }
    // One more observer of presented frames (not owned), before Lend.
    void AddFrameObserver(GxFrameObserverBase* observer) { m_FrameObservers.Add(observer); }

private:
    GxPlayerScriptHost m_ScriptHost;
    GxPlayerAnimationFactories m_Animation;
    GxPlayerSharedNcProjects m_SharedNcProjects;
    GxPmeSharedModelMaker m_SharedModels;
    GxPlayerSound m_Sound;
    GxPlayerSaveData m_SaveData;
    GxPlayerNovelGameData m_NovelGameData;
    GxPlayerNovelSound m_NovelSound;
    GxPlayerNovelPerman m_NovelPerman;
    GxPlayerNovelRecords m_NovelRecords;
    VynServices m_PreviousNovel;
    GxPlayerStartScenes m_Scenes;
    std::unique_ptr<GxPlayerFrameLimit> m_FrameLimit;
    GxPlayerFrameObservers m_FrameObservers;
    GxAnim2DServiceBase* m_PreviousAnim2D;
    GxMovieChannels m_Movies;
    GxMovieChannelsBase* m_PreviousMovies;
};
