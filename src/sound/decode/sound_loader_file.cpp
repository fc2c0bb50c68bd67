#include "sound/decode/sound_loader_file.h"

#include "foundation/file_handle.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/path_util.h"
#include "sound/decode/sound_loader_ogg.h"
#include "sound/decode/sound_loader_wav.h"

namespace {

template <typename Loader>
GxSoundFileOpen Open(const GxWString& name, std::unique_ptr<GxSoundLoaderBase>& loader) {
    auto opened = std::make_unique<Loader>();
    if (!opened->Open(name)) {
        // The decoders say why a file they opened is refused; a missing file
        // is said here, once: a sound is asked for again at every play.
        if (!GxFileExists(name) && GxIsFirstMissingFileReport(name))
            GxPrintError(u"File open error or not exist:%s\n", name);
        return GxSoundFileOpen::kFailed;
    }
    loader = std::move(opened);
    return GxSoundFileOpen::kOpened;
}

}  // namespace

GxSoundFileOpen GxSoundOpenFileLoader(const GxWString& name, std::unique_ptr<GxSoundLoaderBase>& loader) {
    loader.reset();
    if (GxPathHasExtension(name, u".wav")) return Open<GxSoundLoaderWav>(name, loader);
    if (GxPathHasExtension(name, u".ogg")) return Open<GxSoundLoaderOgg>(name, loader);
    return GxSoundFileOpen::kUnknownKind;
}
