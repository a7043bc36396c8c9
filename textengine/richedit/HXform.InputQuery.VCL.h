// A modal question for one line of text: a prompt, an edit holding the
// value, OK and Cancel. hxInputQuery asks through the method registered
// with RegisterInputQuery, or shows TForm_InputQuery when none is, so that
// tests can answer without a window.
//
// Guarantees: the form is created, shown and freed within one call, also
// when showing it throws; it shows centred over the active window; Value
// changes only when the answer is OK; Enter presses OK and Escape Cancel.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "HXform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxEdit;
class ThxLabel;

// Answers a question: true (with Value set) for OK, false for Cancel.
using ThxInputQueryMethod =
    std::function<bool(const std::u16string& Title, const std::u16string& Prompt, std::u16string& Value)>;

// Replaces the registered method (an empty one brings the form back) and
// gives back the one before.
ThxInputQueryMethod RegisterInputQuery(ThxInputQueryMethod Method);
bool hxInputQuery(const std::u16string& Title, const std::u16string& Prompt, std::u16string& Value);

class TForm_InputQuery : public ThxForm {
 public:
  TForm_InputQuery(ThxComponent* AOwner, const std::u16string& Title, const std::u16string& Prompt,
                   const std::u16string& Value);
  // Centred over the active window, or on the primary screen without one.
  void PlaceOverActiveWindow();
  const std::u16string& Caption() const { return FCaption; }
  ThxLabel& PromptLabel() const { return *FPrompt; }
  ThxEdit& Edit() const { return *FEdit; }
  ThxButton& OKButton() const { return *FOK; }
  ThxButton& CancelButton() const { return *FCancel; }

 private:
  std::u16string FCaption;
  ThxLabel* FPrompt = nullptr;
  ThxEdit* FEdit = nullptr;
  ThxButton* FOK = nullptr;
  ThxButton* FCancel = nullptr;
};

}  // namespace zv
