// The main of every test program: it fixes the environment the tests rely
// on before anything reads it, whether the program runs under ctest or by
// hand.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_TEST_ASAN 1
#endif
#endif

#if defined(KELVO_TEST_ASAN) && defined(KELVO_TEST_FONTCONFIG_HIDDEN_REFERENCE)
// Under this configuration fontconfig keeps a block of the configuration it
// loads through a reference that LeakSanitizer cannot follow; the installed
// face list keeps that configuration to the end, so the block would show as
// lost (it is freed with the configuration).
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif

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
