// Lights of the 3D views:
//   GxLight             - one light record (point, directional, spot, hemisphere)
//   GxLightTable        - the global table of up to 256 point and 256 spot lights
//   GxLightTableSubset  - the lights chosen for one drawn object (at most 8 of each)
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/geometry.h"
#include "foundation/math_vector.h"

enum GxLightType : int32_t {
    GXLIGHT_POINT = 1,
    GXLIGHT_DIRECTIONAL = 2,
    GXLIGHT_SPOT = 3,
    GXLIGHT_HEMISPHERE = 7,
};

class GxLight {
public:
    virtual ~GxLight() = default;
    // True when the stream counted no error.
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);

    bool m_Visible = false;
    int32_t m_Type = 0;
    GxVector3 m_LightSphere_Pos;
    float m_LightSphere_Radius = 0.0f;
    GxVector3 m_Dir;
    GxFColor m_LightColor0{1.0f, 1.0f, 1.0f, 1.0f};
    GxFColor m_LightColor1{1.0f, 1.0f, 1.0f, 1.0f};
    float m_ConeAngle = 0.0f;
    float m_Intensity = 1.0f;

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};

constexpr int32_t kGxMaxPointLights = 256;
constexpr int32_t kGxMaxSpotLights = 256;
constexpr size_t kGxMaxSubsetLights = 8;

class GxLightTableSubset {
public:
    GxLightTableSubset();
    virtual ~GxLightTableSubset() = default;

    std::vector<const GxLight*> m_PointLights;
    std::vector<const GxLight*> m_SpotLights;
};

class GxLightTable {
public:
    virtual ~GxLightTable() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    // A stream whose counts are negative or above 256 is refused (false) before
    // anything is read from it; the table is then empty.
    virtual bool Read(GxContentReaderBase& reader);

    // Ignored once the 256 entries are in use. Entries are reused in place.
    void AddPointLight(const GxVector3& position, float radius, const GxFColor& colour, float intensity);
    void AddSpotLight(const GxVector3& position, const GxVector3& direction, float radius, float coneAngle,
                      const GxFColor& colour, float intensity);
    // The first 8 point lights and the first 8 spot lights (in table order)
    // whose spheres meet the bounds; returns how many were chosen.
    int32_t SelectLights(GxLightTableSubset& subset, const GxSphere& bounds) const;

    std::array<GxLight, kGxMaxPointLights> m_PointLights;
    std::array<GxLight, kGxMaxSpotLights> m_SpotLights;
    int32_t m_PointLightCount = 0;
    int32_t m_SpotLightCount = 0;
};
