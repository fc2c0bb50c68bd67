#include "core/user_config_base.h"

#include <span>

#include "core/core_lookups.h"
#include "foundation/content_sync.h"

void GxUserConfigBase::SetDefaults() {
    m_GameDataPage = 0;
    m_ScreenMode = 0;
    m_WindowModeSize = 100;
    m_ScreenFix = 1;
    m_ScreenFilter = 0;
    m_WaitVSYNC = true;
    m_UseCompiledShader = true;
    m_SoundEngineMode = 0;
}

void GxUserConfigBase::InitVoiceFlags() {
    GxInitSystemVoiceSwitches(std::span<uint8_t, kVoiceSwitchCount>(m_SystemVoice_Activated));
}

template <typename Sync, typename Self>
bool GxUserConfigBase::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_GameDataPage", self.m_GameDataPage);
    sync.Value("m_ScreenMode", self.m_ScreenMode);
    sync.Value("m_WindowModeSize", self.m_WindowModeSize);
    sync.Value("m_ScreenFix", self.m_ScreenFix);
    sync.Value("m_ScreenFilter", self.m_ScreenFilter);
    sync.Value("m_WaitVSYNC", self.m_WaitVSYNC);
    sync.Value("m_UseCompiledShader", self.m_UseCompiledShader);
    sync.Value("m_SoundEngineMode", self.m_SoundEngineMode);
    // One-byte switches, stored as booleans.
    for (auto& on : self.m_SystemVoice_Activated) {
        if constexpr (Sync::kWriting) {
            sync.Value("m_SystemVoice_Activated", on != 0);
        } else {
            bool value = on != 0;
            sync.Value("m_SystemVoice_Activated", value);
            on = value ? 1 : 0;
        }
    }
    return sync.Ok();
}

bool GxUserConfigBase::SaveSettings(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxUserConfigBase::LoadSettings(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
