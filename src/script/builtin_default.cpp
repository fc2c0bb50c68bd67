#include "script/builtin_default.h"

namespace {

using D = GxKivBuiltinDefault;

// In the order the set registers; the names are part of the script language.
// Further built-ins of the set join the table at their places in that order.
constexpr GxKivBuiltinEntry<D> kDefaultBuiltins[] = {
    {u"IsLabelExist", &D::Builtin_IsLabelExist},
    {u"GO", &D::Builtin_GO},
    {u"GOIF", &D::Builtin_GOIF},
    {u"GOSUB", &D::Builtin_GOSUB},
    {u"GOSUBIF", &D::Builtin_GOSUBIF},
    {u"RETURN", &D::Builtin_RETURN},
    {u"RETURNIF", &D::Builtin_RETURNIF},
    {u"EXIT", &D::Builtin_EXIT},
    {u"RETVAL", &D::Builtin_RETVAL},
};

}  // namespace

std::span<const GxKivBuiltinEntry<GxKivBuiltinDefault>> GxKivBuiltinDefault::GetTable() {
    return kDefaultBuiltins;
}

void GxKivBuiltinDefault::Register(GxKivFunctionBinder& binder) {
    GxKivRegisterBuiltins(binder, this, GetTable());
}
