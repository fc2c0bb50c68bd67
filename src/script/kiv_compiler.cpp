/*
 * Starts the external script compiler, waits for its exit code and reports a failed start and a
 * failed compile with different messages.
 */
#include "script/kiv_compiler.h"

#include "foundation/log.h"
#include "foundation/path_util.h"
#include "foundation/system_files.h"
#include "platform/sys/process.h"

std::vector<GxWString> GxKivCompilerCommand() {
    const GxWString folder = GxGetCurrentDirectory();
    // The folder text must end in a separator, because the names are appended directly.
    return {GxGetFullPath(u"kivcgui.exe"), folder + u"scripts", folder + u"bincode", u"-a", u"-mc"};
}

int32_t GxKivRunCompiler() {
    int32_t exitCode = 0;
    if (!GxSysRunProcess(GxKivCompilerCommand(), &exitCode)) {
        GxPrintError(u"スクリプトコンパイラの起動に失敗しました\n");
        // The compiler may also exit with 1; only the message tells the two apart.
        return 1;
    }
    if (exitCode != 0) GxPrintError(u"コンパイル時にエラーが発生したため古いスクリプトを実行しています\n");
    return exitCode;
}
