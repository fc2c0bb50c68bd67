/*
 * Keeps built-ins in an owning ordered map under lower-cased names, with a hashed index of views
 * into that map's keys. Binding and unbinding edit both and then take a fresh stamp, while finding
 * and invoking read only the index.
 */
#include "script/function_binder.h"

#include <atomic>

#include "foundation/log.h"
#include "foundation/string_util.h"

void GxKivFunctionBinder::ChangeStamp() {
    static std::atomic<uint64_t> next{1};
    // One counter serves all binders, so no two calls draw the same number. Relaxed order is
    // enough because only uniqueness matters.
    m_Stamp = next.fetch_add(1, std::memory_order_relaxed);
}

bool GxKivFunctionBinder::AddFunction(GxWStringView name, std::unique_ptr<GxKivDelegateBase> delegate) {
    const auto [at, inserted] = m_Functions.try_emplace(GxStringToLower(GxWString(name)));
    if (!inserted) {
        GxPrintError(u"GxKivFunctionBinder::AddFunction/同名関数が既に登録されています (%s)\n", name);
        return false;
    }
    at->second = std::move(delegate);
    m_ByName[at->first] = at->second.get();
    ChangeStamp();
    return true;
}

bool GxKivFunctionBinder::RemoveFunction(GxWStringView name) {
    const auto at = m_Functions.find(GxStringToLower(GxWString(name)));
    if (at == m_Functions.end()) return false;
    // The index entry goes first, because its key views the string that erasing the map node
    // frees.
    m_ByName.erase(at->first);
    m_Functions.erase(at);
    ChangeStamp();
    return true;
}

GxKivDelegateBase* GxKivFunctionBinder::FindFunction(GxWStringView name) const {
    const auto at = m_ByName.find(name);
    return at == m_ByName.end() ? nullptr : at->second;
}

bool GxKivFunctionBinder::Invoke(const GxWString& name, int32_t index, GxKivVariable& args,
                                 GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                 GxKivVariable* result) const {
    GxKivDelegateBase* delegate = FindFunction(name);
    return delegate && delegate->Invoke(name, index, args, worker, entity, execStack, result);
}

const GxKivVariable& GxKivArgsInPlace::NullArgument() {
    static const GxKivVariable null;
    return null;
}

GxKivVariable& GxKivArgument(GxKivVariable& args, int32_t i) {
    const int32_t index = i < 0 ? 0 : i;
    // Grows but never shortens an Array: with i = 2, two elements become three, while five stay
    // five.
    if (!args.IsType(GxKivValueType::Array) || args.GetArraySize() < index + 1) args.SetArraySize(index + 1);
    return *args.GetElement(index);
}
