// The benchmark scene: the fixed setup the player's start, idle cost and
// resident size are measured on (tools/bench_scene.sh).
//   GxBenchSceneIcon    - the click-wait icon: still, or a 32x32 flip-book
//   GxBenchWriteScene   - the whole game folder, made like the demo's files
// The story starts at kGxBenchSceneLabel: a 1280x720 background, a speaker's
// name and one line of about 40 characters, then a wait for a click. The
// folder holds "userconf.dat", the settings the measurement starts with (a
// text wait of 20 ms per character), for the script to put in the save folder.
#pragma once

#include <string>
#include <vector>

#include "platform/sys/wide_string.h"

enum class GxBenchSceneIcon { Still, Animated };

inline constexpr char kGxBenchSceneLabel[] = "BENCH";
// The text speed the settings file sets: 50 characters a second.
inline constexpr int32_t kGxBenchSceneTextWaitMs = 20;

// Into `gameFolder` (its folders made as needed). Each failure adds a line to
// *errors. Deterministic, so the tests compare bench/ with it byte for byte.
bool GxBenchWriteScene(const std::string& gameFolder, GxBenchSceneIcon icon, std::vector<GxWString>* errors);
