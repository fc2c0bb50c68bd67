"""What the house-rule checks (tools/check_*.py) share:
  run_check   - the command: checks the tree given (default the repository),
                prints each finding and returns 1 when there is any
  TreeTest    - their tests' base: write_tree makes a small tree of files in a
                temporary folder that goes when the test ends
"""
import os
import shutil
import sys
import tempfile
import unittest


def run_check(check, summary=None):
    """check(root) -> findings; summary(count) -> a line for standard error, or None."""
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    findings = check(root)
    for finding in findings:
        print(finding)
    if findings and summary:
        print(summary(len(findings)), file=sys.stderr)
    return 1 if findings else 0


class TreeTest(unittest.TestCase):
    def write_tree(self, files):
        """A folder holding each path of `files` with its text; removed after the test."""
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: shutil.rmtree(root))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return root
