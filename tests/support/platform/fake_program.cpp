/*
 * Writes a small shell script to stand in for a program and later reads back the arguments it was
 * run with. The two sides share no state but a file beside the script, which the script finds
 * through $0 and the reader through ArgsFile.
 */
#include "support/platform/fake_program.h"

#include <fstream>
#include <system_error>

namespace {

std::filesystem::path ArgsFile(const std::filesystem::path& program) {
    return program.parent_path() / "args.txt";
}

}  // namespace

void GxTestWriteFakeProgram(const std::filesystem::path& path, int exitCode) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        // The inner block closes the stream before the script can be run, since Linux refuses to
        // execute a file that is still open for writing.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The script finds its folder from $0, so a test folder whose name
        // holds spaces or quotes needs no escaping here.
        out << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args.txt\"\n"
               ": > \"$out\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
               "exit "
            << exitCode << "\n";
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    // A record left in this folder by an earlier run would otherwise pass for this program's
    // arguments.
    std::filesystem::remove(ArgsFile(path), ec);
}

std::vector<std::string> GxTestFakeProgramArgs(const std::filesystem::path& path) {
    std::vector<std::string> args;
    std::ifstream in(ArgsFile(path));
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
}
