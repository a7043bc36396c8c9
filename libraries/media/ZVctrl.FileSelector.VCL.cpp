/*
 * Drives the media library list: it builds the four layouts, binds them to a data source over the
 * library database, and handles zoom, drops, deletion, re-examining, the popup menu and adding
 * rows to a presentation. InitSelector does nothing until the window handle exists and Init has
 * stored its values, and it drops the old source through DeInit before making a new one. Zoom,
 * theme and output size changes all meet in UpdateLayouts, which derives the sizes. DoSelChange
 * records the selected media type, on which the popup menu and the file path depend.
 */
#include "ZVctrl.FileSelector.VCL.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "HX.Collections.h"
#include "HX.Colors.h"
#include "HX.Cursor.h"
#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.DragDrop.DataTypes.h"
#include "HX.FeedListBase.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.HelperConnection.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.ShellLink.h"
#include "HX.Strings.h"
#include "HX.ThemeColors.h"
#include "HX.XMLUtils.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.MediaFileFilter.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.FileSelectorPropertyHelper.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

namespace {

// Far enough off the list that the control never shows.
constexpr int kHiddenWindowSize = 10;

// Without a global log the text is dropped.
void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

// Member points to one colour field of the theme item, so a single helper serves border, shadow
// and fill. Without an active item the fallback is returned, and UpdateLayouts passes the current
// colour so that nothing changes.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

// Searches depth first, the root itself before its children, so the first match in child order
// wins. A null root gives null.
ThxSelectorContainer* FindContainer(ThxSelectorContainer* Root, const std::u16string& Name) {
  if (!Root) return nullptr;
  if (Root->Name() == Name) return Root;
  for (int i = 0; i < Root->ChildCount(); ++i)
    if (ThxSelectorContainer* found = FindContainer(Root->Children(i), Name)) return found;
  return nullptr;
}

// Gives null when no view is named Main; UpdateLayouts then skips that layout.
ThxSelectorView* MainView(ThxSelectorLayout* Layout) {
  for (int i = 0; i < Layout->ViewCount(); ++i)
    if (Layout->Views(i)->Name() == u"Main") return Layout->Views(i);
  return nullptr;
}

// Ignores null, so the result of FindContainer can be passed in unchecked.
void SetPadding(ThxSelectorContainer* Container, int Value) {
  if (!Container) return;
  Container->Padding().SetLeft(Value);
  Container->Padding().SetTop(Value);
  Container->Padding().SetRight(Value);
  Container->Padding().SetBottom(Value);
}

// The isValid test matters: an action without data converts to 0 and would otherwise match a tag
// of 0.
QAction* FindTaggedAction(QMenu* Menu, int Tag) {
  for (QAction* action : Menu->actions())
    if (action->data().isValid() && action->data().toInt() == Tag) return action;
  return nullptr;
}

// Only these types get property items and a file path in the popup menu; DoSelChange leaves mtNone
// for a multiple selection, which fails this test.
bool IsFileMediaType(ThxMediaType Type) { return Type == mtVideo || Type == mtImage || Type == mtAudio; }

}  // namespace

ThxFileSelector::ThxFileSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  // -1 stands for no library; DoDeleteSelected tests for it to tell a collection from a library.
  SetLibraryID(-1);
  SetCollectionID(-1);
  SetLibraryResourceType(lrtMedia);
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetSelectWhenPaging(true);
  SetPopupMenuOptions(spmiRefresh | spmiView | spmiSort);
  SetSettingsSaveFlags(sfShareColSettings | sfShareColLayout);
}

// The data source's builder handle (and so its thread) goes first; the list
// handles stop reaching a control that is going.
ThxFileSelector::~ThxFileSelector() {
  // Has to run while MsgHandle() still answers, else RegisterListHandles returns early and both
  // lists keep a handle to this control.
  RegisterListHandles(false);
  SetDataSource(nullptr);
  FDataSourceFiles.reset();
  FPropertyHelper.reset();
  FPresentationWin.reset();
}

// The base call comes first because RegisterListHandles does nothing without a message handle.
void ThxFileSelector::CreateWnd() {
  ThxBaseSelector::CreateWnd();
  RegisterListHandles(true);
}

// The flag makes repeated calls harmless: adding twice or removing twice returns at once. It
// changes only when a message handle exists, so an early call can be repeated later. The disc
// lookup may be null and is then left out.
void ThxFileSelector::RegisterListHandles(bool Add) {
  if (Add == FListHandlesAdded || !MsgHandle()) return;
  FListHandlesAdded = Add;
  std::shared_ptr<IhxDVDListLookup> discs = DVDListLookup();
  if (Add) {
    GlobalFeedList().AddNotifyHandle(MsgHandle());
    if (discs) discs->AddNotifyHandle(MsgHandle());
  } else {
    GlobalFeedList().RemoveNotifyHandle(MsgHandle());
    if (discs) discs->RemoveNotifyHandle(MsgHandle());
  }
}

void ThxFileSelector::Init(const std::string& ResourcePath, const std::string& DataPath,
                           const std::vector<int>& FolderTypes, const std::string& LocalDataCache) {
  FResourcePath = ResourcePath;
  FDataPath = DataPath;
  FLocalDataCache = LocalDataCache;
  FFolderTypes = FolderTypes;
  FAllFolderTypes = MediaTypeSQLList(FolderTypes);
  // The first folder type becomes the shown library; an empty list keeps the present one.
  if (!FolderTypes.empty()) SetLibraryID(FolderTypes.front());
  // InitSelector tests this flag, so it has to be set before the call.
  FValuesInited = true;
  InitSelector();
}

void ThxFileSelector::DeInit() {
  // A menu of the old source must not reach its connection.
  FPropertyHelper.reset();
  // The base class lets go of the source before the source is freed, so it never holds a dangling
  // pointer.
  SetDataSource(nullptr);
  FDataSourceFiles.reset();
  ClearThumbnailCache(false);
}

ThxWordKeyFlagsArray ThxFileSelector::GetWordKeyFlagsArray() const { return MediaSearchFields(); }

// Without a handler the path comes back unchanged.
std::string ThxFileSelector::RelativePathToAbsolutePath(const std::string& Path) const {
  return OnRelativePathToAbsolutePath ? OnRelativePathToAbsolutePath(Path) : Path;
}

// Runs once, while there are no layouts. UpdateLayouts later finds MainPanel, ThumbnailHolder,
// Thumbnail and title by these names, so a container renamed only here would silently stop
// following zoom and theme. Fixed sizes are multiplied by the screen scale s.
void ThxFileSelector::BuildLayouts() {
  const double s = ScaledPercent();
  const ThxSelectorLayoutOptions shown = FHideHeader ? 0 : sloShowColumns;
  // Client decides whether the holder fills its parent. Tiles passes false. The error icon uses
  // FErrorIconSize, which InitSelector has to set before the layouts are built.
  auto thumbnail_cells = [this](ThxSelectorContainer* Parent, bool Client) {
    auto* holder = new ThxSelectorImagePanel(Parent, u"ThumbnailHolder");
    if (Client) holder->SetAlign(alClient);
    auto* thumb = new ThxSelectorImageCell(holder, u"Thumbnail");
    thumb->SetAlign(alClient);
    thumb->CacheImage = true;
    auto* icon = new ThxSelectorImageCell(holder, u"error_icon");
    icon->Transparent = true;
    icon->SetMinWidth(FErrorIconSize);
    icon->SetMinHeight(FErrorIconSize);
    return holder;
  };
  auto editable_title = [](ThxSelectorContainer* Parent) {
    auto* title = new ThxSelectorTextCell(Parent, u"title");
    title->SetOptions(title->Options() | scoEditable);
    title->Required = true;
    return title;
  };
  for (const char16_t* name : {u"Icon", u"List", u"Tiles"}) {
    // A string_view makes the == tests below compare the text; comparing the bare pointer with a
    // literal would compare addresses.
    const std::u16string_view kind(name);
    ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltIcon, name);
    layout->SetOptions(shown);
    layout->SetAutoResizeColumnFlag(arcfAll);
    const ThxHeaderColumnOptions options = hcoClickable | hcoSortable | hcoNotMenuable;
    new ThxSelectorColumn(layout, options, 150, 75, u"Title", u"title");
    new ThxSelectorColumn(layout, options, 150, 75, u"File Name", u"filename");
    auto* view = new ThxSelectorView(layout, u"Main");
    auto* main = new ThxSelectorContainer(view, u"MainPanel");
    main->SetAlign(alClient);
    auto* inner = new ThxSelectorContainer(main, u"InnerPanel");
    inner->SetAlign(alClient);
    // Truncated, not rounded: at a scale of 1.5, List gets 6 and the others get 7 from 7.5.
    SetPadding(inner, int(std::trunc((kind == u"List" ? 4 : 5) * s)));
    thumbnail_cells(inner, kind != u"Tiles");
    if (kind == u"Icon") {
      ThxSelectorTextCell* title = editable_title(inner);
      title->SetAlign(alBottom);
      title->Padding().SetLeft(1);
    } else {
      auto* text = new ThxSelectorContainer(inner, u"TextHolder");
      text->SetAlign(alRight);
      ThxSelectorContainer* parent = text;
      // Tiles stacks title, media type and file size from the top inside an extra container, while
      // List has only the title, which fills the text holder.
      if (kind == u"Tiles") {
        text->Padding().SetLeft(int(Round(4 * s)));
        parent = new ThxSelectorContainer(text, u"TextCenter");
      }
      ThxSelectorTextCell* title = editable_title(parent);
      title->SetAlign(kind == u"Tiles" ? alTop : alClient);
      title->SetMinWidth(int(Round(125 * s)));
      title->Padding().SetLeft(int(Round(s)));
      if (kind == u"Tiles")
        for (const char16_t* field : {u"media_type", u"filesize"}) {
          auto* cell = new ThxSelectorTextCell(parent, field);
          cell->SetAlign(alTop);
          cell->SetTextColor(TColor(0x808080));
          cell->SetMinWidth(int(Round(125 * s)));
          cell->Padding().SetLeft(int(Round(s)));
          if (field == std::u16string_view(u"media_type"))
            cell->OnFormatText = [](ThxSelectorTextCell*, ThxField* Field, std::u16string& Text) {
              // A missing field is formatted as type 0, while the file size cell below shows an
              // empty text in that case.
              Text = FormatMediaType(Field ? Field->AsInteger() : 0);
            };
          else
            cell->OnFormatText = [](ThxSelectorTextCell*, ThxField* Field, std::u16string& Text) {
              Text = Field ? FileSizeText(Field->AsInt64()) : std::u16string();
            };
        }
    }
    layout->ReAlign();
  }
  ThxSelectorLayout* details = ThxSelectorLayout::Create(this, sltList, u"Details");
  details->SetOptions(sloVertLines | shown);
  details->SetAutoResizeColumnFlag(arcfLast);
  const ThxHeaderColumnOptions base = hcoMovable | hcoResizable | hcoClickable | hcoSortable;
  // Unlike File Name, the title column has no hcoHidable, so one column always stays in the list.
  new ThxSelectorColumn(details, base, 100, 100, u"Title", u"title");
  new ThxSelectorColumn(details, base | hcoHidable, 200, 100, u"File Name", u"filename");
  auto* view = new ThxSelectorView(details, u"Main");
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  main->SetAlign(alClient);
  // Ties the whole panel, thumbnail included, to the title column; the file name cell sits
  // directly on the view, beside this panel.
  main->SetColumnName(u"title");
  auto* left = new ThxSelectorContainer(main, u"LeftHolder");
  left->SetAlign(alLeft);
  left->Padding().SetLeft(int(std::trunc(7 * s)));
  left->Padding().SetTop(int(std::trunc(2 * s)));
  left->Padding().SetRight(int(std::trunc(s)));
  left->Padding().SetBottom(int(std::trunc(3 * s)));
  ThxSelectorImagePanel* holder = thumbnail_cells(left, true);
  // Starting values only: UpdateLayouts sets both from the zoom, for Details as well.
  holder->ShadowRadius = int(std::trunc(s));
  holder->ShadowOffset = int(std::trunc(0.5 * s));
  ThxSelectorTextCell* title = editable_title(main);
  title->SetAlign(alClient);
  title->SetMinWidth(int(std::trunc(100 * s)));
  title->Padding().SetLeft(int(std::trunc(2 * s)));
  title->Padding().SetTop(int(std::trunc(2 * s)));
  auto* filename = new ThxSelectorTextCell(view, u"filename");
  filename->Padding().SetLeft(int(std::trunc(2 * s)));
  filename->Padding().SetTop(int(std::trunc(2 * s)));
  details->ReAlign();
}

// Can be called again at any time, as Init and SetThumbnailBuilder do. Each run makes a new data
// source, but the layouts are built only the first time and then kept.
void ThxFileSelector::InitSelector() {
  if (!HandleAllocated() || !FValuesInited) return;
  BeginUpdate();
  try {
    DeInit();
    // Set before BuildLayouts, which reads it: a scale of 1.25 gives 20 pixels.
    FErrorIconSize = int(std::trunc(16 * ScaledPercent()));
    if (LayoutCount() == 0) {
      BuildLayouts();
      UpdateLayouts();
      DoThemeChanged();
    }
    FDataSourceFiles = std::make_unique<ThxDataSourceFiles>(this);
    SetDataSource(FDataSourceFiles.get());
    FDataSourceFiles->SetSortField(u"title");
    RefreshData();
  } catch (...) {
    // Balances BeginUpdate before the exception goes on; without it the list would stay locked
    // against updates.
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Comes last because the window takes its size from FThumbWidth and FThumbHeight, which
  // UpdateLayouts has set by now.
  CreatePresentationWin();
}

// A window once made is kept. After a failure the pointer stays null, so the next InitSelector
// tries again.
void ThxFileSelector::CreatePresentationWin() {
  if (FPresentationWin) return;
  // Media pictures need no render device; without one the window is left out.
  try {
    FPresentationWin =
        CreateThumbnailDisplay(this, kHiddenWindowSize, TRect(0, 0, FThumbWidth, FThumbHeight), FOutputSize);
  } catch (const std::exception& E) {
    Log(u"Media library: the thumbnail display could not be made: " + Utf8ToUtf16(E.what()));
  }
}

void ThxFileSelector::InitLocator() {
  ThxBaseSelector::InitLocator();
  ConfigureLibraryLocator(*this);
}

void ThxFileSelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  // The holder colours are read from the theme only in UpdateLayouts, so a theme change has to
  // pass through it.
  UpdateLayouts();
}

// Computes the geometry from zoom, screen scale and output share, stores it in the fields, and
// then applies it to every layout that has a Main view, not just the active one. A later switch of
// layout therefore needs no further sizing.
void ThxFileSelector::UpdateLayouts() {
  const ThxPresentationThumbGeometry g =
      PresentationThumbGeometry(FUserZoom, ScaledPercent(), FOutputSize.Width(), FOutputSize.Height());
  FSpacing = g.Spacing;
  FMainPadding = g.P0;
  FHolderPadding = g.P1;
  FDisplayWidth = g.W;
  FDisplayHeight = g.H;
  FThumbWidth = g.ThumbWidth;
  FThumbHeight = g.ThumbHeight;
  // The fields above are filled even without layouts, since the thumbnail display is sized from
  // them.
  if (LayoutCount() == 0) return;
  const std::u16string active = PresentationLayoutForZoom(FUserZoom);
  BeginUpdate();
  for (int i = 0; i < LayoutCount(); ++i) {
    ThxSelectorLayout* layout = Layouts(i);
    ThxSelectorView* view = MainView(layout);
    if (!view) continue;
    layout->SetMinItemSpacing(g.Spacing);
    SetPadding(FindContainer(view, u"MainPanel"), g.P0);
    if (auto* holder = dynamic_cast<ThxSelectorImagePanel*>(FindContainer(view, u"ThumbnailHolder"))) {
      SetPadding(holder, g.P1);
      holder->ShadowRadius = InterpolateInt(1, 8, g.T);
      holder->ShadowOffset = InterpolateInt(0, 2, g.T);
      holder->BorderColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderBorder, holder->BorderColor);
      holder->ShadowColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderShadow, holder->ShadowColor);
      // Details keeps its own fill colour; the other three take the theme's.
      if (layout->Name() != u"Details")
        holder->FillColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderFill, holder->FillColor);
    }
    if (ThxSelectorContainer* title = FindContainer(view, u"title")) title->Margins().SetTop(InterpolateInt(-1, 6, g.T));
    if (ThxSelectorContainer* thumb = FindContainer(view, u"Thumbnail")) {
      thumb->SetMinWidth(g.W);
      thumb->SetMinHeight(g.H);
    }
    layout->ReAlign();
    // The zoom alone picks the layout. The second test avoids setting the layout that is already
    // active.
    if (layout->Name() == active && ActiveLayout() != layout) SetActiveLayout(layout);
  }
  EndUpdate();
  // Resizing moves the rows, so the selected one is brought back into view. An index of 0 or less
  // counts as no selection.
  if (SelectedIndex() > 0) ScrollInView(SelectedIndex());
  Invalidate();
}

// An unchanged value returns early, so OnZoomChange fires only for a real change.
void ThxFileSelector::SetUserZoom(int Value) {
  if (Value == FUserZoom) return;
  FUserZoom = Value;
  UpdateLayouts();
  if (OnZoomChange) OnZoomChange(this);
}

void ThxFileSelector::WriteExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  // The element name has to match the one ReadExtraLayoutSettings looks up.
  ThxXMLDocument::AddElement(Root, u"userzoom", Utf8ToUtf16(std::to_string(FUserZoom)));
}

void ThxFileSelector::ReadExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  const std::string_view text = Root.child("userzoom").text().get();
  int zoom = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), zoom);
  // Takes the number only if the whole text was used: "120" sets 120, while "120%", " 120", an
  // overflowing number or a missing element leaves the zoom as it is.
  if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size()) SetUserZoom(zoom);
}

void ThxFileSelector::SetOutputSize(const TRect& Value) {
  if (Value.Width() <= 0 || Value.Height() <= 0) return;
  const TRect share = FitOutputShare(Value);
  // The fitted shares are compared, not the raw sizes, so two outputs that reduce to the same
  // share cause no reset and no new layout.
  if (share == FOutputSize) return;
  if (FDataSourceFiles)
    if (ThxSlideThumbnailBuilderHandle* handle = FDataSourceFiles->ThumbnailBuilder()) handle->Reset(true);
  FOutputSize = share;
  UpdateLayouts();
  if (FPresentationWin) {
    // Follows UpdateLayouts because it needs the newly computed thumbnail size.
    FPresentationWin->SetOutputSize(TRect(0, 0, FThumbWidth, FThumbHeight));
    FPresentationWin->SetTargetSize(FOutputSize);
  }
}

void ThxFileSelector::SetImageCollectionName(const std::u16string& Value) {
  if (Value == FImageCollectionName) return;
  FImageCollectionName = Value;
  if (FDataSourceFiles) Invalidate();
}

void ThxFileSelector::SetThumbnailBuilder(ThxSlideThumbnailBuilder* Value) {
  if (Value == FThumbnailBuilder) return;
  FThumbnailBuilder = Value;
  // InstallThumbnailBuilder keeps a handle it already has, so a new builder needs a new data
  // source, and InitSelector makes one. Before the first InitSelector, storing the pointer is
  // enough.
  if (FDataSourceFiles) InitSelector();
}

// Translates the row id into a list index, as pictures are reported by row id; only an index above
// 0 is repainted.
void ThxFileSelector::RepaintRow(int64_t RowID) {
  if (!FDataSourceFiles) return;
  const int index = FDataSourceFiles->GetIndex(RowID);
  if (index > 0) InvalidateIndex(index);
}

// The base call puts the new rows in place first, so the revision check looks at the data now
// shown.
void ThxFileSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  CheckRevision();
}

void ThxFileSelector::CheckRevision() {
  if (!FDataSourceFiles) return;
  bool reload = false;
  {
    std::lock_guard<ThxCriticalSection> lock(FRevisionLock);
    if (!FRevisionChanged) return;
    // Cleared before the check, so one notice leads to one check, whatever its outcome.
    FRevisionChanged = false;
    ThxSQLDB* db = FDataSourceFiles->DB();
    reload = CheckLibraryRevision(*db, db->SQLDBPrefix(u"media") + u".media", FDataSourceFiles->LastRevision(), *this,
                                  u"Media library");
  }
  // Runs after the lock is released, because a refresh leads to ApplyRefreshedData and from there
  // back into CheckRevision. The flag is already cleared, so that second call ends at once unless
  // another change has come in.
  if (reload) RefreshData();
}

// One selected row sets the media type, the usage type and a single presentation type. Several
// rows leave mtNone and mutAutomatic and only collect the distinct types: three rows, two of them
// alike, give two entries. The base call comes last, so whatever it sets off sees the new values.
void ThxFileSelector::DoSelChange() {
  FSelectedTypes.clear();
  FSelectedMediaType = mtNone;
  FSelectedUsageType = mutAutomatic;
  if (FDataSourceFiles) {
    const std::vector<int64_t> rows = SelectedRowIDs();
    if (rows.size() == 1) {
      FDataSourceFiles->GetMediaAndUsageTypeFromId(rows.front(), FSelectedMediaType, FSelectedUsageType);
      FSelectedTypes.push_back(MediaTypeToPresentationType(FSelectedMediaType));
    } else {
      for (int64_t row : rows) {
        const ThxPresentationType type = MediaTypeToPresentationType(FDataSourceFiles->GetMediaTypeFromId(row));
        if (std::find(FSelectedTypes.begin(), FSelectedTypes.end(), type) == FSelectedTypes.end())
          FSelectedTypes.push_back(type);
      }
    }
  }
  ThxBaseSelector::DoSelChange();
}

void ThxFileSelector::HandleSelectorMsg(const IhxMsgHandleMsgPtr& Msg) {
  // Feed and DVD rows may have changed their enabled state.
  if (Msg && (Msg->GetMsg() == kMsgFeedListChanged || Msg->GetMsg() == WM_DVDLISTCHANGED)) {
    // The rows themselves are unchanged, so a repaint is enough, and the message is not passed on
    // to the base class.
    Invalidate();
    return;
  }
  ThxBaseSelector::HandleSelectorMsg(Msg);
}

// ---- Drops -----------------------------------------------------------------------

int32_t ThxFileSelector::DropEffect(const std::vector<std::u16string>& Files, int32_t KeyState) const {
  const int32_t library = LibraryID();
  if (library != mtVideo && library != mtImage && library != mtAudio) return 0;
  // The filter takes a changeable list, so it works on a copy. The bit 0x20 that picks the effect
  // below is tested again in AddFilesFromList, and the two places have to agree.
  std::vector<std::u16string> files = Files;
  if (!FilterFilesByMediaType(files, false, ThxPresentationType(library))) return 0;
  return (KeyState & 0x20) ? 4 : 1;
}

// Keeps the file list, because DoOleDragOver gets no data object to read it from. The effect stays
// 0 here; the real answer comes with each DoOleDragOver.
int ThxFileSelector::DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect,
                                    bool& AllowDrop) {
  const int result = ThxBaseSelector::DoOleDragEnter(Data, KeyState, Pt, Effect, AllowDrop);
  FDragFiles.clear();
  if (auto files = Data.GetAsStringList(DataTypeShellIDList)) FDragFiles = *files;
  AllowDrop = true;
  Effect = 0;
  return result;
}

int ThxFileSelector::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  const int result = ThxBaseSelector::DoOleDragOver(KeyState, Pt, Effect);
  Effect = DropEffect(FDragFiles, KeyState);
  return result;
}

// Reads the files from the data object again instead of trusting the list kept during the drag.
// The list that the filter leaves is the one that gets added.
int ThxFileSelector::DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  std::vector<std::u16string> files;
  if (auto list = Data.GetAsStringList(DataTypeShellIDList)) files = *list;
  FDragFiles.clear();
  Effect = DropEffect(files, KeyState);
  if (Effect != 0 && FilterFilesByMediaType(files, true, ThxPresentationType(LibraryID())))
    AddFilesFromList(files, KeyState);
  return 0;
}

void ThxFileSelector::AddFilesFromList(const std::vector<std::u16string>& Files, int32_t KeyState) {
  if (Files.empty()) return;
  if (!FFileBuilder) {
    ThxMessageDlg::hxMessageDlg(u"The files could not be added: the library scanner is not running.", mtError,
                                {mbOK}, 0, mrOk);
    return;
  }
  ThxScopedHourGlass busy;
  std::vector<std::string> files;
  for (const std::u16string& f : Files) files.push_back(Utf16ToUtf8(f));
  // AddFiles works on this bucket list first; then RefreshDataInline takes ownership of it.
  auto added = std::make_unique<ThxBucketList>(256, 16);
  FFileBuilder->AddFiles(files, ThxPresentationType(LibraryID()), *added, (KeyState & 0x20) != 0, UserID());
  RefreshDataInline(std::move(added));
}

// ---- Deleting ----------------------------------------------------------------------

bool ThxFileSelector::DoDeleteSelected() {
  if (!FDataSourceFiles || !CanDelete()) return false;
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty()) return false;
  bool offer = false;
  // Sets offer, which decides whether the dialog shows the choice to delete the files as well.
  const std::u16string question = LibraryDeleteQuestion(*this, int(rows.size()), u"item", u"items", offer);
  bool wants_delete = false;
  if (CollectionItemRemoveDlg(question, mtConfirmation, {mbYes, mbNo}, mrNo, wants_delete, offer) != mrYes)
    return false;
  // With a library shown, the files are deleted. In a collection that happens only if the choice
  // was offered and taken; LibraryID -1 with the choice declined just takes the rows out of the
  // collection.
  if (LibraryID() != -1 || (offer && wants_delete)) return DeleteSelectedFiles();
  RemoveSelectedFromCollection();
  return true;
}

bool ThxFileSelector::DeleteSelectedFiles() {
  const std::unique_ptr<ThxInt64List> rows = BuildSelectionOrderedList();
  if (!rows || rows->Count() == 0) return false;
  if (!FFileBuilder) {
    ThxMessageDlg::hxMessageDlg(u"The selected items could not be deleted: the library scanner is not running.",
                                mtError, {mbOK}, 0, mrOk);
    return false;
  }
  // The first call passes true and reports false when some items are still in use. Only after a
  // Yes does the second call repeat it with false. No is the default answer, and the list is
  // refreshed either way.
  if (!FFileBuilder->DeleteFiles(*rows, ptVideo, true) &&
      ThxMessageDlg::hxMessageDlgEx(
          u"Confirm",
          u"Some of the items you are trying to delete are still being used.\r\nDo you still want to delete them?",
          mtConfirmation, {}, {{u"&Yes", mrYes}, {u"&No", mrNo}}, 0, mrNo) == mrYes)
    FFileBuilder->DeleteFiles(*rows, ptVideo, false);
  RefreshData();
  return true;
}

// The path for a shown collection; unlike DeleteSelectedFiles it needs no library scanner.
void ThxFileSelector::RemoveSelectedFromCollection() {
  if (!FDataSourceFiles) return;
  const ThxInt64List selected = ToInt64List(SelectedRowIDs());
  const ThxInt64List all = FDataSourceFiles->GetAllMediaIDs();
  RemoveFromShownCollection(*this, selected, &all, FDataPath);
  RefreshData();
}

// ---- Re-examining ------------------------------------------------------------------

void ThxFileSelector::RefreshSelected() {
  if (!FDataSourceFiles || !FDataSourceFiles->DB()) return;
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty()) return;
  std::u16string table, uid;
  // Opens a connection of its own for writing, apart from the one the data source reads with.
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FDataPath, ptVideo, false, table, uid);
  if (!db) throw EFOpenError("Cannot open the media library in \"" + FDataPath + "\"");
  const ThxInt64List ids = ToInt64List(rows);
  // An immediate transaction takes SQLite's write lock at the start, so a busy database shows up
  // here and not halfway through the updates.
  db->BeginTransactionImmediate();
  try {
    // The poster frames go first, so the next look at a row grabs afresh.
    const std::shared_ptr<IhxPosterFrameCache> posters = RegisteredPosterFrameCache();
    if (!posters) Log(u"Media library: no poster-frame cache is registered, so the stored poster frames stay");
    std::unique_ptr<ThxDataSet> uids = db->ExecSQLResultTable(
        u"SELECT media_uid FROM media WHERE " + SQLIDListCondition(ids, u"rowid") + u";");
    // Without a poster cache the condition is false from the start and the query result is left
    // alone.
    for (bool more = posters && uids->First(); more; more = uids->Next()) {
      const std::u16string uid = uids->GetField(0)->AsString();
      if (!uid.empty()) posters->DeletePosterFrame(uid);
    }
    if (FThumbnailBuilder) FThumbnailBuilder->DeleteThumbnails(sttMedia, ids);
    int statements = 0;
    for (int64_t row : rows) {
      // Clears the stored error and asks for the media details again. The mask drops the sign bit,
      // so the new revision is never negative: 0x8000000000000005 becomes 5. Rows of other media
      // types match nothing and stay as they are.
      db->ExecSQL(FormatSQL(u"UPDATE media SET revision=%d, error_no=0, want_mediainfo=1 WHERE rowid=%d AND "
                            u"media_type in (1, 2, 5)",
                            int64_t(GetGlobalGUID().GetSeq64Int() & 0x7FFFFFFFFFFFFFFFull), row));
      // A long selection must not hold the write lock for all of it.
      if (++statements % 500 == 0) {
        // With 1,200 rows this commits after 500 and after 1,000, and the last 200 go with the
        // final commit. A failure therefore rolls back only the updates since the last commit.
        db->Commit();
        db->BeginTransactionImmediate();
      }
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  // The connection is closed before others are told of the change, so it is not in their way when
  // they read.
  db.reset();
  GetHelperConnection().DataChanged(Utf8ToUtf16(FileMgr().ActiveProfileName()), 1, 0);
  Invalidate();
  if (OnRefreshMediaThumbnails) OnRefreshMediaThumbnails(this);
}

// ---- Popup menu and file path --------------------------------------------------------

std::u16string ThxFileSelector::GetSelectedFilePath() {
  try {
    const std::vector<int64_t> rows = SelectedRowIDs();
    // Relies on the type that DoSelChange stored, and gives an empty path for several rows, row 0
    // or a type without a file.
    if (!FDataSourceFiles || rows.size() != 1 || rows.front() == 0 || !IsFileMediaType(FSelectedMediaType)) return {};
    std::unique_ptr<ThxShowResource> resource =
        ThxPresentationsLoader::MediaDBToResource(&FileMgr(), *FDataSourceFiles->DB(), rows.front());
    // A resource that is not a ThxImageResource, or derived from it, falls through to the empty
    // path.
    if (auto* image = dynamic_cast<ThxImageResource*>(resource.get())) return image->FileName();
  } catch (const std::exception& E) {
    Log(u"Media library: the file of the selected item is not known: " + Utf8ToUtf16(E.what()));
  }
  return {};
}

// Prepares the same menu anew on each call. Property items are removed by tag and rebuilt for the
// present row, while the separator and the location entry are found by tag and reused, so the
// click is connected only once.
void ThxFileSelector::AppendPopupMenuItems(QMenu* Menu) {
  if (!Menu) return;
  FPropertyHelper.reset();
  for (QAction* action : Menu->actions())
    if (action->data().isValid() && action->data().toInt() == kTagPropertyItems) {
      Menu->removeAction(action);
      // A header is its sub-menu's own entry: the sub-menu goes with it,
      // else it stays behind without one and a form that disables the
      // window then reaches the freed entry.
      if (QMenu* sub = action->menu(); sub && sub->menuAction() == action)
        sub->deleteLater();
      else
        action->deleteLater();
    }
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (FDataSourceFiles && IsFileMediaType(FSelectedMediaType) && rows.size() == 1 && rows.front() != 0) {
    FPropertyHelper = std::make_unique<ThxFileSelectorPropertyHelper>(&FileMgr(), rows.front(), FDataSourceFiles->DB());
    // Without an anchor the items go at the end; with one at position 3 they start at 4.
    int index = Menu->actions().size();
    const QList<QAction*> actions = Menu->actions();
    for (int i = 0; i < actions.size(); ++i)
      if (actions[i]->data().isValid() && actions[i]->data().toInt() == kTagPropertyAnchor) {
        index = i + 1;
        break;
      }
    FPropertyHelper->AddMenus(Menu, index, [this](ThxComponent*) {
      // The selection is read when the change happens, as it may differ from the one the menu was
      // opened for.
      const std::vector<int64_t> selection = SelectedRowIDs();
      ReapplyData(&selection);
    }, kTagPropertyItems);
  }
  // Kept in a member because the handler below runs later and stays connected across openings: it
  // has to see the path of the latest one.
  FPopupMenuFilePath = rows.size() == 1 ? GetSelectedFilePath() : std::u16string();
  QAction* separator = FindTaggedAction(Menu, kTagSeparator);
  QAction* open = FindTaggedAction(Menu, kTagOpenFileLocation);
  if (!separator) {
    separator = Menu->addSeparator();
    separator->setData(kTagSeparator);
  }
  if (!open) {
    open = Menu->addAction(QString::fromStdU16String(u"&Open File Location"));
    open->setData(kTagOpenFileLocation);
    QObject::connect(open, &QAction::triggered, [this] {
      if (!Trim(FPopupMenuFilePath).empty()) ShowInExplorer(FPopupMenuFilePath);
    });
  }
  separator->setVisible(!FPopupMenuFilePath.empty());
  open->setVisible(!FPopupMenuFilePath.empty());
  ThxBaseSelector::AppendPopupMenuItems(Menu);
}

// ---- Into a presentation ---------------------------------------------------------------

void ThxFileSelector::AddSelectedToPresentationAtIndex(ThxPresentation* DstPresentation, int& Index, bool DropNew,
                                                       ThxSlide* DstSlide) {
  if (!DstPresentation || !FDataSourceFiles) return;
  // The lock is taken before the update scope, so on leaving, the update ends while the model is
  // still locked.
  ThxScopedModelLock<ThxPresentation> lock(DstPresentation);
  ThxScopedUpdate update(DstPresentation);
  const std::unique_ptr<ThxInt64List> rows = BuildSelectionOrderedList();
  // Several rows are accepted only as new slides; without DropNew two or more of them change
  // nothing.
  if (!rows || rows->Count() == 0 || (rows->Count() >= 2 && !DropNew)) return;
  for (int i = 0; i < rows->Count(); ++i) {
    const int64_t row = int64_t((*rows)[i]);
    if (DropNew)
      ThxPresentationsLoader::MediaToPresentation(&FileMgr(), nullptr, *FDataSourceFiles->DB(), row, DstPresentation,
                                                  nullptr, true, Index, nullptr, nullptr);
    else if (DstSlide)
      ThxPresentationsLoader::MediaToPresentation(&FileMgr(), nullptr, *FDataSourceFiles->DB(), row, DstPresentation,
                                                  DstSlide, false, Index, nullptr, nullptr);
    // Moves on once per row, so new slides follow the order of the list and the caller gets the
    // advanced position back.
    ++Index;
  }
}

}  // namespace zv
