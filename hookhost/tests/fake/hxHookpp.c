/* A stand-in for the outside PowerPoint hook library: each export appends
   one line to the file named by ZV_FAKE_HOOKPP_LOG, so that tests see when
   the host loads and unloads the hook. */
#include <stdio.h>
#include <stdlib.h>

static void note(const char* what) {
  const char* path = getenv("ZV_FAKE_HOOKPP_LOG");
  if (!path || !*path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fprintf(f, "%s\n", what);
  fclose(f);
}

__attribute__((visibility("default"))) void LoadPowerPointHook(void) { note("load"); }
#ifndef ZV_FAKE_HOOKPP_NO_UNLOAD
__attribute__((visibility("default"))) void UnLoadPowerPointHook(void) { note("unload"); }
#endif
