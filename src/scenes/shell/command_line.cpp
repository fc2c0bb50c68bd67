/*
 * Cuts a command line into arguments and fills environment variables into text. The splitter reads
 * the program by simpler rules than the rest, and both readers advance one shared index past what
 * they consume. The two public functions do not call each other, so a caller that needs both
 * chooses the order.
 */
#include "scenes/shell/command_line.h"

#include "platform/sys/text_file.h"

namespace {

bool IsBlank(GxWChar c) {
    return c == u' ' || c == u'\t';
}

// The program's name: no escapes, as the system reads it.
GxWString ReadProgram(GxWStringView text, size_t& i) {
    GxWString program;
    // Reads text[i] unchecked: the caller must have skipped blanks and found text left.
    if (text[i] == u'"') {
        const size_t end = text.find(u'"', i + 1);
        const size_t stop = end == GxWStringView::npos ? text.size() : end;
        program.assign(text.substr(i + 1, stop - i - 1));
        i = end == GxWStringView::npos ? text.size() : end + 1;
    } else {
        while (i < text.size() && !IsBlank(text[i])) program += text[i++];
    }
    return program;
}

GxWString ReadArgument(GxWStringView text, size_t& i) {
    GxWString arg;
    bool quoted = false;
    while (i < text.size()) {
        const GxWChar c = text[i];
        if (!quoted && IsBlank(c)) break;
        if (c == u'\\') {
            size_t end = i;
            while (end < text.size() && text[end] == u'\\') ++end;
            const size_t count = end - i;
            if (end < text.size() && text[end] == u'"') {
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and leave the quote to open or close a group.
                arg.append(count / 2, u'\\');
                if (count % 2 == 1) {
                    arg += u'"';
                    i = end + 1;
                } else {
                    i = end;  // the quote groups
                }
            } else {
                arg.append(count, u'\\');
                i = end;
            }
            continue;
        }
        if (c == u'"') {
            // Stays inside the quotes, so "a""b" is read as a"b.
            if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
                arg += u'"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        arg += c;
        ++i;
    }
    return arg;
}

}  // namespace

std::vector<GxWString> GxSplitCommandLine(GxWStringView commandLine) {
    std::vector<GxWString> args;
    size_t i = 0;
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) return args;
    args.push_back(ReadProgram(commandLine, i));
    for (;;) {
        while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
        if (i >= commandLine.size()) break;
        // A bare "" still adds an empty argument.
        args.push_back(ReadArgument(commandLine, i));
    }
    return args;
}

GxWString GxExpandEnvironmentText(GxWStringView text) {
    GxWString out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find(u'%', i);
        if (open == GxWStringView::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const size_t close = text.find(u'%', open + 1);
        if (close == GxWStringView::npos) {
            out.append(text.substr(open));
            break;
        }
        GxWString value;
        // An empty name, as in "%%", is not looked up and stays as written.
        if (close > open + 1 && GxSysFindEnv(text.substr(open + 1, close - open - 1), &value)) {
            out += value;
        } else {
            out.append(text.substr(open, close - open + 1));
        }
        // Skips the closing sign even after an unset name: with A unset, "%A%B%" stays whole,
        // since only "B%" is left to scan.
        i = close + 1;
    }
    return out;
}
