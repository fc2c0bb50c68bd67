#!/usr/bin/env python3
"""Tests of check_type_names.py on small trees made in a temporary folder."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_type_names  # noqa: E402
from house_rule import TreeTest  # noqa: E402

# The clash that made the duel's texts grey: two overlay text structs of one name.
BATTLE = "struct OverlayText {\n    int text;\n    float x, y;\n    unsigned color;\n};\n"
DUNGEON = "#pragma once\n// struct OverlayText {\nstruct OverlayText {\n    int text;\n    float x, y;\n};\n"


class CheckTypeNamesTest(TreeTest):
    def findings(self, files):
        return check_type_names.check(self.write_tree(files))

    def test_one_name_defined_by_two_files_is_named_with_both_places(self):
        cases = [
            ("struct", "src/a/x.h", BATTLE, "src/b/y.h", DUNGEON, 3),
            ("class in a source file", "src/a/x.cpp", "class Box final : public Base {};\n", "tests/y.cpp",
             "class Box {};\n", 1),
            ("enum", "src/a/x.h", "enum class Kind { A };\n", "src/b/y.h", "enum Kind : int { B };\n", 1),
            ("named namespace", "src/a/x.h", "namespace gx { struct Row {}; }\n", "src/b/y.h",
             "namespace gx {\nstruct Row {};\n}\n", 2),
            ("template", "src/a/x.h", "template <typename T> struct Cell {};\n", "src/b/y.h",
             "struct Cell {};\n", 1),
        ]
        for what, first, first_text, second, second_text, line in cases:
            with self.subTest(what):
                findings = self.findings({first: first_text, second: second_text})
                self.assertEqual(len(findings), 1, findings)
                self.assertTrue(findings[0].startswith("%s:%d: type " % (second, line)), findings[0])
                self.assertIn("also defined in %s:1" % first, findings[0])

    def test_names_that_cannot_clash_are_not_findings(self):
        cases = [
            ("anonymous namespaces", "namespace {\nstruct Box {};\n}\n", "namespace { struct Box {}; }\n"),
            ("other namespaces", "namespace a { struct Box {}; }\n", "namespace b { struct Box {}; }\n"),
            ("nested in classes", "struct A { struct Box {}; };\n", "class B { struct Box { int x; }; };\n"),
            ("local to functions", "void F() { struct Box {}; }\n", "int G() { struct Box { int x; }; return 0; }\n"),
            ("declarations and specialisations", "struct Box;\nstruct Box* p;\n",
             "template <> struct Box<int> {};\nstruct Outer::Box {};\n"),
            ("comments and literals", "// struct Box {};\n/* struct Box {} */\n",
             'const char* s = "struct Box {";\nconst char* r = R"(struct Box {)";\n'),
        ]
        for what, first, second in cases:
            with self.subTest(what):
                self.assertEqual(self.findings({"src/a/x.h": first, "src/b/y.cpp": second}), [])

    def test_the_same_file_defining_a_name_twice_is_left_to_the_compiler(self):
        text = "#if A\nstruct Box { int x; };\n#else\nstruct Box { float x; };\n#endif\n"
        self.assertEqual(self.findings({"src/a/x.h": text}), [])


if __name__ == "__main__":
    unittest.main()
