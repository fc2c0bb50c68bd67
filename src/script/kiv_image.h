// The compiled script image "bincode/kivcode.qvb": a typed content stream in
// text ("TKIV"), binary ("BKIV") or compressed ("ZKIV") form, chosen by its
// first byte. The records of the image read and write themselves (Save/Load
// of GxKiv and of the program's records); this loads a whole image into the
// running interpreter and worker.
#pragma once

#include "foundation/bin_buffer.h"

class GxKiv;
class GxKivWorker;

inline constexpr const char16_t* kGxKivImagePath = u"bincode/kivcode.qvb";
inline constexpr const char* kGxKivTextMagic = "TKIV";
inline constexpr const char* kGxKivBinaryMagic = "BKIV";
inline constexpr const char* kGxKivCompressedMagic = "ZKIV";

// Loads the image held in the buffer (a whole loaded file). On success the
// EXTERN variables and the worker's variables are initialised from the new
// program. An empty buffer, an unknown form or a wrong header change nothing;
// a damaged content leaves what was read and reports
// "スクリプトが正しく読み込めませんでした". Any version is accepted.
bool GxKivLoadImage(GxKiv& kiv, GxKivWorker& worker, const GxBinBuffer& image);

// Loads "bincode/kivcode.qvb" through the file layer (disk, then the packs;
// the file layer reports a missing file) and then as GxKivLoadImage does.
bool GxKivLoadBinCode(GxKiv& kiv, GxKivWorker& worker);
