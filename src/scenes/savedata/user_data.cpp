#include "scenes/savedata/user_data.h"

GxUserData::GxUserData(GxCore& core) : m_Core(core) {
    ClearSoundTracks();
}
