#!/usr/bin/env python3
"""Tests of check_unity_names.py on small trees made in a temporary folder."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_unity_names  # noqa: E402
from house_rule import TreeTest  # noqa: E402


class CheckUnityNamesTest(TreeTest):
    def findings(self, files):
        return check_unity_names.check(self.write_tree(files))

    def test_a_name_two_sources_of_one_program_declare_is_a_finding(self):
        cases = [
            ("constant", "constexpr uint32_t kWhite = 0xFFFFFFFF;\n", "constexpr uint32_t kWhite = 0xFFFFFFFFu;\n"),
            ("function", "bool Silent(const GxWString& path) {\n", "bool Silent(const GxWString&) {\n"),
            ("struct", "struct Box {\n", "struct Box final : Base {\n"),
            ("alias of another type", "using K = GxKivTokenKind;\n", "using K = GxKivValueType;\n"),
            ("card game folder", "class StandInState : public Base {\n", "class StandInState {\n"),
        ]
        for what, first, second in cases:
            with self.subTest(what):
                folder = "src/game/battle" if what == "card game folder" else "src/core"
                findings = self.findings({folder + "/a_test.cpp": "namespace {\n\n" + first,
                                          folder + "/sub/b_test.cpp": "namespace {\n\n" + second})
                self.assertEqual(len(findings), 1, findings)
                self.assertTrue(findings[0].startswith(folder + "/sub/b_test.cpp: "), findings[0])
                self.assertIn("is also declared in %s/a_test.cpp" % folder, findings[0])

    def test_a_source_may_not_hide_a_name_of_a_test_header(self):
        # A later source of the unit takes kGreen from the fixture's namespace,
        # whether the fixture sits beside the sources or in the test support tree.
        for tree in ("src", "tests/support"):
            with self.subTest(tree):
                findings = self.findings({
                    tree + "/game/battlescene/widgets/vos_widget_test_fixture.h":
                        "namespace vos_widget_test {\nconstexpr uint32_t kGreen = 0xFF00FF00u;\n}\n",
                    "src/game/battlescene/vos_card_face_test.cpp":
                        "namespace {\nconstexpr uint32_t kGreen = 0xFF00CC00;\n",
                })
                self.assertEqual(len(findings), 1, findings)
                self.assertIn("kGreen", findings[0])

    def test_names_that_cannot_meet_are_not_findings(self):
        cases = [
            ("the same alias", {"src/core/a_test.cpp": "using F = GxGpuFormat;\n",
                                "src/core/b_test.cpp": "using F = GxGpuFormat;\n"}),
            ("two programs", {"src/core/a_test.cpp": "constexpr int kRows = 2;\n",
                              "src/ui/b_test.cpp": "constexpr int kRows = 3;\n"}),
            ("two card game programs", {"src/game/battle/a_test.cpp": "struct Box {\n",
                                        "src/game/dungeon/b_test.cpp": "struct Box {\n"}),
            ("members, locals and comments", {
                "src/core/a_test.cpp": "struct A {\n    int kRows = 2;\n};\n// constexpr int kCols = 1;\n",
                "src/core/b_test.cpp": "TEST(B, C) {\n    constexpr int kRows = 3;\n}\n/*\nint kCols = 1;\n*/\n"}),
            ("headers that are no test headers", {"src/core/task.h": "struct Box {\n",
                                                  "src/core/a_test.cpp": "struct Box {\n"}),
        ]
        for what, files in cases:
            with self.subTest(what):
                self.assertEqual(self.findings(files), [])


if __name__ == "__main__":
    unittest.main()
