// A stand-in for an external program (the script compiler, a text editor):
// a small shell script that writes each argument it got on a line of its own
// into "args.txt" beside itself, then exits with a chosen code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes the script at `path` (missing folders made) and makes it executable.
void GxTestWriteFakeProgram(const std::filesystem::path& path, int exitCode);
// The arguments the fake program at `path` received on its last run; empty
// when it has not run.
std::vector<std::string> GxTestFakeProgramArgs(const std::filesystem::path& path);
