// The window behind the program's message boxes: TForm_MessageDlg shows a
// message with the icon of its type and a row of buttons (left and right
// groups of caption/result pairs), and ThxMessageDlgVcl is the IhxMessageDlg
// implementation that ThxControlsStartup registers, so every ThxMessageDlg
// call of a windowed program shows this form modally.
//
// Guarantees: the form is created, shown and freed within one call, also
// when showing it throws; the button whose result is the default result is
// the default button and takes the focus; the one with mrCancel answers
// Escape. The type icons (warning, error, information, question) are our own
// SVG files ("MsgWarning.svg" ... in data/controls/dialogs/); with no folder
// set, or for mtCustom, the form shows no icon. Main thread only.
#pragma once

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "HX.MessageDlg.h"
#include "HXform.Base.VCL.h"

namespace zv {

class ThxButton;
class ThxPanel;

// The folder of the message type icons; empty shows none.
void SetMessageIconFolder(const std::string& Folder);
// The icon of a type at a size; null for mtCustom, without a folder or file.
QImage MessageIcon(TMsgDlgType AType, int Size);

// A picture control (the icon of the message).
class TImage : public ThxControl {
 public:
  explicit TImage(ThxComponent* AOwner) : ThxControl(AOwner) {}
  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& Value);
  void Paint(ThxCanvas& Canvas) override;

 private:
  QImage FPicture;
};

// The message text, word-wrapped to its width; its height follows the text.
class ThxMessageText : public ThxControl {
 public:
  explicit ThxMessageText(ThxComponent* AOwner) : ThxControl(AOwner) {}
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  // The height of the wrapped text at the current width.
  int TextHeight() const;
  void Paint(ThxCanvas& Canvas) override;

 private:
  std::u16string FCaption;
};

class TForm_MessageDlg : public ThxForm {
 public:
  explicit TForm_MessageDlg(ThxComponent* AOwner);

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  const std::u16string& Msg() const;
  void SetMsg(const std::u16string& Value);
  TMsgDlgType MsgType() const { return FMsgType; }
  void SetMsgType(TMsgDlgType Value);
  TModalResult DefaultResult() const { return FDefaultResult; }
  void SetDefaultResult(TModalResult Value) { FDefaultResult = Value; }
  int32_t HelpCtx() const { return FHelpCtx; }
  void SetHelpCtx(int32_t Value) { FHelpCtx = Value; }
  // Whether the window offers its help button (a positive help context).
  bool HelpButtonShown() const { return FHelpCtx > 0; }

  // Replaces the buttons of each side by those of the pairs.
  void SetButtons(const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons);
  // The buttons of the row, left ones first, each side in its order.
  std::vector<ThxButton*> Buttons() const;
  ThxButton* DefaultButton() const;

  void ChangeScale(int M, int D) override;

  ThxPanel* Panel_Buttons;
  ThxPanel* Panel_Main;
  ThxPanel* Panel_Message;
  ThxMessageText* Label_Msg;
  ThxPanel* Panel_Icon;
  TImage* Icon;

 protected:
  void DoShow() override;

 private:
  void SetSideButtons(const ThxDlgButtons& Pairs, TAlign Side);
  void LoadIcon();

  std::u16string FCaption;
  TMsgDlgType FMsgType = mtCustom;
  TModalResult FDefaultResult = mrNone;
  int32_t FHelpCtx = 0;
};

class ThxMessageDlgVcl : public IhxMessageDlg {
 public:
  static std::shared_ptr<IhxMessageDlg> CreateMessageDlg();
  TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                              const ThxDlgButtons& LeftButtons, const ThxDlgButtons& RightButtons, int32_t HelpCtx,
                              TModalResult DefaultResult) override;
};

// Seen by hxMessageDlgEx right before the form runs modally (tests and the
// probe read the form there); empty normally.
void SetMessageDlgShowHook(std::function<void(TForm_MessageDlg&)> Hook);

}  // namespace zv
