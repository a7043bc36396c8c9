// The status strip at the bottom of a library view: while the view loads it
// shows, only once loading has taken 1.5 s, a turning "loading..." spinner;
// when the data has arrived it shows the item count, the selected count and
// whether a collection shows its inclusions or exclusions. It centres itself
// in its parent and fits its width to its text.
//
// The spinner is our own SVG, one for light and one for dark interface
// colours ("LoadingLight.svg", "LoadingDark.svg" in data/controls/loading/),
// turned by a timer; a theme change swaps the picture without stopping a
// running turn. Main thread only.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "HX.CollectionLoadContext.h"
#include "HXframe.Base.VCL.h"

class QTimer;

namespace zv {

class ThxPanel;
class ThxToolBarMini;

// The folder of the spinner pictures; empty shows no picture.
void SetLoadingIndicatorFolder(const std::string& Folder);

// A picture turned by a timer while animated; Speed is the turn's step
// interval in milliseconds.
class ThxAnimatedImage : public ThxControl {
 public:
  explicit ThxAnimatedImage(ThxComponent* AOwner);
  ~ThxAnimatedImage() override;

  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& Value);
  bool Animate() const { return FAnimate; }
  void SetAnimate(bool Value);
  int Speed() const { return FSpeed; }
  void SetSpeed(int Value);
  // The angle of the picture now, in degrees.
  int Angle() const { return FAngle; }
  // One step of the turn (what the timer does).
  void Step();
  void Paint(ThxCanvas& Canvas) override;

 private:
  QImage FPicture;
  bool FAnimate = false;
  int FSpeed = 100;
  int FAngle = 0;
  std::unique_ptr<QTimer> FTimer;
};

class TFrame_LoadingStatus : public TFrame_Base {
 public:
  explicit TFrame_LoadingStatus(ThxComponent* AOwner);
  ~TFrame_LoadingStatus() override;

  void WndProc(TMessage& Message) override;
  void BeforeDataChanged();
  void DataChanged(int SelectedCount, int Count, ThxCollectionLoadContext LoadContext);
  void AdjustSize();

  const std::u16string& PostFix() const { return FPostFix; }
  void SetPostFix(const std::u16string& Value) { FPostFix = Value; }
  const std::u16string& PostFixPlural() const { return FPostFixPlural; }
  void SetPostFixPlural(const std::u16string& Value) { FPostFixPlural = Value; }
  // The text the strip shows.
  const std::u16string& Text() const;
  bool TimerEnabled() const;
  // The loading took long (what the timer does).
  void TimerTimer();

  ThxToolBarMini* ToolBar;
  ThxPanel* Panel_Main;
  ThxAnimatedImage* Image_Loading;
  ThxAnimatedImage* Image_Loading_Light;
  ThxAnimatedImage* Image_Loading_Dark;
  ThxPanel* Panel_Status;

 private:
  void UpdateIndicatorPicture();
  void SetText(const std::u16string& Value);
  void WithoutPainting(const std::function<void()>& Change);

  std::u16string FPostFix;
  std::u16string FPostFixPlural;
  std::unique_ptr<QTimer> FTimer;
};

}  // namespace zv
