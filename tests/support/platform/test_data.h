// Committed test inputs under tests/data (regression inputs, small binary
// fixtures that code cannot make):
//   GxTestDataPath  - the absolute path of tests/data/<relative>
//   GxTestReadData  - the file's bytes; "" (and a test failure) when it is missing
#pragma once

#include <string>

std::string GxTestDataPath(const std::string& relative);
std::string GxTestReadData(const std::string& relative);
