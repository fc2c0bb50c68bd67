// The decoder of a sound file chosen by its extension (".wav" or ".ogg",
// letter case ignored), for the players of both back ends and for whole
// decodes.
//   GxSoundOpenFileLoader
#pragma once

#include <memory>

#include "platform/sys/wide_string.h"
#include "sound/decode/sound_loader.h"

// The open decoder of the file. Null when the extension is of neither kind
// (`*knownKind` false, nothing reported: each caller has its own message) or
// when the file does not open (`*knownKind` true, the decoder reported why).
std::unique_ptr<GxSoundLoaderBase> GxSoundOpenFileLoader(const GxWString& name, bool* knownKind);
