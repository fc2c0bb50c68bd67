// What the novel built-ins share: how they read their arguments, find the
// main scene, look up resource files and treat a missing one, read a position
// letter, hold the script for a wait, read the block of names below their
// statement and find the message line a voice belongs to.
//   VynCall                 - one call of a built-in: its arguments, the worker,
//                             the script entity, the exec stack; reports a failure
//   VynFindMainScene        - "SeqVynMain" through the task manager
//   VynResourceKind, VynResourceFolder, VynIsGameFolderName, VynResolveResource,
//   VynFindVoice, VynMissingResource - resource files and the error-stop rule
//   VynReportDamagedPictures - pictures that are there but do not decode
//   VynResolvePosX, VynResolvePosY - the position letters
//   VynSetWaitHold          - the wait built-ins' hide flag and release mask
//   VynReadBlockList        - the lines of a block up to its end word
//   VynFindNextMessageLine  - the voice look-ahead
// Main thread only, inside a step of the script worker.
#pragma once

#include <cstdint>
#include <vector>

#include "core/user_config_base.h"
#include "platform/sys/wide_string.h"
#include "script/exec_stack.h"
#include "script/function_binder.h"
#include "script/kiv_arg.h"
#include "script/kiv_call.h"
#include "script/worker.h"

class GxDamagedFileWatch;
class SeqVynMain;

struct VynCall : GxKivCall {
    using GxKivCall::GxKivCall;

    // The failure of a built-in: the report (the built-in's name first), the
    // interpreter's error flag, which stops the script, and false.
    template <typename... A>
    bool Fail(GxWStringView format, const A&... args) const {
        if (!m_Worker) return false;
        Report(format, args...);
        m_Worker->GetKiv().SetErrorFlag();
        return false;
    }
};

// The main novel scene, or null when the program has none.
SeqVynMain* VynFindMainScene();

// The kinds of resource file the novel built-ins name.
enum class VynResourceKind : uint8_t {
    BGM,
    BGV,
    SE,
    Voice,
    BG,
    EV,
    Rule,
    Stand,
    NcAnimation,
    Face,
    Movie,
    NameImage,  // the speaker's name plate picture
    UIImage,    // a picture of the message window
};

// The configured folder of a kind that has a fixed one ("bgms/", "sounds/bgvs/",
// "sounds/se/", "cg/bg/", "cg/ev/", "cg/tr/", "movies/", "cg/name/", "cg/ui/"); empty for the kinds
// whose folder comes from the character table.
GxWString VynResourceFolder(VynResourceKind kind);
// A name a script may give for a file inside the game folder: not absolute
// (no leading separator, no drive) and with no ".." component. Other names
// are treated as files that do not exist.
bool VynIsGameFolderName(GxWStringView name);
// *path = folder + name, completed with the kind's extensions when the file as
// named does not exist. False when no such file exists (*path then stays
// folder + name) and for a name outside the game folder.
bool VynResolveResource(VynResourceKind kind, const GxWString& folder, const GxWString& name,
                        GxWString* path);
// The voice in the characters' voice folders (records 1-79 in order): the
// character number with *path the completed file, or 0 when no folder holds
// it (*path then stays the name).
int32_t VynFindVoice(const GxWString& name, GxWString* path);

// The error-stop rule for a missing file of the kind; returns what the
// built-in returns. message takes one %s, the name shown.
//   music, background voice, effect, voice: its developer switch on: reported,
//     false; off: true, and the built-in does nothing more;
//   background, event picture: on: reported, false; off: true, and the
//     built-in goes on with the uncompleted path (the layer shows the error picture);
//   standing picture, animation, face: always reported; false when the switch is on;
//   rule image, movie: always reported, false.
bool VynMissingResource(const VynCall& call, VynResourceKind kind, GxWStringView message,
                        const GxWString& shown);
// The pictures met damaged while the watch ran (there, but not decoding):
// each reported as a missing standing picture is with its switch off - the
// error log's line with the script's place and a notice naming the file -
// and the story goes on without it (the stop switches are for files not found).
void VynReportDamagedPictures(const VynCall& call, const GxDamagedFileWatch& damaged);

// The position letters on the 1280x720 screen. An Int or Float argument is
// its number. X: "L" 0, "M" centred, "R" right, anything else (also nothing)
// the current x. Y: "T" 0, "M" centred, "B" bottom, "N" the current y,
// anything else 0.
float VynResolvePosX(const GxKivVariable& value, float current, float width);
float VynResolvePosY(const GxKivVariable& value, float current, float height);

// A wait built-in: argument 0 given and not 0 hides the windows; argument 1
// given is the release mask with bit 1 added, else 15; the hold is set to it.
// Without a game data service nothing is held.
void VynSetWaitHold(const VynCall& call, int32_t GxUserDataHolds::*hold);

// The block below the statement of the call (the innermost frame stands on
// its first token): texts, strings and unrecognised words up to the built-in
// name endWord, after whose line the script goes on; the end of the script
// ends the block too. Any other token is reported with unhandledMessage (its
// %s the token's description) and false is returned.
bool VynReadBlockList(const VynCall& call, GxWStringView endWord, GxWStringView unhandledMessage,
                      std::vector<GxWString>* lines);

// The message line a voice statement belongs to: the first line after the
// statement's line that is a text line or a "msg" / "msgn" command, passing
// over empty lines, labels, assignments, declarations, breakpoints and other
// voices; -1 when another command or the script's end comes first.
int32_t VynFindNextMessageLine(GxKivScriptEntity& entity, const GxKivExecStack& execStack);
