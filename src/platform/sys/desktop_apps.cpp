/*
 * Finds a command line in two stages: a list file maps the MIME type to desktop entry names, then
 * the first of those entries that is installed supplies its Exec value. The folders come from
 * environment variables with fixed fallbacks and are kept in order of precedence, so the first hit
 * ends the search. Both stages read their files through the same small key reader. Nothing is
 * cached, so each call sees the present environment and files.
 */
#include "platform/sys/desktop_apps.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sys/text_codec.h"

namespace {

// An unset variable and an empty one look the same to the callers, so both lead to the fallback.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Empty items are dropped: "a;;b;" gives "a" and "b". Callers rely on this when they look at the
// first character of an item.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) items.push_back(text.substr(start, end - start));
        // After the last item this is one past the size, which ends the loop.
        start = end + 1;
    }
    return items;
}

// A base folder from its variable, else under $HOME, else none.
std::vector<std::string> HomeBase(const char* variable, const char* underHome) {
    std::string folder = Env(variable);
    // A relative folder counts as unset, since its meaning would change with the current
    // directory.
    if (folder.empty() || folder[0] != '/') {
        const std::string home = Env("HOME");
        if (home.empty()) return {};
        folder = home + "/" + underHome;
    }
    return {folder};
}

// The absolute folders of a colon-separated variable, else the defaults.
std::vector<std::string> SystemBases(const char* variable, const char* defaults) {
    std::vector<std::string> folders;
    for (const std::string& folder : SplitList(Env(variable), ':')) {
        if (folder[0] == '/') folders.push_back(folder);
    }
    return folders.empty() ? SplitList(defaults, ':') : folders;
}

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// The value of the key in the group of a desktop-entry style file; false when
// the file or the key is missing.
bool ReadKey(const std::string& path, const std::string& group, const std::string& key, std::string* value) {
    // Reads line by line and stops at the first match, so of a key given twice the first value
    // counts.
    std::ifstream in(path);
    if (!in) return false;
    bool inGroup = false;
    for (std::string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // The group must match as a whole: "[Desktop Action new]" ends the "[Desktop Entry]"
            // group, so an Exec of an action is not taken for that of the application.
            inGroup = line == "[" + group + "]";
            continue;
        }
        if (!inGroup) continue;
        const size_t equals = line.find('=');
        // Only the first equals sign splits the line, so a value may contain more of them. *value
        // is written only on a match.
        if (equals == std::string::npos || Trim(line.substr(0, equals)) != key) continue;
        *value = Trim(line.substr(equals + 1));
        return true;
    }
    return false;
}

// The escapes of a desktop entry's string values.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                // Any other escaped character stands for itself, so a doubled backslash becomes a
                // single one.
                out += text[i];
                break;
        }
    }
    return out;
}

// A desktop ID names a file, never a path.
bool IsPlainName(const std::string& id) {
    return !id.empty() && id.find('/') == std::string::npos && id != "." && id != "..";
}

}  // namespace

GxWString GxSysGetDefaultApplicationCommand(const char* mimeType) {
    if (!mimeType || !*mimeType) return {};
    std::vector<std::string> configBases = HomeBase("XDG_CONFIG_HOME", ".config");
    for (const std::string& folder : SystemBases("XDG_CONFIG_DIRS", "/etc/xdg"))
        configBases.push_back(folder);
    std::vector<std::string> dataBases = HomeBase("XDG_DATA_HOME", ".local/share");
    for (const std::string& folder : SystemBases("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        dataBases.push_back(folder);

    std::vector<std::string> desktops;
    for (std::string name : SplitList(Env("XDG_CURRENT_DESKTOP"), ':')) {
        // List files carry the desktop's name in lower case: "Test" leads to "test-mimeapps.list".
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // The name becomes part of a file name, so one with a slash is left out.
        if (IsPlainName(name)) desktops.push_back(name);
    }

    std::vector<std::string> lists;
    for (const std::string& base : configBases) {
        for (const std::string& desktop : desktops) lists.push_back(base + "/" + desktop + "-mimeapps.list");
        lists.push_back(base + "/mimeapps.list");
    }
    for (const std::string& base : dataBases) {
        lists.push_back(base + "/applications/mimeapps.list");
        lists.push_back(base + "/applications/defaults.list");
    }

    // A list that names the type but has no installed entry for it does not end the search; the
    // next list gets its turn.
    for (const std::string& list : lists) {
        std::string ids;
        if (!ReadKey(list, "Default Applications", mimeType, &ids)) continue;
        for (const std::string& id : SplitList(ids, ';')) {
            if (!IsPlainName(id)) continue;
            // The entry may lie in a different base than the list that named it. The user's own
            // folder comes first, so an entry there overrides a system one of the same name.
            for (const std::string& base : dataBases) {
                std::string exec;
                if (ReadKey(base + "/applications/" + id, "Desktop Entry", "Exec", &exec) && !exec.empty())
                    return GxSysToWide(Unescape(exec), GxSysCodePage::Utf8);
            }
        }
    }
    return {};
}
