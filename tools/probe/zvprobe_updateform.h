// The program's Software Update form answered as its user answers it: once
// a form is on screen it is told to OnShown (which prints what it says) and
// the button of Answer is pressed; Close shuts the window without one.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

#include "HXform.Base.VCL.h"
#include "HXform.Downloader.VCL.h"

namespace zv::probe {

enum class TUpdateFormButton { Install, Remind, Skip, Close };

class TUpdateFormAnswers {
 public:
  explicit TUpdateFormAnswers(std::function<void(TForm_Downloader&)> OnShown, int IntervalMs = 20)
      : FOnShown(std::move(OnShown)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
    FTimer.start(IntervalMs);
  }
  TUpdateFormButton Answer = TUpdateFormButton::Close;

 private:
  void Look() {
    auto* form = dynamic_cast<TForm_Downloader*>(ThxForm::TopWindow());
    if (!form || !form->Widget() || !form->Widget()->isVisible()) {
      FAnswered = nullptr;  // gone: a later form may take its place in memory
      return;
    }
    if (form == FAnswered) return;
    FAnswered = form;
    if (FOnShown) FOnShown(*form);
    switch (Answer) {
      case TUpdateFormButton::Install: form->Button_Install->Click(); break;
      case TUpdateFormButton::Remind: form->Button_Remind->Click(); break;
      case TUpdateFormButton::Skip: form->Button_Skip->Click(); break;
      case TUpdateFormButton::Close: form->Widget()->close(); break;
    }
  }

  std::function<void(TForm_Downloader&)> FOnShown;
  QTimer FTimer;
  const TForm_Downloader* FAnswered = nullptr;
};

}  // namespace zv::probe
