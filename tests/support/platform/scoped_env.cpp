/*
 * Sets or unsets a process-wide variable and later restores it, reloading the C library's time
 * zone for TZ.
 */
#include "support/platform/scoped_env.h"

#include <cstdlib>
#include <ctime>

namespace {

void Apply(const std::string& name, const char* value) {
    if (value) {
        ::setenv(name.c_str(), value, 1);
    } else {
        ::unsetenv(name.c_str());
    }
    if (name == "TZ") ::tzset();
}

}  // namespace

GxScopedEnv::GxScopedEnv(const char* name, const char* value) : m_Name(name) {
    // Copied before the change, since setenv may invalidate getenv's pointer; stays empty when the
    // variable was unset.
    if (const char* old = std::getenv(name)) m_Old = old;
    Apply(m_Name, value);
}

GxScopedEnv::~GxScopedEnv() {
    Apply(m_Name, m_Old ? m_Old->c_str() : nullptr);
}
