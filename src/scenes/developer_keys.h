// The developer keys of the system overlay: in developer mode ("DebugModeFlag"
// of "setting.ini") Shift with F1 to F11 dumps the script variables into the
// save folder, lists the living textures in the debug log, cycles the frame
// rate, flips the debug overlay and the outline display, and shows the
// current voice or script in the file manager or opens the running script in
// the text editor at its line. The overlay's key handler checks the mode and
// Shift; nothing here consumes the key.
//   GxRunDeveloperKey       - one key's action
//   GxNextTargetFrameRate   - the frame-rate cycle of Shift+F4
//   GxWriteVariableDump     - the dump files of Shift+F1 and Shift+F2
//   GxDeveloperEditorLine   - the line Shift+F11 opens
//   GxOpenRunningScriptInEditor - Shift+F11
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxCore;

inline constexpr GxWChar kGxVariableDumpFile[] = u"vardump.txt";
inline constexpr GxWChar kGxExternVariableDumpFile[] = u"vardump_extern.txt";

// Runs the action of the virtual key (F1 to F11; any other key does nothing).
void GxRunDeveloperKey(GxCore& core, uint32_t virtualKey);

// 60, 45, 30, 10, 60 ...: 10 gives 60, 30 gives 10, 45 gives 30, any other 45.
int32_t GxNextTargetFrameRate(int32_t rate);

enum class GxVariableDumpKind : uint8_t {
    Worker,  // the main script worker: its variables and those of each stack entry
    Extern,  // the interpreter's permanent and global variables
};
// Writes the dump file (replacing one there) as UTF-16LE text with a
// byte-order mark and CR LF line ends: the local time of `time` (seconds
// since 1970) as "YYYY/MM/DD hh:mm:ss", then the dump. Logs the debug line
// naming the file. False, with nothing logged, without a script system or
// when the file cannot be written.
bool GxWriteVariableDump(const GxWString& path, GxVariableDumpKind kind, int64_t time);

// The worker's line when it is 1 or more, else 1; one more after a script error.
int32_t GxDeveloperEditorLine(int32_t workerLine, bool scriptError);
// Opens the script the main worker runs in the text editor at its line:
// "TextEditorCommand" when set (its placeholders filled), else the editor of
// text files. False when no script runs or nothing could be started.
bool GxOpenRunningScriptInEditor(GxCore& core);
