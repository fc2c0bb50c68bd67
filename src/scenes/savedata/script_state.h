// The script's part of the saved files, through the program's script system
// (script/script_host.h): the interpreter's EXTERN variables and the main
// worker's GLOBAL and STATIC variables of one save kind, and the worker's run
// state. Without a script system nothing is written or read and the calls
// succeed.
#pragma once

class GxContentReaderBase;
class GxContentWriterBase;

// The interpreter's variables of the kind, then the worker's with its script
// entities.
bool GxSaveScriptVariables(GxContentWriterBase& writer, int saveKind);
// Plain loads, into the variables as they are ("permanent.dat").
bool GxLoadScriptVariables(GxContentReaderBase& reader, int saveKind);
// Each side first resets its variables of the kind to their declared values,
// then reads, then completes them from the program's definitions (a saved game).
bool GxResetAndLoadScriptVariables(GxContentReaderBase& reader, int saveKind);
// The worker's name, execution stack and value stack.
bool GxSaveScriptRunState(GxContentWriterBase& writer);
bool GxLoadScriptRunState(GxContentReaderBase& reader);
// Before a new game or a load: the worker's stacks and its in-game and
// no-save variables, then the interpreter's, back to their start.
void GxResetScriptPlayState();
