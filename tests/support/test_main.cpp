// Entry point of every test executable: the whole process runs with HOME set to a
// fresh temporary folder, so no test can reach the real home folder.
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    sorvane::test::TempHome home;
    return RUN_ALL_TESTS();
}
