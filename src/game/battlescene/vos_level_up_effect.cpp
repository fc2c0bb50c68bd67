/*
 * Plays the level-up sound and shows its animation in one numbered slot of a task folder. Effects
 * already running in the slots are restarted first, then a new one is created if the requested
 * slot had none, so that all of them start over together.
 */
#include "game/battlescene/vos_level_up_effect.h"

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "game/battlescene/vos_battle_effects_2d.h"
#include "sound/sound_front.h"

namespace {

constexpr const char16_t* kEffectName = u"effect_levelup";
constexpr float kLevelUpZ = 13000.0f;

// The slot's effect while it plays; a played-out one waiting to be deleted counts as none.
VosTaskBattleNcEffectInstant2D* FindPlaying(GxTaskFolder& folder, int32_t index) {
    auto* effect = dynamic_cast<VosTaskBattleNcEffectInstant2D*>(folder.FindTaskLocal(kEffectName, index));
    return effect != nullptr && !effect->IsDead() ? effect : nullptr;
}

}  // namespace

void VosPlayLevelUpEffect(GxTaskFolder* folder, const GxVector3& position, int32_t index, bool upper) {
    if (folder == nullptr) return;
    const bool playing = FindPlaying(*folder, index) != nullptr;
    GxPlaySE(u"sounds/battle/levelup.wav");
    // Only indices below kVosLevelUpEffectSlots are restarted, so callers should keep index in
    // that range.
    for (int32_t slot = 0; slot < kVosLevelUpEffectSlots; ++slot) {
        if (VosTaskBattleNcEffectInstant2D* effect = FindPlaying(*folder, slot)) effect->RestartMotion();
    }
    if (playing) return;
    const GxSystemConfig& config = GxCore::GetInstance()->GetSystemConfigOrDefaults();
    auto* effect = new VosTaskBattleNcEffectInstant2D(folder, kEffectName, index);
    effect->m_IsLoop = false;
    // The offset is added to the caller's position: (100, 50) becomes (230, 231) for upper and
    // (144, 112) otherwise.
    const GxVector2 offset = upper ? GxVector2(130.0f, 181.0f) : GxVector2(44.0f, 62.0f);
    if (!effect->Setup(config.m_DirGnc + u"EFE_STAGING.gnc", config.m_DirGncGis, u"00",
                       upper ? u"EFE_LEVELUP01" : u"EFE_LEVELUP02", position.x + offset.x,
                       position.y + offset.y, kLevelUpZ, GxVector4(1.0f, 1.0f, 1.0f, 0.0f),
                       GxVector2(1.0f, 1.0f), GxVector4(), GxVector4())) {
        // A dead task counts as none in FindPlaying, so a later call can try the slot again.
        effect->Kill();
    }
}
