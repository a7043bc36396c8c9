/*
 * Writes each message to standard error and, if there is one, the global list.
 */
#include "zvhLog.h"

#include <cstdio>

#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {

void HelperLog(const std::string& Text) {
  std::fprintf(stderr, "ZevarinthalHelper: %s\n", Text.c_str());
  if (ThxLogList* log = GlobalLogList()) log->AddList({Utf8ToUtf16(Text)});
}

}  // namespace zv
