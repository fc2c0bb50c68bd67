#!/usr/bin/env python3
"""Every class, struct, union and enum of the source tree that is visible
outside its file has one name of its own.

Two types of one name in the same namespace break C++'s one-definition rule
as soon as one program links both: the linker keeps one copy of every inline
function and template instantiation of that name (a vector's growth, a
destructor) and calls it for both types, with no warning. A struct of text,
position and colour grown by the code of a struct of text and position alone
loses its colour, and only in the builds whose linker picked that copy.

Looked at: types defined at namespace scope (the global namespace or a named
one, not an anonymous one, not inside a class or a function) in the headers and
sources under src/ and tests/. A name that two files define is a finding; a
type of a source file that only it uses goes in an anonymous namespace.

Usage: check_type_names.py [ROOT]   (ROOT defaults to the repository)
Prints one line per finding, "path:line: type NAME is also defined in path:line",
and exits 1 when there is any.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house_rule import run_check  # noqa: E402

SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".inl")
FOLDERS = ("src", "tests")

TOKEN = re.compile(r"[A-Za-z_]\w*|::|[{};<>()=:,]|\S")
RAW_STRING = re.compile(r'R"([^(\s]{0,16})\(.*?\)\1"', re.S)
LITERAL = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
KEYS = ("class", "struct", "union", "enum")


def blank(match):
    """The match's text with everything but its line ends taken out."""
    return "\n" * match.group(0).count("\n")


def strip(text):
    text = RAW_STRING.sub(blank, text)
    # Literals and comments in the order they start: a quote inside a comment
    # is no literal, a comment marker inside a literal no comment.
    text = re.sub(COMMENT.pattern + "|" + LITERAL.pattern, blank, text, flags=re.S)
    # Preprocessor lines, with their continuations.
    return re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.M)


def tokens(text):
    """(token, line) pairs of the code, without comments, literals and preprocessor lines."""
    line = 1
    pos = 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", pos, match.start())
        pos = match.start()
        yield match.group(0), line


def type_definition(head):
    """The name a statement head ending before '{' defines at namespace scope, or None.

    `head` holds the tokens since the last ';', '{' or '}'."""
    words = list(head)
    # template<...> in front: a template's name is a name like any other.
    if words[:1] == ["template"]:
        depth = 0
        for i, word in enumerate(words):
            if word == "<":
                depth += 1
            elif word == ">":
                depth -= 1
                if depth == 0:
                    words = words[i + 1:]
                    break
        else:
            return None
    if not words or words[0] not in KEYS:
        return None
    i = 1
    if words[0] == "enum" and i < len(words) and words[i] in ("class", "struct"):
        i += 1
    # Attributes and alignment between the key and the name: not written here.
    if i < len(words) and words[i] in ("alignas", "[", "__attribute__"):
        return None
    if i >= len(words) or not re.match(r"[A-Za-z_]\w*$", words[i]):
        return None
    name = words[i]
    rest = words[i + 1:]
    # A specialisation (name<...>) or a qualified name (Outer::Inner) defines
    # no new name here.
    if rest[:1] in (["<"], ["::"]):
        return None
    if rest[:1] == ["final"]:
        rest = rest[1:]
    if rest and rest[0] != ":":
        return None
    return name


def scan(path, text):
    """(qualified name, line) of the types the file defines at named namespace scope."""
    found = []
    stack = []  # per open brace: the namespace name, "" for an anonymous one, None for anything else
    head = []
    head_line = 0
    for word, line in tokens(strip(text)):
        if word == "{":
            kind = None
            if head and head[0] == "namespace":
                names = [w for w in head[1:] if w != "::" and w != "inline"]
                kind = "::".join(names) if names else ""
            elif head[:2] == ["extern", "C"] or head == ["extern"]:
                kind = "extern"
            elif all(k is not None and k != "" for k in stack):
                name = type_definition(head)
                if name:
                    scope = [k for k in stack if k != "extern"]
                    found.append(("::".join(scope + [name]), head_line))
            stack.append(kind)
            head = []
        elif word == "}":
            if stack:
                stack.pop()
            head = []
        elif word == ";":
            head = []
        else:
            if not head:
                head_line = line
            head.append(word)
    return found


def check(root):
    defined = {}
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCE_EXTENSIONS):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                rel = os.path.relpath(path, root)
                for name, line in scan(rel, text):
                    defined.setdefault(name, []).append((rel, line))
    findings = []
    for name in sorted(defined):
        places = defined[name]
        files = {p for p, _ in places}
        if len(files) < 2:
            continue
        first = places[0]
        for path, line in places[1:]:
            if path != first[0]:
                findings.append("%s:%d: type %s is also defined in %s:%d" % (path, line, name, first[0], first[1]))
    return findings


def main():
    return run_check(check)


if __name__ == "__main__":
    sys.exit(main())
