// The layer's drawing: its render-list entry, the cross-fade's weights and
// each content kind's drawing.
#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/task_layer.h"
#include "graphics/graphics_device.h"
#include "graphics/render_state.h"

float GxLayerTransitProgress(const GxTransitParam& transit) {
    if (transit.m_TransitTimeTotal < 1) return 1.0f;
    const float total = static_cast<float>(transit.m_TransitTimeTotal);
    const float p = (total - static_cast<float>(transit.m_TransitTimeLeft)) / total;
    return std::clamp(p, 0.0f, 1.0f);
}

void GxLayerTransitWeights(int32_t mode, float p, float* oldWeight, float* newWeight) {
    const float s = std::sin(p * 3.1415927f) * 0.31830987f;
    switch (mode) {
        case 1:
            *oldWeight = 1.0f - (p - s);
            *newWeight = p + s;
            break;
        case 2:
            *oldWeight = 1.0f - p + 0.75f * s;
            *newWeight = p + 0.75f * s;
            break;
        case 3:
            *oldWeight = p < 0.5f ? 1.0f - 2.0f * p : 0.0f;
            *newWeight = p < 0.5f ? 0.0f : 2.0f * (p - 0.5f);
            break;
        default:
            *oldWeight = 1.0f - p;
            *newWeight = p;
            break;
    }
}

int32_t GxTaskLayer::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    if (GxTaskRenderManage* list = GxCore::GetInstance()->GetRenderList(kGxLayerRenderList)) {
        list->AddTask(GetOrderZ(), this, 0, kGxRenderAddAscending);
    }
    return 0;
}

int32_t GxTaskLayer::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (!IsVisible()) return 0;
    GxGraphics::BeginScene();
    GxGraphics::ResetRenderState();
    if (m_Transit.m_Transit) {
        float oldWeight = 0.0f;
        float newWeight = 1.0f;
        GxLayerTransitWeights(m_LocalTransitMode, GxLayerTransitProgress(m_Transit), &oldWeight, &newWeight);
        DrawContent(GetOtherContent(), oldWeight);
        DrawContent(GetCurrentContent(), newWeight);
    } else {
        DrawContent(GetCurrentContent(), 1.0f);
    }
    GxGraphics::EndScene();
    return 0;
}

void GxTaskLayer::DrawContent(GxLayerContent& content, float weight) {
    const GxActorVisualParam& visual = GetVisual();
    // The actor's alpha as a fraction (not the whole-number quotient, which
    // would leave every alpha but 255 invisible).
    const GxFColor diffuse(visual.m_Color0.r, visual.m_Color0.g, visual.m_Color0.b,
                           static_cast<float>(visual.m_Alpha) / 255.0f * visual.m_Color0.a * weight);
    if (diffuse.a == 0.0f) return;
    const GxFColor& additive = visual.m_Color1;
    const uint32_t blendMode = static_cast<uint32_t>(visual.m_BlendMode);
    switch (content.m_ContentType) {
        case kGxLayerContentImagePattern:
            if (content.GetOriginImage()) {
                GxGetAnim2DService().DrawImagePattern(content.GetOriginImage(), content.m_PatternIndex, 1.0f,
                                                      content.m_MatWorld, diffuse, additive, blendMode);
            }
            break;
        default:
            break;
    }
}
