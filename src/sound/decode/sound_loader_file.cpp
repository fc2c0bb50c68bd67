#include "sound/decode/sound_loader_file.h"

#include "foundation/path_util.h"
#include "sound/decode/sound_loader_ogg.h"
#include "sound/decode/sound_loader_wav.h"

namespace {

template <typename Loader>
std::unique_ptr<GxSoundLoaderBase> OpenAs(const GxWString& name) {
    auto loader = std::make_unique<Loader>();
    if (!loader->Open(name)) return nullptr;
    return loader;
}

}  // namespace

std::unique_ptr<GxSoundLoaderBase> GxSoundOpenFileLoader(const GxWString& name, bool* knownKind) {
    const bool wav = GxPathHasExtension(name, u".wav");
    const bool ogg = !wav && GxPathHasExtension(name, u".ogg");
    if (knownKind) *knownKind = wav || ogg;
    if (wav) return OpenAs<GxSoundLoaderWav>(name);
    if (ogg) return OpenAs<GxSoundLoaderOgg>(name);
    return nullptr;
}
