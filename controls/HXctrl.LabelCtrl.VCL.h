// The program's labels. ThxLabel can turn number codes in its caption into
// characters ("#13#10" is a line break, "##" a number sign), so captions
// kept as one line of text can hold line breaks and any character; the raw
// caption is kept and converted again whenever the option changes.
// ThxStaticText is the windowed label; both keep their auto-size after
// every move or resize of their window. A label shows its caption's
// accelerator underlined (ShowAccelChar, on by default; "&&" is an
// ampersand), and the accelerator focuses its FocusControl.
//
// Guarantees: the conversion never produces an invalid UTF-16 string: a
// code above U+10FFFF, a surrogate code or a digit run too long for a code
// is dropped with its number sign, as any other malformed code is, and a
// code above U+FFFF becomes a surrogate pair. Main thread only.
#pragma once

#include <string>

#include "HX.Controls.h"

namespace zv {

// The caption with its number codes converted (see above).
std::u16string ConvertCaptionNumbers(const std::u16string& Caption);

// A parent-painted text: multi-line, sized to its text while AutoSize is on.
class ThxLabel : public ThxControl {
 public:
  explicit ThxLabel(ThxComponent* AOwner);

  void WndProc(TMessage& Message) override;
  void Paint(ThxCanvas& Canvas) override;

  // The raw caption (what was set).
  const std::u16string& Caption() const { return FCaption; }
  const std::u16string& CaptionConverted() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  // The text shown.
  const std::u16string& Text() const { return FText; }
  bool ConvertNumbers() const { return FConvertNumbers; }
  void SetConvertNumbers(bool Value);
  bool AutoSize() const { return FAutoSizeOn; }
  void SetAutoSize(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; Invalidate(); }
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The control the caption's accelerator focuses (not owned; forgotten when freed).
  ThxWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(ThxWinControl* Value);
  void Notification(ThxComponent* AComponent, TOperation Operation) override;
  // Sizes the label to its text (with AutoSize).
  void AdjustBounds();

 protected:
  // A move or resize of the window keeps the size of the text.
  void Resize() override;

 private:
  void ShowText();
  uint32_t TextFlags() const;
  bool FAdjusting = false;

  std::u16string FCaption;
  bool FConvertNumbers = false;
  std::u16string FText;
  bool FAutoSizeOn = true;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  ThxWinControl* FFocusControl = nullptr;
};

// The windowed label.
class ThxStaticText : public ThxWinControl {
 public:
  explicit ThxStaticText(ThxComponent* AOwner);
  void WndProc(TMessage& Message) override;

  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  bool AutoSize() const { return FAutoSizeOn; }
  void SetAutoSize(bool Value);

 protected:
  void PaintWindow(ThxCanvas& Canvas) override;
  void Resize() override;

 private:
  void AdjustBounds();
  bool FAdjusting = false;
  std::u16string FCaption;
  bool FAutoSizeOn = true;
};

}  // namespace zv
