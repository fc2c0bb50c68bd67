// What the picture, face and screen built-ins of the novel module share
// beyond the conventions of every built-in (vyn_presentation.h):
// (vyn_builtin_bg.cpp, vyn_builtin_stand.cpp, vyn_builtin_face.cpp,
// vyn_builtin_effect.cpp): optional numbers and colours, the default times of
// the system configuration, the main scene's layers, the shake and the wait
// for one layer. Each handler finds its objects afresh on every call.
#pragma once

#include <cstdint>

#include "foundation/math_vector.h"
#include "novel/vyn_presentation.h"
#include "platform/sys/wide_string.h"

class GxSystemConfig;
class GxTaskBase;
class GxTaskLayer;

// The system configuration the default times are read from, at each call.
const GxSystemConfig& VynPictureConfig();

// Argument i as a 32-bit integer or a float when given, else the default.
int32_t VynArgInt(const VynCall& call, int32_t i, int32_t fallback);
float VynArgFloat(const VynCall& call, int32_t i, float fallback);
// A 64-bit integer argument when given, held to the 32-bit range the layers
// and actions count in; else the default.
int32_t VynArgInt64(const VynCall& call, int32_t i, int32_t fallback);
// A script colour: its alpha byte replaced by 0xFF; white when not given.
GxFColor VynArgColor(const VynCall& call, int32_t i);

// A task and a layer of the task tree by TaskName; null when the tree has none.
GxTaskBase* VynFindTask(const GxWChar* taskName);
GxTaskLayer* VynFindLayer(const GxWChar* taskName);

// The layer shakes with the plain integer amplitudes of arguments first and
// first + 1 for the time (below 0: until stopped); nothing without a layer.
void VynStartShake(GxTaskLayer* layer, const VynCall& call, int32_t first, int32_t milliseconds);

// A wait for one layer's actions and cross-fade (arguments hideArg and
// hideArg + 1: the hide flag and the release mask); the layer by its TaskName
// ("$...") or its standing-picture name.
void VynWaitForLayer(const VynCall& call, int32_t hideArg, const GxWString& layerName);
