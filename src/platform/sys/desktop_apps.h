// The desktop's default application for a kind of file, in place of the
// Windows file associations: the freedesktop.org "mimeapps.list" files name
// it by its desktop entry, whose "Exec" value is its command line.
#pragma once

#include "platform/sys/wide_string.h"

// The command line ("Exec" value, its escapes undone) of the default
// application for the MIME type ("text/plain"), or empty when none is named
// or none of the named entries is installed. The lists are read in the order
// of precedence: $XDG_CONFIG_HOME (else ~/.config) with the desktop's own
// "<desktop>-mimeapps.list" first, then $XDG_CONFIG_DIRS (else /etc/xdg), then
// the "applications" folder of $XDG_DATA_HOME (else ~/.local/share) and of
// $XDG_DATA_DIRS (else /usr/local/share:/usr/share), each with its
// "mimeapps.list" and then its "defaults.list". Entries are looked up in those
// "applications" folders.
GxWString GxSysGetDefaultApplicationCommand(const char* mimeType);
