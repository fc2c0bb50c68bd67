#include "platform/sys/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The tests run on the offscreen video driver, as a headless run does: a box
// there would wait for a click no one can give, so none is opened and the
// caller is told, whatever display the machine has.
TEST(GxSysMessageBoxTest, NoBoxIsOpenedWhereNoOneCanAnswerIt) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    ASSERT_NE(driver, nullptr);
    ASSERT_STREQ(driver, "offscreen");
    EXPECT_EQ(GxSysMessageBox(u"Headless", u"no one sees this box"), kGxSysMessageBoxNotShown);
}

TEST(GxSysMessageBoxTest, AHookReceivesTheBox) {
    GxWString seen;
    GxSysSetMessageBoxHook([&](const GxWString& caption, const GxWString& text) {
        seen = caption + u"|" + text;
        return kGxSysMessageBoxOk;
    });
    EXPECT_EQ(GxSysMessageBox(u"c", u"t"), kGxSysMessageBoxOk);
    GxSysSetMessageBoxHook(nullptr);
    EXPECT_EQ(seen, u"c|t");
}

}  // namespace
