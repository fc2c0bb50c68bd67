/*
 * Exercises the binding of script function names to native handlers, first on a bare binder fed by
 * a small marking handler set, then with the whole table of default built-ins registered. Each
 * marking handler returns the number its set was built with, so the result of a call shows which
 * set the name led to. Refusals show up as a false result and as error lines, which a log capture
 * collects for the scope it lives in.
 */
#include "script/function_binder.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/string_util.h"
#include "foundation/text_convert.h"
#include "script/builtin_default.h"
#include "script/value_test_util.h"
#include "support/foundation/log_capture.h"

namespace {

using namespace gx_kiv_test;

// A built-in set that tells its handlers apart by the result they give.
class MarkSet {
public:
    explicit MarkSet(int64_t mark) : m_Mark(mark) {}

    bool Mark(const GxWString& name, int32_t index, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*,
              GxKivExecStack*, GxKivVariable* result) {
        lastName = name;
        lastIndex = index;
        result->SetInt(m_Mark);
        return true;
    }

    GxWString lastName;
    int32_t lastIndex = -1;

private:
    int64_t m_Mark;
};

// The delegate is given the set's address, not a copy, so the set has to outlive every call made
// through the binder.
std::unique_ptr<GxKivDelegateBase> MarkDelegate(MarkSet& set) {
    return std::make_unique<GxKivDelegate<MarkSet>>(&set, &MarkSet::Mark);
}

// Gives -1 for a refused call, a mark no set here uses. The index 3 has no meaning of its own; it
// is there to be found again in lastIndex.
int64_t CallMark(const GxKivFunctionBinder& binder, const GxWString& name, bool* ok = nullptr) {
    GxKivVariable args = Arr(0);
    GxKivVariable result;
    const bool called = binder.Invoke(name, 3, args, nullptr, nullptr, nullptr, &result);
    if (ok) *ok = called;
    return called ? result.ToInt64() : -1;
}

TEST(GxKivFunctionBinderTest, NamesAreBoundLowerCasedAndCalledExactly) {
    GxKivFunctionBinder binder;
    MarkSet set(1);
    ASSERT_TRUE(binder.AddFunction(u"Print", MarkDelegate(set)));
    EXPECT_EQ(CallMark(binder, u"print"), 1);
    EXPECT_EQ(set.lastName, u"print");
    EXPECT_EQ(set.lastIndex, 3);
    // Capitals find nothing: calls carry the lower-case name.
    bool ok = true;
    // `ok` starts as true, so the false checked next can only have come from this call.
    CallMark(binder, u"Print", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(binder.FindFunction(u"PRINT"), nullptr);
    EXPECT_NE(binder.FindFunction(u"print"), nullptr);
    // Only A-Z are lower-cased.
    ASSERT_TRUE(binder.AddFunction(u"SP.ÄB", MarkDelegate(set)));
    EXPECT_NE(binder.FindFunction(u"sp.Äb"), nullptr);
}

TEST(GxKivFunctionBinderTest, DuplicateIsRefusedUnlessTheFirstWasRemoved) {
    GxKivFunctionBinder binder;
    MarkSet defaults(1);
    MarkSet novel(2);
    ASSERT_TRUE(binder.AddFunction(u"Print", MarkDelegate(defaults)));
    {
        GxTestLogCapture log;
        // "Print" and "PRINT" both become "print" and so collide, while the report quotes the name
        // as it was passed in.
        EXPECT_FALSE(binder.AddFunction(u"PRINT", MarkDelegate(novel)));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(GxWideToUtf8(log.Errors()[0]),
                  "GxKivFunctionBinder::AddFunction/同名関数が既に登録されています (PRINT)\n");
    }
    EXPECT_EQ(CallMark(binder, u"print"), 1);  // the earlier binding keeps working

    // Removal lower-cases its argument too: this call takes away "print", which leaves nothing for
    // the next one to remove.
    EXPECT_TRUE(binder.RemoveFunction(u"PRINT"));
    EXPECT_FALSE(binder.RemoveFunction(u"print"));
    ASSERT_TRUE(binder.AddFunction(u"Print", MarkDelegate(novel)));
    EXPECT_EQ(CallMark(binder, u"print"), 2);

    binder.Clear();
    EXPECT_TRUE(binder.GetFunctions().empty());
    bool ok = true;
    CallMark(binder, u"print", &ok);
    EXPECT_FALSE(ok);
}

TEST(GxKivFunctionBinderTest, ArgumentsReadPastTheCallGrowTheArrayAsNull) {
    GxKivVariable args = Arr(1);
    *args.GetElement(0) = Int(8);
    // Reading index 0 of one element leaves the size at 1; reading index 2 below grows it to 3 and
    // keeps the 8 in front.
    EXPECT_EQ(GxKivArgument(args, 0).ToInt64(), 8);
    EXPECT_EQ(args.GetArraySize(), 1);
    EXPECT_TRUE(GxKivArgument(args, 2).IsNull());
    EXPECT_EQ(args.GetArraySize(), 3);
    EXPECT_EQ(args.GetElements()[0].ToInt64(), 8);
}

TEST(GxKivFunctionBinderTest, UnsetDelegateFailsLikeAnUnboundName) {
    // Built without an object or a handler: invoking it has to give false, not call through null.
    GxKivDelegate<MarkSet> unset;
    GxKivVariable args = Arr(0);
    GxKivVariable result;
    EXPECT_FALSE(unset.Invoke(u"x", 0, args, nullptr, nullptr, nullptr, &result));
}

TEST(GxKivBuiltinDefaultTest, EveryTableEntryHasANameAndAHandlerAndIsBound) {
    GxKivFunctionBinder binder;
    GxKivBuiltinDefault builtins;
    GxTestLogCapture log;
    builtins.Register(binder);
    EXPECT_TRUE(log.Errors().empty());

    std::set<GxWString> names;
    for (const GxKivBuiltinEntry<GxKivBuiltinDefault>& entry : GxKivBuiltinDefault::GetTable()) {
        ASSERT_NE(entry.name, nullptr);
        // Lower-cased before the set sees it, so two entries that differ only in capitals count as
        // listed twice.
        const GxWString name = GxStringToLower(entry.name);
        EXPECT_NE(entry.handler, nullptr) << GxWideToUtf8(name) << " has no handler";
        EXPECT_TRUE(names.insert(name).second) << GxWideToUtf8(name) << " is listed twice";
        EXPECT_NE(binder.FindFunction(name), nullptr) << GxWideToUtf8(name);
    }
    // Each name was looked up in the binder above, so equal sizes mean that it holds nothing
    // besides the table's names.
    EXPECT_EQ(binder.GetFunctions().size(), names.size());
    for (const char16_t* flow : {u"go", u"goif", u"gosub", u"gosubif", u"return", u"returnif", u"exit",
                                 u"retval", u"islabelexist"}) {
        EXPECT_EQ(names.count(flow), 1u) << GxWideToUtf8(flow);
    }

    // A second registration into the same binder is refused name by name.
    builtins.Register(binder);
    // The first registration logged nothing, so this count belongs to the second one alone.
    EXPECT_EQ(log.Errors().size(), names.size());
}

}  // namespace
