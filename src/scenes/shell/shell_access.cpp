// Starting programs for the developer aids and the title screen.
#include "scenes/shell/shell_access.h"

#include "core/core.h"
#include "core/system_config.h"
#include "platform/sys/desktop_apps.h"
#include "platform/sys/path_lookup.h"
#include "platform/sys/process.h"
#include "platform/sys/text_codec.h"
#include "platform/sys/text_file.h"
#include "scenes/shell/command_line.h"

namespace {

// Hands out a reference to the one shared pointer, so GxSetShellLauncher can assign through it and
// Launch sees the change. Null, its first value, stands for the system's own start.
GxShellLauncherBase*& InstalledLauncher() {
    static GxShellLauncherBase* launcher = nullptr;
    return launcher;
}

// Every start in this file passes through here. A missing or empty program name is turned down
// before a launcher is asked.
bool Launch(const std::vector<GxWString>& argv) {
    if (argv.empty() || argv[0].empty()) return false;
    if (GxShellLauncherBase* launcher = InstalledLauncher()) return launcher->Start(argv);
    return GxSysStartProcess(argv);
}

// Asked again on each call, so a changed flag counts from the next call on. The GxCore instance
// must be set by then.
bool IsDeveloperMode() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DebugModeFlag;
}

// The file name after the last '\', '/' or ':'.
GxWString FileNameOf(const GxWString& path) {
    const size_t cut = path.find_last_of(u"\\/:");
    // "/usr/bin/gvim" gives "gvim", the form the editor table uses. A path that ends in a
    // separator gives an empty name, which matches no row.
    return cut == GxWString::npos ? path : path.substr(cut + 1);
}

// The prefix must be in lower case, as only the letters of the text are lowered.
bool StartsWithNoCase(const GxWString& text, GxWStringView prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        GxWChar c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<GxWChar>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

GxShellLauncherBase* GxSetShellLauncher(GxShellLauncherBase* launcher) {
    GxShellLauncherBase* previous = InstalledLauncher();
    InstalledLauncher() = launcher;
    return previous;
}

GxWString GxParseEditorCommand(const GxWString& command) {
    size_t begin = 0;
    size_t end = command.size();
    while (begin < end && command[begin] <= u' ') ++begin;
    while (end > begin && command[end - 1] <= u' ') --end;
    const GxWStringView text(command.data() + begin, end - begin);
    GxWStringView program;
    if (!text.empty() && text[0] == u'"') {
        const size_t close = text.find(u'"', 1);
        // The opening quote is at 0, so the length is close - 1: in "ab" with its quotes, close is
        // 3 and the program has 2 characters. Without a closing quote the rest of the text is the
        // program.
        program = text.substr(1, close == GxWStringView::npos ? GxWStringView::npos : close - 1);
    } else {
        program = text.substr(0, text.find(u' '));
    }
    // Expansion comes after the cut, so a value that holds spaces stays whole in the program's
    // name.
    return program.empty() ? GxWString() : GxExpandEnvironmentText(program);
}

GxWString GxGetTextFileEditor() {
    for (const char* variable : {"VISUAL", "EDITOR"}) {
        // A blank variable gives an empty program, and the search goes on.
        const GxWString editor = GxParseEditorCommand(GxSysGetEnv(variable));
        if (!editor.empty()) return editor;
    }
    return GxParseEditorCommand(GxSysGetDefaultApplicationCommand("text/plain"));
}

bool GxOpenTextFileAtLine(int32_t line, int32_t column, const GxWString& path) {
    if (!IsDeveloperMode() || path.empty()) return false;
    // The file as it is spelt on disk; one found only in a pack is not opened.
    std::string native;
    if (GxSysFindPath(path, &native) != GxSysPathKind::File) return false;
    const GxWString onDisk = GxSysToWide(native, GxSysCodePage::Utf8);
    const GxWString editor = GxGetTextFileEditor();
    // The desktop's opener gets just the file; line and column are dropped.
    if (editor.empty()) return Launch({kGxDesktopOpener, onDisk});
    std::vector<GxWString> argv = {editor};
    // The table is asked by bare file name, while argv[0] keeps the editor's full path.
    for (GxWString& arg : GxEditorLineArgumentList(line, column, FileNameOf(editor), onDisk))
        argv.push_back(std::move(arg));
    return Launch(argv);
}

bool GxRunCommandLine(const GxWString& commandLine) {
    return GxRunCommandArguments(GxSplitCommandLine(commandLine));
}

bool GxRunCommandArguments(const std::vector<GxWString>& argv) {
    return IsDeveloperMode() && Launch(argv);
}

bool GxShellOpen(const GxWString& target) {
    return IsDeveloperMode() && !target.empty() && Launch({kGxDesktopOpener, target});
}

bool GxShowInExplorer(const GxWString& path) {
    if (!IsDeveloperMode() || path.empty()) return false;
    // Made full first, so a bare file name has a folder too. The cut keeps the last slash, so a
    // file in the root gives "/" and not an empty text.
    const GxWString full = GxSysGetFullPath(path);
    const size_t cut = full.find_last_of(u'/');
    if (cut == GxWString::npos) return false;
    return Launch({kGxDesktopOpener, full.substr(0, cut + 1)});
}

bool GxOpenWebAddress(const GxWString& address) {
    // The prefix test also turns down options such as --help and local paths, which the opener
    // would otherwise receive.
    if (!StartsWithNoCase(address, u"http://") && !StartsWithNoCase(address, u"https://")) return false;
    // An address holds no control characters; one that does is not the game's web page.
    for (const GxWChar c : address) {
        if (c < u' ' || c == u'\x7F') return false;
    }
    return Launch({kGxDesktopOpener, address});
}
