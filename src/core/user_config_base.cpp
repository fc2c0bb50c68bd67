#include "core/user_config_base.h"

#include <span>

#include "core/core_lookups.h"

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
