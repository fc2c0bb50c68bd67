// Shell access for the developer aids and the title screen: a script opened
// in the user's text editor at a line, a command line started as a program,
// a file, folder or web address opened with the desktop's application, a
// file's folder shown in the file manager. Nothing goes through a shell: each
// path and number becomes exactly one argument of the started program, and
// nothing waits for it. Everything but the title's web address works only in
// developer mode ("DebugModeFlag" of "setting.ini"); failures only make the
// result false or the text empty.
//   GxEditorLineArguments, GxEditorLineArgumentList - an editor's arguments for a line
//   GxExpandEditorCommand, GxExpandEditorCommandArguments - the "TextEditorCommand" template
//   GxParseEditorCommand, GxGetTextFileEditor - the program that edits text files
//   GxOpenTextFileAtLine, GxRunCommandLine, GxShellOpen, GxShowInExplorer, GxOpenWebAddress
//   GxShellLauncherBase, GxSetShellLauncher - how programs are started
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sys/wide_string.h"

// The program the desktop opens files, folders and addresses with.
inline constexpr GxWChar kGxDesktopOpener[] = u"xdg-open";

// The arguments that make the editor (its file name, any case, without a
// folder) open the file at the line and column, as one text with the path in
// double quotes; an editor the table does not know gets the quoted path alone.
GxWString GxEditorLineArguments(int32_t line, int32_t column, const GxWString& editorFileName,
                                const GxWString& path);
// The same arguments as a vector, the path one argument of its own as it is.
std::vector<GxWString> GxEditorLineArgumentList(int32_t line, int32_t column, const GxWString& editorFileName,
                                                const GxWString& path);

// The template with its placeholders replaced: "%line_z" the line - 1 (not
// below 0), "%file_d" the path in double quotes, "%line" the line, "%pos" the
// position, "%file" the path. The longer placeholders are matched before
// their prefixes, and inserted text is never scanned again.
GxWString GxExpandEditorCommand(int32_t line, int32_t position, const GxWString& commandTemplate,
                                const GxWString& path);
// The program and arguments of the template: it is split as a command line
// first, then the placeholders are replaced inside each argument ("%file_d"
// by the path as it is: the argument needs no quotes), so a path with spaces
// or quotes stays one argument.
std::vector<GxWString> GxExpandEditorCommandArguments(int32_t line, int32_t position,
                                                      const GxWString& commandTemplate,
                                                      const GxWString& path);

// The program of an association's command line: blanks (codes up to 32) cut
// from both ends, then the text inside the leading double quotes, else the
// text before the first space; "%NAME%" expanded from the environment.
GxWString GxParseEditorCommand(const GxWString& command);
// The program that edits text files: $VISUAL, else $EDITOR, else the desktop's
// default application for plain text, each through GxParseEditorCommand; empty
// when there is none.
GxWString GxGetTextFileEditor();

// Starts the text editor on the file at the line: the editor's arguments from
// GxEditorLineArgumentList; without an editor the desktop opens the file. The
// file must be a plain file on disk (not one inside a pack). True when the
// program was started.
bool GxOpenTextFileAtLine(int32_t line, int32_t column, const GxWString& path);
// Starts the command line, split as GxSplitCommandLine does. True when the
// program was started.
bool GxRunCommandLine(const GxWString& commandLine);
// Starts the program and arguments. True when the program was started.
bool GxRunCommandArguments(const std::vector<GxWString>& argv);
// The desktop opens the file, folder or address with its application (one
// argument). False for an empty text.
bool GxShellOpen(const GxWString& target);
// The desktop opens the folder that holds the file.
bool GxShowInExplorer(const GxWString& path);
// The desktop opens a web address, also outside developer mode; only an
// address beginning with "http://" or "https://" (any case) is opened.
bool GxOpenWebAddress(const GxWString& address);

// How shell access starts programs: the system's start without waiting,
// unless a test puts in its own.
class GxShellLauncherBase {
public:
    virtual ~GxShellLauncherBase() = default;
    // argv[0] is the program (a bare name is looked up in PATH). False when
    // it cannot be started.
    virtual bool Start(const std::vector<GxWString>& argv) = 0;
};
// Puts in a launcher (not owned); null puts back the system's. Returns the one before.
GxShellLauncherBase* GxSetShellLauncher(GxShellLauncherBase* launcher);
