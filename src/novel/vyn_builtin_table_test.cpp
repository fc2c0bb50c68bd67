// The novel set's registration table: the names scripts call, in the order
// the module binds them, and the handlers the twin names share.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "novel/vyn_core.h"
#include "script/function_binder.h"
#include "support/foundation/log_capture.h"

namespace {

// clang-format off
constexpr const char16_t* kOrder[] = {
    u"Print", u"Debug",
    u"GetSystemConfig", u"SetSystemConfig", u"GetSaveDir", u"GetCurSeqName", u"GetPrevSeqName",
    u"GetCurSeqParam0", u"GetCurSeqParam1", u"GetPrevSeqParam0", u"GetPrevSeqParam1", u"GetDebugModeFlag",
    u"GetSystemSignature",
    u"GetLastSelect", u"GetDialogResult",
    u"GetReplayMode", u"GetPassedLabel", u"SetGameDataTitle", u"GetGameDataTitle", u"SetGameDataOption",
    u"GetGameDataOption", u"AutoSave",
    u"DLG",
    u"MSG", u"MSGN", u"MSG.SHOW", u"MSG.HIDE", u"MSG.CLEAR", u"MSG.POS", u"MSG.ORDER", u"MSG.IMG", u"TEXT",
    u"NOTICE.SYS", u"NOTICE.USER", u"NAME.MODE", u"NAME.POS_NOFACE", u"NAME.POS_WITHFACE", u"NAME.ORDER",
    u"SP.ORDER", u"SP.COLOR", u"SP.ALPHA", u"SP.BLEND", u"SP.LCG", u"SP.LNC", u"SP.WA", u"SP.SHAKE",
    u"SP.SHAKE_END", u"SP.SUB", u"SP.CLEARALL", u"SP.ACT_MOVE", u"SP.ACT_END", u"STAND",
    u"FC", u"FC.SYNC", u"FC.POS", u"FC.ORDER", u"FACE",
    u"BG", u"BG.SW", u"BG.COLOR", u"BG.ACT_MOVE", u"BG.WA", u"EV", u"EV.SW", u"EV.COLOR", u"EV.ACT_MOVE",
    u"EV.WA",
    u"FIN", u"FOUT", u"FLASH", u"FLASH.WA", u"SHAKE", u"SHAKE.END", u"MV", u"MV.WA", u"MV.AUTOSTOP",
    u"BGM", u"BGM.WA", u"BGV", u"BGV.WA", u"SE", u"SE_0", u"SE_1", u"SE_2", u"SE_3", u"SE.WA", u"VO", u"VO_0",
    u"VO_1", u"VO_2", u"VO_3", u"VO.WA",
    u"SEL", u"SEL.GO", u"SEL.GOSUB", u"SEL.VISIBLE", u"SEL.ENABLE", u"SEL.CANCEL", u"SEL.HASH", u"SEL.HELP",
    u"WA.CLICK", u"WA.TIME", u"WA.LAYER",
    u"RP.SET", u"RP.UNSET", u"RP.SETALL", u"RP.UNSETALL", u"RP.END", u"CG.SET", u"CG.SETGROUP", u"CG.SETALL",
    u"CG.UNSETALL", u"TUTO.ADDPAGE", u"TUTO",
    u"SetExtraOption", u"GetExtraOption", u"JumpToTitle",
};
// clang-format on

// The names that share the handler of their twin.
constexpr std::pair<const char16_t*, const char16_t*> kShared[] = {
    {u"EV.COLOR", u"BG.COLOR"}, {u"EV.ACT_MOVE", u"BG.ACT_MOVE"}, {u"EV.WA", u"BG.WA"}, {u"SE", u"SE_0"},
    {u"VO", u"VO_0"},
};

// The names are turned into UTF-8 strings so that a failed comparison prints readable text. As
// strings they are also compared by content, not by the address of the literal.
std::vector<std::string> TableNames() {
    std::vector<std::string> names;
    for (const GxKivBuiltinEntry<VynBuiltin>& entry : VynBuiltin::GetTable())
        names.push_back(GxWideToUtf8(entry.name));
    return names;
}

// A linear search that compares characters, since equal literals may lie at different addresses.
// It returns null for an unknown name, so callers test the pointer before reading the handler; the
// pointer leads into the table itself.
const GxKivBuiltinEntry<VynBuiltin>* Entry(const char16_t* name) {
    for (const GxKivBuiltinEntry<VynBuiltin>& entry : VynBuiltin::GetTable()) {
        if (GxWStringView(entry.name) == name) return &entry;
    }
    return nullptr;
}

TEST(VynBuiltinTableTest, TheNamesStandInTheirRegistrationOrder) {
    std::vector<std::string> expected;
    for (const char16_t* name : kOrder) expected.push_back(GxWideToUtf8(name));
    // Guards the expected list itself: an entry lost or added in kOrder by accident fails here,
    // before the longer comparison. A new built-in needs both the list and this number changed.
    ASSERT_EQ(expected.size(), 117u);
    // Comparing whole vectors checks names, order and length at once, so a doubled or swapped
    // entry fails too.
    EXPECT_EQ(TableNames(), expected) << "every name once, in the set's order";
}

TEST(VynBuiltinTableTest, TwinNamesShareOneHandler) {
    for (const auto& [name, twin] : kShared) {
        const GxKivBuiltinEntry<VynBuiltin>* entry = Entry(name);
        const GxKivBuiltinEntry<VynBuiltin>* other = Entry(twin);
        // Stops the test on a missing name, because the next line reads through both pointers.
        ASSERT_TRUE(entry && other) << GxWideToUtf8(name);
        EXPECT_TRUE(entry->handler == other->handler) << GxWideToUtf8(name);
    }
    // Every other name has a handler of its own.
    const auto table = VynBuiltin::GetTable();
    size_t distinct = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        bool seen = false;
        // A handler counts only at its first place in the table. Pointers to member functions can
        // be compared for equality but have no order, so each entry is checked against all earlier
        // ones instead of being sorted.
        for (size_t j = 0; j < i; ++j) seen = seen || table[j].handler == table[i].handler;
        distinct += seen ? 0 : 1;
    }
    // Each of the five shared pairs takes one away, so 117 names leave 112 handlers. A new twin
    // must be added to kShared, or this count fails.
    EXPECT_EQ(distinct, table.size() - std::size(kShared));
}

// A built-in of some earlier set, bound before the novel set registers.
struct EarlierSet {
    bool Handler(const GxWString&, int32_t, GxKivVariable&, GxKivWorker*, GxKivScriptEntity*, GxKivExecStack*,
                 GxKivVariable*) {
        return true;
    }
};

TEST(VynBuiltinTableTest, OnlyPrintAndDebugReplaceEarlierBindings) {
    GxTestLogCapture log;
    // Declared before the binder, so it is destroyed after it and the delegates do not outlive the
    // object they point to.
    EarlierSet earlier;
    GxKivFunctionBinder binder;
    // Two names that the novel set may take over and one that it may not. The delegates' type
    // later tells whose handler is bound.
    for (const char16_t* name : {u"Print", u"Debug", u"BG"})
        binder.AddFunction(name, std::make_unique<GxKivDelegate<EarlierSet>>(&earlier, &EarlierSet::Handler));
    // No core is needed, since the test only registers the handlers and does not call them.
    VynBuiltin builtin(nullptr);
    builtin.Register(&binder);

    // The three names bound earlier are all part of the set, so registration adds the other 114
    // and the total is still 117.
    EXPECT_EQ(binder.GetFunctions().size(), std::size(kOrder));
    // Bound as "Print" and "Debug" but looked up in lower case, which is the form FindFunction is
    // given here. The cast gives non-null only for a delegate of VynBuiltin, so it proves the
    // replacement.
    for (const char16_t* name : {u"print", u"debug"})
        EXPECT_NE(dynamic_cast<GxKivDelegate<VynBuiltin>*>(binder.FindFunction(name)), nullptr)
            << GxWideToUtf8(name);
    EXPECT_NE(dynamic_cast<GxKivDelegate<EarlierSet>*>(binder.FindFunction(u"bg")), nullptr)
        << "any other name keeps its earlier handler";
    // Only BG is refused; a second line would mean that replacing Print or Debug was reported as
    // well.
    EXPECT_EQ(log.Errors().size(), 1u) << "the binder reports the refused name";
}

}  // namespace
