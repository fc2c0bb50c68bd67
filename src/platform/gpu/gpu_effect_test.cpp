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
    ASSERT_NE(size, 0u);
    EXPECT_EQ(bicubic->GetParameterDesc(size)->bytes, 16u);
    // A value longer than the parameter is cut to it; the other effect sees shared names.
    const float values[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(kGxGpuOk, bicubic->SetValue(size, values, sizeof values));
    const float time = 2.5f;
    ASSERT_EQ(kGxGpuOk, bicubic->SetValue(bicubic->GetParameterByName("GlobalTime"), &time, sizeof time));
    float read = 0;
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
    EXPECT_EQ(kGxGpuErrInvalidCall, bicubic->BeginPass(1));
    ASSERT_EQ(kGxGpuOk, bicubic->BeginPass(0));
    EXPECT_NE(test->Device().GetProgram(), nullptr);
    ASSERT_EQ(kGxGpuOk, bicubic->EndPass());
    EXPECT_EQ(test->Device().GetProgram(), nullptr);
    ASSERT_EQ(kGxGpuOk, bicubic->End());
}

}  // namespace
