// Answers the collection remove dialog in the library lists' tests: records
// each question and whether the "Permanently delete from Library" box was
// offered, ticks the box when asked and presses the chosen button. Installed
// for the object's lifetime.
#pragma once

#include <string>
#include <vector>

#include "HX.MessageDlg.h"

namespace zv::test {

class TRemoveDlgAnswers {
 public:
  TRemoveDlgAnswers();
  ~TRemoveDlgAnswers();
  TRemoveDlgAnswers(const TRemoveDlgAnswers&) = delete;
  TRemoveDlgAnswers& operator=(const TRemoveDlgAnswers&) = delete;

  bool Tick = false;
  TModalResult Result = mrYes;
  std::vector<std::u16string> Questions;
  std::vector<bool> Offered;
};

}  // namespace zv::test
