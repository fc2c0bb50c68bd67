#!/usr/bin/env python3
"""The layer rules of the source tree, checked file by file.

1. Only src/platform (and the platform's test support) may include the system
   libraries' headers (SDL, OpenGL and libepoxy, FFmpeg, FreeType, fontconfig,
   libvorbis and libogg, libpng, stb, the dynamic loader's dlfcn.h) or call the
   C library functions that the platform layer stands in for (rand, srand, time,
   getenv, fopen, system, popen).
2. A library includes only headers of its own layer and the layers below it, in
   the order of cmake/layers.txt; test support follows the same order.
3. Only test sources (*_test.cpp) in src/ include the test support tree
   ("support/..."): fixtures live in tests/support/<layer>/, so that no file
   beside the program's code reaches up into the tests.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository)
Prints one line per finding, "path:line: rule: detail", and exits 1 when there is any.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from house_rule import run_check  # noqa: E402

SOURCE_EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")

# Header prefixes that only the platform layer may include.
PLATFORM_HEADERS = [
    (re.compile(r"^SDL2?/|^SDL(_[a-z0-9_]+)?\.h$|^begin_code\.h$"), "SDL", "the window, input and audio layers in src/platform"),
    (re.compile(r"^(epoxy|GL|GLES\d*|EGL|KHR)/"), "OpenGL", "the gpu layer (platform/gpu)"),
    (re.compile(r"^lib(avformat|avcodec|avutil|swscale|swresample|avfilter|avdevice)/"), "FFmpeg",
     "the media layer (platform/media) or platform/sys/md5.h"),
    (re.compile(r"^(ft2build\.h|freetype2?/)"), "FreeType", "the font layer (platform/font)"),
    (re.compile(r"^fontconfig/"), "fontconfig", "the font layer (platform/font)"),
    (re.compile(r"^(vorbis|ogg)/"), "libvorbis/libogg", "the sound decoders over the audio layer (platform/audio)"),
    (re.compile(r"^(png|pngconf|pnglibconf)\.h$|^libpng\d*/"), "libpng", "the image layer (platform/gpu)"),
    (re.compile(r"^(stb/|stb_)"), "stb", "the image layer (platform/gpu)"),
    (re.compile(r"^dlfcn\.h$"), "the dynamic loader",
     "the media layer's library table (platform/media/media_library.h)"),
]

# C library calls that the platform layer replaces, with what to call instead.
PLATFORM_CALLS = {
    "rand": "GxSysRand (platform/sys/crt_random.h) or the engine's generators (foundation/random.h)",
    "srand": "GxSysSrand (platform/sys/crt_random.h)",
    "time": "GxSysTimeMs/GxSysTimeUs (platform/sys/clock.h) or GxSysCalendarNow (platform/sys/calendar.h)",
    "getenv": "GxSysGetEnv (platform/sys/text_file.h)",
    "fopen": "GxSysFile (platform/sys/file.h) or GxSysWriteFile (platform/sys/write_file.h)",
    "system": "GxSysRunProcess (platform/sys/process.h): an argument vector, never a shell",
    "popen": "GxSysRunProcess (platform/sys/process.h): an argument vector, never a shell",
}
CALL_PATTERN = re.compile(r"(?<![\w.>$])(?:std\s*::\s*|::\s*)?\b(" + "|".join(PLATFORM_CALLS) + r")\s*\(")
INCLUDE_PATTERN = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def read_layers(root):
    layers = []
    with open(os.path.join(root, "cmake", "layers.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                layers.append(line)
    return layers


def layer_of(path, layers):
    """The layer whose folder holds `path` ("core/x.h" -> "core"); None for none."""
    best = None
    for layer in layers:
        if path == layer or path.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def strip_comments_and_strings(text):
    """The text with comments and string/char literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = min(j + 1, n)
        else:
            out.append(c)
            i += 1
    return "".join(out)


def source_files(root, folder):
    base = os.path.join(root, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                full = os.path.join(dirpath, name)
                yield full, os.path.relpath(full, root).replace(os.sep, "/")


def check(root):
    layers = read_layers(root)
    rank = {layer: i for i, layer in enumerate(layers)}
    findings = []

    # (folder, how a path inside it maps to its layer)
    trees = [("src", "src/"), ("tests/support", "tests/support/")]
    for folder, prefix in trees:
        for full, rel in source_files(root, folder):
            inner = rel[len(prefix):]
            own = layer_of(inner, layers)
            if own is None:
                if folder == "tests/support" and "/" not in inner:
                    own = "platform"  # loose support files serve every layer; hold them to the lowest
                else:
                    continue
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            is_platform = own == "platform"
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE_PATTERN.match(line)
                if not m:
                    continue
                header = m.group(1)
                if not is_platform:
                    for pattern, library, instead in PLATFORM_HEADERS:
                        if pattern.search(header):
                            findings.append(f"{rel}:{number}: platform header: {library} ('{header}') is included "
                                            f"only in src/platform; use {instead}")
                if folder == "src" and header.startswith("support/") and not rel.endswith("_test.cpp"):
                    findings.append(f"{rel}:{number}: test support: '{header}' is included only by test "
                                    f"sources (*_test.cpp); move this fixture to tests/support/{own}/")
                target = header[len("support/"):] if header.startswith("support/") else header
                other = layer_of(target, layers)
                if other is not None and rank[other] > rank[own]:
                    findings.append(f"{rel}:{number}: layer order: {own} may not include '{header}' of {other}, "
                                    f"a layer above it (cmake/layers.txt); declare an interface in {own} "
                                    f"that {other} implements")
            if not is_platform:
                code = strip_comments_and_strings(text)
                for number, line in enumerate(code.splitlines(), 1):
                    if INCLUDE_PATTERN.match(line):
                        continue
                    for m in CALL_PATTERN.finditer(line):
                        name = m.group(1)
                        findings.append(f"{rel}:{number}: platform call: {name}() is called only in src/platform; "
                                        f"use {PLATFORM_CALLS[name]}")
    return findings


def main():
    return run_check(check, lambda count: f"check_layers: {count} finding(s); see docs/ARCHITECTURE.md, 'Layers'")


if __name__ == "__main__":
    sys.exit(main())
