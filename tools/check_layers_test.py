#!/usr/bin/env python3
"""Tests of check_layers.py on small trees made in a temporary folder."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402
from house_rule import TreeTest  # noqa: E402

LAYERS = "# bottom up\nplatform\nfoundation\ncore\nscript\ngame/core\n"


class CheckLayersTest(TreeTest):
    def tree(self, files):
        files = dict(files)
        files.setdefault("cmake/layers.txt", LAYERS)
        return self.write_tree(files)

    def findings(self, files):
        return check_layers.check(self.tree(files))

    def test_platform_headers_outside_the_platform(self):
        cases = [
            ("#include <SDL2/SDL.h>", "SDL"),
            ("#include <SDL.h>", "SDL"),
            ('#include "SDL_audio.h"', "SDL"),
            ("#include <epoxy/gl.h>", "OpenGL"),
            ("#include <GL/gl.h>", "OpenGL"),
            ("#include <libavcodec/avcodec.h>", "FFmpeg"),
            ("#include <ft2build.h>", "FreeType"),
            ("#include <fontconfig/fontconfig.h>", "fontconfig"),
            ("#include <vorbis/vorbisfile.h>", "libvorbis/libogg"),
            ("#include <png.h>", "libpng"),
            ("#include <stb/stb_image.h>", "stb"),
            ("#include <dlfcn.h>", "the dynamic loader"),
        ]
        for line, library in cases:
            with self.subTest(line=line):
                found = self.findings({"src/core/a.cpp": "// x\n" + line + "\n"})
                self.assertEqual(len(found), 1, found)
                self.assertIn("src/core/a.cpp:2: platform header: " + library, found[0])
                self.assertEqual(self.findings({"src/platform/sys/a.cpp": line + "\n"}), [])

    def test_platform_calls_outside_the_platform(self):
        for name in ["rand", "srand", "time", "getenv", "fopen", "system", "popen"]:
            with self.subTest(name=name):
                found = self.findings({"src/script/b.cpp": f"int f() {{\n    return {name}(0);\n}}\n"})
                self.assertEqual(len(found), 1, found)
                self.assertIn(f"src/script/b.cpp:2: platform call: {name}()", found[0])
                self.assertIn("use Gx", found[0])
        self.assertEqual(len(self.findings({"src/core/c.cpp": "auto t = std::time(nullptr);\n"})), 1)
        self.assertEqual(len(self.findings({"src/core/c.cpp": "auto t = ::rand();\n"})), 1)
        self.assertEqual(self.findings({"src/platform/sys/c.cpp": "int r = rand();\n"}), [])

    def test_names_that_only_look_like_platform_calls(self):
        text = "\n".join([
            "// rand() in a comment",
            "/* time(nullptr)",
            "   fopen(x) */",
            'const char* s = "system(cmd)";',
            "int a = GxSysRand();",
            "int b = clock.time();",
            "int c = p->getenv();",
            "int d = GetSystem();",
            "int e = operand(1);",
            "auto f = R\"(popen(x))\";",
        ]) + "\n"
        self.assertEqual(self.findings({"src/core/d.cpp": text}), [])

    def test_includes_of_higher_layers(self):
        found = self.findings({
            "src/foundation/a.cpp": '#include "core/task_base.h"\n#include "platform/sys/file.h"\n',
            "src/core/b.h": '#include "script/value.h"\n#include "foundation/log.h"\n#include "core/x.h"\n',
            "src/script/c.cpp": '#include "game/core/vos.h"\n#include "core/task_base.h"\n',
            "src/game/core/d.cpp": '#include "script/value.h"\n',
        })
        self.assertEqual(len(found), 3, found)
        self.assertIn("src/core/b.h:1: layer order: core may not include 'script/value.h' of script", found[0])
        self.assertIn("src/foundation/a.cpp:1: layer order: foundation may not include 'core/task_base.h' of core",
                      found[1])
        self.assertIn("src/script/c.cpp:1: layer order: script may not include 'game/core/vos.h' of game/core",
                      found[2])

    def test_test_support_follows_the_same_order(self):
        found = self.findings({
            "tests/support/platform/a.h": '#include "foundation/log.h"\n#include <SDL.h>\n',
            "tests/support/foundation/b.h": '#include "support/core/c.h"\n#include "support/platform/a.h"\n',
        })
        self.assertEqual(len(found), 2, found)
        self.assertIn("tests/support/foundation/b.h:1: layer order", found[0])
        self.assertIn("tests/support/platform/a.h:1: layer order", found[1])

    def test_only_test_sources_in_src_include_the_test_support(self):
        found = self.findings({
            "src/core/a_fixture.h": '#include "support/foundation/log_capture.h"\n',
            "src/core/b.cpp": '#include "support/platform/temp_folder.h"\n',
            "src/core/c_test.cpp": '#include "support/core/d_fixture.h"\n',
            "tests/support/core/d_fixture.h": '#include "support/foundation/log_capture.h"\n',
        })
        self.assertEqual(len(found), 2, found)
        self.assertIn("src/core/a_fixture.h:1: test support: 'support/foundation/log_capture.h'", found[0])
        self.assertIn("move this fixture to tests/support/core/", found[0])
        self.assertIn("src/core/b.cpp:1: test support", found[1])


if __name__ == "__main__":
    unittest.main()
