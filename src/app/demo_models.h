// Simple model files for the demo's generators: shapes made in code and
// written as a model's ".geo" and ".mtl" files (text form), so the duel's
// board and the dungeon floor's pieces come from one writer.
//   GxDemoQuad            - one textured face of a shape
//   GxDemoAddBox          - a box's faces (none underneath)
//   GxDemoWriteQuadModel  - faces as one mesh with one textured material
//   GxDemoWriteFlatModel  - a flat quad on the ground
#pragma once

#include <array>
#include <string>
#include <vector>

#include "foundation/math_vector.h"

// Corners in the order (0, 0), (1, 0), (0, 1), (1, 1) of its texture: the
// face is seen from the side its normal, (c2 - c0) x (c1 - c0), points to.
struct GxDemoQuad {
    std::array<GxVector3, 4> m_Corners;
};

// The four sides and the top of the box between the two corners, each face
// showing the whole texture.
void GxDemoAddBox(std::vector<GxDemoQuad>& quads, const GxVector3& low, const GxVector3& high);

// The faces as the model `name` at the base path ("<base>.geo", "<base>.mtl"),
// one material whose texture (a file of the model texture folder) covers each
// face. `ambient` is the grey the material takes from the surrounding light,
// so faces the scene's one light misses are not black.
bool GxDemoWriteQuadModel(const std::string& base, const char16_t* name, const std::vector<GxDemoQuad>& quads,
                          const char16_t* texture, float ambient = 0.0f);

// A flat quad on the ground (y = 0) from (x0, z0) to (x1, z1), its one
// material's texture stretched over it, as "<base>.geo" and "<base>.mtl".
bool GxDemoWriteFlatModel(const std::string& base, const char16_t* name, float x0, float z0, float x1,
                          float z1, const char16_t* texture);
