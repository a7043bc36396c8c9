// A recording show controller with one presentation of one slide, an undo
// stack that finds the presentation's objects, and small helpers to read
// element lists as text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HX.SysUtils.h"
#include "HX.UndoStack.h"
#include "ZV.Presentations.h"
#include "ZV.RecordingShowController.h"

namespace zv::test {

inline std::string U8(std::u16string_view Text) { return Utf16ToUtf8(Text); }

// The uids of a slide's elements, bottom first.
inline std::vector<std::string> Uids(const ThxSlide& Slide) {
  std::vector<std::string> uids;
  for (int i = 0; i < Slide.ElementCount(); ++i) uids.push_back(U8(Slide.Elements(i)->UID()));
  return uids;
}

// The element objects of a slide, bottom first.
inline std::vector<const ThxSlideElement*> Objects(const ThxSlide& Slide) {
  std::vector<const ThxSlideElement*> objects;
  for (int i = 0; i < Slide.ElementCount(); ++i) objects.push_back(Slide.Elements(i));
  return objects;
}

class ModelTest : public ::testing::Test {
 protected:
  ModelTest() {
    Presentation = Controller.PresentationList().CreatePresentation(ptPresentation);
    Slide = AddSlide(*Presentation);
    Stack = ThxUndoStack::Create(Presentation);
    Presentation->InitUndoStackInfo(Stack);
    Controller.TakeNotices();
  }
  ~ModelTest() override {
    // The stack may own elements whose slides are gone; let it go first.
    Stack->Clear();
  }

  static ThxSlide* AddSlide(ThxPresentation& Owner) {
    auto slide = std::make_unique<ThxSlide>(&Owner.SlideList());
    ThxSlide* added = Owner.SlideList().Add(std::move(slide));
    added->InitUndoStackInfo(Owner.UndoStack());
    return added;
  }

  // Makes the presentation the controller's current one, showing Shown.
  void GoCurrent(ThxSlide* Shown) {
    Controller.SetRenderStateSlide(rskCurrent, Shown);
    Presentation->SetCurrentSlideNumLow(Presentation->SlideList().IndexOf(Shown) + 1);
    Controller.TakeNotices();
  }

  ThxRecordingShowController Controller;
  ThxPresentation* Presentation = nullptr;
  ThxSlide* Slide = nullptr;
  std::shared_ptr<ThxUndoStack> Stack;
};

}  // namespace zv::test
