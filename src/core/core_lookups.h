// Queries over the engine tables (db_engine_tables.h) for the novel module,
// the widgets, the extras screens and the sound code, and the set-up steps
// that finish the gallery table. All of them read GxGetEngineTables() and run
// on the main thread. "Not found" is -1, null, 0 or false as each one says;
// only the two UI lookups write a message.
#pragma once

#include <cstdint>
#include <span>

#include "core/db_engine_tables.h"
#include "platform/sys/wide_string.h"

// The first DBVynChar record (ID order) whose CharName is not empty and equals
// the name exactly; -1 when there is none.
int32_t GxFindVynCharIndex(const GxWString& name);

// The widget template registered under the name. ID 0 doubles as "not found",
// so a template registered with ID 0 is never returned. Unless quiet, a miss
// is reported with the caller's scene class name as context.
const DBUIModuleRecord* GxFindUIModule(const GxWString& name, const GxWString& context, bool quiet);

// The first DBUILayout record (ID order) whose TaskName equals the name.
const DBUILayoutRecord* GxFindUILayout(const GxWString& name, const GxWString& context, bool quiet);

// The music room's loop position for a music file: the path's file name is
// compared, ignoring case, with the FileName of each DBBGMMode record; 0 when
// the file is not in the music room.
uint32_t GxGetBGMLoopPos(const GxWString& path);

// Finds the gallery entry showing a picture: the picture's file title (no
// folder, up to its first '.') against every non-empty FileName cell of the
// first DBCGMode object, ignoring case. Both outputs are 0 when none matches.
bool GxDBLookupFileName(const GxWString& pictureName, int32_t* recordIndex, int32_t* slot);

bool GxIsRPModeLabel(const GxWString& name);

// Count of every gallery entry left at 0 becomes its number of pictures.
void GxFillCGCounts();

// Set-up step after the tables are loaded: each gallery cell "a|b|c" keeps a
// in the first DBCGMode object and gives "b|c" to the viewer's object.
void GxSplitCGFileNames();

// Each character's default system-voice switch: on when the character has a
// DBVoiceVolume record with SystemVoiceExist and SystemVoiceEnabled both set.
// The user settings hold these 32 one-byte switches.
void GxInitSystemVoiceSwitches(std::span<uint8_t, 32> switches);
