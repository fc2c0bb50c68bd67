// Collision shapes and the collision parameters parts carry:
//   GxShapeBase and its six shapes - a primitive with a placement that reports
//                                    its bounding box in model space
//   GxPmeCollParam                 - an optional shape and its animation nodes
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "model3d/pme_anime.h"

enum GxShapeType : int32_t {
    GXSHAPE_BASE = 0,
    GXSHAPE_SPHERE = 1,
    GXSHAPE_BOX = 2,
    GXSHAPE_CAPSULE = 3,
    GXSHAPE_CYLINDER = 4,
    GXSHAPE_PLANE = 5,
    GXSHAPE_RAY = 6,
};

class GxShapeBase {
public:
    GxShapeBase() = default;
    virtual ~GxShapeBase() = default;
    GxShapeBase(const GxShapeBase&) = delete;
    GxShapeBase& operator=(const GxShapeBase&) = delete;

    // The box around the shape; the base shape leaves min and max as they are.
    virtual void GetAABB(GxVector3& min, GxVector3& max) const;
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);

    int32_t m_ShapeType = GXSHAPE_BASE;
    int32_t m_UpAxis = 2;  // 0 X, 1 Y, 2 Z
    GxVector3 m_Size;
    int64_t m_BodyID = 0;
    float m_Margin = 0.0001f;
    GxVector3 m_Trans;
    GxVector3 m_Scale{1.0f, 1.0f, 1.0f};
    GxVector3 m_Rot_Rad;
    GxMatrix m_RotMat;

protected:
    explicit GxShapeBase(int32_t type) : m_ShapeType(type) {}
    // T ± |R|ᵀ (half + margin): a local box of half extents `half` turned by
    // the rotation and placed at m_Trans.
    void GetRotatedBox(const GxVector3& half, GxVector3& min, GxVector3& max) const;
    // The local half extents of a capsule (rounded ends) or cylinder along m_UpAxis.
    GxVector3 GetUprightHalf(float alongExtra) const;
};

// m_Size.x is the radius, scaled by m_Scale.x.
class GxShapeSphere : public GxShapeBase {
public:
    GxShapeSphere() : GxShapeBase(GXSHAPE_SPHERE) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// m_Size holds the half extents.
class GxShapeBox : public GxShapeBase {
public:
    GxShapeBox() : GxShapeBase(GXSHAPE_BOX) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// m_Size.x the radius, m_Size.y half the straight part, along m_UpAxis.
class GxShapeCapsule : public GxShapeBase {
public:
    GxShapeCapsule() : GxShapeBase(GXSHAPE_CAPSULE) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// m_Size.x the radius, m_Size.y half the height, along m_UpAxis.
class GxShapeCylinder : public GxShapeBase {
public:
    GxShapeCylinder() : GxShapeBase(GXSHAPE_CYLINDER) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// Unbounded: ±1e19 on every axis.
class GxShapePlane : public GxShapeBase {
public:
    GxShapePlane() : GxShapeBase(GXSHAPE_PLANE) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// From m_Trans to m_Trans + m_Size turned by m_RotMat, without margin.
class GxShapeRay : public GxShapeBase {
public:
    GxShapeRay() : GxShapeBase(GXSHAPE_RAY) {}
    void GetAABB(GxVector3& min, GxVector3& max) const override;
};

// The shape of a type; a base shape for any type outside 1..6.
std::unique_ptr<GxShapeBase> GxCreateShape(int32_t type);

class GxPmeCollParam {
public:
    GxPmeCollParam() = default;
    virtual ~GxPmeCollParam() = default;
    GxPmeCollParam(const GxPmeCollParam&) = delete;
    GxPmeCollParam& operator=(const GxPmeCollParam&) = delete;

    virtual void ClearAnimeNodes() { m_AnimeNodes.clear(); }
    virtual bool WriteShape(GxContentWriterBase& writer) const;
    // Drops the shape and the nodes, then reads the shape; a shape made before
    // a failure stays with the parameter.
    virtual bool ReadShape(GxContentReaderBase& reader);
    virtual bool WriteAnimeNodes(GxContentWriterBase& writer) const;
    // Appends the stored nodes.
    virtual bool ReadAnimeNodes(GxContentReaderBase& reader, bool editable);

    GxShapeBase* GetShape() const { return m_Shape.get(); }
    void SetShape(std::unique_ptr<GxShapeBase> shape) { m_Shape = std::move(shape); }

    std::unique_ptr<GxShapeBase> m_Shape;
    GxPmeAnimeNodeList m_AnimeNodes;
};
