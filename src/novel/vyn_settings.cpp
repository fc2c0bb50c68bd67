/*
 * Asks the core at each call; the fallback is one shared object, built once.
 */
#include "core/core.h"
#include "core/user_config_base.h"
#include "novel/vyn_settings_internal.h"

const GxUserConfigBase& VynUserConfig() {
    static const GxUserConfigBase defaults;
    const GxUserConfigBase* config = GxCore::GetInstance()->GetUserConfig();
    return config ? *config : defaults;
}
