/*
 * Collects the point and spot lights of a scene in a fixed table, picks those that touch a drawn
 * object, and moves both through content streams. The add methods fill a table part from the front
 * through NextLight and raise its count, and only entries below that count are selected or
 * written. SelectLights fills a subset with pointers into the table, so the table must outlive the
 * subset. A light's Write and Read share one field list, and the table calls them for each record
 * between its own counts and list markers.
 */
#include "graphics/light.h"

#include "foundation/content_sync.h"
#include "foundation/log.h"

// One list serves both directions: Write passes a const light and Read a mutable one, which is why
// Self is a template parameter. The names are the stream's keys, so renaming or reordering a line
// changes the stored form for reading and writing alike.
template <typename Sync, typename Self>
bool GxLight::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_Type", self.m_Type);
    sync.Value("m_LightSphere_Pos", self.m_LightSphere_Pos);
    sync.Value("m_LightSphere_Radius", self.m_LightSphere_Radius);
    sync.Value("m_Dir", self.m_Dir);
    sync.Value("m_LightColor0", self.m_LightColor0);
    sync.Value("m_LightColor1", self.m_LightColor1);
    sync.Value("m_ConeAngle", self.m_ConeAngle);
    sync.Value("m_Intensity", self.m_Intensity);
    return sync.Ok();
}

bool GxLight::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxLight::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

GxLightTableSubset::GxLightTableSubset() {
    m_PointLights.reserve(kGxMaxSubsetLights);
    m_SpotLights.reserve(kGxMaxSubsetLights);
}

namespace {

// The next entry of a table part, made visible with the kind and the shared
// fields; null when the part is full.
GxLight* NextLight(std::array<GxLight, kGxMaxPointLights>& lights, int32_t& count, int32_t type,
                   const GxVector3& position, float radius, const GxFColor& colour, float intensity) {
    // The parameter type takes the spot array as well only because both maxima are 256. If they
    // differed, the spot calls would no longer compile.
    if (count < 0 || count >= kGxMaxPointLights) return nullptr;
    // The slot is the old count: with 3 lights held, entry 3 is filled and the count becomes 4.
    // Direction, second colour and cone angle keep what an earlier use of the slot left there.
    GxLight& light = lights[static_cast<size_t>(count++)];
    light.m_Visible = true;
    light.m_Type = type;
    light.m_LightSphere_Pos = position;
    light.m_LightSphere_Radius = radius;
    light.m_LightColor0 = colour;
    light.m_Intensity = intensity;
    return &light;
}

}  // namespace

void GxLightTable::AddPointLight(const GxVector3& position, float radius, const GxFColor& colour,
                                 float intensity) {
    NextLight(m_PointLights, m_PointLightCount, GXLIGHT_POINT, position, radius, colour, intensity);
}

void GxLightTable::AddSpotLight(const GxVector3& position, const GxVector3& direction, float radius,
                                float coneAngle, const GxFColor& colour, float intensity) {
    // A full spot part gives null, and the light is then dropped without a message.
    if (GxLight* light =
            NextLight(m_SpotLights, m_SpotLightCount, GXLIGHT_SPOT, position, radius, colour, intensity)) {
        light->m_Dir = direction;
        light->m_ConeAngle = coneAngle;
    }
}

namespace {

template <size_t N>
void Choose(const std::array<GxLight, N>& lights, int32_t count, const GxSphere& bounds,
            std::vector<const GxLight*>& chosen) {
    // The cap applies to each list by itself. With 20 lights in reach, the first 8 in table order
    // are kept and the loop ends, whatever their distance or intensity.
    for (int32_t i = 0; i < count && chosen.size() < kGxMaxSubsetLights; ++i) {
        const GxLight& light = lights[static_cast<size_t>(i)];
        GxSphere sphere;
        sphere.centre = light.m_LightSphere_Pos;
        sphere.radius = light.m_LightSphere_Radius;
        if (sphere.Intersects(bounds)) chosen.push_back(&light);
    }
}

}  // namespace

int32_t GxLightTable::SelectLights(GxLightTableSubset& subset, const GxSphere& bounds) const {
    // Clearing keeps the room reserved by the subset's constructor, so refilling up to 8 entries
    // needs no allocation.
    subset.m_PointLights.clear();
    subset.m_SpotLights.clear();
    Choose(m_PointLights, m_PointLightCount, bounds, subset.m_PointLights);
    Choose(m_SpotLights, m_SpotLightCount, bounds, subset.m_SpotLights);
    return static_cast<int32_t>(subset.m_PointLights.size() + subset.m_SpotLights.size());
}

bool GxLightTable::Write(GxContentWriterBase& writer) const {
    // The counts precede the lists because Read checks them before it opens either one.
    writer.WriteS32("m_PointLightCount", m_PointLightCount);
    writer.WriteS32("m_SpotLightCount", m_SpotLightCount);
    writer.ListBegin("m_PointLights", "", static_cast<uint32_t>(m_PointLightCount));
    for (int32_t i = 0; i < m_PointLightCount; ++i) {
        writer.ListItemBegin();
        m_PointLights[static_cast<size_t>(i)].Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
    writer.ListBegin("m_SpotLights", "", static_cast<uint32_t>(m_SpotLightCount));
    for (int32_t i = 0; i < m_SpotLightCount; ++i) {
        writer.ListItemBegin();
        m_SpotLights[static_cast<size_t>(i)].Write(writer);
        writer.ListItemEnd();
    }
    writer.ListEnd();
    return writer.GetErrorCount() == 0;
}

bool GxLightTable::Read(GxContentReaderBase& reader) {
    // The counts stay at zero until the whole stream has been read, so each failing return leaves
    // an empty table even if some records were already overwritten.
    m_PointLightCount = 0;
    m_SpotLightCount = 0;
    int32_t points = 0;
    int32_t spots = 0;
    reader.ReadS32("m_PointLightCount", &points);
    reader.ReadS32("m_SpotLightCount", &spots);
    // The table holds 256 of each: a count outside that refuses the stream
    // before anything is read or sized from it.
    if (points < 0 || points > kGxMaxPointLights || spots < 0 || spots > kGxMaxSpotLights) {
        GxPrintError(u"GxLightTable::Read/ライト数が不正です (%d, %d)\n", points, spots);
        return false;
    }
    const auto readList = [&](const char* key, std::array<GxLight, kGxMaxPointLights>& lights,
                              int32_t count) {
        uint32_t stored = 0;
        reader.ListBegin(key, &stored);
        for (int32_t i = 0; i < count && !reader.IsEnd(); ++i) {
            reader.ListItemBegin();
            lights[static_cast<size_t>(i)].Read(reader);
            reader.ListItemEnd();
        }
        reader.ListEnd();
    };
    readList("m_PointLights", m_PointLights, points);
    readList("m_SpotLights", m_SpotLights, spots);
    // Errors from the counts, the lists and the single records are judged here together, since the
    // results of the record reads are not looked at one by one.
    if (reader.GetErrorCount() != 0) return false;
    m_PointLightCount = points;
    m_SpotLightCount = spots;
    return true;
}
