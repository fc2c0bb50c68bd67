// What the picture, face and screen built-ins of the novel module share
// (vyn_builtin_bg.cpp, vyn_builtin_stand.cpp, vyn_builtin_face.cpp,
// vyn_builtin_effect.cpp): reading optional arguments, the default times of
// the system configuration, finding the main scene's layers, and the failure
// that stops the script. Each handler finds its objects afresh on every call.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"
#include "script/kiv.h"
#include "script/value.h"
#include "script/worker.h"

class GxSystemConfig;
class GxTaskBase;
class GxTaskLayer;
class SeqVynMain;

// The system configuration the defaults are read from, at each call.
const GxSystemConfig& VynPictureConfig();

// Whether argument i was given: present, not Null, its text not empty.
bool VynArgGiven(GxKivVariable& args, int32_t i);
// Argument i as a 32-bit integer, float or text when given, else the default.
int32_t VynArgInt(GxKivVariable& args, int32_t i, int32_t fallback);
float VynArgFloat(GxKivVariable& args, int32_t i, float fallback);
// A 64-bit integer argument when given, held to the 32-bit range the layers
// and actions count in; else the default.
int32_t VynArgInt64(GxKivVariable& args, int32_t i, int32_t fallback);
// A plain argument: always converted, a missing one reads 0.
int32_t VynArgPlainInt(GxKivVariable& args, int32_t i);
float VynArgPlainFloat(GxKivVariable& args, int32_t i);

// A script colour: its alpha byte replaced by 0xFF; white when not given.
GxFColor VynArgColor(GxKivVariable& args, int32_t i);

// The position letters on the 1280 x 720 screen: a number is itself; for x
// "L", "M", "R" place a picture of the width left, centred or right and any
// other text keeps current; for y "T", "M", "B" top, middle or bottom, "N"
// keeps current and any other text gives 0.
float VynPicturePosX(const GxKivVariable& value, float current, float width);
float VynPicturePosY(const GxKivVariable& value, float current, float height);

// The main novel scene, a task and a layer of the task tree by TaskName; null when
// the tree has none.
SeqVynMain* VynPictureScene();
GxTaskBase* VynFindTask(const GxWChar* taskName);
GxTaskLayer* VynFindLayer(const GxWChar* taskName);

// The layer shakes with the plain integer amplitudes of arguments first and
// first + 1 for the time (below 0: until stopped); nothing without a layer.
void VynStartShake(GxTaskLayer* layer, GxKivVariable& args, int32_t first, int32_t milliseconds);

// The report of a failed built-in: the message through the worker, the
// interpreter's error flag set; false.
template <typename... A>
bool VynFail(GxKivWorker* worker, const GxWString& name, GxKivScriptEntity* entity, GxKivExecStack* execStack,
             GxWStringView format, const A&... args) {
    if (!worker) return false;
    worker->ReportError(name, entity, execStack, format, args...);
    worker->GetKiv().SetErrorFlag();
    return false;
}

// A missing resource of a kind whose file is always reported: the report, and
// the stop only while the kind's developer switch is on. The built-in's result.
template <typename... A>
bool VynReportMissing(bool stop, GxKivWorker* worker, const GxWString& name, GxKivScriptEntity* entity,
                      GxKivExecStack* execStack, GxWStringView format, const A&... args) {
    if (stop) return VynFail(worker, name, entity, execStack, format, args...);
    if (worker) worker->ReportError(name, entity, execStack, format, args...);
    return true;
}
