// The built-in binder and the handler convention:
//   GxKivBuiltinSignature, GxKivBuiltinHandler<T> - the signature of every
//                          built-in, a member function of its built-in set T
//   GxKivDelegateBase    - one bound built-in, called with the handler arguments
//   GxKivDelegate<T>     - a delegate over a built-in set object and a handler
//   GxKivFunctionBinder  - the built-ins by lower-cased name; the stack
//                          machine's CALL_BUILTIN invokes them by name
//   GxKivBuiltinEntry<T>, GxKivRegisterBuiltins - a built-in set's table of
//                          names and handlers, and its registration
//   GxKivArgument        - argument i of a call, Null when the call has none
//
// A handler gets the name it was called under, the built-in's index from the
// compiled image, its arguments as an Array (element i is argument i; grow it
// with SetArraySize before reading, so a missing argument reads as Null), the
// worker, the running script's entity (may be null), the worker's exec stack
// (the top is the calling frame) and a result that is Null on entry.
// True lets the statement go on. False stops the script: the handler reports
// first (GxKivWorker::ReportError) and sets the interpreter's error flag; the
// stack machine then adds its own line for the failed built-in.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "platform/sys/wide_string.h"
#include "script/exec_stack.h"
#include "script/value.h"

class GxKivScriptEntity;
class GxKivWorker;

// The handler's function type: a built-in set declares its handlers with it
// ("GxKivBuiltinSignature Builtin_GO;") and defines them with the full list.
using GxKivBuiltinSignature = bool(const GxWString& name, int32_t index, GxKivVariable& args,
                                   GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                                   GxKivVariable* result);

template <typename T>
using GxKivBuiltinHandler = GxKivBuiltinSignature T::*;

// The arguments of a built-in that reads them where the call left them on
// the worker's value stack, instead of in an argument array: argument i, or
// a Null one past the last (as an argument the script left out reads). A
// constant last argument may stay in the compiled list instead of being
// pushed: it then follows the values.
class GxKivArgsInPlace {
public:
    GxKivArgsInPlace() = default;
    explicit GxKivArgsInPlace(std::span<const GxKivVariable> values, const GxKivVariable* last = nullptr)
        : m_Values(values), m_Last(last) {}
    // The elements of an argument array (none for a value that is no Array).
    static GxKivArgsInPlace Of(const GxKivVariable& args) { return GxKivArgsInPlace(args.GetElements()); }

    const GxKivVariable& operator[](int32_t i) const {
        const size_t index = i < 0 ? 0 : static_cast<size_t>(i);
        if (index < m_Values.size()) return m_Values[index];
        return index == m_Values.size() && m_Last ? *m_Last : NullArgument();
    }

private:
    static const GxKivVariable& NullArgument();

    std::span<const GxKivVariable> m_Values;
    const GxKivVariable* m_Last = nullptr;
};

// The handler's function type for those built-ins: the arguments are valid
// for the call only.
using GxKivBuiltinInPlaceSignature = bool(const GxWString& name, int32_t index, const GxKivArgsInPlace& args,
                                          GxKivWorker* worker, GxKivScriptEntity* entity,
                                          GxKivExecStack* execStack, GxKivVariable* result);

template <typename T>
using GxKivBuiltinInPlaceHandler = GxKivBuiltinInPlaceSignature T::*;

class GxKivDelegateBase {
public:
    virtual ~GxKivDelegateBase() = default;
    virtual bool Invoke(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                        GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result) = 0;

    // A built-in that only reads its arguments, runs no statement on the
    // worker and leaves the worker's value stack alone (the jumps) may also
    // be called with its arguments where they lie: the stack machine then
    // calls InvokeInPlace, which skips filling and emptying an argument array.
    bool ReadsArgumentsInPlace() const { return m_InPlace; }
    virtual bool InvokeInPlace(const GxWString&, int32_t, const GxKivArgsInPlace&, GxKivWorker*,
                               GxKivScriptEntity*, GxKivExecStack*, GxKivVariable*) {
        return false;
    }

protected:
    bool m_InPlace = false;
};

template <typename T>
class GxKivDelegate final : public GxKivDelegateBase {
public:
    GxKivDelegate() = default;
    GxKivDelegate(T* object, GxKivBuiltinHandler<T> handler,
                  GxKivBuiltinInPlaceHandler<T> inPlace = nullptr) {
        Set(object, handler, inPlace);
    }

    // The in-place handler, when given, is the same built-in as the handler.
    void Set(T* object, GxKivBuiltinHandler<T> handler, GxKivBuiltinInPlaceHandler<T> inPlace = nullptr) {
        m_Object = object;
        m_Handler = handler;
        m_InPlaceHandler = inPlace;
        m_InPlace = object != nullptr && inPlace != nullptr;
    }

    // A delegate that was never set fails like a built-in that is not bound.
    bool Invoke(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result) override {
        if (!m_Object || !m_Handler) return false;
        return (m_Object->*m_Handler)(name, index, args, worker, entity, execStack, result);
    }
    bool InvokeInPlace(const GxWString& name, int32_t index, const GxKivArgsInPlace& args,
                       GxKivWorker* worker, GxKivScriptEntity* entity, GxKivExecStack* execStack,
                       GxKivVariable* result) override {
        if (!m_Object || !m_InPlaceHandler) return false;
        return (m_Object->*m_InPlaceHandler)(name, index, args, worker, entity, execStack, result);
    }

private:
    T* m_Object = nullptr;
    GxKivBuiltinHandler<T> m_Handler = nullptr;
    GxKivBuiltinInPlaceHandler<T> m_InPlaceHandler = nullptr;
};

class GxKivFunctionBinder {
public:
    GxKivFunctionBinder() { ChangeStamp(); }
    GxKivFunctionBinder(const GxKivFunctionBinder&) = delete;
    GxKivFunctionBinder& operator=(const GxKivFunctionBinder&) = delete;

    // Binds the delegate under the name lower-cased (A-Z only). A name that is
    // bound already is refused and reported; the delegate is dropped and the
    // earlier binding stays, so a set that replaces a built-in removes it first.
    bool AddFunction(GxWStringView name, std::unique_ptr<GxKivDelegateBase> delegate);
    // Lower-cases the name; false when nothing was bound under it.
    bool RemoveFunction(GxWStringView name);
    // Exact lookup: compiled calls carry the lower-case name already.
    GxKivDelegateBase* FindFunction(GxWStringView name) const;
    // False when the exact name is not bound, else the built-in's result.
    bool Invoke(const GxWString& name, int32_t index, GxKivVariable& args, GxKivWorker* worker,
                GxKivScriptEntity* entity, GxKivExecStack* execStack, GxKivVariable* result) const;
    void Clear() {
        m_ByName.clear();
        m_Functions.clear();
        ChangeStamp();
    }

    const std::map<GxWString, std::unique_ptr<GxKivDelegateBase>, std::less<>>& GetFunctions() const {
        return m_Functions;
    }
    // Changes whenever a name is bound or unbound, and differs between
    // binders: a delegate found under a stamp is the one its name finds
    // while the stamp stands. Never 0.
    uint64_t GetStamp() const { return m_Stamp; }

private:
    void ChangeStamp();

    uint64_t m_Stamp = 0;
    std::map<GxWString, std::unique_ptr<GxKivDelegateBase>, std::less<>> m_Functions;
    // The same delegates by hashed name, for the call of every built-in; the
    // names are the map's keys, which never move.
    std::unordered_map<GxWStringView, GxKivDelegateBase*> m_ByName;
};

// Argument i of a call. The array grows to at least i + 1 elements first, so
// an argument the script left out reads as Null.
GxKivVariable& GxKivArgument(GxKivVariable& args, int32_t i);

// One line of a built-in set's registration table: the name as written (the
// binder lower-cases it) and the set's handler, with the same built-in's
// in-place handler when it has one (GxKivDelegateBase::ReadsArgumentsInPlace).
template <typename T>
struct GxKivBuiltinEntry {
    const char16_t* name;
    GxKivBuiltinHandler<T> handler;
    GxKivBuiltinInPlaceHandler<T> inPlace = nullptr;
};

// Binds every entry of the table, in table order, to the object. A name bound
// already is refused and reported by the binder; the rest still register.
template <typename T>
void GxKivRegisterBuiltins(GxKivFunctionBinder& binder, T* object,
                           std::span<const GxKivBuiltinEntry<T>> table) {
    for (const GxKivBuiltinEntry<T>& entry : table) {
        binder.AddFunction(entry.name,
                           std::make_unique<GxKivDelegate<T>>(object, entry.handler, entry.inPlace));
    }
}
