/*
 * Checks, on a 16x16 test device, that effects made in one pool read each other's values and that
 * a pass alters the device only between BeginPass and EndPass. Each test creates a pool and its
 * effects, then walks SetTechnique, Begin, BeginPass, EndPass and End in that order. The first
 * test also makes refused calls along the way and expects the next valid call to work.
 */
#include "platform/gpu/gpu_effect.h"

#include <gtest/gtest.h>

#include "support/platform/gpu_test_device.h"

namespace {

TEST(GpuEffect, BuiltInEffectsByNameShareTheirValuesThroughThePool) {
    auto test = GxGpuTestDevice::Create(16, 16);
    ASSERT_NE(test, nullptr);
    auto pool = std::make_shared<GxGpuEffectPool>();
    std::unique_ptr<GxGpuEffect> bicubic;
    std::unique_ptr<GxGpuEffect> mono;
    ASSERT_EQ(kGxGpuOk, GxGpuEffect::Create(&test->Device(), "PE_Bicubic", pool, &bicubic));
    ASSERT_EQ(kGxGpuOk, GxGpuEffect::Create(&test->Device(), "pe_monocolor", pool, &mono));
    std::unique_ptr<GxGpuEffect> unknown;
    EXPECT_EQ(kGxGpuErrNotFound, GxGpuEffect::Create(&test->Device(), "water", pool, &unknown));
    EXPECT_EQ(unknown, nullptr);

    EXPECT_EQ(bicubic->GetTechniqueDesc(0)->name, "Bicubic");
    EXPECT_EQ(bicubic->GetTechniqueDesc(1), nullptr);
    const GxGpuEffectHandle size = bicubic->GetParameterByName("ParamSourceTextureSize");
    // Handle 0 means no parameter, so this must hold before the handle is used below.
    ASSERT_NE(size, 0u);
    EXPECT_EQ(bicubic->GetParameterDesc(size)->bytes, 16u);
    // A value longer than the parameter is cut to it; the other effect sees shared names.
    const float values[6] = {1, 2, 3, 4, 5, 6};
    // Offers 6 x 4 = 24 bytes to a 16-byte parameter: the call still succeeds, and 5 and 6 do not
    // fit.
    ASSERT_EQ(kGxGpuOk, bicubic->SetValue(size, values, sizeof values));
    const float time = 2.5f;
    ASSERT_EQ(kGxGpuOk, bicubic->SetValue(bicubic->GetParameterByName("GlobalTime"), &time, sizeof time));
    float read = 0;
    // Handles number one effect's own parameters, so the name is looked up again on mono.
    ASSERT_EQ(kGxGpuOk, mono->GetValue(mono->GetParameterByName("GlobalTime"), &read, sizeof read));
    EXPECT_FLOAT_EQ(read, 2.5f);
    EXPECT_EQ(kGxGpuErrInvalidCall, bicubic->SetValue(0, values, 4));

    // The bracket: a technique first, passes inside Begin and End.
    EXPECT_EQ(kGxGpuErrInvalidCall, bicubic->Begin(nullptr));
    EXPECT_EQ(kGxGpuErrInvalidCall, bicubic->SetTechnique(1));
    ASSERT_EQ(kGxGpuOk, bicubic->SetTechnique(0));
    uint32_t passes = 0;
    ASSERT_EQ(kGxGpuOk, bicubic->Begin(&passes));
    EXPECT_EQ(passes, 1u);
    // The technique has one pass, so index 1 is the first out of range; the refusal must leave
    // Begin in force for pass 0.
    EXPECT_EQ(kGxGpuErrInvalidCall, bicubic->BeginPass(1));
    ASSERT_EQ(kGxGpuOk, bicubic->BeginPass(0));
    EXPECT_NE(test->Device().GetProgram(), nullptr);
    ASSERT_EQ(kGxGpuOk, bicubic->EndPass());
    EXPECT_EQ(test->Device().GetProgram(), nullptr);
    ASSERT_EQ(kGxGpuOk, bicubic->End());
}

// A pass binds its program's textures to the stages; when it ends, the
// stages hold what they held before, so a fixed-stage draw after it (a
// textured quad over the dungeon floor) does not blend with the floor's tiles.
TEST(GpuEffect, APassPutsBackTheStagesTexturesWhenItEnds) {
    auto test = GxGpuTestDevice::Create(16, 16);
    ASSERT_NE(test, nullptr);
    GxGpuDevice& device = test->Device();
    auto pool = std::make_shared<GxGpuEffectPool>();
    std::unique_ptr<GxGpuEffect> floor;
    ASSERT_EQ(kGxGpuOk, GxGpuEffect::Create(&device, "gx_floortile#DSO", pool, &floor));
    GxGpuRef<GxGpuTexture> before, tile;
    ASSERT_EQ(kGxGpuOk,
              device.CreateTexture(4, 4, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, before.Out()));
    ASSERT_EQ(kGxGpuOk,
              device.CreateTexture(4, 4, 1, 0, GxGpuFormat::A8R8G8B8, GxGpuPool::Managed, tile.Out()));
    for (const char* name : {"Texture0", "Texture1", "Texture2", "Texture3", "Texture4"}) {
        // Names the effect does not list give handle 0 and are skipped, as SetTexture on them
        // would fail the test.
        if (const GxGpuEffectHandle handle = floor->GetParameterByName(name))
            ASSERT_EQ(kGxGpuOk, floor->SetTexture(handle, tile.Get()));
    }
    // Only stage 0 gets a texture beforehand, so a correct restore gives this one there and null
    // on the other stages.
    ASSERT_EQ(kGxGpuOk, device.SetTexture(0, before.Get()));

    // The local reference ends on return, so the raw pointer is good for comparing only; before
    // and tile keep their textures alive.
    auto bound = [&device](uint32_t stage) {
        GxGpuRef<GxGpuTexture> texture;
        device.GetTexture(stage, texture.Out());
        return texture.Get();
    };
    ASSERT_EQ(kGxGpuOk, floor->SetTechnique(0));
    ASSERT_EQ(kGxGpuOk, floor->Begin(nullptr));
    ASSERT_EQ(kGxGpuOk, floor->BeginPass(0));
    int32_t tiles = 0;
    for (uint32_t stage = 0; stage < kGxGpuTextureStageCount; ++stage) tiles += bound(stage) == tile.Get();
    // More than one match proves the pass reached beyond stage 0; otherwise the null checks after
    // EndPass would prove nothing.
    EXPECT_GT(tiles, 1) << "the pass bound its tiles";
    ASSERT_EQ(kGxGpuOk, floor->EndPass());
    // Checked before End, because the restore belongs to EndPass.
    EXPECT_EQ(bound(0), before.Get());
    for (uint32_t stage = 1; stage < kGxGpuTextureStageCount; ++stage)
        EXPECT_EQ(bound(stage), nullptr) << stage;
    ASSERT_EQ(kGxGpuOk, floor->End());
}

}  // namespace
