// GxCamera: the eye, target and lens of the 3D views, turned into view,
// projection and screen matrices and a view frustum for culling. One global
// camera (GxGraphics::GetCamera) serves the board, the dungeon and previews.
#pragma once

#include "foundation/geometry.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"

class GxCamera {
public:
    GxCamera();

    void LookAt(const GxVector3& eye, const GxVector3& target, const GxVector3& up);
    // Radians.
    void SetPerspective(float fovY, float aspect, float nearZ, float farZ);
    void SetViewMatrix(const GxMatrix& m) { m_View = m; }
    void SetProjectionMatrix(const GxMatrix& m) { m_Projection = m; }
    const GxMatrix& GetViewMatrix() const { return m_View; }
    const GxMatrix& GetProjectionMatrix() const { return m_Projection; }
    // These bring the derived matrices up to date first when needed.
    const GxMatrix& GetViewProjectionMatrix();
    const GxMatrix& GetWorldToScreenMatrix();
    const GxMatrix& GetScreenToWorldMatrix();
    // False only when the sphere lies wholly behind one of the six planes.
    bool IsSphereVisible(const GxSphere& sphere);
    void Update();
    bool IsUpToDate() const { return m_UpToDate; }

    const GxVector3& GetEye() const { return m_Eye; }
    const GxVector3& GetUp() const { return m_Up; }
    const GxVector3& GetTarget() const { return m_Target; }
    const GxVector3& GetDirection() const { return m_Direction; }
    float GetNear() const { return m_Near; }
    float GetFar() const { return m_Far; }

    // Copied in by the game's camera code from the device viewport.
    GxRect m_Viewport{0, 0, 100, 100};
    // Stored with the camera by the game's camera code; not read here.
    float m_User[3] = {0.0f, 0.0f, 0.0f};
    float m_Zoom = 1.0f;

private:
    GxVector3 m_Eye;
    GxVector3 m_Up;
    GxVector3 m_Target;
    GxVector3 m_Direction;
    float m_Near = 10.0f;
    float m_Far = 10000.0f;
    GxMatrix m_View;
    GxMatrix m_Projection;
    GxMatrix m_ViewProjection;
    GxMatrix m_ViewportMatrix;
    GxMatrix m_WorldToScreen;
    GxMatrix m_ScreenToWorld;
    GxFrustum m_Frustum;
    bool m_UpToDate = false;
};
