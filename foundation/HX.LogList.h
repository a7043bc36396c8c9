// The in-memory log list: parts that leave a trace of their work hand over
// lists of lines; the newest few are kept and shown as one text.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zv {

using ThxLogLines = std::vector<std::u16string>;

class ThxLogList {
 public:
  explicit ThxLogList(int maxCount);

  // Puts the separator line in front of Lines and keeps them as the newest
  // log (the list owns them from now on); the oldest logs beyond the
  // maximum are dropped.
  void AddList(ThxLogLines lines);
  // The kept logs, newest first, each line ended by CR LF and each log by
  // one more; trimmed of leading and trailing blanks and line breaks.
  std::u16string GetText();

  static constexpr const char16_t* Separator = u"*********************************************";

 private:
  std::mutex FLock;
  std::deque<ThxLogLines> FList;  // newest first
  const int FMaxCount;
};

// The global log list (5 logs), made by InitializeHXLogList and freed by
// FinalizeHXLogList (nesting as InitializeHXSync does); null outside.
ThxLogList* GlobalLogList();
void InitializeHXLogList();
void FinalizeHXLogList();

}  // namespace zv
