// Folder and file operations on the local disk, in place of the shell and the
// Windows file calls. Paths are UTF-16; '\' and '/' are both accepted as
// separators because the engine's paths may arrive with either.
#pragma once

#include "platform/sys/wide_string.h"

// Creates the folder and every missing parent. True only when the folder itself
// was created here: an existing folder gives false, as the shell call does.
bool GxSysCreateDirectories(GxWStringView path);

// The path names an existing folder (symbolic links followed).
bool GxSysIsDirectory(GxWStringView path);

// The path names something that opens for reading and is not a folder.
bool GxSysIsReadableFile(GxWStringView path);

// Something of that name is there, whether or not it opens: a file, a folder,
// or a symbolic link even where what it points to is gone. False only where
// the name is free (or a folder on the way cannot be searched).
bool GxSysPathExists(GxWStringView path);

// Renames or moves a file within one file system. Never replaces an existing
// target, even when the target appears between a check and the move.
bool GxSysMoveFileNoReplace(GxWStringView from, GxWStringView to);

// The working folder as the system spells it (no trailing '/' except for the
// root); empty on failure.
GxWString GxSysGetCurrentDirectory();
bool GxSysSetCurrentDirectory(GxWStringView path);

// The user's documents folder: $XDG_DOCUMENTS_DIR when it holds an absolute
// path, else $HOME/Documents; no trailing separator. Empty when neither is known.
// The folder may not exist yet.
GxWString GxSysGetDocumentsFolder();
