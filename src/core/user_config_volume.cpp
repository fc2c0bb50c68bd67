// GxUserConfigBase: the volumes of each kind of sound, as linear factors for
// the voice back end and as attenuations for the ring-buffer back end and
// movie audio. Both read the user's volumes and the core's two runtime
// factors (the fade factor on every sound, the music restraint while a voice
// plays), each held to 0-100 first, so a bad stored value can neither give a
// NaN nor overflow a conversion.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/db_engine_tables.h"
#include "core/user_config_base.h"
#include "foundation/log.h"

namespace {

int32_t Level(int32_t value) {
    return std::clamp(value, 0, 100);
}

int32_t FadeFactor() {
    return Level(GxCore::GetInstance()->GetSoundFadeFactor());
}

int32_t RestraintFactor() {
    return Level(GxCore::GetInstance()->GetBGMRestraintFactor());
}

// A level scaled by the master volume and the fade factor: L x M x F / 100 / 100.
int32_t MasterLevel(int32_t level, int32_t master) {
    return Level(level) * Level(master) * FadeFactor() / 100 / 100;
}

// The linear form of the same: V x M x F / 100 / 100 / 100.
float MasterVolume(int32_t level, int32_t master) {
    return static_cast<float>(Level(level)) * static_cast<float>(Level(master)) *
           static_cast<float>(FadeFactor()) / 100.0f / 100.0f / 100.0f;
}

}  // namespace

int32_t GxUserConfigBase::LevelToAttenuation(int32_t level) {
    const float base = static_cast<float>(Level(level)) / 100.0f;
    const float power = std::pow(base, 0.2f);
    return static_cast<int32_t>(100.0f - 100.0f * power) * -96;
}

bool GxUserConfigBase::CheckVoiceSlot(int32_t slot, GxWStringView caller) {
    if (slot >= 0 && slot < kVoiceSwitchCount) return true;
    GxPrintSlightError(u"%s/ボイス音量スロットが範囲外です (%d)\n", caller, slot);
    return false;
}

bool GxUserConfigBase::GetCharVoiceSlot(int32_t charID, int32_t* slot, GxWStringView caller) {
    const DBVynCharRecord* record = GxGetEngineTables().m_VynChar.GetRecord(charID);
    if (!record) {
        GxPrintSlightError(u"%s/キャラクター番号が範囲外です (%d)\n", caller, charID);
        return false;
    }
    if (!CheckVoiceSlot(record->VoiceVolumeID, caller)) return false;
    *slot = record->VoiceVolumeID;
    return true;
}

int32_t GxUserConfigBase::GetBGMAttenuation() const {
    const int32_t b = Level(m_Volume_BGM);
    const int32_t s = Level(m_Volume_RestrainBGM);
    const float r = static_cast<float>(RestraintFactor()) / 100.0f;
    const float mixed =
        static_cast<float>(s * b) / 100.0f / 100.0f * (1.0f - r) + static_cast<float>(b) / 100.0f * r;
    const auto level0 = static_cast<int32_t>(100.0f * mixed);
    return LevelToAttenuation(MasterLevel(level0, m_Volume_Master));
}

int32_t GxUserConfigBase::GetBGVAttenuation(bool silent) const {
    if (silent) return kSilentAttenuation;
    return LevelToAttenuation(MasterLevel(m_Volume_BGV, m_Volume_Master));
}

int32_t GxUserConfigBase::GetSEAttenuation() const {
    return LevelToAttenuation(MasterLevel(m_Volume_Sound, m_Volume_Master));
}

int32_t GxUserConfigBase::GetMovieAttenuation() const {
    return LevelToAttenuation(MasterLevel(m_Volume_Movie, m_Volume_Master));
}

int32_t GxUserConfigBase::GetSystemVoiceAttenuation() const {
    return LevelToAttenuation(MasterLevel(m_Volume_SystemVoice, m_Volume_Master));
}

int32_t GxUserConfigBase::GetCharVoiceAttenuation(int32_t charID) const {
    int32_t slot = 0;
    if (!GetCharVoiceSlot(charID, &slot, u"GxUserConfig::GetCharVoiceAttenuation")) return kSilentAttenuation;
    return GetVoiceSlotAttenuation(slot);
}

int32_t GxUserConfigBase::GetVoiceSlotAttenuation(int32_t slot) const {
    if (!CheckVoiceSlot(slot, u"GxUserConfig::GetVoiceSlotAttenuation")) return kSilentAttenuation;
    const int32_t level = Level(m_Volume_Voice[slot]) * Level(m_Volume_VoiceMaster) * Level(m_Volume_Master) *
                          FadeFactor() / 100 / 100 / 100;
    return LevelToAttenuation(level);
}

float GxUserConfigBase::GetBGMVolume() const {
    const auto b = static_cast<float>(Level(m_Volume_BGM));
    const auto s = static_cast<float>(Level(m_Volume_RestrainBGM));
    const auto r = static_cast<float>(RestraintFactor());
    const float mixed = b * s / 100.0f / 100.0f * (1.0f - r / 100.0f) + b / 100.0f * (r / 100.0f);
    return mixed * static_cast<float>(Level(m_Volume_Master)) * static_cast<float>(FadeFactor()) / 100.0f /
           100.0f;
}

float GxUserConfigBase::GetBGVVolume(bool silent) const {
    return silent ? 0.0f : MasterVolume(m_Volume_BGV, m_Volume_Master);
}

float GxUserConfigBase::GetSEVolume() const {
    return MasterVolume(m_Volume_Sound, m_Volume_Master);
}

float GxUserConfigBase::GetSystemVoiceVolume() const {
    return MasterVolume(m_Volume_SystemVoice, m_Volume_Master);
}

float GxUserConfigBase::GetVoiceSlotVolume(int32_t slot) const {
    if (!CheckVoiceSlot(slot, u"GxUserConfig::GetVoiceSlotVolume")) return 0.0f;
    const float voice = static_cast<float>(Level(m_Volume_Voice[slot])) *
                        static_cast<float>(Level(m_Volume_VoiceMaster)) *
                        static_cast<float>(Level(m_Volume_Master)) / 100.0f / 100.0f / 100.0f;
    return voice * static_cast<float>(FadeFactor()) / 100.0f;
}
