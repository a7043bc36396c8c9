// The program's modal prompts as a user meets them in a probe, each made
// for a probe's scope (main thread only):
// - TMessageBoxes: each message box that shows (the program's own window)
//   is written down and answered by a click on one of its buttons, the
//   next queued answer's, else its default button, once the box is on
//   screen (a Cancel queued for a box without a Cancel button closes it,
//   as its title bar's close button does);
// - TInPlaceEdits: each in-place name edit the lists open (a new folder's
//   or collection's name) takes the name it proposes, with Enter once it
//   shows, and the name is written down.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.MessageDlg.h"

namespace zv::probe {

struct TShownBox {
  std::u16string Title, Msg;
  TMsgDlgType Type = mtCustom;
  TModalResult DefaultResult = mrNone;
  // The button the box was answered with.
  TModalResult Answer = mrNone;
  // Its buttons, each group left to right, as the user sees them.
  struct TButton {
    std::u16string Caption;
    TModalResult Result = mrNone;
  };
  std::vector<TButton> LeftButtons, RightButtons;
};

class TMessageBoxes {
 public:
  TMessageBoxes();
  ~TMessageBoxes();
  TMessageBoxes(const TMessageBoxes&) = delete;
  TMessageBoxes& operator=(const TMessageBoxes&) = delete;

  void Answer(TModalResult Result) { Answers.push_back(Result); }

  std::deque<TModalResult> Answers;
  std::vector<TShownBox> Shown;
  // Called as each box shows, before it is answered.
  std::function<void(const TShownBox&)> OnShown;
};

class TInPlaceEdits {
 public:
  TInPlaceEdits();
  ~TInPlaceEdits();
  TInPlaceEdits(const TInPlaceEdits&) = delete;
  TInPlaceEdits& operator=(const TInPlaceEdits&) = delete;

  std::vector<std::u16string> Accepted;

 private:
  struct TParts;
  std::unique_ptr<TParts> FParts;
};

// A box's text on one line (its line breaks as blanks), as probes print it.
std::string OneLine(const std::u16string& Text);

}  // namespace zv::probe
