/*
 * Writes lines to the program log, and lets LogOnce and LogNotice write only for a key that
 * neither has seen before.
 */
#include "ZV.MainServices.h"

#include <cstdio>
#include <set>

#include "HX.LogList.h"
#include "HX.SysUtils.h"

namespace zv {

namespace {
std::set<std::string>& LoggedKeys() {
  static std::set<std::string> keys;
  return keys;
}
}  // namespace

bool LogOnce(const std::string& Key, const std::string& Text) {
  // For a known key insert gives false in second. The set is shared, so a key used by LogOnce also
  // silences LogNotice.
  if (!LoggedKeys().insert(Key).second) return false;
  if (ThxLogList* log = GlobalLogList()) log->AddList({Utf8ToUtf16(Text)});
  return true;
}

bool LogNotice(const std::string& Key, const std::string& Text) {
  if (!LoggedKeys().insert(Key).second) return false;
  LogLine(Text);
  return true;
}

void LogLine(const std::string& Text) {
  // Without a program log the line still goes to standard error.
  if (ThxLogList* log = GlobalLogList()) log->AddList({Utf8ToUtf16(Text)});
  std::fprintf(stderr, "zevarinthal: %s\n", Text.c_str());
}

void ResetLogOnce() { LoggedKeys().clear(); }

}  // namespace zv
