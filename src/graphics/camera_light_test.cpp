// The camera's matrices and culling, and the light table: adding, choosing
// the lights of an object, and its content-stream round trip.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/camera.h"
#include "graphics/light.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"

namespace {

GxVector3 ToScreen(GxCamera& camera, const GxVector3& world) {
    GxVector3 out;
    world.TransformCoord(out, camera.GetWorldToScreenMatrix());
    return out;
}

TEST(GraphicsCamera, WorldToScreenFollowsTheViewportAndIsCachedUntilTheNextChange) {
    GxCamera camera;
    EXPECT_FALSE(camera.IsUpToDate());
    camera.LookAt(GxVector3(0, 0, 100), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    camera.SetPerspective(0.8f, 1.0f, 10.0f, 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetDirection().z, -1.0f);

    // The target, at the centre of the default 100x100 viewport, lands on (50, 50).
    const GxVector3 centre = ToScreen(camera, GxVector3(0, 0, 0));
    EXPECT_NEAR(centre.x, 50.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    EXPECT_TRUE(camera.IsUpToDate());
    // Up in the world is up on the screen (smaller y), right is right.
    EXPECT_LT(ToScreen(camera, GxVector3(0, 10, 0)).y, 50.0f);
    EXPECT_GT(ToScreen(camera, GxVector3(10, 0, 0)).x, 50.0f);

    // A second read does not recompute: a viewport change shows only after
    // the next view or projection change.
    camera.m_Viewport = GxRect{0, 0, 200, 200};
    EXPECT_NEAR(ToScreen(camera, GxVector3(0, 0, 0)).x, 50.0f, 1e-3f);
    camera.LookAt(GxVector3(0, 0, 100), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    EXPECT_FALSE(camera.IsUpToDate());
    EXPECT_NEAR(ToScreen(camera, GxVector3(0, 0, 0)).x, 100.0f, 1e-3f);

    // Screen to world undoes world to screen.
    GxVector3 back;
    ToScreen(camera, GxVector3(5, -7, 20)).TransformCoord(back, camera.GetScreenToWorldMatrix());
    EXPECT_NEAR(back.x, 5.0f, 1e-2f);
    EXPECT_NEAR(back.y, -7.0f, 1e-2f);
    EXPECT_NEAR(back.z, 20.0f, 1e-2f);
}

TEST(GraphicsCamera, SphereVisibilityUsesTheFrustum) {
    GxCamera camera;
    camera.LookAt(GxVector3(0, 0, 100), GxVector3(0, 0, 0), GxVector3(0, 1, 0));
    camera.SetPerspective(0.8f, 1.0f, 10.0f, 1000.0f);
    const struct {
        GxVector3 centre;
        float radius;
        bool visible;
    } cases[] = {
        {{0, 0, 0}, 1.0f, true},        // in front
        {{0, 0, 200}, 1.0f, false},     // behind the eye
        {{0, 0, 200}, 150.0f, true},    // behind, but reaching into view
        {{500, 0, 0}, 10.0f, false},    // far to the side
        {{0, 0, -2000}, 10.0f, false},  // beyond the far plane
    };
    for (const auto& c : cases) {
        GxSphere sphere;
        sphere.centre = c.centre;
        sphere.radius = c.radius;
        EXPECT_EQ(camera.IsSphereVisible(sphere), c.visible) << c.centre.x << "," << c.centre.z;
    }
}

GxSphere Sphere(float x, float y, float z, float radius) {
    GxSphere s;
    s.centre = GxVector3(x, y, z);
    s.radius = radius;
    return s;
}

TEST(GraphicsLightTable, AddsUpTo256AndChoosesTheFirstEightThatTouch) {
    GxLightTable table;
    const GxFColor red(1, 0, 0, 1);
    for (int i = 0; i < 257; ++i)
        table.AddPointLight(GxVector3(static_cast<float>(i), 0, 0), 1.0f, red, 2.0f);
    EXPECT_EQ(table.m_PointLightCount, 256);
    EXPECT_TRUE(table.m_PointLights[255].m_Visible);
    EXPECT_EQ(table.m_PointLights[255].m_Type, GXLIGHT_POINT);
    EXPECT_FLOAT_EQ(table.m_PointLights[255].m_Intensity, 2.0f);

    // Ten lights around the object, the far ones first in the table: the first
    // eight in table order are chosen, whatever their distance.
    GxLightTable ten;
    for (int i = 0; i < 10; ++i)
        ten.AddPointLight(GxVector3(static_cast<float>(9 - i), 0, 0), 10.0f, red, 1.0f);
    ten.AddSpotLight(GxVector3(0, 12, 0), GxVector3(0, -1, 0), 2.0f, 0.5f, red, 1.0f);     // just touches
    ten.AddSpotLight(GxVector3(0, 12.5f, 0), GxVector3(0, -1, 0), 2.0f, 0.5f, red, 1.0f);  // misses
    GxLightTableSubset subset;
    EXPECT_EQ(ten.SelectLights(subset, Sphere(0, 0, 0, 10.0f)), 9);
    ASSERT_EQ(subset.m_PointLights.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(subset.m_PointLights[i], &ten.m_PointLights[i]);
    ASSERT_EQ(subset.m_SpotLights.size(), 1u);
    EXPECT_EQ(subset.m_SpotLights[0], &ten.m_SpotLights[0]);
    EXPECT_EQ(subset.m_SpotLights[0]->m_Type, GXLIGHT_SPOT);
    EXPECT_FLOAT_EQ(subset.m_SpotLights[0]->m_ConeAngle, 0.5f);

    // A selection far away empties the subset again.
    EXPECT_EQ(ten.SelectLights(subset, Sphere(1000, 0, 0, 1.0f)), 0);
    EXPECT_TRUE(subset.m_PointLights.empty());
}

class GraphicsLightTableStream
    : public ::testing::TestWithParam<std::pair<GxTestContentWriter, GxTestContentReader>> {};

TEST_P(GraphicsLightTableStream, RoundTripsAndRefusesCountsTheTableCannotHold) {
    GxLightTable table;
    table.AddPointLight(GxVector3(1, 2, 3), 4.0f, GxFColor(0.5f, 0.25f, 1, 1), 3.0f);
    table.AddPointLight(GxVector3(-1, 0, 9), 8.0f, GxFColor(1, 1, 0, 1), 1.0f);
    table.AddSpotLight(GxVector3(0, 5, 0), GxVector3(0, -1, 0), 6.0f, 0.75f, GxFColor(0, 1, 0, 0.5f), 2.5f);
    table.m_PointLights[1].m_LightColor1 = GxFColor(0.1f, 0.2f, 0.3f, 0.4f);
    const std::string bytes =
        GxTestWriteContent(GetParam().first, [&](GxContentWriterBase& w) { EXPECT_TRUE(table.Write(w)); });

    GxLightTable loaded;
    loaded.AddPointLight(GxVector3(), 1, GxFColor(), 1);  // replaced by the load
    GxTestContentSource source(GetParam().second, bytes);
    ASSERT_TRUE(loaded.Read(*source));
    EXPECT_EQ(loaded.m_PointLightCount, 2);
    EXPECT_EQ(loaded.m_SpotLightCount, 1);
    const GxLight& p1 = loaded.m_PointLights[1];
    EXPECT_TRUE(p1.m_Visible);
    EXPECT_EQ(p1.m_Type, GXLIGHT_POINT);
    EXPECT_FLOAT_EQ(p1.m_LightSphere_Pos.z, 9.0f);
    EXPECT_FLOAT_EQ(p1.m_LightSphere_Radius, 8.0f);
    EXPECT_FLOAT_EQ(p1.m_LightColor1.a, 0.4f);
    const GxLight& s0 = loaded.m_SpotLights[0];
    EXPECT_EQ(s0.m_Type, GXLIGHT_SPOT);
    EXPECT_FLOAT_EQ(s0.m_Dir.y, -1.0f);
    EXPECT_FLOAT_EQ(s0.m_ConeAngle, 0.75f);
    EXPECT_FLOAT_EQ(s0.m_Intensity, 2.5f);
    EXPECT_FLOAT_EQ(s0.m_LightColor0.a, 0.5f);

    // Counts above 256 or below 0 are refused before anything is sized or read.
    for (const auto& counts : {std::pair{300, 0}, std::pair{0, 257}, std::pair{-1, 0}}) {
        const std::string bad = GxTestWriteContent(GetParam().first, [&](GxContentWriterBase& w) {
            w.WriteS32("m_PointLightCount", counts.first);
            w.WriteS32("m_SpotLightCount", counts.second);
            w.ListBegin("m_PointLights", "", 0);
            w.ListEnd();
            w.ListBegin("m_SpotLights", "", 0);
            w.ListEnd();
        });
        GxTestLogCapture log;
        GxTestContentSource badSource(GetParam().second, bad);
        EXPECT_FALSE(loaded.Read(*badSource));
        EXPECT_EQ(loaded.m_PointLightCount, 0);
        EXPECT_EQ(loaded.m_SpotLightCount, 0);
        EXPECT_TRUE(log.HasError(u"GxLightTable::Read/"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GraphicsLightTableStream,
    ::testing::Values(std::pair{GxTestContentWriter::Memory, GxTestContentReader::Binary},
                      std::pair{GxTestContentWriter::Text, GxTestContentReader::Text},
                      std::pair{GxTestContentWriter::String, GxTestContentReader::String}));

}  // namespace
