/*
 * Checks how locale names and the TZ variable turn into Windows identifiers, zone names and
 * minutes. The environment is read anew on each query, so scoped variables are enough to switch
 * the answer between checks.
 */
#include "platform/sys/locale_info.h"

#include <gtest/gtest.h>

#include "support/platform/scoped_env.h"

TEST(SysLocaleInfoTest, LocaleNamesMapToWindowsIdentifiers) {
    struct Case {
        const char* name;
        int32_t id;
    };
    // de_LU has no entry of its own and falls back to de, 0x0407; xx_YY fails both lookups and
    // gives 0x1000.
    const Case cases[] = {
        {"ja_JP.UTF-8", 0x0411},
        {"zh_CN.GB18030", 0x0804},
        {"zh_TW", 0x0404},
        {"en_GB.UTF-8@euro", 0x0809},
        {"de_LU", 0x0407},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"C.UTF-8", 0x0409},
        {"", 0x0409},
        {"xx_YY", 0x1000},
        {"pt_PT.UTF-8", 0x0816},
        {"ko", 0x0412},
    };
    for (const Case& c : cases) EXPECT_EQ(GxSysLocaleIdFromName(c.name), c.id) << c.name;
}

TEST(SysLocaleInfoTest, LocaleFollowsThePosixOrderOfVariables) {
    // Clears the stronger variables first, or the machine's own settings would hide LANG.
    GxScopedEnv all("LC_ALL", nullptr);
    GxScopedEnv messages("LC_MESSAGES", nullptr);
    GxScopedEnv lang("LANG", "ja_JP.UTF-8");
    EXPECT_EQ(GxSysGetLocaleId(), 0x0411);
    {
        GxScopedEnv m("LC_MESSAGES", "zh_TW.UTF-8");
        EXPECT_EQ(GxSysGetLocaleId(), 0x0404);
        GxScopedEnv a("LC_ALL", "ko_KR.UTF-8");
        EXPECT_EQ(GxSysGetLocaleId(), 0x0412);
    }
    GxScopedEnv none("LANG", nullptr);
    EXPECT_EQ(GxSysGetLocaleId(), 0x0409);
}

TEST(SysLocaleInfoTest, TimeZoneNameAndBiasOfStandardTime) {
    {
        // POSIX counts offsets west of UTC as positive, so JST-9 lies nine hours east: -32400
        // seconds / 60 = -540.
        GxScopedEnv tz("TZ", "JST-9");
        EXPECT_EQ(GxSysGetTimeZoneName(), u"JST");
        EXPECT_EQ(GxSysGetTimeZoneBias(), -540);
    }
    {
        // Daylight saving time does not change the answer.
        GxScopedEnv tz("TZ", "EST5EDT,M3.2.0,M11.1.0");
        EXPECT_EQ(GxSysGetTimeZoneName(), u"EST");
        EXPECT_EQ(GxSysGetTimeZoneBias(), 300);
    }
    {
        GxScopedEnv tz("TZ", "UTC");
        EXPECT_EQ(GxSysGetTimeZoneName(), u"UTC");
        EXPECT_EQ(GxSysGetTimeZoneBias(), 0);
    }
}
