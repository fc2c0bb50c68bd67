#include <algorithm>
#include <limits>

#include "core/core.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_picture_internal.h"
#include "script/function_binder.h"
#include "script/kiv_arg.h"

namespace {

bool IsNumber(const GxKivVariable& value) {
    return value.IsType(GxKivValueType::Int) || value.IsType(GxKivValueType::Float);
}

// Where a picture of the size stands centred (half) or at the far edge of the screen.
float Centred(int32_t screen, float size) {
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(screen) - size)) * 0.5f;
}
float FarEdge(int32_t screen, float size) {
    return static_cast<float>(static_cast<int32_t>(static_cast<float>(screen) - size));
}

}  // namespace

const GxSystemConfig& VynPictureConfig() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

bool VynArgGiven(GxKivVariable& args, int32_t i) {
    return GxKivArgIsNonEmpty(&GxKivArgument(args, i));
}

int32_t VynArgInt(GxKivVariable& args, int32_t i, int32_t fallback) {
    return VynArgGiven(args, i) ? GxKivArgument(args, i).ToInt() : fallback;
}

float VynArgFloat(GxKivVariable& args, int32_t i, float fallback) {
    return VynArgGiven(args, i) ? GxNarrowToFloat(GxKivArgument(args, i).ToFloat()) : fallback;
}

int32_t VynArgInt64(GxKivVariable& args, int32_t i, int32_t fallback) {
    if (!VynArgGiven(args, i)) return fallback;
    const int64_t value = GxKivArgument(args, i).ToInt64();
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t VynArgPlainInt(GxKivVariable& args, int32_t i) {
    return GxKivArgument(args, i).ToInt();
}

float VynArgPlainFloat(GxKivVariable& args, int32_t i) {
    return GxNarrowToFloat(GxKivArgument(args, i).ToFloat());
}

GxFColor VynArgColor(GxKivVariable& args, int32_t i) {
    if (!VynArgGiven(args, i)) return GxFColor(1.0f, 1.0f, 1.0f, 1.0f);
    GxFColor color;
    color.SetARGB(static_cast<uint32_t>(GxKivArgument(args, i).ToInt()) | 0xFF000000u);
    return color;
}

SeqVynMain* VynPictureScene() {
    return dynamic_cast<SeqVynMain*>(VynFindTask(kGxNovelSceneName));
}

GxTaskBase* VynFindTask(const GxWChar* taskName) {
    GxTaskManage* manager = GxCore::GetInstance()->GetTaskManage();
    return manager ? manager->FindTaskByName(taskName) : nullptr;
}

GxTaskLayer* VynFindLayer(const GxWChar* taskName) {
    return dynamic_cast<GxTaskLayer*>(VynFindTask(taskName));
}

void VynStartShake(GxTaskLayer* layer, GxKivVariable& args, int32_t first, int32_t milliseconds) {
    if (!layer) return;
    const auto x = static_cast<float>(VynArgPlainInt(args, first));
    const auto y = static_cast<float>(VynArgPlainInt(args, first + 1));
    layer->StartShake(GxVector3(x, y, 0.0f), milliseconds);
}

float VynPicturePosX(const GxKivVariable& value, float current, float width) {
    if (IsNumber(value)) return GxNarrowToFloat(value.ToFloat());
    const GxWString text = value.ToStr();
    if (text == u"L") return 0.0f;
    if (text == u"M") return Centred(GxTaskLayer::kScreenWidth, width);
    if (text == u"R") return FarEdge(GxTaskLayer::kScreenWidth, width);
    return current;
}

float VynPicturePosY(const GxKivVariable& value, float current, float height) {
    if (IsNumber(value)) return GxNarrowToFloat(value.ToFloat());
    const GxWString text = value.ToStr();
    if (text == u"T") return 0.0f;
    if (text == u"M") return Centred(GxTaskLayer::kScreenHeight, height);
    if (text == u"B") return FarEdge(GxTaskLayer::kScreenHeight, height);
    if (text == u"N") return current;
    return 0.0f;
}
