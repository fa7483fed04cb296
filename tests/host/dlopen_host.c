/* A host written in C: loads libkelvo.so at run time, resolves the exports
 * and drives a document, as a real host sees the library. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef int32_t (*BeginDocFn)(const char*);
typedef int32_t (*VoidFn)(void);
typedef int32_t (*PrintPageFFn)(const char*);
typedef int32_t (*PrintPageMFn)(const void*, int32_t);
typedef int32_t (*SetParametersFn)(int32_t, int32_t, double, double);
typedef int32_t (*SetPageFn)(uint8_t, uint8_t, int32_t, int32_t);
typedef const char* (*LastErrorFn)(void);

static int failures = 0;
static int passes = 0;

static void check(int ok, const char* what) {
  if (ok) {
    ++passes;
  } else {
    ++failures;
    fprintf(stderr, "FAILED: %s\n", what);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: dlopen_host LIBRARY OUTPUT.pdf\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  BeginDocFn beginDoc = (BeginDocFn)dlsym(lib, "BeginDoc");
  VoidFn endDoc = (VoidFn)dlsym(lib, "EndDoc");
  VoidFn newPage = (VoidFn)dlsym(lib, "NewPage");
  PrintPageFFn printPageF = (PrintPageFFn)dlsym(lib, "PrintPageF");
  PrintPageMFn printPageM = (PrintPageMFn)dlsym(lib, "PrintPageM");
  SetParametersFn setParameters = (SetParametersFn)dlsym(lib, "SetParameters");
  SetPageFn setPage = (SetPageFn)dlsym(lib, "SetPage");
  LastErrorFn lastError = (LastErrorFn)dlsym(lib, "kelvo_last_error");
  check(beginDoc && endDoc && newPage && printPageF && printPageM && setParameters && setPage && lastError,
        "all eight names resolve");
  check(dlsym(lib, "_ZN5kelvo12TPDFDocument8BeginDocEv") == NULL, "engine symbols stay hidden");
  if (failures) return 1;

  check(newPage() != 0, "NewPage without a document fails");
  check(strcmp(lastError(), "Generation PDF file not activated") == 0, "with the engine's message");
  check(setParameters(1, 2, 3.5, 4.5) == 0, "SetParameters is accepted");

  check(beginDoc(argv[2]) == 0, "BeginDoc");
  check(setPage(0, 1, 300, 400) == 0, "SetPage custom landscape");
  check(printPageF("/nonexistent/x.emf") != 0, "PrintPageF of a missing file fails");
  check(strcmp(lastError(), "Cannot open file \"/nonexistent/x.emf\". No such file or directory") == 0,
        "with the platform's message");
  {
    static const char junk[] = "this is not a metafile, not at all, no, not one bit of it..........";
    check(printPageM(junk, (int32_t)sizeof junk) != 0, "PrintPageM of junk fails");
    check(strcmp(lastError(), "Metafile is not valid") == 0, "as not valid");
    check(printPageM(junk, -5) != 0, "PrintPageM with a negative size fails");
  }
  check(newPage() == 0, "NewPage");
  check(endDoc() == 0, "EndDoc");
  check(endDoc() != 0, "EndDoc without a document fails");

  {
    FILE* f = fopen(argv[2], "rb");
    char head[9] = {0};
    check(f != NULL && fread(head, 1, 8, f) == 8 && strcmp(head, "%PDF-1.3") == 0, "the file is a PDF 1.3 file");
    if (f) fclose(f);
  }
  dlclose(lib);
  printf("%d passed, %d failed\n", passes, failures);
  return failures ? 1 : 0;
}
