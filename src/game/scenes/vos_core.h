// The card game as the engine drives it, from module slot 10:
//   VosCore            - the module core ("VOS"): owns the game tables, the
//                        player record, the round data, the module settings,
//                        the master stages and the dungeon's three stage
//                        pools (on shared-asset scope 5); loads the game's
//                        UI tables, tables, preloaded stages and common
//                        pictures; builds the game scenes; maps the
//                        settings to the settings page; keeps its records in
//                        the engine's save and settings files
//   VosUserDataPerman  - the module's permanent record, which holds no data
//   VosSceneClass      - one game scene of the scene factory: its class name
//                        and how it is built
// It sits above every game library because it owns what they define. The
// battle rules and scenes reach the tables, the player record and the
// settings through their own accessors, which Init points at these.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/module_core.h"
#include "platform/sys/wide_string.h"

class GxAsyncJobBase;
class GxAsyncJobManage;
class GxTexture;
class SeqVosBase;
class VosBuiltin;
class VosStageArray;
struct VosStagePools;
class VosUserData;
class VosUserRoundData;
struct VosGameTables;
struct VosUserConfig;

class VosUserDataPerman : public GxCoreRemainder {
public:
    explicit VosUserDataPerman(GxCore* core) : m_pCore(core) {}
    GxCore* m_pCore;
};

// Builds the scene under the parent, with the class name as its task name.
using VosSceneCreateFunc = SeqVosBase* (*)(GxTaskBase* parent, const GxWChar* className);
struct VosSceneClass {
    const GxWChar* m_ClassName;
    VosSceneCreateFunc m_Create;
};

class VosCore : public GxModuleCoreBase {
public:
    // The shared-asset scopes the game's scenes keep loaded: the battle's and the dungeon's.
    static constexpr int32_t kBattleScope = 4;
    static constexpr int32_t kDungeonScope = 5;

    VosCore();
    // Lives until the process ends, after the engine has shut down: it
    // touches no engine object (the card back went with ReleaseResources,
    // the owned records with Term).
    ~VosCore() override;
    VosCore(const VosCore&) = delete;
    VosCore& operator=(const VosCore&) = delete;

    // The process's module core, made on first use; tests install their own
    // (null puts the process's back). Returns the previous one.
    static VosCore* GetInstance();
    static VosCore* SetInstance(VosCore* core);

    // The round data file: the save folder + "vos_rounddata.gd".
    static GxWString GetRoundDataPath();

    // The game scenes in construction order.
    static std::span<const VosSceneClass> GetSceneClasses();

    GxWString GetModuleName() const override;
    // Creates the built-in object, the player record, the permanent record,
    // the round data, the settings (at their defaults), the 128 empty
    // master stages and the stage pools, and points the game's accessors at them.
    void Init(GxCore* core) override;
    // Deletes what Init created.
    void Term() override;
    // The six UI module files, the five UI layout files, the game tables with
    // their name fix-ups, the stages of the dungeon rows marked for preload,
    // the common image set and the card back, in this order; each loader
    // reports its own failure and the next step runs.
    void LoadResources() override;
    // The common image set and the card back; the tables stay.
    void ReleaseResources() override;
    void RegisterBuiltins(GxKivFunctionBinder* binder) override;
    // Scopes 4 and 5 anew with their scenes, then every game scene.
    void CreateSequences(GxTaskBase* root) override;
    // A new game: the player record reset and set up for a first start.
    void OnEnterTitle() override;
    // The player record reset before a save is read into it.
    void OnBeforeLoad() override;
    int32_t OnAfterLoad() override { return 0; }
    // Each setting with a pair of radio buttons (local indexes 0 and 1) on the page.
    void ConfigToUI(GxTaskBase* page) override;
    void ConfigFromUI(GxTaskBase* page) override;
    void ResetConfig() override;
    void OnBeforeSave(GxCoreRemainder* /*gameData*/) override {}
    void OnSaveSlotInfo(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/, int32_t /*d*/) override {}
    bool SaveUserData(GxContentWriterBase* writer, const GxWString& path) override;
    bool LoadUserData(GxContentReaderBase* reader, const GxWString& path, int32_t value) override;
    // The permanent record holds nothing: true while the stream is whole.
    bool SavePermanentData(GxContentWriterBase* writer) override;
    bool LoadPermanentData(GxContentReaderBase* reader) override;
    bool SaveConfig(GxContentWriterBase* writer) override;
    bool LoadConfig(GxContentReaderBase* reader) override;

    GxCore* GetCore() const { return m_pCore; }
    // The given core, else the process's.
    GxCore* GetCoreOrInstance() const;
    // The dungeon screen's message log ("vos_textlog_dungeon") emptied, when
    // the screen and its log exist.
    void ClearDungeonTextLog() const;
    VosBuiltin* GetBuiltin() const { return m_pBuiltin.get(); }
    VosUserData* GetUserData() const { return m_pUserData.get(); }
    VosUserDataPerman* GetUserDataPerman() const { return m_pUserDataPerman.get(); }
    VosUserRoundData* GetRoundData() const { return m_pRoundData.get(); }
    VosUserConfig* GetConfig() const { return m_pConfig.get(); }
    // One master stage per dungeon row (GetStage(row index)); null outside Init..Term.
    VosStageArray* GetStages() const { return m_pStages.get(); }
    // The model, Nc project and texture pools of the dungeon; null outside Init..Term.
    VosStagePools* GetStagePools() const { return m_pStagePools.get(); }
    VosGameTables& GetTables() const { return *m_Tables; }
    // The card back ("card_back.png" in the card image folder), as LoadResources loads it.
    void LoadCardBack();
    // Null outside LoadResources..ReleaseResources.
    GxTexture* GetCardBackTexture() const { return m_CardBackTexture.get(); }
    const GxWString& GetUIImageFolder() const { return m_UIImageFolder; }
    const GxWString& GetCardImageFolder() const { return m_CardImageFolder; }

private:
    // The card game's screens in the engine's UI tables; returns the damaged files.
    std::vector<GxWString> LoadUITables();
    // "ui_voscommon.gis" from the configured UI image-set folder.
    GxWString CommonImageSetPath() const;
    // The shared assets' job queue, null without one.
    GxAsyncJobManage* CardBackJobs() const;

    GxCore* m_pCore = nullptr;
    std::unique_ptr<VosBuiltin> m_pBuiltin;
    std::unique_ptr<VosUserData> m_pUserData;
    std::unique_ptr<VosUserDataPerman> m_pUserDataPerman;
    std::unique_ptr<VosUserRoundData> m_pRoundData;
    std::unique_ptr<VosUserConfig> m_pConfig;
    std::unique_ptr<VosStageArray> m_pStages;
    std::unique_ptr<VosStagePools> m_pStagePools;
    // Made by LoadResources, gone with ReleaseResources: a texture kept to the
    // process's end would outlive the device. Its picture loads on a job
    // worker when the core has them; it draws nothing until then.
    std::unique_ptr<GxTexture> m_CardBackTexture;
    std::unique_ptr<GxAsyncJobBase> m_CardBackLoad;
    // Several megabytes of rows; they live as long as the module core.
    std::unique_ptr<VosGameTables> m_Tables;
    GxWString m_UIImageFolder;
    GxWString m_CardImageFolder = u"cg/card/";
};
