// The file decoder for a sound's name: ".wav" and ".ogg" (any letter case);
// every other extension has none.
//   GxSoundOpenFileLoader
#pragma once

#include <memory>

#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"

enum class GxSoundFileOpen { kOpened, kUnknownKind, kFailed };

// Makes and opens the decoder of the name's kind into `loader` (null unless
// opened). A decoder that fails to open has reported why.
GxSoundFileOpen GxSoundOpenFileLoader(const GxWString& name, std::unique_ptr<GxSoundLoaderBase>& loader);
