/*
 * Derives the combined and screen matrices and the frustum of a 3D view from its view, projection
 * and viewport, and does so only on demand. LookAt and SetPerspective store their input and clear
 * m_UpToDate; the next getter here, or the sphere test, then runs Update once. Writing m_Viewport
 * does not clear the flag, so a new viewport takes effect with the next Update.
 */
#include "graphics/camera.h"

GxCamera::GxCamera() {
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_ViewProjection.SetIdentity();
    m_ViewportMatrix.SetIdentity();
    m_WorldToScreen.SetIdentity();
    m_ScreenToWorld.SetIdentity();
}

void GxCamera::LookAt(const GxVector3& eye, const GxVector3& target, const GxVector3& up) {
    GxMatrix view;
    view.SetLookAt(eye, target, up);
    SetViewMatrix(view);
    m_Eye = eye;
    m_Up = up;
    m_Target = target;
    // The result goes into the first argument: target minus eye, so an eye at z 100 looking at 0
    // gets a direction of -1 in z.
    target.Sub(m_Direction, eye);
    m_Direction.Normalize();
    m_UpToDate = false;
}

void GxCamera::SetPerspective(float fovY, float aspect, float nearZ, float farZ) {
    GxMatrix projection;
    projection.SetPerspectiveFov(fovY, aspect, nearZ, farZ);
    SetProjectionMatrix(projection);
    m_Near = nearZ;
    m_Far = farZ;
    m_UpToDate = false;
}

const GxMatrix& GxCamera::GetViewProjectionMatrix() {
    if (!m_UpToDate) Update();
    return m_ViewProjection;
}

const GxMatrix& GxCamera::GetWorldToScreenMatrix() {
    if (!m_UpToDate) Update();
    return m_WorldToScreen;
}

const GxMatrix& GxCamera::GetScreenToWorldMatrix() {
    if (!m_UpToDate) Update();
    return m_ScreenToWorld;
}

bool GxCamera::IsSphereVisible(const GxSphere& sphere) {
    if (!m_UpToDate) Update();
    return m_Frustum.IsSphereInside(sphere, nullptr);
}

void GxCamera::Update() {
    // This product comes first, because the frustum and the world-to-screen matrix are both built
    // from it.
    m_View.Multiply(m_ViewProjection, m_Projection);
    m_Frustum.SetFromMatrix(m_ViewProjection);
    m_ViewportMatrix.SetViewport(static_cast<float>(m_Viewport.right - m_Viewport.left),
                                 static_cast<float>(m_Viewport.bottom - m_Viewport.top),
                                 static_cast<float>(m_Viewport.left), static_cast<float>(m_Viewport.top),
                                 m_Near, m_Far);
    m_ViewProjection.Multiply(m_WorldToScreen, m_ViewportMatrix);
    m_ScreenToWorld.SetInverseOfProduct(m_View, m_Projection, m_ViewportMatrix);
    m_UpToDate = true;
}
