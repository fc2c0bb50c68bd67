// What every story line does besides being shown, wherever it comes from (a
// text line of the script or a message built-in):
//   VynIsLineRead     - whether the line was shown in an earlier pass
//   VynFinishLine     - the line marked read, added to the backlog, the face synced
//   VynNameImageExists - whether the speaker has a name plate picture
// Read flags are keyed by the running script's name and its line index + 1.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class SeqVynMain;

bool VynIsLineRead(const GxWString& script, int32_t line);
// scene may be null (the face then has nothing to follow).
void VynFinishLine(SeqVynMain* scene, const GxWString& script, int32_t line, const GxWString& name,
                   const GxWString& message, bool ignoreKinsoku, bool disableAutoNewline);
bool VynNameImageExists(const GxWString& name);
