// Completing a data file name whose extension the script or table left out,
// and finding which character's voice folder holds a voice file. Existence is
// GxFileExists: a loose file on disk or an entry of a mounted pack.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

// Each tries the name itself, then the name with each extension of its kind in
// turn; the first that exists wins and the name gets that extension appended
// (unchanged when the name itself exists). False, and the name unchanged, when
// none exists.
bool GxResolveImageFileName(GxWString& name);  // .png .dds .tga .jpg .bmp
bool GxResolveSoundFileName(GxWString& name);  // .ogg .wav
bool GxResolveMovieFileName(GxWString& name);  // .wmv .asf .mpg .avi
bool GxResolveNcFileName(GxWString& name);     // .gnc

// Looks for the voice in the VoicePath folder of the DBVynChar records 1 to 79
// (record 0 is never searched; "*" or empty means no folder). On success the
// name becomes the folder plus the name (with ".ogg" or ".wav" when the name
// had none) and the record index is returned; 0 means not found, name unchanged.
int32_t GxFindVoiceCharacter(GxWString& voiceName);
