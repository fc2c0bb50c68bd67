/*
 * Turns optional script arguments into numbers and colours, finds layers by task name, and starts
 * a shake or a wait on one. Nothing is cached: the configuration, the task manager and the game
 * data are fetched afresh on each call. A wait for one layer goes through VynSetWaitHold first,
 * and the layer's name is then added to the holds that call stored.
 */
#include <algorithm>
#include <limits>

#include "core/core.h"
#include "core/system_config.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "novel/vyn_picture_internal.h"
#include "novel/vyn_services.h"

const GxSystemConfig& VynPictureConfig() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

int32_t VynArgInt(const VynCall& call, int32_t i, int32_t fallback) {
    return call.Given(i) ? call.Arg(i).ToInt() : fallback;
}

float VynArgFloat(const VynCall& call, int32_t i, float fallback) {
    return call.Given(i) ? GxNarrowToFloat(call.Arg(i).ToFloat()) : fallback;
}

int32_t VynArgInt64(const VynCall& call, int32_t i, int32_t fallback) {
    if (!call.Given(i)) return fallback;
    // Clamped before it is narrowed, so 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(
        call.Arg(i).ToInt64(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

GxFColor VynArgColor(const VynCall& call, int32_t i) {
    if (!call.Given(i)) return GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    GxFColor color;
    // The OR overwrites only the top byte: 0x00FF8000 and 0x80FF8000 both become 0xFFFF8000.
    color.SetARGB(static_cast<uint32_t>(call.Arg(i).ToInt()) | 0xFF000000u);
    return color;
}

GxTaskBase* VynFindTask(const GxWChar* taskName) {
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager ? manager->FindTaskByName(taskName) : nullptr;
}

GxTaskLayer* VynFindLayer(const GxWChar* taskName) {
    // A task of that name that is not a layer gives null too, just as a missing one does.
    return dynamic_cast<GxTaskLayer*>(VynFindTask(taskName));
}

void VynStartShake(GxTaskLayer* layer, const VynCall& call, int32_t first, int32_t milliseconds) {
    if (!layer) return;
    const auto x = static_cast<float>(call.Arg(first).ToInt());
    const auto y = static_cast<float>(call.Arg(first + 1).ToInt());
    layer->StartShake(GxVector3(x, y, 0.0f), milliseconds);
}

void VynWaitForLayer(const VynCall& call, int32_t hideArg, const GxWString& layerName) {
    // The wait convention reads the hide flag and the mask as arguments 0 and 1.
    GxKivVariable shifted;
    GxKivArgument(shifted, 0) = call.Arg(hideArg);
    GxKivArgument(shifted, 1) = call.Arg(hideArg + 1);
    VynSetWaitHold({call.m_Name, shifted, call.m_Worker, call.m_Entity, call.m_ExecStack},
                   &GxUserDataHolds::m_Hold_EndOfLayerActionSeparate);
    VynGameDataBase* data = VynGetServices().m_GameData;
    if (!data) return;
    // Fetched only now, after VynSetWaitHold has stored the mask; a copy taken before that call
    // would put the old mask back.
    GxUserDataHolds holds = data->GetHolds();
    holds.m_Hold_EndOfLayerActionSeparate_LayerName = layerName;
    data->SetHolds(holds);
}
