/*
 * Turns a decoder's byte total and format into milliseconds, multiplying in 64 bits so that long
 * sounds do not overflow.
 */
#include "sound/decode/sound_loader.h"

uint32_t GxSoundLoaderBase::GetLengthMs() const {
    GxSysWaveFormat f;
    GetFormat(&f);
    if (f.samplesPerSec == 0 || f.blockAlign == 0) return 0;
    return static_cast<uint32_t>(uint64_t{GetTotalBytes()} * 1000 / f.blockAlign / f.samplesPerSec);
}
