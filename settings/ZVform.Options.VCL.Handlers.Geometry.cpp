// The options window's output selection handlers (see ZVform.Options.VCL.h):
// the output, key and NDI preview monitors, the NDI format, the custom
// rectangle and the screen margins of the three outputs. Margins are kept
// as fractions of the output's target, unrounded; a target side of 0
// stores nothing. A custom width or height of 0 or less is refused.
#include <optional>
#include <string>

#include "HX.PropertySet.h"
#include "HX.Strings.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.SpinEdit.VCL.h"
#include "ZV.OptionsBase.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsShared.h"
#include "ZVform.Options.VCL.h"
#include "ZVframe.FontOptionsBase.VCL.h"

namespace zv {

namespace {

// One output's controls and names.
struct TOutput {
  const char16_t* Prefix;  // "Live_", "Alt_", "FoldBack_"
  const char16_t* Name;    // "Live", "Alt", "FoldBack"
  int Which;               // 0 main, 1 alternate, 2 fold-back
};

// Prefix and Name build the section names of the stored options: "Alt_" gives "Alt_Output_Monitor"
// for monitor numbers and the custom rectangle, "Alt" gives "Alt_Screen_Margins". The main
// output's NDI options are the exception, they are kept in "Computer_Settings".
constexpr TOutput kLive{u"Live_", u"Live", 0}, kAlt{u"Alt_", u"Alt", 1}, kFold{u"FoldBack_", u"FoldBack", 2};

}  // namespace

// Reads from the main output's working theme whichever output Prefix names, so it relies on the
// "C" options of the other outputs being written there too. A result of -1 stands for the custom
// rectangle.
int TForm_Options::StoredMonitorNumber(const std::u16string& Prefix, const std::u16string& SubPrefix) {
  const ThxPropertySet* set =
      FPrevLive.GlobalTheme ? FPrevLive.GlobalTheme->GetGlobalStylePropertySet(u"C", Prefix + u"Output_Monitor") : nullptr;
  // Stands in when there is no theme or no such section, so that the reader below has a set to
  // work on and its own fallback decides the number.
  ThxPropertySet empty;
  ThxOutputMonitorSettings settings;
  ReadOutputMonitorSettings(set ? *set : empty, SubPrefix, u"Monitor_Number", settings, 0);
  return settings.OutputMonitor;
}

// The common last step of the three Select methods. It reads what they have just stored, so it has
// to come after their writes; the geometry is taken from the output's own working theme.
void TForm_Options::OutputChanged(int Which) {
  const int page = GetCurrentPageId();
  if (Which == 0) {
    RefreshLiveGeneralPage(page);
    RefreshLiveSongPage();
    RefreshLiveScripturePage();
    ApplyOutputGeometry(FPrevLive.GlobalTheme, u"Live", LiveOutputWindow());
    UpdateLiveNurserySample();
    UpdateLiveMessageAlerts();
  } else if (Which == 1) {
    RefreshAltOutGeneralPage(page);
    RefreshAltOutSongPage();
    RefreshAltOutScripturePage();
    ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
    UpdateAltOutNurserySample();
    UpdateAltOutMessageAlerts();
  } else {
    // The fold-back output has an alerts page to refresh here but, unlike the other two, no
    // nursery sample.
    RefreshFoldBackGeneralPage(page);
    RefreshFoldBackSongPage();
    RefreshFoldBackScripturePage();
    RefreshFoldBackAlertsPage();
    ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
    UpdateFoldBackMessageAlerts();
  }
}

void TForm_Options::SelectOutputMonitor(int Which) {
  const TOutput& o = Which == 0 ? kLive : Which == 1 ? kAlt : kFold;
  ThxComboBox* combo = Which == 0   ? ComboBox_SelectLiveMonitor
                       : Which == 1 ? ComboBox_SelectAltOutMonitor
                                    : ComboBox_SelectFoldbackMonitor;
  const int index = combo->ItemIndex();
  // Picking the NDI entry sets the flag and leaves the stored monitor and key numbers as they are;
  // picking another entry clears the flag and stores new numbers.
  const bool ndi = index == FNewTekIdx;
  // Every output's flag goes into all copies alike (the main output's was
  // written into one theme only, bare).
  SetGlobalOption(u"C", Which == 0 ? std::u16string(u"Computer_Settings") : o.Prefix + std::u16string(u"Output_Monitor"),
                  u"NewTek_Enabled", dtBoolean, ThxVariant::Bool(ndi));
  if (!ndi) {
    // The list counts from 0 and the stored monitor number from 1, so entry 0 is stored as 1 and
    // entry 2 as 3. The custom entry is stored as -1.
    const int output = index == FCustomIdx ? -1 : index + 1;
    if (Which == 2) {
      SetOutputMonitorOption(o.Prefix, u"", output);
    } else {
      ThxComboBox* alpha = Which == 0 ? ComboBox_LiveAlphaChannel : ComboBox_AltOutAlphaChannel;
      // A reference to the form's field, because SelectKeyMonitor later compares against the index
      // that is set or cleared here.
      int& customIdx = Which == 0 ? FAlphaCustomIdx : FAlphaCustomIdxAlt;
      if (index == FCustomIdx) {
        // The key list offers the custom position only while the output itself is on it. An index
        // of -1 means the entry is absent, which keeps it from being added twice.
        if (customIdx == -1) {
          // Taken before the entry is added: in a list of 3 entries the new one gets index 3.
          customIdx = alpha->Items().Count();
          alpha->Items().Add(u"Custom Position");
        }
      } else if (customIdx != -1) {
        // Asked before the deletion, as afterwards the index would no longer tell whether the
        // removed entry was the selected one.
        const bool onRemoved = alpha->ItemIndex() == customIdx;
        alpha->Items().Delete(customIdx);
        customIdx = -1;
        if (onRemoved) alpha->SetItemIndex(-1);
      }
      // The key list needs a selection before the next line: without a custom entry customIdx is
      // -1, and an unselected list, also -1, would compare equal and be stored as the custom
      // position.
      if (alpha->ItemIndex() < 0) alpha->SetItemIndex(0);
      // Unlike the monitor number above, the key is stored as its plain list index: entry 0 as 0,
      // entry 2 as 2.
      const int key = alpha->ItemIndex() == customIdx ? -1 : alpha->ItemIndex();
      // The locks are held over both writes, so that nobody who takes them sees the new monitor
      // together with the old key.
      LockAllThemes();
      try {
        SetOutputMonitorOption(o.Prefix, u"", output);
        SetOutputMonitorOption(o.Prefix, u"Alpha_", key);
      } catch (...) {
        UnlockAllThemes();
        throw;
      }
      UnlockAllThemes();
    }
  }
  OutputChanged(Which);
}

// Serves the main and alternate outputs; the fold-back output has no key or preview list here.
// Preview chooses between the two lists, their custom indexes and the "Preview_" and "Alpha_"
// keys.
void TForm_Options::SelectKeyMonitor(int Which, bool Preview) {
  const TOutput& o = Which == 0 ? kLive : kAlt;
  ThxComboBox* combo = Preview ? (Which == 0 ? ComboBox_SelectPreviewMonitor : ComboBox_AltOutSelectPreviewMonitor)
                               : (Which == 0 ? ComboBox_LiveAlphaChannel : ComboBox_AltOutAlphaChannel);
  const int customIdx = Preview ? (Which == 0 ? FPreviewCustomIdx : FPreviewCustomIdxAlt)
                                : (Which == 0 ? FAlphaCustomIdx : FAlphaCustomIdxAlt);
  const int index = combo->ItemIndex();
  // With the custom entry at index 3, choosing it stores -1, while choosing entry 2 stores 2.
  SetOutputMonitorOption(o.Prefix, Preview ? u"Preview_" : u"Alpha_", index == customIdx ? -1 : std::max(index, 0));
  OutputChanged(Which);
}

void TForm_Options::SelectOutputFormat(int Which) {
  const TOutput& o = Which == 0 ? kLive : Which == 1 ? kAlt : kFold;
  ThxComboBox* combo = Which == 0   ? ComboBox_NewTekOutputFormat
                       : Which == 1 ? ComboBox_AltOutNewTekOutputFormat
                                    : ComboBox_FoldBackNewTekOutputFormat;
  // An unselected list gives -1, which would become 255 as a byte, hence the lower bound of 0.
  SetGlobalOption(u"C", Which == 0 ? std::u16string(u"Computer_Settings") : o.Prefix + std::u16string(u"Output_Monitor"),
                  u"NewTek_Format", dtByte, ThxVariant::Byte(static_cast<uint8_t>(std::max(combo->ItemIndex(), 0))));
  OutputChanged(Which);
}

// Sender is the box being edited, yet the four values are checked and stored together. Returns
// false, with nothing stored, when the width or the height is refused.
bool TForm_Options::CustomPositionChange(int Which, ThxSpinEdit* Sender) {
  const TOutput& o = Which == 0 ? kLive : Which == 1 ? kAlt : kFold;
  ThxSpinEdit* const boxes[4] = {
      Which == 0 ? SpinEdit_LiveCustomLeft : Which == 1 ? SpinEdit_AltOutCustomLeft : SpinEdit_FoldbackCustomLeft,
      Which == 0 ? SpinEdit_LiveCustomTop : Which == 1 ? SpinEdit_AltOutCustomTop : SpinEdit_FoldbackCustomTop,
      Which == 0 ? SpinEdit_LiveCustomWidth : Which == 1 ? SpinEdit_AltOutCustomWidth : SpinEdit_FoldbackCustomWidth,
      Which == 0 ? SpinEdit_LiveCustomHeight
      : Which == 1 ? SpinEdit_AltOutCustomHeight
                   : SpinEdit_FoldbackCustomHeight};
  const std::u16string section = o.Prefix + std::u16string(u"Output_Monitor");
  const char16_t* const keys[4] = {u"Left", u"Top", u"Width", u"Height"};
  // An output of no width or height could be neither seen nor reached: a
  // size typed as 0 or less goes back to the stored one.
  for (int i = 2; i < 4; ++i) {
    // Parsed from the text, since the text shows whether there is a number at all; an empty box
    // counts as none.
    const std::optional<int32_t> typed = TryStrToInt(Trim(boxes[i]->Text()));
    const bool integer = typed.has_value();
    if (!integer || *typed <= 0) {
      // A bad number is put back only in the box being edited, text that is no number in either
      // box. If Left is edited while Width reads 0, Width stays as it is and nothing is stored.
      if (boxes[i] == Sender || !integer) {
        const ThxVariant stored = FPrevLive.GlobalTheme->GetGlobalStylePropertyValue(u"C", section, keys[i]);
        boxes[i]->SetValueNoChange(static_cast<int>(stored.ToInt64()));
      }
      return false;
    }
  }
  LockAllThemes();
  try {
    // Editing the rectangle also switches the output to it: with monitor 2 stored, the number
    // becomes -1 first. When it is -1 already the write is skipped.
    if (StoredMonitorNumber(o.Prefix, u"") != -1) SetOutputMonitorOption(o.Prefix, u"", -1);
    for (int i = 0; i < 4; ++i)
      SetGlobalOption(u"C", section, keys[i], dtInt, ThxVariant::Int(boxes[i]->Value()));
  } catch (...) {
    UnlockAllThemes();
    throw;
  }
  UnlockAllThemes();
  // A smaller refresh than OutputChanged: the song and scripture pages are left out.
  const int page = GetCurrentPageId();
  if (Which == 0) {
    RefreshLiveGeneralPage(page);
    ApplyOutputGeometry(FPrevLive.GlobalTheme, u"Live", LiveOutputWindow());
    UpdateLiveNurserySample();
    UpdateLiveMessageAlerts();
  } else if (Which == 1) {
    RefreshAltOutGeneralPage(page);
    ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
    UpdateAltOutNurserySample();
    UpdateAltOutMessageAlerts();
  } else {
    RefreshFoldBackGeneralPage(page);
    ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
    UpdateFoldBackMessageAlerts();
  }
  return true;
}

// Returns true once the margin is stored. Key is both the side and the name of the option, so it
// must be one of "Left", "Top", "Right" and "Bottom".
bool TForm_Options::ScreenMarginChange(int Which, ThxSpinEdit* Sender, const std::u16string& Key) {
  const TOutput& o = Which == 0 ? kLive : Which == 1 ? kAlt : kFold;
  // An emptied box is a number still being typed: the stored margin stays.
  if (Trim(Sender->Text()).empty()) return false;
  // Left and right margins are measured against the target's width, the others against its height.
  const bool horizontal = Key == u"Left" || Key == u"Right";
  const int target = Which == 0   ? (horizontal ? FLiveTargetWidth : FLiveTargetHeight)
                     : Which == 1 ? (horizontal ? FAltOutTargetWidth : FAltOutTargetHeight)
                                  : (horizontal ? FFoldBackTargetWidth : FFoldBackTargetHeight);
  double fraction = 0;
  // A target side of 0 has no fraction (it stored inf).
  if (!TFrame_FontOptionsBase::PixelsToRatio(target, Sender->Value(), fraction)) return false;
  // A left margin of 96 on a target 1920 wide is stored as 0.05, so it keeps its proportion if the
  // target's size changes.
  SetGlobalOption(u"C", o.Name + std::u16string(u"_Screen_Margins"), Key, dtNumeric, ThxVariant::Double(fraction));
  const int page = GetCurrentPageId();
  if (Which == 0) {
    LayoutLivePreview(page);
    ApplyOutputGeometry(FPrevLive.GlobalTheme, u"Live", LiveOutputWindow());
    UpdateLiveNurserySample();
    UpdateLiveMessageAlerts();
  } else if (Which == 1) {
    LayoutAltOutPreview(page);
    ApplyOutputGeometry(FPrevAlt.GlobalTheme, u"Alt", AltOutputWindow());
    UpdateAltOutNurserySample();
    UpdateAltOutMessageAlerts();
  } else {
    LayoutFoldBackPreview(page);
    ApplyOutputGeometry(FPrevFold.GlobalTheme, u"FoldBack", FoldBackOutputWindow());
    UpdateFoldBackMessageAlerts();
  }
  return true;
}

// Assigns the change events, replacing what was assigned before, so the controls must have been
// created by now. Missing controls are skipped. The bool results of the handlers are dropped.
void TForm_Options::ConnectGeometryHandlers() {
  const std::pair<ThxComboBox*, int> monitors[] = {
      {ComboBox_SelectLiveMonitor, 0}, {ComboBox_SelectAltOutMonitor, 1}, {ComboBox_SelectFoldbackMonitor, 2}};
  for (const auto& [combo, which] : monitors)
    if (combo) combo->OnChange = [this, which](ThxCustomCombo*) { SelectOutputMonitor(which); };
  const std::pair<ThxComboBox*, int> formats[] = {{ComboBox_NewTekOutputFormat, 0},
                                                  {ComboBox_AltOutNewTekOutputFormat, 1},
                                                  {ComboBox_FoldBackNewTekOutputFormat, 2}};
  for (const auto& [combo, which] : formats)
    if (combo) combo->OnChange = [this, which](ThxCustomCombo*) { SelectOutputFormat(which); };
  // The fold-back output is left out, as SelectKeyMonitor knows two outputs only.
  for (int which : {0, 1}) {
    ThxComboBox* alpha = which == 0 ? ComboBox_LiveAlphaChannel : ComboBox_AltOutAlphaChannel;
    ThxComboBox* preview = which == 0 ? ComboBox_SelectPreviewMonitor : ComboBox_AltOutSelectPreviewMonitor;
    if (alpha) alpha->OnChange = [this, which](ThxCustomCombo*) { SelectKeyMonitor(which, false); };
    if (preview) preview->OnChange = [this, which](ThxCustomCombo*) { SelectKeyMonitor(which, true); };
  }
  const auto custom = [this](int Which, std::initializer_list<ThxSpinEdit*> Boxes) {
    // The handler keeps its own copy of the box pointer, which CustomPositionChange needs to tell
    // the edited box from the other three.
    for (ThxSpinEdit* box : Boxes)
      if (box) box->OnChange = [this, Which, box](ThxComponent*) { CustomPositionChange(Which, box); };
  };
  custom(0, {SpinEdit_LiveCustomLeft, SpinEdit_LiveCustomTop, SpinEdit_LiveCustomWidth, SpinEdit_LiveCustomHeight});
  custom(1, {SpinEdit_AltOutCustomLeft, SpinEdit_AltOutCustomTop, SpinEdit_AltOutCustomWidth,
             SpinEdit_AltOutCustomHeight});
  custom(2, {SpinEdit_FoldbackCustomLeft, SpinEdit_FoldbackCustomTop, SpinEdit_FoldbackCustomWidth,
             SpinEdit_FoldbackCustomHeight});
  const auto margins = [this](int Which, ThxSpinEdit* Left, ThxSpinEdit* Top, ThxSpinEdit* Bottom,
                              ThxSpinEdit* Right) {
    const std::pair<ThxSpinEdit*, const char16_t*> boxes[] = {
        {Left, u"Left"}, {Top, u"Top"}, {Bottom, u"Bottom"}, {Right, u"Right"}};
    for (const auto& [box, key] : boxes)
      if (box) {
        // The handlers outlive this loop and the array, so they capture copies of the pointer and
        // of the key.
        ThxSpinEdit* b = box;
        const std::u16string k = key;
        b->OnChange = [this, Which, b, k](ThxComponent*) { ScreenMarginChange(Which, b, k); };
      }
  };
  margins(0, SpinEdit_LiveMarginLeft, SpinEdit_LiveMarginTop, SpinEdit_LiveMarginBottom, SpinEdit_LiveMarginRight);
  margins(1, SpinEdit_AltOutMarginLeft, SpinEdit_AltOutMarginTop, SpinEdit_AltOutMarginBottom,
          SpinEdit_AltOutMarginRight);
  margins(2, SpinEdit_FoldbackMarginLeft, SpinEdit_FoldbackMarginTop, SpinEdit_FoldbackMarginBottom,
          SpinEdit_FoldbackMarginRight);
}

}  // namespace zv
