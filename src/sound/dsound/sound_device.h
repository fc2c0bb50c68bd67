// The sound device of the ring-buffer back end: made by the back end's
// start-up and released by its shut-down; the back end's buffers are made on
// it and refuse to work while there is none.
//   GxSoundGetDevice, GxSoundSetDevice
#pragma once

#include <memory>

#include "platform/audio/sound_buffer.h"

// Null before start-up and after shut-down.
GxSysSoundDevice* GxSoundGetDevice();
// Installs the device (owned); null releases the one installed. Every buffer
// made on it must be released first.
void GxSoundSetDevice(std::unique_ptr<GxSysSoundDevice> device);
