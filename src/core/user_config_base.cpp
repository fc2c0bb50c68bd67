/*
 * Resets the player's settings to their defaults, turns the ten 3D options into a preset number
 * and back, hands the key bindings to the input layer and clears the sound-track records of the
 * game data. SetDefaults lets Match3DPreset derive the preset from the options it has just
 * written; Apply3DPreset goes the other way. The two preset methods spell out the same value sets
 * separately, so a change to one needs the same change in the other.
 */
#include "core/user_config_base.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/input.h"

void GxUserConfigBase::SetDefaults() {
    m_ScreenMode = 0;
    m_WindowModeSize = 100;
    m_ScreenFix = 1;
    m_ScreenFilter = 0;
    m_WaitVSYNC = true;
    m_UseCompiledShader = true;
    m_UseCompiledShaderInEffect = true;
    m_TextWaitTime = 60;
    m_TextLongWaitTime = 480;
    m_AutoWaitTime = 3000;
    m_TextWindowOpacity = 255;
    m_AllowSkipUnreadText = false;
    m_ShowFaceWindow = true;
    m_UseAutoSave = true;
    m_FastShowReadText = true;
    m_ChangeColorReadText = true;
    m_ChangeColorSelectedMenu = true;
    m_KeepAutoModeAfterSelect = false;
    m_KeepSkipModeAfterSelect = false;
    m_StopScreenSaver = true;
    m_VoiceStopTiming = false;
    m_WaitVoiceEndOnAutoMode = true;
    m_NoVoiceSkipMode = true;
    m_MuteOnInactive = true;
    m_UseSystemVoice = true;
    m_SoundEngineMode = 0;
    m_SoundEngineModeInEffect = 0;
    m_Volume_Master = 100;
    m_Volume_BGM = 80;
    m_Volume_BGV = 100;
    m_Volume_System = 100;
    m_Volume_Sound = 100;
    m_Volume_Movie = 100;
    m_Volume_RestrainBGM = 100;
    m_Volume_VoiceMaster = 100;
    m_Volume_SystemVoice = 100;
    // The member initialisers leave both arrays at zero; the constructor's call of this method is
    // what brings a new record to 100 and on.
    std::fill(std::begin(m_Volume_Voice), std::end(m_Volume_Voice), 100);
    std::fill(std::begin(m_SystemVoice_Activated), std::end(m_SystemVoice_Activated), uint8_t{1});
    m_AsyncThreadNum = 2;
    m_3D_TextureFilter = 1;
    m_3D_AntiAlias = 1;
    m_3D_Shadow = 1;
    m_3D_ShadowMap = 1;
    m_3D_Reflection = 1;
    m_3D_SSAO = 0;
    m_3D_SoftFog = 1;
    m_3D_SoftParticle = 1;
    m_3D_Lighting = 1;
    m_3D_PostEffect = 1;
    // Has to stay last: it reads the ten options set above, which give 1.
    m_3D_Preset = Match3DPreset();
}

void GxUserConfigBase::InitVoiceFlags() {
    GxInitSystemVoiceSwitches(std::span<uint8_t, kVoiceSwitchCount>(m_SystemVoice_Activated));
}

void GxUserConfigBase::SetDefaultKeyBindings() {
    m_KeyBindings.ResetKeyBindings(GxGetEngineTables().m_KeyMap, GxInputGetSystem());
}

void GxUserConfigBase::ApplyKeyBindings() const {
    m_KeyBindings.ApplyKeyBindings(GxGetEngineTables().m_KeyMap, GxInputGetSystem());
}

int32_t GxUserConfigBase::Match3DPreset() const {
    const int32_t options[] = {m_3D_TextureFilter, m_3D_AntiAlias, m_3D_Shadow,  m_3D_ShadowMap,
                               m_3D_Reflection,    m_3D_SSAO,      m_3D_SoftFog, m_3D_SoftParticle,
                               m_3D_Lighting,      m_3D_PostEffect};
    // Tested before the texture filter, because all-zero options would fail the next check and
    // come out as -1.
    if (std::ranges::all_of(options, [](int32_t v) { return v == 0; })) return 0;
    if (m_3D_TextureFilter != 1) return -1;
    const bool othersOne =
        m_3D_SoftFog == 1 && m_3D_SoftParticle == 1 && m_3D_Lighting == 1 && m_3D_PostEffect == 1;
    // SSAO is 0 here although the other nine are 1, so ten ones match no preset.
    if (othersOne && m_3D_SSAO == 0 && m_3D_AntiAlias == 1 && m_3D_Shadow == 1 && m_3D_ShadowMap == 1 &&
        m_3D_Reflection == 1)
        return 1;
    if (othersOne && m_3D_SSAO == 1 && m_3D_AntiAlias == 2 && m_3D_Shadow == 2 && m_3D_ShadowMap == 2 &&
        m_3D_Reflection == 2)
        return 2;
    return -1;
}

void GxUserConfigBase::Apply3DPreset(int32_t preset) {
    if (preset == 0) {
        m_3D_TextureFilter = m_3D_AntiAlias = m_3D_Shadow = m_3D_ShadowMap = m_3D_Reflection = 0;
        m_3D_SSAO = m_3D_SoftFog = m_3D_SoftParticle = m_3D_Lighting = m_3D_PostEffect = 0;
        return;
    }
    if (preset != 1 && preset != 2) return;
    // These four take the preset number itself as their value, so preset 2 sets each to 2, while
    // the filter and the rest stay at 1.
    m_3D_AntiAlias = m_3D_Shadow = m_3D_ShadowMap = m_3D_Reflection = preset;
    m_3D_SSAO = preset == 2 ? 1 : 0;
    m_3D_TextureFilter = m_3D_SoftFog = m_3D_SoftParticle = m_3D_Lighting = m_3D_PostEffect = 1;
}

void GxUserDataBase::ClearSoundTracks() {
    m_BGMTrack.Clear();
    m_BGVTrack.Clear();
    for (GxSoundTrackState& track : m_SETracks) track.Clear();
    ClearVoiceTrackRecords();
}

// Separate from ClearSoundTracks so that the voice records can go while the music, background
// voice and effect records stay.
void GxUserDataBase::ClearVoiceTrackRecords() {
    for (GxSoundTrackState& track : m_VoiceTracks) track.Clear();
}
