// GLSL sources of the gpu layer, read from src/platform/gpu/shaders at build
// time and embedded in the program (the definition is generated).
#pragma once

#include <string_view>

// The text of shaders/<name>.glsl; empty when there is no such file.
std::string_view GxGpuShaderSource(std::string_view name);
