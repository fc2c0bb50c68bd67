#!/usr/bin/env python3
"""Every name a test source declares at namespace scope is its own within its
test program.

The sanitizer build compiles each test program's sources eight to a unit
(GX_TEST_UNITY_BATCH): the sources of a unit are one file to the compiler, and
their anonymous namespaces one namespace. Two sources of a unit that both
define `kWhite` no longer compile; worse, a source's `kGreen` hides the
`kGreen` that a later source of its unit takes from a fixture namespace with
`using namespace`, and that source then tests with the wrong colour without a
word. Which sources share a unit changes whenever one is added, so no two may
share a name.

Looked at: the declarations that start at the line's first column (constants,
variables, types, aliases, functions) in the test sources (*_test.cpp) of each
test program, and in the test headers (names with "test" or "fixture") in the
program's folders, in src/ and in the test support tree (tests/support/<the
same folder>). A program is a folder under src/, or under src/game/ for the
card game's. Two aliases of one name for the same type are no finding.

Usage: check_unity_names.py [ROOT]   (ROOT defaults to the repository)
Prints one line per finding, "path: NAME is also declared in path", and exits
1 when there is any.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house_rule import run_check  # noqa: E402

ALIAS = re.compile(r"^using\s+(\w+)\s*=\s*([^;]+);")
DECLARATIONS = [
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:constexpr|const)\s[^=;(]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*(?:=|\{|;)"),
    re.compile(r"^(?:template\s*<[^>]*>\s*)?(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\b(?!\s*;)"),
    re.compile(r"^using\s+(\w+)\s*="),
    re.compile(r"^(?:static\s+)?(?:inline\s+)?(?:const\s+)?[\w:<>,\*&\s]+?[\s\*&](\w+)\s*\([^;]*$"),
    re.compile(r"^(?:static\s+)?[\w:<>,\s]+\s(\w+)\s*(?:\{[^}]*\})?;"),
]
NOT_NAMES = {"namespace", "main", "operator", "if", "for", "while", "return", "switch", "delete", "default"}
SKIPPED_STARTS = ("TEST", "INSTANTIATE", "namespace", "using namespace", "extern", "template <", "public:",
                  "private:", "protected:")


def program(relative):
    """The test program a file under src/ or tests/support/ belongs to."""
    if relative.startswith("tests/support/"):
        relative = "src/" + relative[len("tests/support/"):]
    parts = relative.split("/")
    return "/".join(parts[:3]) if parts[1] == "game" else "/".join(parts[:2])


def declared(path):
    """(name, alias target or None) of each declaration at the first column."""
    found = []
    in_comment = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if in_comment:
                in_comment = "*/" not in line
                continue
            if line.startswith("/*"):
                in_comment = "*/" not in line
                continue
            if not line or line[0] in " \t#/}\n\"'" or line.startswith(SKIPPED_STARTS):
                continue
            alias = ALIAS.match(line)
            for pattern in DECLARATIONS:
                match = pattern.match(line)
                if match and match.group(1) not in NOT_NAMES:
                    found.append((match.group(1), alias.group(2).strip() if alias else None))
                    break
    return found


def check(root):
    # program -> name -> [(path, alias target)]
    names = collections.defaultdict(lambda: collections.defaultdict(list))
    walks = [os.walk(os.path.join(root, tree)) for tree in ("src", os.path.join("tests", "support"))]
    for folder, dirs, files in (entry for walk in walks for entry in walk):
        dirs.sort()
        for name in sorted(files):
            test_source = name.endswith("_test.cpp")
            test_header = name.endswith(".h") and ("test" in name or "fixture" in name)
            if not (test_source or test_header):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            for declared_name, target in sorted(set(declared(path))):
                names[program(relative)][declared_name].append((relative, target, test_source))
    findings = []
    for prog in sorted(names):
        for declared_name, places in sorted(names[prog].items()):
            sources = [p for p in places if p[2]]
            if not sources or len(places) < 2:
                continue
            if all(target is not None for _, target, _ in places) and len({t for _, t, _ in places}) == 1:
                continue  # the same alias again
            first = places[0][0]
            for path, _, _ in places[1:]:
                findings.append("%s: %s is also declared in %s" % (path, declared_name, first))
    return findings


def main():
    return run_check(check)


if __name__ == "__main__":
    sys.exit(main())
