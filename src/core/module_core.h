// The game modules as the core drives them: the novel module (slot 1) and the
// card-battle module (slot 10) each give the core one module core, which the
// core calls around set-up, saving, loading and shut-down.
//   GxCoreRemainder     - the common root through which module objects are deleted
//   GxModuleBuiltinBase - a module's script built-ins, registered by name
//   GxModuleCoreBase    - a module core
// Every caller walks the 11 slots in order and skips the empty ones; results
// that are flags are combined with a logical and. A module implements what it
// does not need as doing nothing (true or 0 where a result is expected).
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;
class GxCore;
class GxKivFunctionBinder;
class GxTaskBase;

class GxCoreRemainder {
public:
    virtual ~GxCoreRemainder() = default;
};

class GxModuleBuiltinBase : public GxCoreRemainder {
public:
    // Registers the module's built-ins by name into the script's binder.
    virtual void Register(GxKivFunctionBinder* binder) = 0;
};

class GxModuleCoreBase : public GxCoreRemainder {
public:
    // "VYN" for the novel module, "VOS" for the game module.
    virtual GxWString GetModuleName() const = 0;
    // Set-up: the module keeps the core and creates its built-in object.
    virtual void Init(GxCore* core) = 0;
    // Shut-down, last: deletes the built-in object.
    virtual void Term() = 0;
    // Set-up, once every module is initialised; shut-down, first.
    virtual void LoadResources() = 0;
    virtual void ReleaseResources() = 0;
    // Hands the binder to the built-in object, when there is one.
    virtual void RegisterBuiltins(GxKivFunctionBinder* binder) = 0;
    // Constructs the module's scenes under the root and names the scenes of its shared-asset scope.
    virtual void CreateSequences(GxTaskBase* root) = 0;
    // The boot and title scenes, when they become current.
    virtual void OnEnterTitle() = 0;
    // Before a saved game is read.
    virtual void OnBeforeLoad() = 0;
    // After a saved game was read: 0 on success.
    virtual int32_t OnAfterLoad() = 0;
    // The settings scene: shows the module's settings on the page's widgets,
    // takes them back, returns them to their defaults.
    virtual void ConfigToUI(GxTaskBase* page) = 0;
    virtual void ConfigFromUI(GxTaskBase* page) = 0;
    virtual void ResetConfig() = 0;
    // The settings scene is left after the game page (the 3D page) saw a
    // change; neither module of this program needs them.
    virtual void NotifyGameConfigChanged() {}
    virtual void Notify3DConfigChanged() {}
    // The game-data writer, before the file is opened.
    virtual void OnBeforeSave(GxCoreRemainder* gameData) = 0;
    // The save and load screens, once for each slot they show.
    virtual void OnSaveSlotInfo(int32_t a, int32_t b, int32_t c, int32_t d) = 0;
    // The module's own records inside the game data, the permanent data and the user settings.
    virtual bool SaveUserData(GxContentWriterBase* writer, const GxWString& path) = 0;
    virtual bool LoadUserData(GxContentReaderBase* reader, const GxWString& path, int32_t value) = 0;
    virtual bool SavePermanentData(GxContentWriterBase* writer) = 0;
    virtual bool LoadPermanentData(GxContentReaderBase* reader) = 0;
    virtual bool SaveConfig(GxContentWriterBase* writer) = 0;
    virtual bool LoadConfig(GxContentReaderBase* reader) = 0;
};
