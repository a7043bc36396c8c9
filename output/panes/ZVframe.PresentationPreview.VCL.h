// The resource preview pane: it shows the item selected in a library or in
// the schedule before it goes live (a presentation, a song, a scripture
// passage, a media file or a theme) in a display control of its own
// (dmPreview), with either the compact transport bar sliding up over the
// bottom of the picture while the mouse is over the pane, or the full bar
// with a title (FullPlayer). In composing mode one preview is built out of
// several picks: a song or scripture as main content, one background (video,
// image or feed), an audio track and a theme.
//
// Guarantees:
// - The display control is made once the window exists and again after
//   every recreation of the window, by a queued InitPreview; both bars are
//   unbound before it is freed.
// - A load without a presentation or without slides shows the empty panel
//   and locks the compact bar hidden until a load succeeds.
// - Composing keeps one background at a time: an image replaces a video or
//   a feed, and the main content and audio stay.
// - Loading a presentation with the uid of the one shown updates that one
//   in place and takes the new slide number.
// - Leaving the pane hides the compact bar at the next 10 ms check of the
//   cursor, unless the bar locks hiding (a drag or its volume popup).
// - An output size with a side of 0 or less lays out as 640 x 480.
// - OnSlideChange and OnDblClick are bound to every display control the
//   pane makes, so a new window keeps them.
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HXframe.Base.VCL.h"
#include "ZV.PresentationsTypes.h"

class QTimer;

namespace zv {

class IhxScriptureVerses;
class ThxLabel;
class ThxPanel;
class ThxPresentation;
class ThxPresentationSelector;
class ThxPresentationWin;
class ThxShowController;
class ThxSlide;
class ThxSongSelector;
class ThxSQLDB;
class TFrame_VideoControls;
class TFrame_VideoControlsMini;

// Scoped: the storage layer's conversion kinds already use ctNone.
enum class ThxComposedType : uint8_t { ctNone, ctMain, ctVideo, ctImage, ctFeed, ctAudio, ctTheme };
// A set of composed types: bit n for type n.
using ThxComposedTypes = uint8_t;
constexpr ThxComposedTypes ComposedBit(ThxComposedType T) { return ThxComposedTypes(1u << uint8_t(T)); }

// What a presentation of the type adds to a composed preview.
ThxComposedTypes ComposedTypeOf(ThxPresentationType Type);

class TFrame_PresentationPreview : public TFrame_Base {
 public:
  explicit TFrame_PresentationPreview(ThxComponent* AOwner);
  ~TFrame_PresentationPreview() override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;

  ThxPresentation* CurrentPresentation() const;
  ThxSlide* CurrentSlide() const;
  void SetCurrentSlide(ThxSlide* Value);
  bool Composing() const { return FComposing; }
  void SetComposing(bool Value);
  ThxComposedTypes ComposedTypes() const { return FComposedTypes; }
  const TRect& OutputSize() const { return FOutputSize; }
  void SetOutputSize(const TRect& Value);
  ThxPresentationWin* PresentationWin() const { return FPresentationWin; }
  ThxPresentationType PreviewType() const { return FPreviewType; }
  void SetPreviewType(ThxPresentationType Value);
  const std::u16string& ResourcePath() const { return FResourcePath; }
  void SetResourcePath(const std::u16string& Value) { FResourcePath = Value; }
  bool Ready() const { return FReady; }
  void SetReady(bool Value);
  ThxWinControl* FocusedControl() const { return FFocusedControl; }
  void SetFocusedControl(ThxWinControl* Value);
  bool LiveMute() const { return FLiveMute; }
  void SetLiveMute(bool Value) { FLiveMute = Value; }
  bool FullPlayer() const { return FFullPlayer; }
  void SetFullPlayer(bool Value);
  int SnapHeight() const;
  std::u16string Title() const;
  void SetTitle(const std::u16string& Value);
  // The preview plays media the bars can drive.
  bool ValidPlayer() const;
  bool PlayerControlsShowing() const { return FPlayerControlsShowing; }
  bool SideBySide() const { return FSideBySide; }
  void SetFocus();

  // Makes sure the window and the display control exist.
  void WantPresentationWin();
  void InitPreview();
  void LockPaint();
  void UnLockPaint();
  void ShowDragHighlight();
  void HideDragHighlight();

  // Each answers the presentation shown, or null.
  ThxPresentation* LoadPresentation(ThxPresentation* Presentation);
  // The media row RowID of MediaDB (the media selector's database and
  // selected row).
  ThxPresentation* LoadMedia(ThxSQLDB& MediaDB, int64_t RowID, ThxPresentation* GlobalTheme,
                             ThxPresentation* DefaultTheme);
  ThxPresentation* LoadPresentationFromSelector(ThxPresentationSelector* PresentationSelector,
                                                ThxPresentation* GlobalTheme, ThxPresentation* DefaultTheme);
  ThxPresentation* LoadSong(ThxSongSelector* SongSelector, ThxPresentation* GlobalTheme,
                            ThxPresentation* DefaultTheme);
  // The verses selected in the scripture selector (HasSelection: an item is
  // selected).
  ThxPresentation* LoadScripture(IhxScriptureVerses& Verses, bool HasSelection, ThxPresentation* GlobalTheme,
                                 ThxPresentation* DefaultTheme);
  void LoadTheme(ThxPresentation* Theme);
  void LoadThemeFromSelector(ThxPresentationSelector* PresentationSelector);
  void Clear();
  void Reset();
  void RemoveBK();
  void RemoveAudio();
  void RemoveTheme() {}

  // Shows Presentation (taken from a load) as the preview, composing it
  // into what is shown while composing.
  void TakePreview(ThxPresentation* Presentation, bool FirstSlide);
  void ShowInPreview(ThxPresentation* Presentation, bool FirstSlide);
  void LayoutPreview();
  // The sizer's limits: MinWidth and MinHeight get the pane's minimum.
  void FrameConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);

  // The compact bar's sliding: the cursor's check (the 10 ms timer's tick
  // and the leave notice), and what it decides.
  void CheckMouseLeave();
  void CheckPlayerControls();
  void ShowPlayerControls();
  void HidePlayerControls();
  bool MouseLeaveTimerRunning() const;
  // Where the cursor is, in screen coordinates (Qt's cursor unless set:
  // the tests and the probe place it).
  std::function<TPoint()> CursorPos;
  // The preview's show controller moved to another slide; the picture was
  // double-clicked.
  std::function<void()> OnSlideChange;
  std::function<void()> OnDblClick;

  ThxPanel* Panel_Main;
  ThxPanel* Panel_PreviewArea;
  ThxPanel* Panel_Output;
  ThxPanel* Panel_Empty;
  ThxPanel* Panel_Preview;
  ThxPanel* Panel_PlayerControls;
  TFrame_VideoControlsMini* Frame_VideoControlsMini;
  ThxPanel* Panel_Title;
  ThxLabel* Label_Title;
  TFrame_VideoControls* Frame_VideoControls;
  std::unique_ptr<QTimer> Timer_MouseLeave;

  static constexpr int kPreviewMargin = 15;

 protected:
  void CreateWnd() override;
  virtual void ApplyReady(bool Value);

 private:
  void ApplyPlayerMode();
  // Composing only: the types leave the set and the elements the preview.
  void RemoveComposed(ThxComposedTypes Types, bool Background, bool Audio);
  void FreePresentationWin();
  ThxShowController* Controller() const;
  void FreePresentation(ThxPresentation* Presentation);
  TPoint Cursor() const;

  ThxPresentationWin* FPresentationWin = nullptr;
  bool FComposing = false;
  ThxComposedTypes FComposedTypes = 0;
  TRect FOutputSize{0, 0, 640, 480};
  ThxPresentationType FPreviewType = ptNone;
  std::u16string FResourcePath;
  bool FPlayerControlsShowing = false;
  bool FLockPlayerControls = true;
  ThxWinControl* FFocusedControl = nullptr;
  bool FLiveMute = false;
  bool FFullPlayer = false;
  double FScaledPercent = 1;
  bool FSideBySide = false;
  bool FReady = false;
  int FLockPaintCount = 0;
  bool FInitQueued = false;
};

}  // namespace zv
