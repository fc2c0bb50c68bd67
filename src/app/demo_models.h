// Simple model files for the demo's generators: shapes made in code and
// written as a model's ".geo" and ".mtl" files (text form), so the duel's
// board and the dungeon floor's pieces come from one writer.
#pragma once

#include <string>

// A flat quad on the ground (y = 0) from (x0, z0) to (x1, z1), its one
// material's texture stretched over it, as "<base>.geo" and "<base>.mtl".
bool GxDemoWriteFlatModel(const std::string& base, const char16_t* name, float x0, float z0, float x1,
                          float z1, const char16_t* texture);
