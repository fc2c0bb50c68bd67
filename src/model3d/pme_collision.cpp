// Collision shape bounds and the records of shapes and collision parameters.
#include "model3d/pme_collision.h"

#include <algorithm>
#include <cmath>

#include "foundation/content_sync.h"

namespace {

// One field list serves both directions: Self is const when a shape is written and mutable when it
// is read. The names and their order are the record's layout, so changing either stops existing
// records from matching.
template <typename Sync, typename Self>
bool SyncShape(Sync& sync, Self& self) {
    sync.Value("m_ShapeType", self.m_ShapeType);
    sync.Value("m_UpAxis", self.m_UpAxis);
    sync.Value("m_Size", self.m_Size);
    sync.Value("m_BodyID", self.m_BodyID);
    sync.Value("m_Margin", self.m_Margin);
    sync.Value("m_Trans", self.m_Trans);
    sync.Value("m_Scale", self.m_Scale);
    sync.Value("m_Rot_Rad", self.m_Rot_Rad);
    sync.Value("m_RotMat", self.m_RotMat);
    return sync.Ok();
}

}  // namespace

// Leaves min and max untouched, so a caller that may hold a base shape must initialise them first.
// GxCreateShape returns such a shape for types it does not know.
void GxShapeBase::GetAABB(GxVector3&, GxVector3&) const {}

bool GxShapeBase::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncShape(sync, *this);
}

// Fields are filled as the read proceeds, so a false result can leave the shape partly
// overwritten. Errors already counted on the reader make the result false too.
bool GxShapeBase::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncShape(sync, *this) && reader.GetErrorCount() == 0;
}

// Bounds a rotated box without visiting its corners: each world half extent sums the absolute
// matrix terms times the local half extents. Half (1, 2, 3) with no margin, turned 90 degrees
// about z, gives (2, 1, 3). The rotation comes from m_RotMat alone, so m_Rot_Rad must agree with
// it.
void GxShapeBase::GetRotatedBox(const GxVector3& half, GxVector3& min, GxVector3& max) const {
    const GxMatrix& r = m_RotMat;
    // The margin is added before rotating, so it grows with the turn: 0.1 at 45 degrees about z
    // widens x and y by about 0.14.
    const GxVector3 e(half.x + m_Margin, half.y + m_Margin, half.z + m_Margin);
    const GxVector3 w(std::fabs(r.m11) * e.x + std::fabs(r.m21) * e.y + std::fabs(r.m31) * e.z,
                      std::fabs(r.m12) * e.x + std::fabs(r.m22) * e.y + std::fabs(r.m32) * e.z,
                      std::fabs(r.m13) * e.x + std::fabs(r.m23) * e.y + std::fabs(r.m33) * e.z);
    m_Trans.Sub(min, w);
    m_Trans.Add(max, w);
}

// m_Size.x is the radius and m_Size.y the half length along the up axis. Radius 1, half length 2
// and up axis 1 give (1, 2, 1), or (1, 3, 1) with an extra of 1. An axis other than 0 or 1 counts
// as z.
GxVector3 GxShapeBase::GetUprightHalf(float alongExtra) const {
    const float r = m_Size.x;
    GxVector3 half(r, r, r);
    const float along = m_Size.y + alongExtra;
    switch (m_UpAxis) {
        case 0:
            half.x = along;
            break;
        case 1:
            half.y = along;
            break;
        default:
            half.z = along;
            break;
    }
    return half;
}

void GxShapeSphere::GetAABB(GxVector3& min, GxVector3& max) const {
    // Only the x scale is used, and the margin is not scaled: scale 2, radius 1.5 and margin 0.1
    // give 3.1.
    const float r = m_Scale.x * m_Size.x + m_Margin;
    const GxVector3 e(r, r, r);
    m_Trans.Sub(min, e);
    m_Trans.Add(max, e);
}

void GxShapeBox::GetAABB(GxVector3& min, GxVector3& max) const {
    GetRotatedBox(m_Size, min, max);
}

void GxShapeCapsule::GetAABB(GxVector3& min, GxVector3& max) const {
    // The caps reach one radius beyond the half length, hence the extra. Because the upright box
    // is what gets rotated, the bounds of a tilted capsule are looser than the capsule itself.
    GetRotatedBox(GetUprightHalf(m_Size.x), min, max);
}

void GxShapeCylinder::GetAABB(GxVector3& min, GxVector3& max) const {
    GetRotatedBox(GetUprightHalf(0.0f), min, max);
}

// Position, rotation and margin play no part. The limits are large but finite, so max - min is
// 2e19 and not infinity.
void GxShapePlane::GetAABB(GxVector3& min, GxVector3& max) const {
    min = GxVector3(-1e19f, -1e19f, -1e19f);
    max = GxVector3(1e19f, 1e19f, 1e19f);
}

// m_Size is the ray's vector from m_Trans, turned by m_RotMat. It may point in a negative
// direction, so the ends are sorted per axis: start (1, 0, 0) and offset (-3, 0, 2) give min (-2,
// 0, 0) and max (1, 0, 2). No margin is added, so the box can have zero thickness.
void GxShapeRay::GetAABB(GxVector3& min, GxVector3& max) const {
    GxVector3 offset;
    m_Size.TransformPoint(offset, m_RotMat);
    GxVector3 end;
    m_Trans.Add(end, offset);
    min = GxVector3(std::min(m_Trans.x, end.x), std::min(m_Trans.y, end.y), std::min(m_Trans.z, end.z));
    max = GxVector3(std::max(m_Trans.x, end.x), std::max(m_Trans.y, end.y), std::max(m_Trans.z, end.z));
}

// Never returns null, which ReadShape relies on when it uses the result unchecked.
std::unique_ptr<GxShapeBase> GxCreateShape(int32_t type) {
    switch (type) {
        case GXSHAPE_SPHERE:
            return std::make_unique<GxShapeSphere>();
        case GXSHAPE_BOX:
            return std::make_unique<GxShapeBox>();
        case GXSHAPE_CAPSULE:
            return std::make_unique<GxShapeCapsule>();
        case GXSHAPE_CYLINDER:
            return std::make_unique<GxShapeCylinder>();
        case GXSHAPE_PLANE:
            return std::make_unique<GxShapePlane>();
        case GXSHAPE_RAY:
            return std::make_unique<GxShapeRay>();
        default:
            return std::make_unique<GxShapeBase>();
    }
}

// ---------------------------------------------------------------------------
// GxPmeCollParam

bool GxPmeCollParam::WriteShape(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Value("m_ShapeOrigin", m_Shape != nullptr);
    if (m_Shape) {
        // The type goes ahead of the shape's own record, which repeats it, because the reader must
        // choose a class before it can read the shape.
        sync.Value("m_ShapeType", m_Shape->m_ShapeType);
        sync.Note(m_Shape->Write(writer));
    }
    return sync.Ok();
}

bool GxPmeCollParam::ReadShape(GxContentReaderBase& reader) {
    // The old shape and the animation nodes are dropped before anything is read, even if the read
    // then fails. ReadAnimeNodes therefore has to come after this call, or its nodes are lost.
    m_Shape.reset();
    ClearAnimeNodes();
    GxContentSyncReader sync(reader);
    bool has_shape = false;
    sync.Value("m_ShapeOrigin", has_shape);
    if (has_shape) {
        int32_t type = GXSHAPE_BASE;
        sync.Value("m_ShapeType", type);
        m_Shape = GxCreateShape(type);
        // The record repeats the type: a known shape keeps the type of its
        // class, so that a damaged copy cannot make a sphere claim to be a box;
        // a base shape keeps the stored type and writes it back unchanged.
        const int32_t made = m_Shape->m_ShapeType;
        sync.Note(m_Shape->Read(reader));
        if (made != GXSHAPE_BASE) m_Shape->m_ShapeType = made;
    }
    return sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmeCollParam::WriteAnimeNodes(GxContentWriterBase& writer) const {
    return GxPmeWriteAnimeNodes(writer, m_AnimeNodes);
}

// Appends to the nodes held, so a second call without a ReadShape or a clear in between stacks a
// second set behind the first.
bool GxPmeCollParam::ReadAnimeNodes(GxContentReaderBase& reader, bool editable) {
    return GxPmeReadAnimeNodes(reader, m_AnimeNodes, editable);
}
