// Full Unicode lower-casing of UTF-16 text: every letter that has a lower-case
// form, full-width Latin and accented letters included. Pack names and loose
// file names are matched with this rule, as the case-insensitive file system
// the game data was written for does. It is not the A-Z-only rule of the
// engine's string helpers; the two are kept apart on purpose.
#pragma once

#include "platform/sys/wide_string.h"

GxWChar GxSysToLowerFullChar(GxWChar c);
GxWString GxSysToLowerFull(GxWStringView text);
