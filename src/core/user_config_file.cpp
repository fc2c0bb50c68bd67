// GxUserConfigBase: the settings' file "userconf.dat".
#include <algorithm>

#include "core/core.h"
#include "core/system_config.h"
#include "core/user_config_base.h"
#include "foundation/content_file.h"
#include "foundation/content_sync.h"

namespace {

// Read passes this for both magics it gives to Open, so a file in another form is refused there.
constexpr char kMagic[] = "BCD";
// Used by Write alone; Read hands no version to Open.
constexpr uint32_t kVersion = 100;

}  // namespace

// One list serves both directions, so the two can't drift apart. Write is const and makes Self a
// const type, Read a mutable one. The order of the calls is the order in the file: moving, adding
// or removing a line changes the layout that existing files have.
template <typename Sync, typename Self>
bool GxUserConfigBase::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_GameDataPage", self.m_GameDataPage);
    sync.Value("m_LastGameDataFileNum", self.m_LastGameDataFileNum);
    sync.Value("m_ScreenMode", self.m_ScreenMode);
    sync.Value("m_WindowModeSize", self.m_WindowModeSize);
    sync.Value("m_ScreenFix", self.m_ScreenFix);
    sync.Value("m_ScreenFilter", self.m_ScreenFilter);
    sync.Value("m_WaitVSYNC", self.m_WaitVSYNC);
    sync.Value("m_UseCompiledShader", self.m_UseCompiledShader);
    // Has to be if constexpr: when writing, self is const and the assignment wouldn't compile. It
    // follows the read of the stored value, so the copy takes the value just loaded, or the one
    // kept if that read failed.
    if constexpr (!Sync::kWriting) self.m_UseCompiledShaderInEffect = self.m_UseCompiledShader;
    sync.Value("m_TextWaitTime", self.m_TextWaitTime);
    sync.Value("m_TextLongWaitTime", self.m_TextLongWaitTime);
    sync.Value("m_AutoWaitTime", self.m_AutoWaitTime);
    sync.Value("m_TextWindowOpacity", self.m_TextWindowOpacity);
    sync.Value("m_AllowSkipUnreadText", self.m_AllowSkipUnreadText);
    sync.Value("m_ShowFaceWindow", self.m_ShowFaceWindow);
    sync.Value("m_UseAutoSave", self.m_UseAutoSave);
    sync.Value("m_FastShowReadText", self.m_FastShowReadText);
    sync.Value("m_ChangeColorReadText", self.m_ChangeColorReadText);
    sync.Value("m_ChangeColorSelectedMenu", self.m_ChangeColorSelectedMenu);
    sync.Value("m_KeepAutoModeAfterSelect", self.m_KeepAutoModeAfterSelect);
    sync.Value("m_KeepSkipModeAfterSelect", self.m_KeepSkipModeAfterSelect);
    sync.Value("m_StopScreenSaver", self.m_StopScreenSaver);
    sync.Value("m_VoiceStopTiming", self.m_VoiceStopTiming);
    sync.Value("m_WaitVoiceEndOnAutoMode", self.m_WaitVoiceEndOnAutoMode);
    sync.Value("m_NoVoiceSkipMode", self.m_NoVoiceSkipMode);
    sync.Value("m_MuteOnInactive", self.m_MuteOnInactive);
    sync.Value("m_UseSystemVoice", self.m_UseSystemVoice);
    sync.Value("m_SoundEngineMode", self.m_SoundEngineMode);
    if constexpr (!Sync::kWriting) self.m_SoundEngineModeInEffect = self.m_SoundEngineMode;
    sync.Value("m_Volume_Master", self.m_Volume_Master);
    sync.Value("m_Volume_BGM", self.m_Volume_BGM);
    sync.Value("m_Volume_BGV", self.m_Volume_BGV);
    sync.Value("m_Volume_System", self.m_Volume_System);
    sync.Value("m_Volume_Sound", self.m_Volume_Sound);
    sync.Value("m_Volume_Movie", self.m_Volume_Movie);
    sync.Value("m_Volume_RestrainBGM", self.m_Volume_RestrainBGM);
    sync.Value("m_Volume_VoiceMaster", self.m_Volume_VoiceMaster);
    sync.Value("m_Volume_SystemVoice", self.m_Volume_SystemVoice);
    // Volume and switch alternate slot by slot, not one array after the other: volume 0, switch 0,
    // volume 1, switch 1 and so on, 64 values in all.
    for (int32_t slot = 0; slot < kVoiceSwitchCount; ++slot) {
        sync.Value("m_Volume_Voice", self.m_Volume_Voice[slot]);
        // The switch is a uint8_t in memory but a bool in the file, hence the explicit type.
        sync.template As<bool>("m_SystemVoice_Activated", self.m_SystemVoice_Activated[slot]);
    }
    sync.Value("m_AsyncThreadNum", self.m_AsyncThreadNum);
    // Only reading corrects the count: a stored 0 becomes 1 and a 9 becomes 6, while writing
    // stores the member unchanged.
    if constexpr (!Sync::kWriting) self.m_AsyncThreadNum = std::clamp(self.m_AsyncThreadNum, 1, 6);
    // Taken from the file as it is; it isn't derived again from the ten options that follow.
    sync.Value("m_3D_Preset", self.m_3D_Preset);
    sync.Value("m_3D_TextureFilter", self.m_3D_TextureFilter);
    sync.Value("m_3D_AntiAlias", self.m_3D_AntiAlias);
    sync.Value("m_3D_Shadow", self.m_3D_Shadow);
    sync.Value("m_3D_ShadowMap", self.m_3D_ShadowMap);
    sync.Value("m_3D_Reflection", self.m_3D_Reflection);
    sync.Value("m_3D_SSAO", self.m_3D_SSAO);
    sync.Value("m_3D_SoftFog", self.m_3D_SoftFog);
    sync.Value("m_3D_SoftParticle", self.m_3D_SoftParticle);
    sync.Value("m_3D_Lighting", self.m_3D_Lighting);
    sync.Value("m_3D_PostEffect", self.m_3D_PostEffect);
    return sync.Ok();
}

// The name is appended without a separator, so m_SaveFolder has to end with its own.
GxWString GxUserConfigBase::GetFilePath(const GxCore& core) {
    return core.GetSystemConfigOrDefaults().m_SaveFolder + u"userconf.dat";
}

// Values go straight into this record, so a false result after a successful Open can leave a mix
// of loaded and earlier values.
bool GxUserConfigBase::Read(GxCore& core) {
    // The file has only the binary form: a text file fails on its magic.
    GxContentFileReader file;
    if (!file.Open(GetFilePath(core), kMagic, kMagic)) return false;
    GxContentReaderBase& reader = file.Reader();
    // Set before the first value is read, so that one value of the wrong kind doesn't stop the
    // rest.
    reader.SetSkipMismatches(true);
    GxContentSyncReader sync(reader);
    bool ok = SyncFields(sync, *this);
    // LoadConfig stands left of && so that it runs for each module even when something before it
    // failed; the other way round, the first failure would skip the remaining modules.
    core.ForEachModule([&](GxModuleCoreBase& module) { ok = module.LoadConfig(&reader) && ok; });
    // The error count is asked after the modules have used the same reader, so it covers their
    // part of the stream too.
    return ok && reader.GetErrorCount() == 0;
}

// The result joins two things: whether the file was put in place and whether each value and module
// record was written. Commit stands left of && so that a failed module doesn't keep the file from
// being replaced.
bool GxUserConfigBase::Write(GxCore& core) const {
    GxContentFileWriter file;
    if (!file.Open(GetFilePath(core), true, kMagic, kVersion)) return false;
    GxContentSyncWriter sync(file.Writer());
    bool ok = SyncFields(sync, *this);
    // The modules write after the settings and in the order Read visits them, which keeps each
    // record where its module looks for it.
    core.ForEachModule([&](GxModuleCoreBase& module) { ok = module.SaveConfig(&file.Writer()) && ok; });
    // A module that fails still leaves the file as written; a failed write keeps the old one.
    return file.Commit() && ok;
}
