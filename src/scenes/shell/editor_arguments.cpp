// The editors' line arguments and the "TextEditorCommand" template.
#include "foundation/format.h"
#include "scenes/shell/command_line.h"
#include "scenes/shell/shell_access.h"

namespace {

// PathText joins the path and its number in one argument, as in a.txt:12, where Path and Text each
// make an argument of their own.
enum class Kind : uint8_t { End, Path, Text, PathText };
// Says which number fills a slot of the format. None means the slot is not there.
enum class Value : uint8_t { None, Line, Column };

// One argument: the path, a format with up to two numbers, or the path
// followed by such a format. A row's unused entries are End.
struct EditorArg {
    Kind kind = Kind::End;
    // Null for Path and End; BuildArguments reads it only for Text and PathText.
    const GxWChar* format = nullptr;
    Value first = Value::None;
    Value second = Value::None;
};

struct EditorRow {
    // Must be written in lower case: FindEditor lowers the caller's name but compares this one as
    // it stands.
    const GxWChar* name;
    // Filled from the front, since the first End stops the row. The rows for sakura.exe and
    // apsaly.exe use all four entries and so have no End.
    EditorArg args[4];
};

constexpr EditorArg kPath{Kind::Path};
constexpr EditorArg Text(const GxWChar* format, Value first = Value::None, Value second = Value::None) {
    return {Kind::Text, format, first, second};
}
// The format may hold just one %d, because the second value is fixed to None.
constexpr EditorArg PathThen(const GxWChar* format, Value first) {
    return {Kind::PathText, format, first, Value::None};
}

// clang-format off
const EditorRow kEditors[] = {
    {u"hidemaru.exe",  {kPath, Text(u"/jx%d,%d", Value::Line, Value::Column)}},
    {u"sakura.exe",    {Text(u"-Y=%d", Value::Line), Text(u"-X=%d", Value::Column), Text(u"--"), kPath}},
    {u"emeditor.exe",  {Text(u"/l"), Text(u"%d", Value::Line), kPath}},
    {u"terapad.exe",   {Text(u"/jl=%d", Value::Line), kPath}},
    {u"apsaly.exe",    {Text(u"/j%d", Value::Line), Text(u"/c%d", Value::Column), Text(u"/d"), kPath}},
    {u"k2editor.exe",  {kPath, Text(u"/j%d", Value::Line)}},
    {u"wzeditor.exe",  {Text(u"/j%d", Value::Line), kPath}},
    {u"gvim.exe",      {Text(u"--remote-tab-silent"), Text(u"+%d", Value::Line), kPath}},
    {u"gpad.exe",      {kPath, Text(u"-Y=%d", Value::Line)}},
    {u"notepad++.exe", {kPath, Text(u"-n%d", Value::Line)}},
    {u"xyzzy.exe",     {kPath, Text(u"-go"), Text(u"%d", Value::Line)}},
    {u"mery.exe",      {Text(u"/l"), Text(u"%d", Value::Line), kPath}},
    // The editors of Linux desktops.
    {u"gvim",          {Text(u"--remote-tab-silent"), Text(u"+%d", Value::Line), kPath}},
    {u"vi",            {Text(u"+%d", Value::Line), kPath}},
    {u"vim",           {Text(u"+%d", Value::Line), kPath}},
    {u"nvim",          {Text(u"+%d", Value::Line), kPath}},
    {u"nano",          {Text(u"+%d", Value::Line), kPath}},
    {u"emacs",         {Text(u"+%d", Value::Line), kPath}},
    {u"emacsclient",   {Text(u"+%d", Value::Line), kPath}},
    {u"gedit",         {Text(u"+%d", Value::Line), kPath}},
    {u"code",          {Text(u"--goto"), PathThen(u":%d", Value::Line)}},
    {u"codium",        {Text(u"--goto"), PathThen(u":%d", Value::Line)}},
};
// clang-format on

constexpr EditorRow kAnyOther{u"", {kPath}};

// A-Z to a-z only.
GxWString LowerAscii(const GxWString& text) {
    GxWString lower = text;
    for (GxWChar& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<GxWChar>(c - u'A' + u'a');
    }
    return lower;
}

// The whole name must match, so "gvim" and "gvim.exe" need separate rows, and a name with a folder
// or an empty one falls through to kAnyOther. The result refers to a static table and stays valid
// after the call.
const EditorRow& FindEditor(const GxWString& editorFileName) {
    const GxWString name = LowerAscii(editorFileName);
    for (const EditorRow& row : kEditors) {
        if (name == row.name) return row;
    }
    return kAnyOther;
}

// Whatever is not Line gives the column, None included, so FormatNumbers rules out None before it
// calls this.
int32_t Pick(Value value, int32_t line, int32_t column) {
    return value == Value::Line ? line : column;
}

GxWString FormatNumbers(const EditorArg& arg, int32_t line, int32_t column) {
    if (arg.first == Value::None) return arg.format;
    if (arg.second == Value::None) return GxFormatString(arg.format, Pick(arg.first, line, column));
    return GxFormatString(arg.format, Pick(arg.first, line, column), Pick(arg.second, line, column));
}

// The row's arguments; `quotePath` writes those holding the path in double quotes.
std::vector<GxWString> BuildArguments(int32_t line, int32_t column, const GxWString& editorFileName,
                                      const GxWString& path, bool quotePath) {
    // For a list the text stays bare, since each element is already one argument; quotes would
    // become part of the file name.
    const auto quoted = [&](const GxWString& text) { return quotePath ? u"\"" + text + u"\"" : text; };
    std::vector<GxWString> list;
    for (const EditorArg& arg : FindEditor(editorFileName).args) {
        switch (arg.kind) {
            case Kind::End:
                // End leaves the function, not just the switch, so nothing after the first unused
                // entry is looked at.
                return list;
            case Kind::Path:
                list.push_back(quoted(path));
                break;
            case Kind::Text:
                list.push_back(FormatNumbers(arg, line, column));
                break;
            case Kind::PathText:
                list.push_back(quoted(path + FormatNumbers(arg, line, column)));
                break;
        }
    }
    // Reached by rows that fill all four entries and so never meet End.
    return list;
}

// The placeholders, each matched before those that are its prefixes.
enum class Placeholder : uint8_t { LineZ, FileD, Line, Pos, File };
struct PlaceholderName {
    GxWStringView text;
    Placeholder which;
};
constexpr PlaceholderName kPlaceholders[] = {{u"%line_z", Placeholder::LineZ},
                                             {u"%file_d", Placeholder::FileD},
                                             {u"%line", Placeholder::Line},
                                             {u"%pos", Placeholder::Pos},
                                             {u"%file", Placeholder::File}};

// One pass over the text: what a placeholder inserts is never read again.
GxWString Expand(GxWStringView text, int32_t line, int32_t position, const GxWString& path, bool quotePath) {
    GxWString out;
    size_t i = 0;
    while (i < text.size()) {
        const PlaceholderName* found = nullptr;
        if (text[i] == u'%') {
            for (const PlaceholderName& name : kPlaceholders) {
                // The comparison is exact, so %LINE is no placeholder and is copied as it stands.
                if (text.substr(i).starts_with(name.text)) {
                    found = &name;
                    break;
                }
            }
        }
        if (!found) {
            // A percent sign that begins no placeholder is copied like an ordinary character, so
            // "100%" survives.
            out += text[i++];
            continue;
        }
        switch (found->which) {
            case Placeholder::LineZ:
                out += GxFormatString(u"%d", line > 1 ? line - 1 : 0);
                break;
            case Placeholder::FileD:
                out += quotePath ? u"\"" + path + u"\"" : path;
                break;
            case Placeholder::Line:
                // Written without a lower limit, unlike %line_z: -4 comes out as -4.
                out += GxFormatString(u"%d", line);
                break;
            case Placeholder::Pos:
                out += GxFormatString(u"%d", position);
                break;
            case Placeholder::File:
                out += path;
                break;
        }
        // Steps over the placeholder's own length, 7 for %file_d, however long the inserted text
        // is.
        i += found->text.size();
    }
    return out;
}

}  // namespace

GxWString GxEditorLineArguments(int32_t line, int32_t column, const GxWString& editorFileName,
                                const GxWString& path) {
    GxWString text;
    for (const GxWString& arg : BuildArguments(line, column, editorFileName, path, true)) {
        // The space goes in front of each argument but the first, so the text has none at either
        // end.
        if (!text.empty()) text += u' ';
        text += arg;
    }
    return text;
}

std::vector<GxWString> GxEditorLineArgumentList(int32_t line, int32_t column, const GxWString& editorFileName,
                                                const GxWString& path) {
    return BuildArguments(line, column, editorFileName, path, false);
}

GxWString GxExpandEditorCommand(int32_t line, int32_t position, const GxWString& commandTemplate,
                                const GxWString& path) {
    return Expand(commandTemplate, line, position, path, true);
}

std::vector<GxWString> GxExpandEditorCommandArguments(int32_t line, int32_t position,
                                                      const GxWString& commandTemplate,
                                                      const GxWString& path) {
    // The split sees only the template. For "ed %file" and the path /a b.txt it gives ed and
    // %file, and the second then becomes /a b.txt; in the other order the path would fall into two
    // arguments. A blank template gives an empty list.
    std::vector<GxWString> args = GxSplitCommandLine(commandTemplate);
    for (GxWString& arg : args) arg = Expand(arg, line, position, path, false);
    return args;
}
