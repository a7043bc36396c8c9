// The edit script's lines for the theme and the clipboard (see
// probe_edit.cpp for the script itself):
//   theme TYPE UID          a slide UID of the presentation's theme (made
//                           on first use, of TYPE), edited from then on
//   follow UID              the edited slide follows the theme's slide UID
//   apply-to-theme [--slide]
//                           the selection's (with --slide the whole
//                           slide's) changes go up into the theme
//   reset [--selected]      the selected slides (the selected elements)
//                           revert to the theme
//   theme-element UID on|off
//                           a theme element shown (made when missing) or
//                           hidden on the edited slide
//   hide-all                every element but the fixed ones hidden or
//                           removed
//   copy | cut | paste      the selected elements through the clipboard
//   elements [SLIDE-UID]    every element of the edited slide (or of the
//                           presentation's or theme's slide SLIDE-UID):
//                           uid, screen rectangle, hidden, from the
//                           master, and its undo object id
//   theme-elements          the slide's list of theme elements
// The presentation-wide lines act on the edited slide made current.
#include <cstdio>
#include <string>

#include "HX.SysUtils.h"
#include "ZV.Presentations.h"
#include "probe_edit.h"
#include "probe_names.h"
#include "zvprobe.h"

namespace {

using zv::probe::Error;
using zv::probe::TEditState;
using zv::probe::TEditWords;

std::string U8(std::u16string_view text) { return zv::Utf16ToUtf8(text); }
std::u16string U16(const std::string& text) { return zv::Utf8ToUtf16(text); }

const std::string& Arg(const TEditWords& Words, size_t I, const char* What) {
  if (I >= Words.size()) throw Error(std::string("missing ") + What + " for " + Words[0]);
  return Words[I];
}

bool HasOption(const TEditWords& Words, const char* Option) {
  for (size_t i = 1; i < Words.size(); ++i) {
    if (Words[i] == Option) return true;
    throw Error("unknown option for " + Words[0] + ": " + Words[i]);
  }
  return false;
}

zv::ThxPresentation& NeedPresentation(TEditState& State) {
  if (!State.Presentation) throw Error("no presentation: start with \"presentation TYPE\"");
  return *State.Presentation;
}

zv::ThxSlide& NeedSlide(TEditState& State) {
  if (!State.Slide) throw Error("no slide: add one with \"slide\"");
  return *State.Slide;
}

// The presentation's commands reach the current slide: the edited one.
zv::ThxPresentation& EditedCurrent(TEditState& State) {
  zv::ThxPresentation& presentation = NeedPresentation(State);
  zv::ThxSlide& slide = NeedSlide(State);
  const int index = presentation.SlideList().IndexOf(&slide);
  if (index < 0) throw Error("the edited slide is no slide of the presentation");
  presentation.SetCurrentSlideNumLow(index + 1);
  return presentation;
}

zv::ThxPresentation& Theme(TEditState& State, const std::string* TypeName) {
  zv::ThxPresentation& presentation = NeedPresentation(State);
  if (presentation.Themes().Count() > 0) return *presentation.Themes().Items(0);
  if (!TypeName) throw Error("no theme: make one with \"theme TYPE UID\"");
  zv::ThxPresentation* theme = presentation.Themes().CreatePresentation(zv::probe::EnumArg<zv::ThxPresentationType>(
      zv::probe::kPresentationTypeNames, *TypeName, "presentation type"));
  theme->InitUndoStackInfo(State.Stack);
  return *theme;
}

void ThemeSlide(TEditState& State, const TEditWords& Words) {
  zv::ThxPresentation& theme = Theme(State, &Arg(Words, 1, "type"));
  zv::ThxSlide* slide = theme.SlideList().Add(std::make_unique<zv::ThxSlide>(&theme.SlideList()));
  slide->InitUndoStackInfo(theme.UndoStack());
  slide->SetUID(U16(Arg(Words, 2, "uid")));
  State.Slide = slide;
}

void Follow(TEditState& State, const TEditWords& Words) {
  zv::ThxPresentation& theme = Theme(State, nullptr);
  zv::ThxSlide& slide = NeedSlide(State);
  slide.SetThemeSlideUID(U16(Arg(Words, 1, "uid")));
  slide.SetTheme(&theme);
  std::printf("master: %s\n", slide.MasterSlide() ? U8(slide.MasterSlide()->UID()).c_str() : "none");
}

void ApplyToTheme(TEditState& State, const TEditWords& Words) {
  zv::ThxPresentation& presentation = EditedCurrent(State);
  if (HasOption(Words, "--slide"))
    presentation.ApplySelectedSlidesToTheme();
  else
    presentation.ApplySelectedToTheme();
}

void Reset(TEditState& State, const TEditWords& Words) {
  zv::ThxPresentation& presentation = EditedCurrent(State);
  if (HasOption(Words, "--selected"))
    presentation.ResetSelected();
  else
    presentation.ResetSlide(true);
}

void ThemeElement(TEditState& State, const TEditWords& Words) {
  const std::string& uid = Arg(Words, 1, "uid");
  const std::string& state = Arg(Words, 2, "on or off");
  if (state != "on" && state != "off") throw Error("theme-element wants on or off, not " + state);
  NeedSlide(State).ShowHideThemeElement(U16(uid), state == "on");
}

void HideAll(TEditState& State, const TEditWords&) { NeedSlide(State).HideAllElements(); }

void Copy(TEditState& State, const TEditWords&) { EditedCurrent(State).CopySelectedElementsToClipboard(); }

void Cut(TEditState& State, const TEditWords&) { EditedCurrent(State).CutSelectedElementsToClipboard(); }

void Paste(TEditState& State, const TEditWords&) {
  zv::ThxPresentation& presentation = EditedCurrent(State);
  if (!presentation.CanPasteElements()) std::printf("paste: nothing to paste\n");
  presentation.PasteElements(false);
}

// The slide named UID of the presentation, else of its theme.
zv::ThxSlide& SlideNamed(TEditState& State, const std::string& UID) {
  zv::ThxPresentation& presentation = NeedPresentation(State);
  zv::ThxSlide* slide = presentation.FindSlideByUID(U16(UID));
  if (!slide && presentation.Themes().Count() > 0) slide = Theme(State, nullptr).FindSlideByUID(U16(UID));
  if (!slide) throw Error("no slide " + UID);
  return *slide;
}

void Elements(TEditState& State, const TEditWords& Words) {
  zv::ThxSlide& slide = Words.size() > 1 ? SlideNamed(State, Words[1]) : NeedSlide(State);
  std::printf("elements of %s:\n", U8(slide.UID()).c_str());
  for (int i = 0; i < slide.ElementCount(); ++i) {
    zv::ThxSlideElement* e = slide.Elements(i);
    const zv::ThxVectorRectF r = e->ScreenDims();
    std::printf("  %s rect=%.2f,%.2f,%.2f,%.2f%s%s id=%s\n", U8(e->UID()).c_str(), double(r.Left), double(r.Top),
                double(r.Width), double(r.Height), e->Hidden() ? " hidden" : "", e->FromMaster() ? " from-master" : "",
                U8(zv::GUIDToUID(e->UndoObjectID())).c_str());
  }
}

void ThemeElements(TEditState& State, const TEditWords&) {
  std::printf("theme-elements:\n");
  for (const auto& item : NeedSlide(State).CreateThemeElementList())
    std::printf("  %s %s \"%s\"\n", U8(item->UID).c_str(), item->Visible ? "shown" : "not-shown",
                U8(item->Title).c_str());
}

const zv::probe::TEditCommand kThemeCommands[] = {
    {"theme", "TYPE UID", &ThemeSlide},
    {"follow", "UID", &Follow},
    {"apply-to-theme", "[--slide]", &ApplyToTheme},
    {"reset", "[--selected]", &Reset},
    {"theme-element", "UID on|off", &ThemeElement},
    {"hide-all", "", &HideAll},
    {"copy", "", &Copy},
    {"cut", "", &Cut},
    {"paste", "", &Paste},
    {"elements", "[SLIDE-UID]", &Elements},
    {"theme-elements", "", &ThemeElements},
};

ZV_EDIT_COMMANDS(kThemeCommands);

}  // namespace
