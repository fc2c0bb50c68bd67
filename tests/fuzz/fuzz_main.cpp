// The libFuzzer program of every target: the environment variable
// GX_FUZZ_TARGET names the one it runs (tools/fuzz.sh sets it). Built only
// with -DGX_BUILD_FUZZ=ON.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/text_convert.h"
#include "fuzz_target.h"
#include "platform/sys/text_file.h"

namespace {

const GxFuzzTarget* g_Target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string name = GxWideToUtf8(GxSysGetEnv("GX_FUZZ_TARGET"));
    g_Target = GxFindFuzzTarget(name);
    if (!g_Target) {
        std::fprintf(stderr,
                     "gx_fuzz: GX_FUZZ_TARGET names no target (\"%s\"); gx_fuzz_seeds --list lists them\n",
                     name.c_str());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_Target->m_Run(data, size);
    return 0;
}
