#pragma once
// LeakSanitizer's suppressions for programs built with AddressSanitizer:
// included by the one source of a program that holds its main (the linker
// would not take it from an archive).
//
// fontconfig loses one element (288 bytes) of every configuration it loads
// that includes another file, as the machine's configuration and the CJK
// tests' configuration do; valgrind reports the same block as definitely
// lost from a plain C program that only calls FcInitLoadConfigAndFonts. It
// is lost once per configuration, which the installed face list loads once
// per process. LeakSanitizer's fast unwinding stops in fontconfig, whose
// code keeps no frame pointers, so the leaks left out are those allocated
// in fontconfig's own code.
#if defined(__SANITIZE_ADDRESS__)
#define KELVO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_LEAK_CHECKED 1
#endif
#endif

#if defined(KELVO_LEAK_CHECKED)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
