// Object sounds for the dungeon's tests, set with VosSetObjectSoundPlayer:
//   GxTestSilentObjectSound  - plays nothing and says it played
//   GxTestRecordObjectSound  - notes each sound's path in GxTestObjectSounds()
// Header-only: it needs only the dungeon library.
#pragma once

#include <vector>

#include "game/dungeon/runtime/vos_object_sound.h"

inline bool GxTestSilentObjectSound(const GxWString& /*path*/) {
    return true;
}

inline std::vector<GxWString>& GxTestObjectSounds() {
    static std::vector<GxWString> sounds;
    return sounds;
}

inline bool GxTestRecordObjectSound(const GxWString& path) {
    GxTestObjectSounds().push_back(path);
    return true;
}
