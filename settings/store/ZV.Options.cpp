/*
 * Carries control layouts between the screen controls and the window scope. Each load finds the
 * control's section by name, reads every value with a default and then sets the control; each save
 * puts the values into the section in memory and writes that one section, inside Quietly.
 * Splitters add their layout number to the section name and slide lists a suffix for the
 * presentation type, so one control can keep several layouts.
 */
#include "ZV.Options.h"

#include <memory>

#include "HX.Strings.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

// Owned here and empty until GlobalOptions() is first called; FinalizeGlobalOptions() empties it
// again.
std::unique_ptr<TzvOptions> GOptions;

struct SelectorDefaults {
  const char16_t* Suffix;
  int32_t UserZoom;
  bool LedgerView;
};

// Types that return the same suffix share one stored layout: a change made while showing a video
// also applies to images, feeds, DVDs and audio. Types not listed use the bare control name as
// their section.
SelectorDefaults SelectorDefaultsOf(ThxPresentationType type) {
  switch (type) {
    case ptVideo:
    case ptImage:
    case ptFeed:
    case ptDVD:
    case ptAudio:
      return {u"_Media", 50, false};
    case ptSong:
      return {u"_Song", 25, true};
    case ptScripture:
      return {u"_Scripture", 25, true};
    case ptPresentation:
      return {u"_Presentation", 25, false};
    case ptWeb:
      return {u"_Web", 25, false};
    case ptPowerPoint:
      return {u"_PowerPoint", 25, false};
    default:
      return {u"", 25, false};
  }
}

// The layout is appended as its number, so a splitter named "Main" in layout 1 uses section
// "Main_1" and keeps a separate share for every layout.
std::u16string SplitterSectionName(const IzvSplitterPanel& splitter) {
  return splitter.GetName() + u"_" +
         Utf8ToUtf16(std::to_string(static_cast<int>(splitter.GetSplitterLayout())));
}

}  // namespace

void TzvOptions::LoadSplitterSize(IzvSplitterPanel& SplitterPanel, double DefaultPercent) {
  const ThxPropertySet* section = FindWindowSection(SplitterSectionName(SplitterPanel));
  // A null section is allowed here: the readers then return the snapped share and the current
  // popup size.
  const double percent = ReadSetFloat(section, u"Percent", SplitterPanel.SnapPercent(DefaultPercent));
  const int32_t popup = ReadSetInteger(section, u"PopupSize", SplitterPanel.GetPopupSize());
  // The popup size goes in before the share, because setting the share lays the panels out.
  SplitterPanel.SetPopupSize(popup);
  SplitterPanel.SetPercent(percent);
}

void TzvOptions::SaveSplitterSize(const IzvSplitterPanel& SplitterPanel) {
  Quietly([&] {
    const std::u16string name = SplitterSectionName(SplitterPanel);
    SetWindowValue(name, u"Percent", dtNumeric, ThxVariant::Double(SplitterPanel.GetPercent()));
    SetWindowValue(name, u"PopupSize", dtInt, ThxVariant::Int(SplitterPanel.GetPopupSize()));
    WriteWindowsSettings(name);
  });
}

void TzvOptions::LoadSelectorSettings(IzvZoomTextList& Selector, bool& LedgerView,
                                      ThxPresentationType PresentationType) {
  const SelectorDefaults defaults = SelectorDefaultsOf(PresentationType);
  std::u16string name = Selector.GetName() + defaults.Suffix;
  // The live list starts with the preview list's layout until it has its own.
  if (Selector.GetName() == u"SlideSelector_Live" && !FindWindowSection(name))
    name = std::u16string(u"SlideSelector_Prev") + defaults.Suffix;
  const ThxPropertySet* section = FindWindowSection(name);
  // With no section at all these reads give the type's defaults, so the list is always set, unlike
  // the schedule and strip loaders below, which leave the control alone.
  const int32_t zoom = ReadSetInteger(section, u"UserZoom", defaults.UserZoom);
  const bool show_text = ReadSetBoolean(section, u"ShowText", false);
  LedgerView = ReadSetBoolean(section, u"LedgerView", defaults.LedgerView);
  Selector.SetUserZoom(zoom);
  Selector.SetShowText(show_text);
}

void TzvOptions::SaveSelectorSettings(const IzvZoomTextList& Selector, bool LedgerView,
                                      ThxPresentationType PresentationType) {
  Quietly([&] {
    // Saving always uses the list's own name, so after its first save the live list no longer
    // borrows the preview layout.
    const std::u16string name = Selector.GetName() + SelectorDefaultsOf(PresentationType).Suffix;
    SetWindowValue(name, u"UserZoom", dtInt, ThxVariant::Int(Selector.GetUserZoom()));
    SetWindowValue(name, u"ShowText", dtBoolean, ThxVariant::Bool(Selector.GetShowText()));
    SetWindowValue(name, u"LedgerView", dtBoolean, ThxVariant::Bool(LedgerView));
    WriteWindowsSettings(name);
  });
}

void TzvOptions::LoadScheduleSelectorSettings(IzvZoomList& ScheduleSelector) {
  const ThxPropertySet* section = FindWindowSection(ScheduleSelector.GetName());
  // Nothing stored yet: the control keeps the zoom it has.
  if (!section) return;
  ScheduleSelector.SetUserZoom(ReadSetInteger(section, u"UserZoom", ScheduleSelector.GetUserZoom()));
}

void TzvOptions::SaveScheduleSelectorSettings(const IzvZoomList& ScheduleSelector) {
  Quietly([&] {
    const std::u16string name = ScheduleSelector.GetName();
    SetWindowValue(name, u"UserZoom", dtInt, ThxVariant::Int(ScheduleSelector.GetUserZoom()));
    WriteWindowsSettings(name);
  });
}

void TzvOptions::LoadContiguousSelectorSettings(IzvZoomTextList& ContiguousSelector) {
  const ThxPropertySet* section = FindWindowSection(ContiguousSelector.GetName());
  if (!section) return;
  const int32_t zoom = ReadSetInteger(section, u"UserZoom", ContiguousSelector.GetUserZoom());
  // Once the section exists, a missing ShowText means false and not the strip's current state.
  const bool show_text = ReadSetBoolean(section, u"ShowText", false);
  ContiguousSelector.SetUserZoom(zoom);
  ContiguousSelector.SetShowText(show_text);
}

void TzvOptions::SaveContiguousSelectorSettings(const IzvZoomTextList& ContiguousSelector) {
  Quietly([&] {
    const std::u16string name = ContiguousSelector.GetName();
    SetWindowValue(name, u"UserZoom", dtInt, ThxVariant::Int(ContiguousSelector.GetUserZoom()));
    SetWindowValue(name, u"ShowText", dtBoolean, ThxVariant::Bool(ContiguousSelector.GetShowText()));
    WriteWindowsSettings(name);
  });
}

TzvOptions& GlobalOptions() {
  if (!GOptions) GOptions = std::make_unique<TzvOptions>(FileMgr());
  return *GOptions;
}

// References obtained earlier from GlobalOptions() dangle after this, and a later call would build
// a new store and read the files again.
void FinalizeGlobalOptions() { GOptions.reset(); }

}  // namespace zv
