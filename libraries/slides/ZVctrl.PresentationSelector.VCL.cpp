/*
 * Runs the list control of the presentation and theme libraries: its layouts, zoom, selection,
 * drag and drop, refresh, deletion and export. InitSelector does nothing until there is a window
 * handle and Init has stored its values; then it drops the old data source, builds the layouts
 * once and loads a new source. Zoom, scale and output size pass through PresentationThumbGeometry
 * into UpdateLayouts, which also fixes the size thumbnails are rendered at. Newly loaded data ends
 * in CheckRevision, which shares a lock and a flag with the data source's loading and may start
 * another refresh.
 */
#include "ZVctrl.PresentationSelector.VCL.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

#include "HX.Collections.h"
#include "HX.Colors.h"
#include "HX.DataSet.h"
#include "HX.DragDrop.DataObject.h"
#include "HX.DragDrop.DataTypes.h"
#include "HX.Files.h"
#include "HX.XMLUtils.h"
#include "HX.GUID.h"
#include "HX.LogList.h"
#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.ThemeColors.h"
#include "HXctrl.IncEdit.VCL.h"
#include "HXctrl.Locator.VCL.h"
#include "HXctrl.SelectorLayout.h"
#include "HXctrl.SelectorViews.h"
#include "HXform.CollectionItemRemoveDlg.VCL.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsFile.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZVctrl.PresentationWin.VCL.h"

namespace zv {

// ---- Geometry, drop filter and export names ----------------------------------------

ThxPresentationThumbGeometry PresentationThumbGeometry(int UserZoom, double Scale, int OutputWidth,
                                                       int OutputHeight) {
  // W and H are the size a picture is shown at, ThumbWidth and ThumbHeight the size it is rendered
  // at. At zoom 100, scale 1 and an output of 640 by 480, f is 1 and E cancels out: H is 144, W is
  // 192, and the render size is 192 by 144 as well.
  ThxPresentationThumbGeometry g;
  // The zoom values -1 and -2 select the Details and Tiles layouts and have fixed factors; other
  // values are percentages, so 50 gives 0.5.
  const double f = UserZoom == -1 ? 0.01 : UserZoom == -2 ? 0.28 : UserZoom / 100.0;
  // An output size without width or height falls back to 4:3, which avoids a division by zero.
  const double ratio = OutputWidth > 0 && OutputHeight > 0 ? double(OutputWidth) / OutputHeight : 4.0 / 3.0;
  g.T = float(Scale * f);
  g.Spacing = InterpolateInt(6, 12, g.T);
  g.P0 = InterpolateInt(0, 2, g.T);
  g.P1 = InterpolateInt(1, 3, g.T);
  g.E = 21 - 2 * g.P0 - 2 * g.P1 - g.Spacing / 2;
  // The height moves in a straight line from Scale * E at factor 0 to Scale * 144 at factor 1.
  g.H = int(Round(Scale * g.E + Scale * f * (144 - g.E)));
  g.W = int(Round(ratio * g.H));
  // Rendering uses four fixed steps, so small zoom changes keep the same picture size. The
  // smallest step that covers H is taken, up to 144: with scale 1 and H at 60, 48 is too small and
  // 96 is chosen, so the picture is shrunk and not enlarged.
  g.Render = Round(Scale * 96) < g.H ? 144 : Round(Scale * 48) < g.H ? 96 : Round(Scale * 24) < g.H ? 48 : 24;
  g.ThumbHeight = int(Round(Scale * g.Render));
  g.ThumbWidth = int(Round(ratio * g.ThumbHeight));
  return g;
}

// The names must equal those given in BuildLayouts, since UpdateLayouts finds the active layout by
// comparing them. Zoom 20 still gives List, and 21 gives Icon.
std::u16string PresentationLayoutForZoom(int UserZoom) {
  if (UserZoom == -1) return u"Details";
  if (UserZoom == -2) return u"Tiles";
  return UserZoom <= 20 ? u"List" : u"Icon";
}

namespace {

// The extension must arrive in lower case and with its dot, as LowerExt returns it.
bool IsPowerPointName(const std::string& Ext) {
  static const char* const kExtensions[] = {".ppt", ".pptx", ".pps", ".ppsx", ".pptm", ".ppsm", ".odp"};
  for (const char* e : kExtensions)
    if (Ext == e) return true;
  return false;
}

std::string LowerExt(const std::string& File) {
  std::string ext = ExtractFileExt(File);
  // The parameter is an unsigned char because tolower is undefined for negative values, which a
  // plain char can hold for letters outside ASCII.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

std::vector<std::string> PresentationDropFiles(ThxPresentationType FolderType,
                                               const std::vector<std::string>& Files) {
  // A presentation list takes its own packages and PowerPoint files, a PowerPoint list takes
  // PowerPoint files, and any other type takes theme packages. The order of the files is kept, and
  // "A.PPTX" fits as well as "a.pptx".
  std::vector<std::string> fitting;
  for (const std::string& file : Files) {
    const std::string ext = LowerExt(file);
    const bool fits = FolderType == ptPresentation ? ext == ".zvpx" || IsPowerPointName(ext)
                      : FolderType == ptPowerPoint ? IsPowerPointName(ext)
                                                   : ext == ".zvtx";
    if (fits) fitting.push_back(file);
  }
  return fitting;
}

// A title "Hymn" gives Hymn.zvpx, then Hymn(1).zvpx, then Hymn(2).zvpx. A title that leaves no
// usable name starts at Presentation(0).zvpx. The method only looks for a free name and creates
// nothing, so a caller must write the file before it asks for the next one.
std::string FreeExportFileName(const std::string& Folder, const std::u16string& Title, const std::string& Extension) {
  const std::string folder = AddPathDelimiter(Folder);
  std::u16string base = MakeValidFileName(Title);
  // A name of dots alone would name the folder itself or its parent.
  const bool only_dots = !base.empty() && base.find_first_not_of(u'.') == std::u16string::npos;
  int counter = 0;
  if (base.empty() || only_dots) {
    base = u"Presentation";
    const std::string first = folder + Utf16ToUtf8(base) + "(0)" + Extension;
    if (!FileExists(first)) return first;
    counter = 1;
  } else {
    const std::string plain = folder + Utf16ToUtf8(base) + Extension;
    if (!FileExists(plain)) return plain;
    counter = 1;
  }
  for (;; ++counter) {
    const std::string name = folder + Utf16ToUtf8(base) + "(" + std::to_string(counter) + ")" + Extension;
    if (!FileExists(name)) return name;
  }
}

// ---- The control -------------------------------------------------------------------

namespace {

// The member pointer picks the colour to read from the active theme item. UpdateLayouts passes the
// present colour as the fallback, so without an active item nothing changes.
TColor ActiveColor(TAlphaColor ThxThemeColorItem::*Member, TColor Fallback) {
  ThxThemeColorItem* item = ThemeColors().ActiveColorItem();
  return item ? AlphaColorToColorOrNone(item->*Member) : Fallback;
}

// The search goes depth first and includes the root, so with equal names the first one met wins. A
// null root gives null.
ThxSelectorContainer* FindContainer(ThxSelectorContainer* Root, const std::u16string& Name) {
  if (!Root) return nullptr;
  if (Root->Name() == Name) return Root;
  for (int i = 0; i < Root->ChildCount(); ++i)
    if (ThxSelectorContainer* found = FindContainer(Root->Children(i), Name)) return found;
  return nullptr;
}

// The name "Main" is the one BuildLayouts gives its views; a layout without such a view gives null
// and is passed over by UpdateLayouts.
ThxSelectorView* MainView(ThxSelectorLayout* Layout) {
  for (int i = 0; i < Layout->ViewCount(); ++i)
    if (Layout->Views(i)->Name() == u"Main") return Layout->Views(i);
  return nullptr;
}

bool IsThemeType(ThxPresentationType Type) { return Type >= ptTheme && Type <= ptScriptureTheme; }

}  // namespace

ThxPresentationSelector::ThxPresentationSelector(ThxComponent* AOwner) : ThxBaseSelector(AOwner) {
  SetLibraryID(-1);
  SetCollectionID(-1);
  SetAllowsDelete(true);
  SetBackSpaceDelete(true);
  SetSelectWhenPaging(true);
  SetPopupMenuOptions(spmiRefresh | spmiView | spmiSort);
  SetSettingsSaveFlags(sfShareColSettings | sfShareColLayout);
  // This first geometry gives the thumbnail and render sizes values before a window handle or an
  // output size is there.
  SetGeometry(PresentationThumbGeometry(FUserZoom, 1.0, 640, 480));
}

// The data source's builder handle (and so its thread) goes first: the
// thread renders with the display control and the theme copies.
ThxPresentationSelector::~ThxPresentationSelector() {
  SetDataSource(nullptr);
  FDataSourcePresentation.reset();
  FPresentationWin.reset();
  FGlobalTheme.reset();
  FPresentationTheme.reset();
}

// FFolderType separates themes from presentations and decides which library is opened.
// SpecificType narrows the rows further within it, and ptNone leaves them unfiltered.
void ThxPresentationSelector::Init(ThxLibraryResourceType LibraryResourceType, ThxPresentationType SpecificType,
                                   const std::string& DataPath) {
  SetLibraryResourceType(LibraryResourceType);
  FFolderType = LibraryResourceType == lrtThemes ? ptTheme : ptPresentation;
  FSpecificType = SpecificType;
  FDataPath = DataPath;
  FValuesInited = true;
  InitSelector();
}

void ThxPresentationSelector::DeInit() {
  // The base class must let go of the data source before the object is destroyed, or it would hold
  // a dangling pointer.
  SetDataSource(nullptr);
  FDataSourcePresentation.reset();
  ClearThumbnailCache(false);
}

ThxWordKeyFlagsArray ThxPresentationSelector::GetWordKeyFlagsArray() const { return PresentationSearchFields(); }

// Icon, List and Tiles share one loop, and Details is built on its own below. UpdateLayouts looks
// up MainPanel, ThumbnailHolder, title and Thumbnail by name, so a renamed container would
// silently lose its sizes and colours.
void ThxPresentationSelector::BuildLayouts() {
  const double scale = ScaledPercent();
  struct Column {
    const char16_t* caption;
    const char16_t* field;
    ThxHeaderColumnOptions extra;
  };
  const ThxHeaderColumnOptions sortable = hcoClickable | hcoSortable;
  const Column columns[] = {
      {u"Title", u"title", 0},           {u"Author", u"author", 0},
      {u"Modified Date", u"modified_date", 0}, {u"File Size", u"filesize", hcoHidden},
      {u"Duration", u"duration", hcoHidden},   {u"File Name", u"filename", hcoHidden},
  };
  const ThxSelectorLayoutOptions shown = FHideHeader ? 0 : sloShowColumns;
  for (const char16_t* name : {u"Icon", u"List", u"Tiles"}) {
    ThxSelectorLayout* layout = ThxSelectorLayout::Create(this, sltIcon, name);
    layout->SetOptions(shown);
    layout->SetAutoResizeColumnFlag(arcfAll);
    for (const Column& c : columns) new ThxSelectorColumn(layout, sortable | c.extra, 150, 75, c.caption, c.field);
    auto* view = new ThxSelectorView(layout, u"Main");
    auto* main = new ThxSelectorContainer(view, u"MainPanel");
    auto* inner = new ThxSelectorContainer(main, u"InnerPanel");
    inner->Padding().SetLeft(int(std::trunc((name == std::u16string_view(u"List") ? 4 : 5) * scale)));
    auto* holder = new ThxSelectorImagePanel(inner, u"ThumbnailHolder");
    auto* thumb = new ThxSelectorImageCell(holder, u"Thumbnail");
    thumb->CacheImage = true;
    auto* icon = new ThxSelectorImageCell(holder, u"error_icon");
    icon->Transparent = true;
    icon->SetMinWidth(FErrorIconSize);
    icon->SetMinHeight(FErrorIconSize);
    // In the Icon layout the title shares InnerPanel with the thumbnail; in List and Tiles it is a
    // sibling of that panel.
    auto* title = new ThxSelectorTextCell(name == std::u16string_view(u"Icon") ? inner : main, u"title");
    title->SetOptions(title->Options() | scoEditable);
    title->Required = true;
    title->Padding().SetLeft(1);
    if (name == std::u16string_view(u"Tiles")) {
      auto* author = new ThxSelectorTextCell(main, u"author");
      author->SetOptions(author->Options() | scoEditable);
      author->SetTextColor(TColor(0x808080));
    }
    layout->ReAlign();
  }
  ThxSelectorLayout* details = ThxSelectorLayout::Create(this, sltList, u"Details");
  details->SetOptions(sloVertLines | shown);
  details->SetAutoResizeColumnFlag(arcfLast);
  const ThxHeaderColumnOptions base = hcoMovable | hcoResizable | sortable;
  new ThxSelectorColumn(details, base, 100, 100, u"Title", u"title");
  new ThxSelectorColumn(details, base | hcoHidable, 100, 100, u"Author", u"author");
  new ThxSelectorColumn(details, base | hcoHidable, 100, 100, u"File Size", u"filesize");
  new ThxSelectorColumn(details, base | hcoHidable, 100, 100, u"Modified Date", u"modified_date");
  new ThxSelectorColumn(details, base | hcoHidable, 100, 100, u"Duration", u"duration");
  new ThxSelectorColumn(details, base | hcoHidable, 200, 100, u"File Name", u"filename");
  auto* view = new ThxSelectorView(details, u"Main");
  auto* main = new ThxSelectorContainer(view, u"MainPanel");
  // The main panel is tied to the title column, so in Details the thumbnail and the title share
  // that column.
  main->SetColumnName(u"title");
  auto* holder = new ThxSelectorImagePanel(main, u"ThumbnailHolder");
  new ThxSelectorImageCell(holder, u"Thumbnail");
  auto* title = new ThxSelectorTextCell(main, u"title");
  title->SetOptions(title->Options() | scoEditable);
  title->Required = true;
  title->SetMinWidth(int(std::trunc(100 * scale)));
  for (const char16_t* field : {u"author", u"filesize", u"modified_date", u"duration", u"filename"}) {
    auto* cell = new ThxSelectorTextCell(view, field);
    if (field == std::u16string_view(u"author")) cell->SetOptions(cell->Options() | scoEditable);
    cell->Padding().SetLeft(int(std::trunc(2 * scale)));
    cell->Padding().SetTop(int(std::trunc(2 * scale)));
  }
  details->ReAlign();
}

// It can be called again at any time: the data source is rebuilt, while the layouts are built only
// if there are none. An exception passes on to the caller after EndUpdate has balanced
// BeginUpdate, and the list is then left without new data.
void ThxPresentationSelector::InitSelector() {
  if (!HandleAllocated() || !FValuesInited) return;
  BeginUpdate();
  try {
    DeInit();
    // BuildLayouts uses this size for the error icon cells, so it is set first. A scale of 1.5
    // gives 24.
    FErrorIconSize = int(std::trunc(16 * ScaledPercent()));
    if (LayoutCount() == 0) {
      BuildLayouts();
      UpdateLayouts();
      DoThemeChanged();
    }
    // The constructor throws when the library file is missing. DeInit has already run by then, so
    // no old data source remains attached.
    FDataSourcePresentation = std::make_unique<ThxDataSourcePresentation>(this, FDataPath);
    SetDataSource(FDataSourcePresentation.get());
    FDataSourcePresentation->SetSortField(u"title");
    RefreshData();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // The display comes last, and a failure to make it is only logged, so the rows load and show
  // even without pictures.
  CreatePresentationWin();
}

void ThxPresentationSelector::InitLocator() {
  ThxBaseSelector::InitLocator();
  ConfigureLibraryLocator(*this);
}

void ThxPresentationSelector::DoThemeChanged() {
  ThxBaseSelector::DoThemeChanged();
  UpdateLayouts();
}

// The geometry is refreshed before the check for layouts, so the render size follows the zoom and
// output even when none are built yet. Padding, shadows and spacing are then derived from its T
// value, which keeps the layouts in proportion.
void ThxPresentationSelector::UpdateLayouts() {
  SetGeometry(PresentationThumbGeometry(FUserZoom, ScaledPercent(), FOutputSize.Width(), FOutputSize.Height()));
  if (LayoutCount() == 0) return;
  const ThxPresentationThumbGeometry& g = FGeometry;
  // The division relies on an output height above zero; SetOutputSize ignores values that have
  // none.
  const double ratio = double(FOutputSize.Width()) / FOutputSize.Height();
  const std::u16string active = PresentationLayoutForZoom(FUserZoom);
  BeginUpdate();
  for (int i = 0; i < LayoutCount(); ++i) {
    ThxSelectorLayout* layout = Layouts(i);
    ThxSelectorView* view = MainView(layout);
    if (!view) continue;
    layout->SetMinItemSpacing(g.Spacing);
    if (ThxSelectorContainer* main = FindContainer(view, u"MainPanel")) {
      main->Padding().SetLeft(g.P0);
      main->Padding().SetTop(g.P0);
      main->Padding().SetRight(g.P0);
      main->Padding().SetBottom(g.P0);
    }
    if (auto* holder = dynamic_cast<ThxSelectorImagePanel*>(FindContainer(view, u"ThumbnailHolder"))) {
      const int pad = InterpolateInt(1, 3, g.T);
      holder->Padding().SetLeft(pad);
      holder->Padding().SetTop(pad);
      holder->Padding().SetRight(pad);
      holder->Padding().SetBottom(pad);
      holder->ShadowRadius = InterpolateInt(1, 8, g.T);
      holder->ShadowOffset = InterpolateInt(0, 2, g.T);
      holder->BorderColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderBorder, holder->BorderColor);
      holder->ShadowColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderShadow, holder->ShadowColor);
      // The holder in Details keeps its own fill, while its border and shadow still follow the
      // theme.
      if (layout->Name() != u"Details")
        holder->FillColor = ActiveColor(&ThxThemeColorItem::ThumbnailHolderFill, holder->FillColor);
    }
    if (ThxSelectorContainer* title = FindContainer(view, u"title")) title->Margins().SetTop(InterpolateInt(-1, 6, g.T));
    if (ThxSelectorContainer* thumb = FindContainer(view, u"Thumbnail")) {
      thumb->SetMinWidth(g.W);
      // The height is worked out from the width so that the cell has the output's shape: a width
      // of 192 at 4:3 gives 144.
      thumb->SetMinHeight(int(Round(g.W / ratio)));
    }
    layout->ReAlign();
    // The layout is switched after its new sizes are in place, and only when it is not the active
    // one already.
    if (layout->Name() == active && ActiveLayout() != layout) SetActiveLayout(layout);
  }
  EndUpdate();
  Invalidate();
}

// Setting the present value again does nothing, so a handler of OnZoomChange may set the same zoom
// back without starting a loop.
void ThxPresentationSelector::SetUserZoom(int Value) {
  if (Value == FUserZoom) return;
  FUserZoom = Value;
  UpdateLayouts();
  if (OnZoomChange) OnZoomChange(this);
}

void ThxPresentationSelector::WriteExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  ThxXMLDocument::AddElement(Root, u"userzoom", Utf8ToUtf16(std::to_string(FUserZoom)));
}

// The text must be a whole number from start to end: "50" and "-1" are taken, while an empty text
// or "50x" leaves the zoom as it is. The value goes through SetUserZoom, so loading a different
// zoom also raises OnZoomChange.
void ThxPresentationSelector::ReadExtraLayoutSettings(ThxXMLDocument&, pugi::xml_node Root) {
  const std::string_view text = Root.child("userzoom").text().get();
  int zoom = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), zoom);
  if (!text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size()) SetUserZoom(zoom);
}

// Empty or unchanged sizes are ignored. The queue is reset before FOutputSize changes, and
// SetGeometry then passes the new size to the render thread.
void ThxPresentationSelector::SetOutputSize(const TRect& Value) {
  if (Value.Width() <= 0 || Value.Height() <= 0 || Value == FOutputSize) return;
  // Pictures queued for the old shape are not rendered.
  if (FDataSourcePresentation)
    if (ThxSlideThumbnailBuilderHandle* handle = FDataSourcePresentation->ThumbnailBuilder()) handle->Reset(false);
  FOutputSize = Value;
  if (FDataSourcePresentation) UpdateLayouts();
  else SetGeometry(PresentationThumbGeometry(FUserZoom, ScaledPercent(), FOutputSize.Width(), FOutputSize.Height()));
}

void ThxPresentationSelector::ApplyRefreshedData(std::unique_ptr<ThxDataSourceData> Data) {
  ThxBaseSelector::ApplyRefreshedData(std::move(Data));
  // The check comes after the base class has taken the new data over, so a reload it starts
  // follows the finished one.
  CheckRevision();
}

// LoadRowIDs sets the flag when it queries the table, and it is cleared here, so a load is checked
// once. The refresh starts after the lock is released because loading takes the same lock.
void ThxPresentationSelector::CheckRevision() {
  if (!FDataSourcePresentation) return;
  ThxSQLDB* db = FDataSourcePresentation->DB();
  bool reload = false;
  {
    std::lock_guard<ThxCriticalSection> lock(FRevisionLock);
    if (!FRevisionChanged) return;
    FRevisionChanged = false;
    reload = CheckLibraryRevision(*db, FDataSourcePresentation->TableName(), FDataSourcePresentation->LastRevision(),
                                  *this, FFolderType == ptPresentation ? u"Presentation library" : u"Theme library");
  }
  if (reload) RefreshData();
}

void ThxPresentationSelector::DoSelChange() {
  // The types are worked out before the base class's step, so whatever reacts to the change there
  // finds the new values.
  FSelectedTypes.clear();
  FSelectedPresentationType = ptNone;
  if (FDataSourcePresentation) {
    for (int64_t row : SelectedRowIDs()) {
      const ThxPresentationType type = FDataSourcePresentation->GetRowPresentationType(row);
      // Each type is kept once, in the order it is first met; three rows of two types give two
      // entries.
      if (std::find(FSelectedTypes.begin(), FSelectedTypes.end(), type) == FSelectedTypes.end())
        FSelectedTypes.push_back(type);
    }
    // A single type is reported for a single selected row only. Two rows of the same type leave it
    // at ptNone, though FSelectedTypes has one entry.
    if (SelectedCount() == 1 && FSelectedTypes.size() == 1) FSelectedPresentationType = FSelectedTypes.front();
  }
  ThxBaseSelector::DoSelChange();
}

bool ThxPresentationSelector::GetFileInfo(int64_t RowID, ThxPresentationSelectorInfo& Info, bool Quick) {
  if (!FDataSourcePresentation) return false;
  return ThxPresentationsLoader::GetPresentationInfo(&FileMgr(), *FDataSourcePresentation->DB(), FFolderType,
                                                     RowID, Info, Quick);
}

// Exactly one row must be selected, and it must be ready and free of errors. A file-based item
// also needs its file on disk, and the presentation it points to must still be in the database.
bool ThxPresentationSelector::CanEdit() {
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.size() != 1 || !FDataSourcePresentation) return false;
  ThxPresentationSelectorInfo info;
  if (!GetFileInfo(rows.front(), info, true) || !info.Ready || info.ErrorNo != 0) return false;
  if (info.FileBased && !FileExists(Utf16ToUtf8(info.FileName))) return false;
  std::unique_ptr<ThxDataSet> found = FDataSourcePresentation->DB()->ExecSQLResultTable(
      FormatSQL(u"SELECT rowid FROM presentation WHERE rowid=%d", info.PresentationID));
  return found->First();
}

// The model lock and the scoped update span the whole loop. A row that cannot be loaded is left
// out, and the revision is updated once at the end, or not at all for an empty selection.
void ThxPresentationSelector::AddSelectedToPresentationAtIndex(ThxPresentation* Destination, int& Index) {
  if (!Destination || !FDataSourcePresentation) return;
  ThxScopedModelLock<ThxPresentation> lock(Destination);
  ThxScopedUpdate update(Destination);
  const std::vector<int64_t> rows = SelectedRowIDs();
  for (int64_t row : rows) {
    std::unique_ptr<ThxPresentation> item(ThxPresentationsLoader::PresentationSelectorToPresentation(
        &FileMgr(), nullptr, *FDataSourcePresentation->DB(), FFolderType, row, FGlobalTheme.get(),
        FFolderType == ptPresentation ? FPresentationTheme.get() : nullptr, true, false, false));
    if (item) Destination->AddPresentationAtIndex(item.get(), Index, false);
  }
  if (!rows.empty()) Destination->UpdateRevision();
}

// The empty list is tested before the scanner, so a drop without fitting files ends quietly
// instead of raising the exception. DropEffect tests the same 0x20 bit of KeyState, so the two
// must stay in agreement.
void ThxPresentationSelector::AddFilesFromList(const std::vector<std::string>& Files, int32_t KeyState) {
  if (Files.empty()) return;
  if (!FFileBuilder) throw Exception(u"The library files cannot be added: the library scanner is not running");
  ThxBucketList added(256, 16);
  FFileBuilder->AddFiles(Files, FFolderType, added, (KeyState & 0x20) != 0, UserID());
  RefreshData();
}

// One fitting file is enough for a non-zero effect; DoOleDragDrop filters out the rest. The result
// is 0 when nothing fits.
int32_t ThxPresentationSelector::DropEffect(const std::vector<std::string>& Files, int32_t KeyState) const {
  if (PresentationDropFiles(FFolderType, Files).empty()) return 0;
  return (KeyState & 0x20) ? 4 : 1;
}

int ThxPresentationSelector::DoOleDragEnter(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                                            int32_t& Effect, bool& AllowDrop) {
  const int result = ThxBaseSelector::DoOleDragEnter(Data, KeyState, Pt, Effect, AllowDrop);
  // The file names are kept because DoOleDragOver gets no data object and needs them to work out
  // its effect.
  FDragFiles.clear();
  if (auto files = Data.GetAsStringList(DataTypeShellIDList))
    for (const std::u16string& f : *files) FDragFiles.push_back(Utf16ToUtf8(f));
  // The drag is accepted even if no file fits; the effect of 0 then shows that a drop would do
  // nothing. Both values replace what the base class set.
  AllowDrop = true;
  Effect = DropEffect(FDragFiles, KeyState);
  return result;
}

int ThxPresentationSelector::DoOleDragOver(int32_t KeyState, const TPoint& Pt, int32_t& Effect) {
  const int result = ThxBaseSelector::DoOleDragOver(KeyState, Pt, Effect);
  Effect = DropEffect(FDragFiles, KeyState);
  return result;
}

// The files are read afresh from the dropped data and not taken from the drag. FDragFiles is
// cleared before the files are added, so it is empty even if adding them throws.
int ThxPresentationSelector::DoOleDragDrop(IhxDataObject& Data, int32_t KeyState, const TPoint& Pt,
                                           int32_t& Effect) {
  std::vector<std::string> files;
  if (auto list = Data.GetAsStringList(DataTypeShellIDList))
    for (const std::u16string& f : *list) files.push_back(Utf16ToUtf8(f));
  FDragFiles.clear();
  AddFilesFromList(PresentationDropFiles(FFolderType, files), KeyState);
  Effect = DropEffect(files, KeyState);
  return 0;
}

// The selection is updated through a connection of its own and in one transaction, so an exception
// at any row undoes the earlier ones. A row whose information cannot be read is skipped.
void ThxPresentationSelector::RefreshSelected() {
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty() || !FDataSourcePresentation) return;
  std::u16string table;
  std::u16string uid;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(FDataPath, FFolderType, false, table, uid);
  if (!db) throw EFOpenError("Cannot open the library in \"" + FDataPath + "\"");
  // The wait for a lock held by another connection is limited to half a second, so the list does
  // not hang for long.
  db->SetBusyTimeoutMs(500);
  db->BeginTransactionImmediate();
  try {
    for (int64_t row : rows) {
      ThxPresentationSelectorInfo info;
      if (!ThxPresentationsLoader::GetPresentationInfo(&FileMgr(), *db, FFolderType, row, info, true)) continue;
      // An item that failed has its error cleared. A PowerPoint item is also set to not ready,
      // which shows its row disabled until it is ready again. Any other item gets a new revision
      // and has its stored thumbnails spoiled, so they are made anew.
      if (!info.Ready && info.ErrorNo != 0)
        db->ExecSQL(FormatSQL(u"UPDATE %s SET error_no=0 WHERE rowid=%d", table, row));
      else if (info.PresentationType == ptPowerPoint)
        db->ExecSQL(FormatSQL(u"UPDATE %s SET ready=0, error_no=0 WHERE rowid=%d", table, row));
      else {
        db->ExecSQL(FormatSQL(u"UPDATE %s SET revision=%d WHERE rowid=%d", table,
                              int64_t(GetGlobalGUID().GetSeq64Int()), row));
        if (info.PresentationID != 0) ThxPresentationsLoader::SpoilThumbnailsForPresentation(*db, info.PresentationID);
      }
    }
    db->Commit();
  } catch (...) {
    db->Rollback();
    throw;
  }
  // The connection is closed before the handler runs, so it is not left open for as long as the
  // handler takes.
  db.reset();
  Invalidate();
  if (OnRefreshThumbnails) OnRefreshThumbnails(this);
}

// There are two outcomes. In a library the items themselves are deleted; with library -1 they are
// only taken out of the shown collection, unless the user chose to delete them for good. False
// means that nothing was changed, because of no selection, a refusal or no scanner.
bool ThxPresentationSelector::DoDeleteSelected() {
  if (!FDataSourcePresentation) return false;
  const std::vector<int64_t> rows = SelectedRowIDs();
  if (rows.empty()) return false;
  bool offer = false;
  const std::u16string question = LibraryDeleteQuestion(*this, int(rows.size()), u"item", u"items", offer);
  bool wants_delete = false;
  if (CollectionItemRemoveDlg(question, mtConfirmation, {mbYes, mbNo}, mrNo, wants_delete, offer) != mrYes)
    return false;
  const ThxInt64List list = ToInt64List(rows);
  // The user's choice to delete counts only if it was offered, so a stray value in wants_delete
  // has no effect.
  if (LibraryID() != -1 || (offer && wants_delete)) {
    if (!FFileBuilder) {
      ThxMessageDlg::hxMessageDlg(u"The selected items could not be deleted: the library scanner is not running.",
                                  mtError, {mbOK}, 0, mrOk);
      return false;
    }
    // The first attempt may report items still in use. The second one, with false as its last
    // argument, runs only after the user agrees; the list is refreshed either way because some
    // items may already be gone.
    if (!FFileBuilder->DeleteFiles(list, FFolderType, true)) {
      if (ThxMessageDlg::hxMessageDlg(
              u"Some of the items you are trying to delete are still being used.\r\nDo you still want to delete them?",
              mtConfirmation, {mbYes, mbNo}, 0, mrNo) == mrYes)
        FFileBuilder->DeleteFiles(list, FFolderType, false);
    }
    RefreshData();
    return true;
  }
  const ThxInt64List all = FDataSourcePresentation->AllRowIDs();
  RemoveFromShownCollection(*this, list, &all, FDataPath);
  RefreshData();
  return true;
}

// The caller owns the result, and null means there is no presentation to load. The type comes from
// Info, and the theme rule must stay in step with DefaultThemeFor.
std::unique_ptr<ThxPresentation> ThxPresentationSelector::LoadForExport(const ThxPresentationSelectorInfo& Info) {
  if (Info.PresentationID == 0) return nullptr;
  ThxPresentation* theme = nullptr;
  if (FFolderType == ptPresentation && !IsThemeType(Info.PresentationType) && Info.PresentationType != ptWeb &&
      Info.PresentationType != ptPowerPoint)
    theme = FPresentationTheme.get();
  return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::DBToPresentation(
      &FileMgr(), nullptr, FDataSourcePresentation->DB(), {}, FGlobalTheme.get(), theme,
      Utf8ToUtf16(FileMgr().MediaDataPath()), {}, Info.PresentationID, false, false));
}

// The result lists the files that were really written, so it can be shorter than the selection:
// rows that cannot be read, loaded or saved are passed over. A missing directory or data source
// gives an empty list.
std::vector<std::string> ThxPresentationSelector::ExportSelectedPresentations(const std::string& Directory) {
  std::vector<std::string> written;
  if (!FDataSourcePresentation || !DirectoryExists(Directory)) return written;
  const bool themes = FFolderType != ptPresentation;
  for (int64_t row : SelectedRowIDs()) {
    ThxPresentationSelectorInfo info;
    if (!GetFileInfo(row, info, false)) continue;
    const ThxPresentationType type = FDataSourcePresentation->GetRowPresentationType(row);
    // Presentations and themes are packed into a new file, and PowerPoint items are copied as they
    // are. Rows of other types are skipped without a message.
    if (type == ptPresentation || IsThemeType(type)) {
      IhxPleaseWaitDlgPtr wait =
          ThxPleaseWaitDlg::CreatePleaseWaitDlg(themes ? u"Exporting Theme File" : u"Exporting Presentation File");
      if (wait) wait->SetAllowCancel(true);
      std::unique_ptr<ThxPresentation> presentation = LoadForExport(info);
      if (!presentation) continue;
      ThxPresentationFile package;
      package.SetPackFiles(true);
      package.SetCleanUpOnClose(true);
      package.SetGlobalTheme(FGlobalTheme.get());
      // The dialog may be null; the export then runs without reporting progress.
      if (wait) {
        ThxProgressEvent progress = wait->GetOnProgressEvent();
        package.SetOnProgress([progress](ThxPresentationFile* Sender, const std::u16string& Status, int64_t Total,
                                         int64_t Done) { return progress(Sender, Status, Total, Done); });
      }
      {
        // The inner block closes the package's database before SaveAs runs, so the content is
        // complete when it is packed.
        std::unique_ptr<ThxSQLDB> db = package.CreateDB(&FileMgr());
        // The id belongs to the library's own database, so it is cleared before the presentation
        // is stored in the package.
        presentation->Setdbid(0);
        ThxPresentationsLoader::PresentationToDB(&FileMgr(), *db, presentation.get(), 0, 0, false, true);
      }
      // The name is chosen right before saving, so it takes account of files from earlier rows:
      // two items titled "Hymn" become Hymn.zvpx and Hymn(1).zvpx.
      const std::string file = FreeExportFileName(Directory, info.Title, themes ? ".zvtx" : ".zvpx");
      if (package.SaveAs(&FileMgr(), file, nullptr)) written.push_back(file);
      package.Close();
    } else if (type == ptPowerPoint) {
      const std::string source = Utf16ToUtf8(info.FileName);
      if (!FileExists(source)) continue;
      // The copy is named after the source file and not the item's title, and it keeps the
      // extension as written: Talk.PPTX becomes Talk(1).PPTX if the first name is taken.
      const std::string file = FreeExportFileName(Directory, Utf8ToUtf16(FileNameNoExt(ExtractFileName(source))),
                                                  ExtractFileExt(source));
      if (CopyFileProgress(source, file)) written.push_back(file);
    }
  }
  return written;
}

}  // namespace zv
