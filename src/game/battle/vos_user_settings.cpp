/*
 * Holds a non-owning pointer to the settings in force, whose record must outlive its use; while
 * null, a static default record answers instead.
 */
#include "game/battle/vos_user_settings.h"

namespace {

VosUserConfig* g_Config = nullptr;

}  // namespace

VosUserConfig& VosGetUserConfig() {
    static VosUserConfig defaults;
    return g_Config != nullptr ? *g_Config : defaults;
}

VosUserConfig* VosSetUserConfig(VosUserConfig* config) {
    VosUserConfig* previous = &VosGetUserConfig();
    g_Config = config;
    return previous;
}
