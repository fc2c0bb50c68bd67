// Vertex and index buffers, vertex declarations and indexed drawing, checked
// by reading back what Mesa's software renderer draws.
#include "platform/gpu/gpu_buffer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/gpu/gl_program.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_program.h"
#include "platform/gpu/gpu_render_states.h"
#include "platform/gpu/gpu_vertex_format.h"
#include "support/platform/gpu_draw_fixture.h"

namespace {

// Colours are 32-bit ARGB, with alpha in the top byte.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlack = 0xFF000000;

// Position and normal on stream 0, one colour on stream 1: the layout of a
// model lump with a colour layer.
const GxGpuVertexElement kLumpElements[] = {
    {0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0},
    {0, 12, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsageNormal, 0},
    {1, 0, kGxGpuDeclTypeColor, 0, kGxGpuDeclUsageColor, 0},
    kGxGpuDeclEnd,
};

// Six floats, 24 bytes. The normal starts at byte 12, as kLumpElements says, and the size is the
// stride that Bind gives to stream 0.
struct PositionNormal {
    float x, y, z, nx, ny, nz;
};

// Copies the values into the buffer from a byte offset, leaving the rest as it was. The flags are
// 0, so each call counts a new version and the next draw uploads the buffer again.
template <typename T>
void Write(GxGpuBuffer* buffer, const std::vector<T>& values, uint32_t offset = 0) {
    void* data = nullptr;
    // Locks just the bytes to be written, so values that do not fit make Lock fail before anything
    // is copied. An ASSERT leaves only this helper; the test itself carries on.
    ASSERT_EQ(kGxGpuOk, buffer->Lock(offset, static_cast<uint32_t>(values.size() * sizeof(T)), &data, 0));
    std::memcpy(data, values.data(), values.size() * sizeof(T));
    ASSERT_EQ(kGxGpuOk, buffer->Unlock());
}

// Two quads in clip space: vertices 0-3 cover the left half, 4-7 the right.
std::vector<PositionNormal> TwoQuads() {
    std::vector<PositionNormal> v;
    // A quad's corners go top left, top right, bottom right, bottom left, so the triangles 0, 1, 2
    // and 0, 2, 3 share a diagonal. With left at -1 the quad spans x from -1 to 0, which is
    // columns 0 to 7 of a 16-pixel target.
    for (float left : {-1.0f, 0.0f}) {
        const float right = left + 1.0f;
        v.push_back({left, 1, 0.5f, 0, 0, 1});
        v.push_back({right, 1, 0.5f, 0, 0, 1});
        v.push_back({right, -1, 0.5f, 0, 0, 1});
        v.push_back({left, -1, 0.5f, 0, 0, 1});
    }
    return v;
}

// Geometry for the draws below, made by the device of the test.
struct Geometry {
    // The references keep the objects alive for as long as the struct. A member stays empty if its
    // creation failed, which is why tests check `indices` before drawing.
    GxGpuRef<GxGpuVertexDeclaration> declaration;
    GxGpuRef<GxGpuVertexBuffer> positions;
    GxGpuRef<GxGpuVertexBuffer> colors;
    GxGpuRef<GxGpuIndexBuffer> indices;
};

// The quads (left red, right green) and the indices of one quad, after three
// unused entries, as 16- or 32-bit values.
Geometry MakeGeometry(GxGpuDevice& device, GxGpuFormat indexFormat) {
    // Reports failures with EXPECT because ASSERT cannot be used in a function that returns a
    // value; instead it returns early with whatever was made.
    Geometry g;
    EXPECT_EQ(kGxGpuOk, device.CreateVertexDeclaration(kLumpElements, g.declaration.Out()));
    // Eight vertices of 24 bytes make 192 bytes; the colour buffer below needs 4 bytes for each of
    // the same eight.
    EXPECT_EQ(kGxGpuOk, device.CreateVertexBuffer(8 * 24, 0, 0, GxGpuPool::Managed, g.positions.Out()));
    EXPECT_EQ(kGxGpuOk, device.CreateVertexBuffer(8 * 4, 0, 0, GxGpuPool::Managed, g.colors.Out()));
    if (!g.positions || !g.colors) return g;
    Write(g.positions.Get(), TwoQuads());
    Write(g.colors.Get(), std::vector<uint32_t>{kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen});
    // The 9s are deliberately out of range for eight vertices, so a draw that starts at entry 0
    // instead of 3 is refused rather than drawn wrongly.
    const std::vector<uint32_t> quad = {9, 9, 9, 0, 1, 2, 0, 2, 3};
    const uint32_t bytes = indexFormat == GxGpuFormat::INDEX32 ? 4 : 2;
    EXPECT_EQ(kGxGpuOk, device.CreateIndexBuffer(static_cast<uint32_t>(quad.size()) * bytes, 0, indexFormat,
                                                 GxGpuPool::Managed, g.indices.Out()));
    if (!g.indices) return g;
    if (bytes == 4) {
        Write(g.indices.Get(), quad);
    } else {
        // Building the vector from the iterators converts each index to 16 bits; copying the
        // 32-bit values as they are would give wrong indices and overrun the smaller buffer.
        Write(g.indices.Get(), std::vector<uint16_t>(quad.begin(), quad.end()));
    }
    return g;
}

// The vertex format is set before the declaration because setting a format clears the declaration.
// The strides are those of the two layouts: 24 bytes for position and normal, 4 for a colour.
void Bind(GxGpuDevice& device, const Geometry& g) {
    ASSERT_EQ(kGxGpuOk, device.SetFVF(0));
    ASSERT_EQ(kGxGpuOk, device.SetVertexDeclaration(g.declaration.Get()));
    ASSERT_EQ(kGxGpuOk, device.SetStreamSource(0, g.positions.Get(), 0, 24));
    ASSERT_EQ(kGxGpuOk, device.SetStreamSource(1, g.colors.Get(), 0, 4));
    ASSERT_EQ(kGxGpuOk, device.SetIndices(g.indices.Get()));
}

// A program that reads the attributes of blend indices (as numbers) and
// colour 0, so that a draw shows what each element fed.
class AttributeProgram : public GxGpuProgram {
public:
    // Kept draws that still use this program have to go before the OpenGL program they would run
    // is deleted.
    ~AttributeProgram() override {
        ReleaseKeptDraws();
        if (m_Program) glDeleteProgram(m_Program);
    }
    // The locations written in the shader must equal what GxGpuAttribLocation returns for
    // position, colour 0 and blend indices. Red shows the blend index divided by 255, while green
    // and blue come from the colour, so one pixel shows both elements. A failed build leaves 0 and
    // returns false.
    bool Build() {
        m_Program =
            GxGlBuildProgram("attribute_test", "#version 330 core\n",
                             "layout(location = 0) in vec4 a_Position;\n"
                             "layout(location = 3) in vec4 a_Diffuse;\n"
                             "layout(location = 15) in vec4 a_BlendIndices;\n"
                             "out vec4 v_Color;\n"
                             "void main() {\n"
                             "    gl_Position = vec4(a_Position.xyz, 1.0);\n"
                             "    v_Color = vec4(a_BlendIndices.x / 255.0, a_Diffuse.g, a_Diffuse.b, 1.0);\n"
                             "}\n",
                             "in vec4 v_Color;\n"
                             "out vec4 o_Color;\n"
                             "void main() { o_Color = v_Color; }\n");
        return m_Program != 0;
    }
    bool Use() override {
        glUseProgram(m_Program);
        return true;
    }
    // The program has no parameters, so an empty capture is a complete one.
    bool CaptureParameters(std::vector<uint8_t>* out) const override {
        out->clear();
        return true;
    }

private:
    GLuint m_Program = 0;
};

uint32_t At(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t x, uint32_t y) {
    // Rows follow one another without gaps: x 12, y 8 at width 16 is entry 140.
    return pixels[static_cast<size_t>(y) * width + x];
}

class GpuBufferTest : public GxGpuDrawFixture {
protected:
    // The geometry's two triangles from vertex `base` on, untextured over
    // black on a new 16x16 target: the target's pixels.
    std::vector<uint32_t> DrawUntextured(const Geometry& g, int32_t base) {
        GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
        Begin2D();
        Clear(kBlack);
        EXPECT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
        Bind(Dev(), g);
        // Starts at entry 3 and draws two triangles, so it reads entries 3 to 8 and skips the
        // three 9s. The lowest index is 0 and four vertices are used, both counted before `base`
        // is added.
        EXPECT_EQ(kGxGpuOk, Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, base, 0, 4, 3, 2));
        EXPECT_EQ(kGxGpuOk, Dev().EndScene());
        // The scene was ended by hand, so the fixture's flag is cleared to match.
        m_InScene = false;
        // Reads the target only after the scene has ended, while the local reference still holds
        // it.
        return Read(target.Get());
    }
};

// ---------------------------------------------------------------------------
// Buffers and declarations

TEST_F(GpuBufferTest, BuffersDescribeThemselvesAndLockOnlyInsideTheirBytes) {
    // Checks the descriptions first, then walks the edges of the lock range on a 96-byte buffer.
    GxGpuRef<GxGpuVertexBuffer> vertices;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateVertexBuffer(96, kGxGpuUsageWriteOnly, 0, GxGpuPool::Managed, vertices.Out()));
    GxGpuVertexBufferDesc vdesc;
    ASSERT_EQ(kGxGpuOk, vertices->GetDesc(&vdesc));
    EXPECT_EQ(vdesc.format, GxGpuFormat::VERTEXDATA);
    EXPECT_EQ(vdesc.type, GxGpuResourceType::VertexBuffer);
    EXPECT_EQ(vdesc.usage, kGxGpuUsageWriteOnly);
    EXPECT_EQ(vdesc.pool, GxGpuPool::Managed);
    EXPECT_EQ(vdesc.size, 96u);

    GxGpuRef<GxGpuIndexBuffer> indices;
    ASSERT_EQ(kGxGpuOk,
              Dev().CreateIndexBuffer(12, 0, GxGpuFormat::INDEX32, GxGpuPool::Managed, indices.Out()));
    GxGpuIndexBufferDesc idesc;
    ASSERT_EQ(kGxGpuOk, indices->GetDesc(&idesc));
    EXPECT_EQ(idesc.format, GxGpuFormat::INDEX32);
    EXPECT_EQ(idesc.type, GxGpuResourceType::IndexBuffer);
    EXPECT_EQ(idesc.size, 12u);

    void* data = nullptr;
    // Offset 0 with size 0 gives access to the whole buffer, and the read-only flag keeps the
    // version as it is.
    ASSERT_EQ(kGxGpuOk, vertices->Lock(0, 0, &data, kGxGpuLockReadOnly));
    EXPECT_EQ(std::vector<uint8_t>(96, 0),
              std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + 96))
        << "new buffers hold zero bytes";
    EXPECT_EQ(kGxGpuOk, vertices->Unlock());
    // 90 + 6 is exactly 96, the last range that fits. One byte more, below, is refused.
    EXPECT_EQ(kGxGpuOk, vertices->Lock(90, 6, &data, 0));
    EXPECT_EQ(kGxGpuOk, vertices->Unlock());
    EXPECT_EQ(kGxGpuErrInvalidCall, vertices->Lock(90, 7, &data, 0));
    // Lock clears the output before it checks the range, so the address from the earlier
    // successful lock does not survive a failed one.
    EXPECT_EQ(data, nullptr);
    // Size 0 does not excuse a start past the end: 96 would pass, 97 does not.
    EXPECT_EQ(kGxGpuErrInvalidCall, vertices->Lock(97, 0, &data, 0));
    // Refused locks are not counted, so the two failures above leave nothing to unlock.
    EXPECT_EQ(kGxGpuErrInvalidCall, vertices->Unlock()) << "nothing is locked";

    GxGpuRef<GxGpuIndexBuffer> refused;
    // A texture format is no index format, though its size in bytes would fit.
    EXPECT_EQ(kGxGpuErrInvalidCall,
              Dev().CreateIndexBuffer(12, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, refused.Out()));
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateVertexBuffer(0, 0, 0, GxGpuPool::Managed, vertices.Out()));
}

TEST_F(GpuBufferTest, MalformedElementListsAreRefused) {
    struct Case {
        const char* name;
        GxGpuVertexElement element;
    };
    // Type 9 and usage 8 are numbers that the header gives no constant for. The other rows sit
    // just past a limit, such as stream 16 with 0 to 15 allowed, or offset 2 where multiples of 4
    // are needed.
    const Case cases[] = {
        {"stream 16", {16, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0}},
        {"unknown type", {0, 0, 9, 0, kGxGpuDeclUsagePosition, 0}},
        {"unknown usage", {0, 0, kGxGpuDeclTypeFloat3, 0, 8, 0}},
        {"another method", {0, 0, kGxGpuDeclTypeFloat3, 1, kGxGpuDeclUsagePosition, 0}},
        {"usage index 16", {0, 0, kGxGpuDeclTypeFloat2, 0, kGxGpuDeclUsageTexCoord, 16}},
        {"unaligned offset", {0, 2, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0}},
        {"position twice", {0, 12, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each bad element follows a valid position, so the check has to look beyond the first
        // entry.
        const GxGpuVertexElement list[] = {
            {0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0}, c.element, kGxGpuDeclEnd};
        GxGpuRef<GxGpuVertexDeclaration> declaration;
        EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateVertexDeclaration(list, declaration.Out()));
        EXPECT_FALSE(declaration);
    }
    GxGpuRef<GxGpuVertexDeclaration> empty;
    // The marker alone is a well-formed but empty list, and a declaration must have at least one
    // element.
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateVertexDeclaration(&kGxGpuDeclEnd, empty.Out()));
    std::vector<GxGpuVertexElement> tooLong;
    for (uint8_t i = 0; i < 65; ++i)
        tooLong.push_back({i, 0, kGxGpuDeclTypeFloat1, 0, kGxGpuDeclUsageTexCoord, i});
    tooLong.push_back(kGxGpuDeclEnd);
    EXPECT_EQ(kGxGpuErrInvalidCall, Dev().CreateVertexDeclaration(tooLong.data(), empty.Out()));
}

// Which declarations the fixed-function stage can read, as the vertex format
// of the same parts.
TEST_F(GpuBufferTest, DeclarationsGiveTheFixedFunctionFormatOfTheirParts) {
    GxGpuRef<GxGpuVertexDeclaration> lump;
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexDeclaration(kLumpElements, lump.Out()));
    // The colour lies on another stream than the position, yet both count: the format depends on
    // usages and types, not on streams.
    EXPECT_EQ(lump->GetFixedFunctionFvf(), kGxGpuFvfXyz | kGxGpuFvfNormal | kGxGpuFvfDiffuse);
    uint32_t count = 0;
    // With null elements only the count is written.
    ASSERT_EQ(kGxGpuOk, lump->GetDeclaration(nullptr, &count));
    EXPECT_EQ(count, 4u) << "three elements and the end marker";

    const GxGpuVertexElement withUv[] = {{0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0},
                                         {1, 0, kGxGpuDeclTypeFloat2, 0, kGxGpuDeclUsageTexCoord, 0},
                                         {1, 8, kGxGpuDeclTypeFloat2, 0, kGxGpuDeclUsageTexCoord, 1},
                                         kGxGpuDeclEnd};
    GxGpuRef<GxGpuVertexDeclaration> uv;
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexDeclaration(withUv, uv.Out()));
    // The shift binds tighter than the bitwise or, so this is the position flag plus a set count
    // of 2. Two-float coordinates are the default size in this format and add no size bits.
    EXPECT_EQ(uv->GetFixedFunctionFvf(), kGxGpuFvfXyz | 2u << kGxGpuFvfTexCountShift);

    const GxGpuVertexElement skinned[] = {{0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0},
                                          {1, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsageBlendWeight, 0},
                                          {1, 12, kGxGpuDeclTypeUByte4, 0, kGxGpuDeclUsageBlendIndices, 0},
                                          kGxGpuDeclEnd};
    GxGpuRef<GxGpuVertexDeclaration> skin;
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexDeclaration(skinned, skin.Out()));
    // Blend weights match none of the fixed-function cases, so the whole format becomes 0 although
    // the position alone would be readable.
    EXPECT_EQ(skin->GetFixedFunctionFvf(), 0u) << "blending needs a program";
}

TEST_F(GpuBufferTest, CreationFailsWhereATestAsksItTo) {
    // The number says how many creations succeed before the one that fails: with 1, the first
    // works, the second fails and the third works again. With 0, as below, the very next one
    // fails.
    Dev().SimulateCreationFailure(GxGpuCreation::VertexBuffer, 1);
    GxGpuRef<GxGpuVertexBuffer> first, second, third;
    EXPECT_EQ(kGxGpuOk, Dev().CreateVertexBuffer(4, 0, 0, GxGpuPool::Managed, first.Out()));
    EXPECT_EQ(kGxGpuErrOutOfVideoMemory, Dev().CreateVertexBuffer(4, 0, 0, GxGpuPool::Managed, second.Out()));
    EXPECT_FALSE(second);
    EXPECT_EQ(kGxGpuOk, Dev().CreateVertexBuffer(4, 0, 0, GxGpuPool::Managed, third.Out())) << "once";
    Dev().SimulateCreationFailure(GxGpuCreation::IndexBuffer, 0);
    GxGpuRef<GxGpuIndexBuffer> indices;
    EXPECT_TRUE(
        GxGpuFailed(Dev().CreateIndexBuffer(4, 0, GxGpuFormat::INDEX16, GxGpuPool::Managed, indices.Out())));
    Dev().SimulateCreationFailure(GxGpuCreation::VertexDeclaration, 0);
    GxGpuRef<GxGpuVertexDeclaration> declaration;
    EXPECT_TRUE(GxGpuFailed(Dev().CreateVertexDeclaration(kLumpElements, declaration.Out())));
}

// ---------------------------------------------------------------------------
// Drawing

// The right quad through the fixed-function stage: indices from entry 3 on,
// moved by a base vertex of 4, in both index sizes; the left half stays clear.
TEST_F(GpuBufferTest, IndexedTrianglesDrawThroughTheFixedFunctionStage) {
    // Both index sizes must give the same picture, since only the width of the stored indices
    // differs.
    for (GxGpuFormat format : {GxGpuFormat::INDEX16, GxGpuFormat::INDEX32}) {
        SCOPED_TRACE(static_cast<int>(format));
        const Geometry g = MakeGeometry(Dev(), format);
        ASSERT_TRUE(g.indices);
        // The base of 4 turns indices 0 to 3 into vertices 4 to 7, the green quad on the right.
        const std::vector<uint32_t> pixels = DrawUntextured(g, 4);
        // Column 12 lies in the right half (8 to 15) and column 3 in the left, which no triangle
        // covers.
        EXPECT_TRUE(GxGpuColorNear(At(pixels, 16, 12, 8), kGreen));
        EXPECT_TRUE(GxGpuColorNear(At(pixels, 16, 3, 8), kBlack));
    }
}

// Every element feeds the attribute of its usage: colour 0 as normalised
// RGBA from B, G, R, A bytes, blend indices as the numbers 0 to 255.
TEST_F(GpuBufferTest, AProgramReadsEachElementAtTheAttributeOfItsUsage) {
    AttributeProgram program;
    ASSERT_TRUE(program.Build());
    const GxGpuVertexElement elements[] = {{0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0},
                                           {1, 0, kGxGpuDeclTypeUByte4, 0, kGxGpuDeclUsageBlendIndices, 0},
                                           {1, 4, kGxGpuDeclTypeColor, 0, kGxGpuDeclUsageColor, 0},
                                           kGxGpuDeclEnd};
    Geometry g = MakeGeometry(Dev(), GxGpuFormat::INDEX16);
    ASSERT_TRUE(g.indices);
    // Only the declaration is replaced; the positions and indices of the shared geometry are used
    // as they are.
    g.declaration.Reset();
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexDeclaration(elements, g.declaration.Out()));
    GxGpuRef<GxGpuVertexBuffer> extra;
    // Eight vertices of 8 bytes: four for the blend indices, four for the colour.
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexBuffer(8 * 8, 0, 0, GxGpuPool::Managed, extra.Out()));
    // Blend index 204, then the colour with green 255 and blue 0x40.
    std::vector<uint32_t> bytes;
    for (int i = 0; i < 8; ++i) {
        // On a little-endian machine the bytes are CC 00 00 07. The first is the index the shader
        // reads; the different last byte would show up if the order were reversed.
        bytes.push_back(0x070000CC);
        // Stored as 40 FF 00 FF, that is blue, green, red, alpha. Red is 0, so red in the result
        // can only come from the blend index.
        bytes.push_back(0xFF00FF40);
    }
    Write(extra.Get(), bytes);
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    Begin2D();
    Clear(kBlack);
    Bind(Dev(), g);
    // Replaces the colour buffer that Bind put on stream 1, now with a stride of 8.
    ASSERT_EQ(kGxGpuOk, Dev().SetStreamSource(1, extra.Get(), 0, 8));
    ASSERT_EQ(kGxGpuOk, Dev().SetProgram(&program));
    ASSERT_EQ(kGxGpuOk, Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0, 4, 3, 2));
    // The program is a local object, so it is unset before it goes out of scope.
    ASSERT_EQ(kGxGpuOk, Dev().SetProgram(nullptr));
    ASSERT_EQ(kGxGpuOk, Dev().EndScene());
    m_InScene = false;
    const std::vector<uint32_t> pixels = Read(target.Get());
    // Red is 204 / 255, written back as 0xCC; green 0xFF and blue 0x40 come straight from the
    // colour.
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 16, 3, 8), 0xFFCCFF40));
    // With base 0 only the left quad is drawn.
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 16, 12, 8), kBlack));
}

// Moves one value at a time out of range and expects the draw itself to be refused. The valid
// draws further down use the same objects, so the refused ones must leave the device usable.
TEST_F(GpuBufferTest, DrawsThatWouldReadOutsideTheirBuffersAreRefused) {
    GxGpuRef<GxGpuSurface> target = BindTarget(16, 16);
    const Geometry g = MakeGeometry(Dev(), GxGpuFormat::INDEX16);
    ASSERT_TRUE(g.indices);
    Begin2D();
    Clear(kBlack);
    ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
    Bind(Dev(), g);
    // Names eight vertices, the whole buffer, so that the ranges under test come from the indices,
    // the base and the start entry.
    const auto draw = [&](int32_t base, uint32_t start, uint32_t count) {
        return Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, base, 0, 8, start, count);
    };
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(5, 3, 2)) << "index 3 + 5 is past the 8 vertices";
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(0, 0, 2)) << "the unused entries hold 9";
    // Three triangles need nine entries from entry 3, up to entry 11, but the buffer has nine in
    // total.
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(0, 3, 3)) << "past the index buffer";
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(-1, 3, 2)) << "index 0 - 1";
    // Starting at byte 4 leaves 28 of the 32 colour bytes, enough for seven vertices, while base 4
    // reaches vertex 7.
    ASSERT_EQ(kGxGpuOk, Dev().SetStreamSource(1, g.colors.Get(), 4, 4));
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(4, 3, 2)) << "the stream offset moves vertex 7 past the end";
    // The declaration still reads a colour from stream 1, so an empty stream cannot be ignored.
    ASSERT_EQ(kGxGpuOk, Dev().SetStreamSource(1, nullptr, 0, 0));
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(0, 3, 2)) << "a stream without a buffer";
    // Back to the working binding: the same draw that was refused with the shifted stream now
    // passes.
    ASSERT_EQ(kGxGpuOk, Dev().SetStreamSource(1, g.colors.Get(), 0, 4));
    EXPECT_EQ(kGxGpuOk, draw(4, 3, 2));
    EXPECT_EQ(kGxGpuOk, draw(4, 3, 2));  // the range checked last is kept with the buffer's content
    // Written again, the same indices are checked anew.
    void* bytes = nullptr;
    // Entry 3 starts at byte 6, as each index has two bytes; it is the first index the draw reads.
    // The writing lock counts a new version, so the range kept from the last check no longer
    // applies.
    ASSERT_EQ(kGxGpuOk, g.indices->Lock(3 * 2, 2, &bytes, 0));
    const uint16_t nine = 9;
    std::memcpy(bytes, &nine, 2);
    ASSERT_EQ(kGxGpuOk, g.indices->Unlock());
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(4, 3, 2)) << "the new index 9 + 4 is past the 8 vertices";

    // A tangent has no part in a flexible vertex format, so this declaration's fixed-function
    // format is 0 and drawing it takes a program.
    const GxGpuVertexElement tangents[] = {{0, 0, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsagePosition, 0},
                                           {0, 12, kGxGpuDeclTypeFloat3, 0, kGxGpuDeclUsageTangent, 0},
                                           kGxGpuDeclEnd};
    GxGpuRef<GxGpuVertexDeclaration> needsProgram;
    ASSERT_EQ(kGxGpuOk, Dev().CreateVertexDeclaration(tangents, needsProgram.Out()));
    ASSERT_EQ(kGxGpuOk, Dev().SetVertexDeclaration(needsProgram.Get()));
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(0, 3, 2)) << "the fixed-function stage reads no tangents";
    ASSERT_EQ(kGxGpuOk, Dev().SetFVF(kGxGpuTestScreenFvf));
    EXPECT_EQ(kGxGpuErrInvalidCall, draw(0, 3, 2)) << "a vertex format clears the declaration";
    ASSERT_EQ(kGxGpuOk, Dev().EndScene());
    m_InScene = false;
}

// Buffers made and filled on another thread draw on the render thread.
TEST_F(GpuBufferTest, BuffersFilledOnAWorkerDrawOnTheRenderThread) {
    Geometry g;
    // Works off the render thread because creating and filling touch only the CPU bytes; the
    // OpenGL buffers are made when the draw first uses them.
    std::thread worker([&] { g = MakeGeometry(Dev(), GxGpuFormat::INDEX32); });
    // Joining makes the worker's writes to `g` visible here, so it must come before `g` is read.
    worker.join();
    ASSERT_TRUE(g.indices);
    const std::vector<uint32_t> pixels = DrawUntextured(g, 0);
    EXPECT_TRUE(GxGpuColorNear(At(pixels, 16, 3, 8), kRed));
}

// Frame comparison: an unchanged indexed frame shows nothing new; a rewritten
// colour buffer (a new version) is drawn and shown again; a read-only lock
// changes nothing.
TEST_F(GpuBufferTest, ARewrittenBufferIsDrawnAgainAndAnUnchangedOneIsNot) {
    GxGpuRef<GxGpuSurface> back;
    ASSERT_EQ(kGxGpuOk, Dev().GetBackBuffer(0, 0, GxGpuBackBufferType::Mono, back.Out()));
    const Geometry g = MakeGeometry(Dev(), GxGpuFormat::INDEX16);
    ASSERT_TRUE(g.indices);
    // Issues the same commands on each call, so only a change in buffer content can make two
    // frames differ. An ASSERT inside leaves the lambda, not the test.
    const auto frame = [&] {
        ASSERT_EQ(kGxGpuOk, Dev().SetRenderTarget(0, back.Get()));
        Begin2D();
        Clear(kBlack);
        ASSERT_EQ(kGxGpuOk, Dev().SetTexture(0, nullptr));
        Bind(Dev(), g);
        ASSERT_EQ(kGxGpuOk, Dev().DrawIndexedPrimitive(GxGpuPrimitiveType::TriangleList, 0, 0, 4, 3, 2));
        ASSERT_EQ(kGxGpuOk, Dev().EndScene());
        m_InScene = false;
        ASSERT_EQ(kGxGpuOk, Dev().Present(nullptr, nullptr, nullptr, nullptr));
    };
    frame();
    // The counters are read after the first frame, which has nothing to match, and later checks
    // look only at the difference.
    const GxGpuFrameStats first = Dev().GetFrameStats();
    frame();
    GxGpuFrameStats now = Dev().GetFrameStats();
    EXPECT_EQ(now.framesPresented, first.framesPresented);
    // The second frame repeats the first, so it is counted as skipped and the number presented
    // stays the same.
    EXPECT_EQ(now.framesSkipped, first.framesSkipped + 1);

    void* data = nullptr;
    ASSERT_EQ(kGxGpuOk, g.colors->Lock(0, 0, &data, kGxGpuLockReadOnly));
    ASSERT_EQ(kGxGpuOk, g.colors->Unlock());
    frame();
    now = Dev().GetFrameStats();
    EXPECT_EQ(now.framesSkipped, first.framesSkipped + 2) << "a read-only lock is no change";

    // Four values cover 16 of the 32 bytes, the colours of vertices 0 to 3, which turns the left
    // quad from red to green. The right quad's colours are not touched.
    Write(g.colors.Get(), std::vector<uint32_t>(4, kGreen));
    frame();
    now = Dev().GetFrameStats();
    // Only the frame after the write is presented; the two repeats between were skipped.
    EXPECT_EQ(now.framesPresented, first.framesPresented + 1);
    const std::vector<uint32_t> pixels = Read(back.Get());
    // Column 10 lies in the left quad, now green. Column 50 lies in the right half, where base 0
    // draws nothing.
    EXPECT_TRUE(GxGpuColorNear(At(pixels, m_WindowWidth, 10, 32), kGreen));
    EXPECT_TRUE(GxGpuColorNear(At(pixels, m_WindowWidth, 50, 32), kBlack));
}

}  // namespace
