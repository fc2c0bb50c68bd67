/*
 * Keeps one global pointer to the installed parts, null at first, and neither creates nor deletes
 * them.
 */
#include "game/battle/vos_battle_scene_parts.h"

namespace {

VosBattleSceneParts* s_Parts = nullptr;

}  // namespace

VosBattleSceneParts* VosSetBattleSceneParts(VosBattleSceneParts* parts) {
    VosBattleSceneParts* previous = s_Parts;
    s_Parts = parts;
    return previous;
}

VosBattleSceneParts* VosGetBattleSceneParts() {
    return s_Parts;
}
