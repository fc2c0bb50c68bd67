// Our own script compiler: script source text into a compiled program, the
// same records the compiled image holds. It covers what our games and tests
// write: labels, text lines (with a speaker's name), built-in calls,
// expressions and assignments, IF / ELSE IF / ELSE blocks and loops' braces,
// and variable declarations with their scopes.
//   GxKivMakeToken           - one token
//   GxKivTokenizeLine        - one code line into tokens
//   GxKivAddLabelLine        - a label declaration line and its definition
//   GxKivCompileSourceLines  - source lines appended to a script
//   GxKivCompileProgram      - whole scripts into a program, with the
//                              definitions of the built-ins they call
//   GxKivCompileScriptFolder - a game's scripts folder into its compiled
//                              image, in the text form
// By file: kiv_source_tokenizer.cpp (tokens), kiv_source_declarations.cpp
// (declaration lines), kiv_source_files.cpp (the folder and the image),
// kiv_source.cpp (the rest).
//
// Source lines, after leading blanks:
//   *name       a label (an '@' name is local to its script)
//   'text       a text line; a name ends at its opening bracket: 'Aki「Hello」
//   // ...      a comment, kept as an empty line so that line numbers stay
//   STATIC|GLOBAL|EXTERN [PERMAN|INGAME|NOSAVE] $name [= value]
//   STATIC|GLOBAL|EXTERN [PERMAN|INGAME|NOSAVE] $name[size]
//               a variable declaration (below)
//   anything    code: $name (an array variable when "[" follows), integers
//               (decimal and 0x), floats with a point, "strings" without
//               escapes, NULL, ARRAY, IF, ELSE, WHILE, FOR, DO, CONTINUE,
//               BREAK, other words as built-in names (lower-cased), and every
//               operator and punctuation mark of the language. A leading
//               + - ++ -- is unary/prefix unless a term ends just before it.
// Words are read in any case. A code line opens with a command-start token,
// unless it goes on with a block ("{", "}", ELSE) or declares a variable.
//
// Declarations. A variable that is not declared lives in the call frame that
// first uses it and is gone when that call returns. A declared one lives in
// its place: STATIC in its script (shared by the script's labels), GLOBAL in
// the worker, EXTERN in the interpreter; its saving class says where it is
// kept: PERMAN in the permanent data, INGAME (when none is written) in the
// game data slots, NOSAVE nowhere (a new game resets it, as it does INGAME
// ones). The initial value is an integer or float (with an optional sign), a
// "string" or NULL (the default); "$name[size]" declares an array of `size`
// (0 to 65536) NULL elements instead. STATIC definitions go to the script's
// own list, GLOBAL and EXTERN ones to the program's, where the loader makes
// the variables. Faults: a declaration after the name's first use in its
// script; a name declared with two scopes where one script sees both (two
// scripts' STATIC variables of a name are two variables); the same GLOBAL or
// EXTERN declared twice with different initial values (the same declaration
// again, say in each script that uses the name, is fine); a declaration word
// anywhere but at the start of a declaration.
// Blocks are resolved as the compiled image needs them: IF and ELSE IF point
// (jump position 1) at the first token of their condition, a plain ELSE at
// line -1, each "{" (jump position 0) at its matching "}", and each "}"
// carries the block it closes: 3 IF, 4 ELSE or ELSE IF, 1 a loop.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/sys/wide_string.h"
#include "script/kiv.h"
#include "script/kiv_codes.h"
#include "script/token.h"

// Built-in indexes by lower-case name; a name not in it gets index 0.
using GxKivBuiltinIndexes = std::map<GxWString, int64_t, std::less<>>;

GxKivToken GxKivMakeToken(GxKivTokenKind kind, GxWStringView text = {}, int64_t integer = 0);

// False with *error set at the first thing the tokenizer does not know;
// *tokens then holds the tokens before it.
bool GxKivTokenizeLine(GxWStringView text, const GxKivBuiltinIndexes& builtinIndexes,
                       std::vector<GxKivToken>* tokens, GxWString* error);

// Appends a line holding the label's declaration and points the label at it:
// '@' labels join the script's own labels, the others the program's. False
// when the name is taken (the first label of a name stays).
bool GxKivAddLabelLine(GxKiv& kiv, GxKivScript& script, GxWStringView name);

// Appends the lines to the script and resolves the blocks among them. Each
// fault adds one text "line N: ..." (N counted from 1 within the script) to
// *errors; the lines are appended all the same. True without faults. A "{"
// or "}" without its partner is a fault unless `allowOpenBlocks` (tests of
// the executor write them on purpose); it stays without a jump position.
bool GxKivCompileSourceLines(GxKiv& kiv, GxKivScript& script, std::span<const GxWStringView> lines,
                             const GxKivBuiltinIndexes& builtinIndexes, std::vector<GxWString>* errors,
                             bool allowOpenBlocks = false);

struct GxKivSourceFile {
    GxWString m_Name;  // the file's name in the scripts folder; stored lower-cased
    GxWString m_Text;  // lines end with "\n" or "\r\n"
};

// Compiles the scripts into the (cleared) program. The built-ins called are
// defined in name order with indexes from 0, and every call carries its
// built-in's index. Faults are reported as "<script> line N: ...".
bool GxKivCompileProgram(GxKiv& kiv, std::span<const GxKivSourceFile> files, std::vector<GxWString>* errors);

// Compiles every ".txt" file of the folder and its subfolders (UTF-8, a
// byte-order mark allowed; in name order, the folder's files before its
// subfolders', each a script under its lower-cased path from the folder,
// "map/cave.txt") and
// writes the program's image in the text form ("TKIV", version 1) to
// `imagePath` (native paths). Nothing is written when a script has a fault.
bool GxKivCompileScriptFolder(const std::string& scriptsFolder, const std::string& imagePath,
                              std::vector<GxWString>* errors);
