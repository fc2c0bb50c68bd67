// The services that the libraries above the core lend it. The core starts,
// runs and ends the program, but the script host, the sound back ends, the
// saved data, the system scenes and the animation factories live in higher
// layers; each declares here only what start-up, the frame and shut-down ask
// of it. The program's entry point implements them and hands them to the core
// (GxCore::SetServices) before GxCore::Init. A service left null is a
// subsystem the program runs without.
//   GxScriptHostBase         - the script host (interpreter, worker, built-ins)
//   GxSoundSystemBase        - both sound back ends and the movie players
//   GxSaveDataBase           - the records of the user settings, game data and permanent data
//   GxSystemScenesBase       - the system overlay scene and the system scenes
//   GxAnimationFactoriesBase - the factories of animation projects and image sets
//   GxFrameObserverBase      - told after every presented frame
//   GxCoreServices           - the set the core holds
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/module_core.h"
#include "core/shared_asset.h"
#include "core/user_config_base.h"
#include "platform/gpu/gpu_types.h"
#include "platform/sys/wide_string.h"

class GxCore;
class GxKivFunctionBinder;
class GxTaskBase;

// What the debug overlay shows of the main script worker.
struct GxScriptFrameInfo {
    GxWString m_ScriptName;
    int32_t m_Line = 0;       // the line stored in the element's position
    int32_t m_BlockType = 0;  // 0-8
};
struct GxScriptDebugState {
    bool m_Running = false;
    std::vector<GxScriptFrameInfo> m_CallStack;  // outermost first; the last is the current block
    GxWString m_ScriptName;                      // of the current position
    int32_t m_Line = -1;                         // the current line
    bool m_ErrorStop = false;                    // execution stopped by an error
};

class GxScriptHostBase {
public:
    virtual ~GxScriptHostBase() = default;
    // Runs the external script compiler and waits for it; a failure is
    // reported by the host and the old compiled image stays.
    virtual void RunCompiler() = 0;
    // Creates the interpreter, the main worker and the binder with the default built-ins.
    virtual void Init(GxCore* core) = 0;
    // Loads "bincode/kivcode.qvb".
    virtual bool LoadBinCode() = 0;
    // The folder the built-ins may write their dumps to (the save folder).
    virtual void SetSaveFolder(const GxWString& folder) = 0;
    // The binder the modules register their built-ins into; null without a host.
    virtual GxKivFunctionBinder* GetBinder() = 0;
    virtual void Term() = 0;
    // The main worker's position and the error stop; nothing runs by default.
    virtual GxScriptDebugState GetDebugState() { return {}; }
};

class GxSoundSystemBase {
public:
    virtual ~GxSoundSystemBase() = default;
    // Each start reports its own failure and leaves its back end not started.
    virtual bool AudioInit() = 0;
    virtual bool SoundInit(GxWindowHandle window) = 0;
    // False on a failure of the movie layer; the start goes on.
    virtual bool MovieInit() = 0;
    // Every fourth pass of the main loop, in this order.
    virtual void AudioUpdate() = 0;
    virtual void SoundUpdate() = 0;
    virtual void AudioUpdate3D() = 0;
    virtual void SoundUpdate3D() = 0;
    // Every pass.
    virtual void MovieUpdateAll() = 0;
    // Whether the updates above would change anything by themselves (a fade,
    // a sound or movie ending): the main loop sleeps only while they would
    // not. A front that cannot tell keeps it awake.
    virtual bool ChangesByItself() { return true; }
    // The main loop is about to sleep: an output device that has had nothing
    // to play for long is closed (the next sound opens it again), so a silent
    // wait wakes no sound thread. Answers the ms after which the loop should
    // ask again, -1 when it need not.
    virtual int32_t SuspendIdleOutput() { return -1; }
    // The front's own state back to its start: the character-voice table and
    // the voice test of the settings screen empty. (The two volume factors
    // are the core's; the set-up and the release set them to 100 beside this.)
    virtual void ResetFrontGlobals() = 0;
    // Shut-down, in this order.
    virtual void SoundTerm() = 0;
    virtual void AudioTerm() = 0;
    virtual void MovieTerm() = 0;
};

class GxSaveDataBase {
public:
    virtual ~GxSaveDataBase() = default;
    // The records with their defaults.
    virtual std::unique_ptr<GxUserConfigBase> CreateUserConfig() = 0;
    virtual std::unique_ptr<GxUserDataBase> CreateUserData(GxCore* core) = 0;
    virtual std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore* core) = 0;
    // "userconf.dat" in the save folder, with each module's settings record.
    virtual bool ReadUserConfig(GxUserConfigBase& config, GxCore* core) = 0;
    virtual bool WriteUserConfig(GxUserConfigBase& config, GxCore* core) = 0;
    // The permanent data at the path, with each module's record.
    virtual bool ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) = 0;
    virtual bool WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) = 0;
};

class GxSystemScenesBase {
public:
    virtual ~GxSystemScenesBase() = default;
    // Constructs under the root, in this order: the system overlay scene
    // "SeqSystem", the boot scene "SeqBoot", then the title, opening,
    // settings, save, load, quick-load, gallery, viewer, replay, music-room,
    // debug and test scenes.
    virtual void CreateSystemScenes(GxTaskBase* root) = 0;
};

class GxAnimationFactoriesBase {
public:
    virtual ~GxAnimationFactoriesBase() = default;
    // Warnings for every project, then every image set, still held.
    virtual void ReportHeld() = 0;
    // Releases every project, then every image set.
    virtual void ReleaseAll() = 0;
};

class GxFrameObserverBase {
public:
    virtual ~GxFrameObserverBase() = default;
    // After the frame was presented (or, without a device, after its steps).
    virtual void OnFramePresented(GxCore& core) = 0;
    // After the frame was drawn, before the gpu layer presents it (where the
    // software rasterizer does its work): a timing can tell the frame's own
    // work from the presenting. Not called without a device.
    virtual void OnFrameDrawn(GxCore& /*core*/) {}
    // Whether it must see every frame, so that the main loop never sleeps
    // through one (an observer that counts frames); one that only watches
    // for changes does not.
    virtual bool NeedsEveryFrame() const { return true; }
    // Whether the frame whose logic steps just ran goes undrawn: nothing is
    // drawn or presented and OnFrameDrawn is not called. A test that plays a
    // long stretch of the program whose picture nothing reads leaves the
    // drawing out; the steps run as in a drawn frame.
    virtual bool SkipsDrawing(const GxCore& /*core*/) const { return false; }
};

struct GxCoreServices {
    GxScriptHostBase* m_ScriptHost = nullptr;
    GxSoundSystemBase* m_Sound = nullptr;
    GxSaveDataBase* m_SaveData = nullptr;
    GxSystemScenesBase* m_SystemScenes = nullptr;
    GxAnimationFactoriesBase* m_Animation = nullptr;
    // What the shared assets load of the animation and model libraries.
    GxSharedAssetMakers m_SharedAssetMakers;
    GxModuleCoreBase* m_NovelModule = nullptr;  // takes module slot 1
    GxModuleCoreBase* m_GameModule = nullptr;   // takes module slot 10
    GxFrameObserverBase* m_FrameObserver = nullptr;
    // The program's icon: m_IconSize x m_IconSize pixels, 0xAARRGGBB, row by row.
    std::vector<uint32_t> m_Icon;
    int32_t m_IconSize = 0;
};
