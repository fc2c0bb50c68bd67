/*
 * Finds files by trying candidate names in a fixed order and taking the first that exists. The
 * four resolvers differ only in the extensions they pass to the shared helper, and the voice
 * search runs the same helper once per character folder.
 */
#include "core/file_name_lookups.h"

#include <initializer_list>
#include <utility>

#include "core/db_engine_tables.h"
#include "foundation/file_handle.h"

namespace {

// The name itself first, then each extension in turn.
bool ResolveWithExtensions(GxWString& name, std::initializer_list<const GxWChar*> extensions) {
    // A name that exists as given wins over any extended one.
    if (GxFileExists(name) != 0) return true;
    for (const GxWChar* extension : extensions) {
        // Built from the original name each time, so extensions never pile up. They are appended,
        // not swapped: "a.bmp" is next tried as "a.bmp.png".
        GxWString candidate = name + extension;
        if (GxFileExists(candidate) != 0) {
            name = std::move(candidate);
            return true;
        }
    }
    return false;
}

}  // namespace

bool GxResolveImageFileName(GxWString& name) {
    return ResolveWithExtensions(name, {u".png", u".dds", u".tga", u".jpg", u".bmp"});
}

bool GxResolveSoundFileName(GxWString& name) {
    return ResolveWithExtensions(name, {u".ogg", u".wav"});
}

bool GxResolveMovieFileName(GxWString& name) {
    return ResolveWithExtensions(name, {u".wmv", u".asf", u".mpg", u".avi"});
}

bool GxResolveNcFileName(GxWString& name) {
    return ResolveWithExtensions(name, {u".gnc"});
}

int32_t GxFindVoiceCharacter(GxWString& voiceName) {
    const DBVynChar& characters = GxGetEngineTables().m_VynChar;
    // Starts at 1 because 0 is the answer for not found; if several folders hold the voice, the
    // lowest id wins.
    for (int32_t id = 1; id < DBVynChar::kCapacity; ++id) {
        const DBVynCharRecord* record = characters.PeekRecord(id);
        if (record == nullptr || record->VoicePath.empty() || record->VoicePath == u"*") continue;
        // Plain concatenation: the folder carries its own separator.
        GxWString path = record->VoicePath + voiceName;
        if (ResolveWithExtensions(path, {u".ogg", u".wav"})) {
            voiceName = std::move(path);
            return id;
        }
    }
    return 0;
}
