/*
 * Pairs the names scripts use with the member functions that answer them, and hands the pairs to
 * the function binder. Of the 55 rows, 44 go through the Builtin_Value template, which wraps a
 * plain function of the arguments into the handler signature; the others have handlers of their
 * own because they need the interpreter or the running script. GO and GOIF carry a second handler
 * that reads its arguments in place, so a change to either jump has to be made in both of its
 * forms.
 */
#include "script/builtin_default.h"

namespace {

using D = GxKivBuiltinDefault;

// In the order the set registers; the names are part of the script language.
constexpr GxKivBuiltinEntry<D> kDefaultBuiltins[] = {
    {u"ToInt", &D::Builtin_Value<GxKivBuiltinToInt>},
    {u"ToFloat", &D::Builtin_Value<GxKivBuiltinToFloat>},
    {u"ToStr", &D::Builtin_Value<GxKivBuiltinToStr>},
    {u"IsArray", &D::Builtin_Value<GxKivBuiltinIsArray>},
    {u"ArraySize", &D::Builtin_Value<GxKivBuiltinArraySize>},
    {u"Print", &D::Builtin_Print},
    {u"Debug", &D::Builtin_Value<GxKivBuiltinDebug>},
    {u"Error", &D::Builtin_Value<GxKivBuiltinError>},
    {u"IsFileExist", &D::Builtin_Value<GxKivBuiltinIsFileExist>},
    {u"GetFileSize", &D::Builtin_Value<GxKivBuiltinGetFileSize>},
    {u"StrLen", &D::Builtin_Value<GxKivBuiltinStrLen>},
    {u"StrSub", &D::Builtin_Value<GxKivBuiltinStrSub>},
    {u"StrLower", &D::Builtin_Value<GxKivBuiltinStrLower>},
    {u"StrUpper", &D::Builtin_Value<GxKivBuiltinStrUpper>},
    {u"StrFind", &D::Builtin_Value<GxKivBuiltinStrFind>},
    {u"IsLabelExist", &D::Builtin_IsLabelExist},
    {u"DumpVarToFile", &D::Builtin_DumpVarToFile},
    {u"GetLocaleID", &D::Builtin_Value<GxKivBuiltinGetLocaleID>},
    {u"GetTimeZoneName", &D::Builtin_Value<GxKivBuiltinGetTimeZoneName>},
    {u"GetTimeZoneBias", &D::Builtin_Value<GxKivBuiltinGetTimeZoneBias>},
    {u"GetUTime", &D::Builtin_Value<GxKivBuiltinGetUTime>},
    {u"GetYearFromUtime", &D::Builtin_Value<GxKivBuiltinGetYearFromUtime>},
    {u"GetMonthFromUtime", &D::Builtin_Value<GxKivBuiltinGetMonthFromUtime>},
    {u"GetDayFromUtime", &D::Builtin_Value<GxKivBuiltinGetDayFromUtime>},
    {u"GetHourFromUtime", &D::Builtin_Value<GxKivBuiltinGetHourFromUtime>},
    {u"GetMinFromUtime", &D::Builtin_Value<GxKivBuiltinGetMinFromUtime>},
    {u"GetSecFromUtime", &D::Builtin_Value<GxKivBuiltinGetSecFromUtime>},
    {u"GetWeekFromUtime", &D::Builtin_Value<GxKivBuiltinGetWeekFromUtime>},
    {u"GetYDayFromUtime", &D::Builtin_Value<GxKivBuiltinGetYDayFromUtime>},
    {u"GetCurrentDir", &D::Builtin_Value<GxKivBuiltinGetCurrentDir>},
    {u"GO", &D::Builtin_GO, &D::InPlace_GO},
    {u"GOIF", &D::Builtin_GOIF, &D::InPlace_GOIF},
    {u"GOSUB", &D::Builtin_GOSUB},
    {u"GOSUBIF", &D::Builtin_GOSUBIF},
    {u"RETURN", &D::Builtin_RETURN},
    {u"RETURNIF", &D::Builtin_RETURNIF},
    {u"EXIT", &D::Builtin_EXIT},
    {u"RETVAL", &D::Builtin_RETVAL},
    {u"Sgn", &D::Builtin_Value<GxKivBuiltinSgn>},
    {u"Abs", &D::Builtin_Value<GxKivBuiltinAbs>},
    {u"Fsgn", &D::Builtin_Value<GxKivBuiltinFsgn>},
    {u"Fabs", &D::Builtin_Value<GxKivBuiltinFabs>},
    {u"Fmod", &D::Builtin_Value<GxKivBuiltinFmod>},
    {u"Pow", &D::Builtin_Value<GxKivBuiltinPow>},
    {u"Sqrt", &D::Builtin_Value<GxKivBuiltinSqrt>},
    {u"Exp", &D::Builtin_Value<GxKivBuiltinExp>},
    {u"Log", &D::Builtin_Value<GxKivBuiltinLog>},
    {u"Rand", &D::Builtin_Value<GxKivBuiltinRand>},
    {u"Max", &D::Builtin_Value<GxKivBuiltinMax>},
    {u"Min", &D::Builtin_Value<GxKivBuiltinMin>},
    {u"Fmax", &D::Builtin_Value<GxKivBuiltinFmax>},
    {u"Fmin", &D::Builtin_Value<GxKivBuiltinFmin>},
    {u"Linear", &D::Builtin_Value<GxKivBuiltinLinear>},
    {u"ColorRGBA", &D::Builtin_Value<GxKivBuiltinColorRGBA>},
    {u"ColorFRGBA", &D::Builtin_Value<GxKivBuiltinColorFRGBA>},
};

}  // namespace

// The span looks at a constexpr array with static storage, so it stays valid for the whole run and
// nobody has to free it. Being static, the table can be read without an object, as the table test
// does.
std::span<const GxKivBuiltinEntry<GxKivBuiltinDefault>> GxKivBuiltinDefault::GetTable() {
    return kDefaultBuiltins;
}

// The handlers are member functions, so each name is bound together with this object, which has to
// outlive every call made through the binder. A save folder set after this call still reaches the
// bound object.
void GxKivBuiltinDefault::Register(GxKivFunctionBinder& binder) {
    GxKivRegisterBuiltins(binder, this, GetTable());
}
