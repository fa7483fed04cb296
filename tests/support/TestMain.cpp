// The main of every test program: it fixes the environment the tests rely
// on before anything reads it, whether the program runs under ctest or by
// hand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/LeakSuppressions.h"

int main(int argc, char** argv) {
  // Only the faces listed in the tests' configuration, whatever the machine
  // has installed.
  ::setenv("FONTCONFIG_FILE", KELVO_TEST_FONTCONFIG, 1);
  // The corpus and data folders may be pointed elsewhere.
  ::setenv("KELVO_CORPUS_DIR", KELVO_TEST_CORPUS_DIR, 0);
  ::setenv("KELVO_TEST_DATA", KELVO_TEST_DATA_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
