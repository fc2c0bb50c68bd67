// Finds a data path on disk the way the case-insensitive file system the game
// data was written for would: component by component, ignoring case (the full
// Unicode rule of char_case.h), with '\' accepted as a separator.
//
// A path that exists as written costs one system call. Otherwise each folder on
// the way is matched against a cached listing of its names; the listing is read
// again only when the folder's identity or modification time changed, so a miss
// (the usual case for files that live in packs) does not rescan the folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sys/file.h"
#include "platform/sys/wide_string.h"

// The kind of what the path names; when found, *native receives its path as it
// is spelt on disk (UTF-8). An exact spelling wins over other spellings that
// differ only in case.
GxSysPathKind GxSysFindPath(GxWStringView path, std::string* native);

// Drops every cached listing.
void GxSysForgetFolderListings();

// How many folder listings were read since the program started (tests check
// that repeated misses do not read a folder again).
uint64_t GxSysFolderScanCount();
