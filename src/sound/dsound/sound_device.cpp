/*
 * Keeps the one sound device in a function-local static, so it exists before its first use.
 */
#include "sound/dsound/sound_device.h"

namespace {
std::unique_ptr<GxSysSoundDevice>& Device() {
    static std::unique_ptr<GxSysSoundDevice> device;
    return device;
}
}  // namespace

GxSysSoundDevice* GxSoundGetDevice() {
    return Device().get();
}

void GxSoundSetDevice(std::unique_ptr<GxSysSoundDevice> device) {
    Device() = std::move(device);
}
