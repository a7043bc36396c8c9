// The view popups of the library lists: a vertical track bar for the item
// size, buttons for fixed sizes and views and, while a collection is
// shown, three radio buttons choosing which part of the collection is
// listed. TFrame_ResourceViewSizer is the common popup; the song and
// scripture forms only arrange it; TFrame_MediaViewSizer maps the track bar
// to the media list's zoom, which covers icon sizes (1 to 100), the detail
// table (-1) and tiles (-2). TFrame_SizerRadioButton is the radio button:
// checking one (message 36866 to the controls of its parent) unchecks any
// other checked one there, so at most one of a parent is checked.
//
// The media sizer's positions follow the buttons' vertical centres: track
// bar positions up to 100 are icon sizes down to the "List" button, the
// positions beyond lead to "Details" and "Tiles". Until the buttons are laid
// out (their centres equal) the track bar's maximum stays 100.
// Main thread only.
#pragma once

#include <functional>

#include "HX.CollectionLoadContext.h"
#include "HXframe.BasePopup.VCL.h"

namespace zv {

class ThxPanel;
class ThxSpeedButton;
class ThxTrackBar;

// The message a radio button sends its siblings when it becomes checked;
// LParam is the sender.
constexpr uint32_t WM_SIZERRADIOCHECKED = 36866;

class TFrame_SizerRadioButton : public ThxWinControl {
 public:
  explicit TFrame_SizerRadioButton(ThxComponent* AOwner);

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  void SetCaption(const std::u16string& Value);
  // Checks the button and fires OnChange.
  void RadioButtonClick();
  void WndProc(TMessage& Message) override;
  std::function<void(ThxComponent*)> OnChange;

  ThxSpeedButton* RadioButton() const { return FRadioButton; }
  ThxPanel* CheckMark() const { return FPanelRadioButton; }

 private:
  bool FChecked = false;
  ThxPanel* FPanelButton;
  ThxSpeedButton* FRadioButton;
  ThxPanel* FPanelRadioButton;
};

class TFrame_ResourceViewSizer : public TFrame_BasePopup {
 public:
  explicit TFrame_ResourceViewSizer(ThxComponent* AOwner);

  virtual int Position() const;
  virtual void SetPosition(int Value);
  bool ShowCollectionCtx() const;
  void SetShowCollectionCtx(bool Value);
  ThxCollectionLoadContext CollectionLoadCtx() const;
  void SetCollectionLoadCtx(ThxCollectionLoadContext Value);
  std::function<void(ThxComponent*)> OnChange;

  ThxPanel* PanelMain() const { return FPanelMain; }
  ThxPanel* PanelTrackBar() const { return FPanelTrackBar; }
  ThxPanel* PanelButtons() const { return FPanelButtons; }
  ThxPanel* PanelCollectionContext() const { return FPanelCollectionContext; }
  ThxTrackBar* TrackBar() const { return FTrackBar; }
  TFrame_SizerRadioButton* RadioButtonAll() const { return FRadioAll; }
  TFrame_SizerRadioButton* RadioButtonInclusions() const { return FRadioInclusions; }
  TFrame_SizerRadioButton* RadioButtonExclusions() const { return FRadioExclusions; }

  // A size button of the form, in Panel below the ones made before; Tag is
  // the position a click sets (see ButtonClick).
  ThxSpeedButton* AddButton(ThxPanel* Panel, const std::u16string& Caption, const std::u16string& Icon, int Tag);
  // A panel of buttons stacked under the others in PanelButtons.
  ThxPanel* AddButtonPanel(const std::u16string& Name);
  // Lays the panels and buttons out from the top.
  void Relayout();
  // Hides the popup and sets the track bar to the button's position.
  virtual void ButtonClick(ThxSpeedButton* Button);
  // The track bar moved (after any snapping).
  virtual void TrackBarChanged();
  int ButtonHeight() const { return FButtonHeight; }

 protected:
  void CloseAfterChoice();

  ThxPanel* FPanelMain;
  ThxPanel* FPanelTrackBar;
  ThxTrackBar* FTrackBar;
  ThxPanel* FPanelButtons;
  ThxPanel* FPanelCollectionContext;
  TFrame_SizerRadioButton* FRadioExclusions;
  TFrame_SizerRadioButton* FRadioInclusions;
  TFrame_SizerRadioButton* FRadioAll;
  int FButtonHeight = 24;
  bool FInTrackChange = false;
};

// Only the collection-context radio buttons show.
class TFrame_SongViewSizer : public TFrame_ResourceViewSizer {
 public:
  explicit TFrame_SongViewSizer(ThxComponent* AOwner);
};

// Position 0 the single-line view, 1 the word-wrap view.
class TFrame_ScriptureViewSizer : public TFrame_ResourceViewSizer {
 public:
  explicit TFrame_ScriptureViewSizer(ThxComponent* AOwner);
  ThxSpeedButton* SingleLine() const { return FSingleLine; }
  ThxSpeedButton* WordWrap() const { return FWordWrap; }

 private:
  ThxSpeedButton* FSingleLine;
  ThxSpeedButton* FWordWrap;
};

class TFrame_MediaViewSizer : public TFrame_ResourceViewSizer {
 public:
  explicit TFrame_MediaViewSizer(ThxComponent* AOwner);

  // The zoom: 1 to 100 icon sizes, -1 details, -2 tiles.
  int Position() const override;
  void SetPosition(int Value) override;
  bool ShowSizeOnly() const { return FShowSizeOnly; }
  void SetShowSizeOnly(bool Value);
  void ButtonClick(ThxSpeedButton* Button) override;
  void TrackBarChanged() override;
  // Max from the buttons' centres (stays when they are not laid out).
  void UpdateMax();
  // The track bar position of a button.
  int ButtonPosition(ThxSpeedButton* Button) const;
  // The vertical centre of a button in the frame's coordinates.
  int ButtonCentre(ThxSpeedButton* Button) const;

  ThxSpeedButton* LargeIcons() const { return FLargeIcons; }
  ThxSpeedButton* MediumIcons() const { return FMediumIcons; }
  ThxSpeedButton* SmallIcons() const { return FSmallIcons; }
  ThxSpeedButton* List() const { return FList; }
  ThxSpeedButton* Details() const { return FDetails; }
  ThxSpeedButton* Tiles() const { return FTiles; }

 private:
  double Fraction(ThxSpeedButton* Button) const;
  ThxSpeedButton* Reference() const { return FShowSizeOnly ? FSmallIcons : FTiles; }

  bool FShowSizeOnly = false;
  ThxPanel* FPanelIcons;
  ThxPanel* FPanelList;
  ThxPanel* FPanelDetails;
  ThxPanel* FPanelTiles;
  ThxSpeedButton* FLargeIcons;
  ThxSpeedButton* FMediumIcons;
  ThxSpeedButton* FSmallIcons;
  ThxSpeedButton* FList;
  ThxSpeedButton* FDetails;
  ThxSpeedButton* FTiles;
};

}  // namespace zv
