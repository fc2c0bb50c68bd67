// What the game's built-in handlers share: the call, the result, the records
// they reach, the user notice and the scene jump.
#pragma once

#include <cstdint>

#include "game/battle/vos_user_data.h"
#include "game/scenes/vos_builtin.h"
#include "game/scenes/vos_core.h"
#include "script/kiv_call.h"

// Every game built-in has the binder's full signature; a handler reads its
// arguments through `call` and writes a result through SetIntResult.
#define VOS_BUILTIN(Name)                                                                                \
    bool VosBuiltin::Builtin_##Name(                                                                     \
        [[maybe_unused]] const GxWString& name, int32_t /*index*/, [[maybe_unused]] GxKivVariable& args, \
        [[maybe_unused]] GxKivWorker* worker, [[maybe_unused]] GxKivScriptEntity* entity,                \
        [[maybe_unused]] GxKivExecStack* stack, [[maybe_unused]] GxKivVariable* result)

#define VOS_CALL const GxKivCall call(name, args, worker, entity, stack)

inline void VosSetIntResult(GxKivVariable* result, int32_t value) {
    if (result == nullptr) return;
    result->Clear();
    result->SetInt(value);
}

// The player record of the running module core; the built-in one while the
// module is not initialised.
VosUserData& VosBuiltinUserData();
// A pop-up notice with the information icon.
void VosAddInfoNotice(const GxWString& text);
// Worker 0 changes to the scene of that task name at the next frame; a
// missing scene is reported.
void VosJumpToScene(const GxWChar* sceneName, int32_t startMode = 0, int32_t startValue = 0);
