// Compiled script images for the script tests: a sample program that uses
// every record of the image, the image of any program in any form, and a
// small image written by hand.
#pragma once

#include <cstdint>
#include <string>

#include "script/kiv.h"
#include "support/foundation/content_fixture.h"

// Scripts "main" and "sub" with global and '@' labels, variables of every
// place and saving class with every value type, built-in definitions, empty
// lines and tokens carrying integers, texts and jump positions.
void GxTestBuildSampleProgram(GxKiv& kiv);

// The bytes of an image: the header with the form's magic ("TKIV" for the text
// writer, "ZKIV" for the compressed one, "BKIV" for the binary and in-memory
// ones) and the version, then what `content` writes.
std::string GxTestWriteKivImage(GxTestContentWriter form, const GxTestContentWrite& content,
                                uint32_t version = 1);
// The image of a program.
std::string GxTestSaveKivImage(const GxKiv& kiv, GxTestContentWriter form, uint32_t version = 1);

// The hand-written text image "tests/data/script/kivcode_small.qvb" (its
// README describes it); empty when the file cannot be read.
std::string GxTestReadSmallKivImage();
// Any file of "tests/data/script", as bytes; empty when it cannot be read.
std::string GxTestReadScriptData(const std::string& name);
