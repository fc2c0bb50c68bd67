/*
 * Finds test inputs below the compile-time GX_TEST_DATA folder and reads them whole.
 */
#include "support/platform/test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

std::string GxTestDataPath(const std::string& relative) {
    return std::string(GX_TEST_DATA "/") + relative;
}

std::string GxTestReadData(const std::string& relative) {
    std::ifstream in(GxTestDataPath(relative), std::ios::binary);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value.
    EXPECT_TRUE(in.good()) << "missing test input " << relative;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
