// Sets (or removes) an environment variable for the lifetime of the object and
// puts the old value back afterwards, so tests can pin TZ, HOME and the like.
#pragma once

#include <optional>
#include <string>

class GxScopedEnv {
public:
    // A null value removes the variable.
    GxScopedEnv(const char* name, const char* value);
    ~GxScopedEnv();
    GxScopedEnv(const GxScopedEnv&) = delete;
    GxScopedEnv& operator=(const GxScopedEnv&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
