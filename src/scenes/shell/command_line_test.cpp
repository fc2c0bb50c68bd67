/*
 * Runs two tables of inputs against exact results: one for cutting a command line into arguments,
 * one for replacing "%NAME%" from the environment. Split carries the wide arguments over to UTF-8,
 * so the expected lists can be plain strings and a failed row prints readable text. The second
 * test sets its variables before its table runs, and its rows depend on them.
 */
#include "scenes/shell/command_line.h"

#include <gtest/gtest.h>

#include "foundation/text_convert.h"
#include "support/platform/scoped_env.h"

namespace {

std::vector<std::string> Split(const char16_t* line) {
    std::vector<std::string> args;
    for (const GxWString& arg : GxSplitCommandLine(line)) args.push_back(GxWideToUtf8(arg));
    return args;
}

TEST(CommandLineTest, SplitsByTheWindowsQuotingRules) {
    struct Case {
        const char16_t* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {u"", {}},
        {u" \t ", {}},
        {u"ed a  b\tc ", {"ed", "a", "b", "c"}},
        // The program: quotes only, no escapes, the backslashes of a Windows path kept.
        {u"\"C:\\Program Files\\ed.exe\" -n5", {"C:\\Program Files\\ed.exe", "-n5"}},
        {u"C:\\tools\\ed.exe x", {"C:\\tools\\ed.exe", "x"}},
        {u"\"/opt/my ed\"tail x", {"/opt/my ed", "tail", "x"}},
        {u"\"unclosed program", {"unclosed program"}},
        // Arguments: quotes group and vanish, also in the middle of a word.
        {u"ed \"a b\" c\" d\"e", {"ed", "a b", "c de"}},
        {u"ed \"\" x", {"ed", "", "x"}},
        // Backslashes: literal unless before a quote.
        {u"ed a\\b c\\\\d", {"ed", "a\\b", "c\\\\d"}},
        {u"ed a\\\"b", {"ed", "a\"b"}},
        {u"ed a\\\\\"b c\"", {"ed", "a\\b c"}},
        {u"ed a\\\\\\\"b", {"ed", "a\\\"b"}},
        {u"ed \"dir\\\\\" x", {"ed", "dir\\", "x"}},
        // A doubled quote inside quotes is one quote.
        {u"ed \"say \"\"hi\"\"\" x", {"ed", "say \"hi\"", "x"}},
        {u"ed \"open to the end", {"ed", "open to the end"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << GxWideToUtf8(c.line);
}

TEST(CommandLineTest, ExpandsSetVariablesAndKeepsTheRest) {
    GxScopedEnv home("GX_TEST_HOME", "/home/ann");
    // An empty value still counts as set, so a%GX_TEST_EMPTY%b becomes ab. The null below leaves
    // its variable unset, and then the text stays as written, percent signs included.
    GxScopedEnv empty("GX_TEST_EMPTY", "");
    // The value looks like a variable itself. The expected result is that text and not /home/ann,
    // so inserted values are not expanded again.
    GxScopedEnv loop("GX_TEST_LOOP", "%GX_TEST_HOME%");
    GxScopedEnv unset("GX_TEST_UNSET", nullptr);
    struct Case {
        const char16_t* text;
        const char16_t* expanded;
    };
    const Case cases[] = {
        {u"%GX_TEST_HOME%\\bin\\ed.exe", u"/home/ann\\bin\\ed.exe"},
        {u"a%GX_TEST_EMPTY%b", u"ab"},
        {u"%GX_TEST_UNSET%/x", u"%GX_TEST_UNSET%/x"},
        {u"%GX_TEST_UNSET%GX_TEST_HOME%", u"%GX_TEST_UNSET%GX_TEST_HOME%"},
        {u"100% sure", u"100% sure"},
        {u"%%", u"%%"},
        {u"%GX_TEST_LOOP%", u"%GX_TEST_HOME%"},
        {u"no signs", u"no signs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GxExpandEnvironmentText(c.text), c.expanded) << GxWideToUtf8(c.text);
}

}  // namespace
