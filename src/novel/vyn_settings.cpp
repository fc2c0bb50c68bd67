#include "novel/vyn_settings_internal.h"

VynReadingSettings VynReadSettings() {
    // The core's settings record does not carry the reading settings yet; their defaults stand.
    return VynReadingSettings();
}
