// The program's message box, neutral of any window system: ThxMessageDlg
// builds the title and the buttons and hands them to the IhxMessageDlg
// implementation that a windowed program registers at start-up. Unlike the
// other pluggable services, a message with nothing registered is no error:
// the call returns the caller's default result without showing anything, so
// command-line programs and background jobs take the default answer.
//
// Buttons are caption/result pairs; the captions and titles are the English
// texts of the program's string table. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zv {

// The modal results of dialogs.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};

// A set of TMsgDlgBtn: bit (1 << button).
class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) FBits |= Bit(b);
  }
  bool Contains(TMsgDlgBtn button) const { return (FBits & Bit(button)) != 0; }
  bool operator==(const TMsgDlgButtons&) const = default;

 private:
  static uint32_t Bit(TMsgDlgBtn b) { return 1u << static_cast<int>(b); }
  uint32_t FBits = 0;
};

// One button of a dialog: its caption and the modal result it closes with.
struct ThxDlgButton {
  std::u16string Caption;
  TModalResult Result = mrNone;
  bool operator==(const ThxDlgButton&) const = default;
};
using ThxDlgButtons = std::vector<ThxDlgButton>;

class IhxMessageDlg {
 public:
  virtual ~IhxMessageDlg() = default;
  virtual TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                                      const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons,
                                      int32_t HelpCtx, TModalResult DefaultResult) = 0;
};

// Gives the implementation to show one message with; may give null.
using ThxMessageDlgCreateMethod = std::function<std::shared_ptr<IhxMessageDlg>()>;

class ThxMessageDlg {
 public:
  // Replaces the registered method (an empty one removes it).
  static void RegisterDefaultCreateMethod(ThxMessageDlgCreateMethod CreateMethod);

  // The title of the type, the type's buttons on the right, none on the left.
  static TModalResult hxMessageDlg(const std::u16string& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                   int32_t HelpCtx, TModalResult DefaultResult);
  // Shown by the registered implementation; DefaultResult at once when none
  // is registered or the method gives none.
  static TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                                     const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons,
                                     int32_t HelpCtx, TModalResult DefaultResult);

  // "Warning", "Error", "Information", "Confirm", "Application Message".
  static std::u16string TypeToTitle(TMsgDlgType AType);
  // The members of the set in the fixed order Yes, No, OK, Cancel, All,
  // Yes to All, No to All, Abort, Retry, Ignore, Close; Help adds nothing.
  static ThxDlgButtons ButtonsToVarArray(TMsgDlgButtons AButtons);
};

}  // namespace zv
