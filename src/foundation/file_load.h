// Whole-file loading through the file layer (disk first, then the packs):
//   GxLoadFile      - a file into a GxBinBuffer, optionally through the file cache
//   GxLoadTextFile  - the same with two zero bytes after the text, never cached
#pragma once

#include "foundation/bin_buffer.h"
#include "platform/sys/wide_string.h"

// On failure logs "File open error or not exist:%s\n" or "File read error:%s\n"
// unless quiet; the buffer must then not be used. An empty file loads as an
// empty buffer. Only images, textures, bitmap fonts and effects use the cache.
bool GxLoadFile(GxBinBuffer& buffer, const GxWString& path, bool useCache = false, bool quiet = false);

// The buffer is two bytes longer than the file and ends in a 16-bit zero.
bool GxLoadTextFile(GxBinBuffer& buffer, const GxWString& path, bool ignored = false, bool quiet = false);
