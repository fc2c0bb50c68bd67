#include "platform/sys/locale_info.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/sys/text_codec.h"

namespace {

struct LocaleId {
    const char* name;  // "ll" (the language's default) or "ll_CC"
    int32_t id;
};

// The languages games are most often made or localised for; the first entry
// of a language without a territory is its default, as Windows chooses it.
constexpr LocaleId kLocales[] = {
    {"ja", 0x0411},    {"ja_JP", 0x0411}, {"zh", 0x0804},    {"zh_CN", 0x0804}, {"zh_SG", 0x1004},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404}, {"ko", 0x0412},    {"ko_KR", 0x0412},
    {"en", 0x0409},    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"de", 0x0407},    {"de_DE", 0x0407}, {"de_CH", 0x0807},
    {"de_AT", 0x0C07}, {"fr", 0x040C},    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C}, {"es", 0x0C0A},    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"it", 0x0410},
    {"it_IT", 0x0410}, {"pt", 0x0416},    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"ru", 0x0419},
    {"ru_RU", 0x0419}, {"pl", 0x0415},    {"nl", 0x0413},    {"sv", 0x041D},    {"tr", 0x041F},
    {"th", 0x041E},    {"vi", 0x042A},    {"id", 0x0421},    {"ar", 0x0401},
};

int32_t Find(std::string_view name) {
    for (const LocaleId& entry : kLocales) {
        if (name == entry.name) return entry.id;
    }
    return 0;
}

const char* FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return nullptr;
}

}  // namespace

int32_t GxSysLocaleIdFromName(const char* name) {
    if (!name || !*name) return kGxSysLocaleEnglishUS;
    std::string_view text(name);
    // "ll_CC.codeset@modifier": only the language and the territory count.
    text = text.substr(0, text.find_first_of(".@"));
    if (text == "C" || text == "POSIX" || text.empty()) return kGxSysLocaleEnglishUS;
    if (int32_t id = Find(text)) return id;
    if (int32_t id = Find(text.substr(0, text.find('_')))) return id;
    return kGxSysLocaleUnspecified;
}

int32_t GxSysGetLocaleId() {
    return GxSysLocaleIdFromName(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

GxWString GxSysGetTimeZoneName() {
    ::tzset();
    return GxSysToWide(::tzname[0] ? ::tzname[0] : "", GxSysCodePage::Utf8);
}

int32_t GxSysGetTimeZoneBias() {
    ::tzset();
    // glibc's `timezone` holds the standard time's offset in seconds west of UTC.
    return static_cast<int32_t>(::timezone / 60);
}
