// The helper program's log: one line on standard error, prefixed with the
// program's name, and kept in the global log list. Any thread.
#pragma once

#include <string>

namespace zv {

void HelperLog(const std::string& Text);

}  // namespace zv
