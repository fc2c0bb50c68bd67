/*
 * Holds the one process-wide sound player in an atomic pointer and passes motions' sound keys to
 * it.
 */
#include "anim2d/nc_callback.h"

#include <atomic>

#include "anim2d/nc_project.h"

namespace {

std::atomic<GxNcSystemSoundPlayer*> g_Player{nullptr};

}  // namespace

GxNcSystemSoundPlayer* GxNcSetSystemSoundPlayer(GxNcSystemSoundPlayer* player) {
    return g_Player.exchange(player);
}

GxNcSystemSoundPlayer* GxNcGetSystemSoundPlayer() {
    return g_Player.load();
}

bool GxNcCallbackSystemSound::OnSound(GxNcMotionSnapShotEx*, int32_t, int32_t, const GxNcSoundKey& key) {
    // The pointer is loaded once, so the null test and the call see the same player.
    if (GxNcSystemSoundPlayer* player = GxNcGetSystemSoundPlayer())
        player->PlaySystemSound(u"sounds/" + key.m_SoundName);
    return false;
}
