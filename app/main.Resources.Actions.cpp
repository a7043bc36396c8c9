// The library actions of the main window: the rows of the action table the
// resource area implements (editors, imports, exports, deletes, schedule
// updates, collections), adding library items to the schedule, and the
// drops onto the library trees.
#include "main.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <filesystem>

#include "HX.FileDialogs.h"
#include "HX.Strings.h"
#include "ZV.MainServices.h"
#include "HXctrl.LibrarySelector.VCL.h"
#include "ZV.FileMgr.h"
#include "ZV.Options.h"
#include "ZV.PresentationsFile.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationLibrary.VCL.h"
#include "ZVctrl.PresentationSelector.VCL.h"
#include "ZVctrl.ScheduleLibrarySources.h"
#include "ZVctrl.ScheduleSelector.h"
#include "ZVctrl.ScriptureLibrary.VCL.h"
#include "ZVctrl.ScriptureSelector.VCL.h"
#include "ZVctrl.SongSelector.VCL.h"
#include "ZVform.BaseCollections.VCL.h"
#include "ZVform.DVDEditor.VCL.h"
#include "ZVform.FeedEditor.VCL.h"
#include "ZVform.LiveOutput.VCL.h"
#include "ZVform.PresentationEditor.VCL.h"
#include "ZVform.VideoProperties.VCL.h"
#include "ZVframe.ContiguousSelector.VCL.h"
#include "ZVframe.PresentationPreview.VCL.h"

namespace zv {

// Puts a star before each extension and a semicolon between the patterns: {u".a", u".b"} becomes
// "*.a;*.b". The dot has to come with the extension, as in the ".zvpx" passed further down. An
// empty list gives an empty string.
std::u16string ExtensionPatterns(const std::vector<std::u16string>& Extensions) {
  std::u16string patterns;
  for (const std::u16string& ext : Extensions) patterns += (patterns.empty() ? u"*" : u";*") + ext;
  return patterns;
}

// The filter alternates a label and its patterns, split by bars, the form the import actions also
// build for BrowseAndAddFiles. The combined entry stands first and repeats the patterns of the
// three that follow it.
std::u16string BuildMediaFilter() {
  const std::u16string video = ExtensionPatterns(VideoExtensions());
  const std::u16string image = ExtensionPatterns(ImageExtensions());
  const std::u16string audio = ExtensionPatterns(AudioExtensions());
  return u"All Media|" + video + u";" + image + u";" + audio + u"|Video Files|" + video + u"|Image Files|" + image +
         u"|Audio Files|" + audio;
}

// One rule for both phases of a drag: LibraryDragOver asks it while the mouse moves, and
// LibraryDragDrop asks it again, through LibraryDragOver, before changing anything. It works on
// plain values only, so the caller has to fill in the nodes and the ancestors of the target.
bool TreeDropAccepted(ThxTreeDragSource Source, const ThxTreeDropNode& Dragged, const ThxTreeDropNode& Target,
                      const std::vector<int64_t>& TargetAncestors) {
  const bool targetKind = Target.Root || Target.Kind == ltFolder || Target.Kind == ltCollection;
  if (!targetKind || Source == ThxTreeDragSource::tdsOther) return false;
  // List items may go onto a root, a folder or a collection. This has to return before Dragged is
  // read, because LibraryDragOver leaves Dragged at its defaults for a list drag.
  if (Source == ThxTreeDragSource::tdsOwnList) return true;
  if (Dragged.RowID == Target.RowID) return false;
  const bool folderOrRoot = Target.Root || Target.Kind == ltFolder;
  // Collections do not nest: a collection goes into a folder or a root, not into another
  // collection.
  if (Dragged.Kind == ltCollection) return folderOrRoot;
  // From here on only a folder over a folder or root is left. TargetAncestors begins with the
  // target itself, so the search covers both cases: folder 7 dragged onto folder 9, which lies
  // inside 7, meets {9, 7, ...}, finds 7 and is refused.
  if (Dragged.Kind != ltFolder || !folderOrRoot) return false;
  // A folder never goes into itself or below itself.
  return std::find(TargetAncestors.begin(), TargetAncestors.end(), Dragged.RowID) == TargetAncestors.end();
}

// ---- Adding to the schedule -------------------------------------------------------

void TFormZevarinthalMain::AddSelectedToSchedule() {
  // The item type only decides whether there is anything to add. It is tested before a schedule is
  // created, so an empty selection does not leave a new schedule behind.
  const ThxResourceContext kind = SelectedItemResourceType();
  if (kind == rNone || !ScheduleSelector) return;
  if (!ScheduleSelector->Active() && !ScheduleSelector->CreateNewSchedule()) return;
  // One past the last item, so the additions go to the end: with 3 items in the schedule, end is
  // 4. It is read after CreateNewSchedule, when the count belongs to the schedule that receives
  // the items.
  const int end = ScheduleSelector->Count() + 1;
  const auto sdkNew = ThxScheduleDropKind::sdkNew;
  // The choice goes by the type of the list, not by the item type held in kind. Each source wraps
  // its selector for the length of one call and is gone at the closing brace of its case.
  switch (LibraryResourceSelectorType()) {
    case rSong: {
      ThxScheduleSongSource source(*SongSelector);
      ScheduleSelector->AddSongsFromSelector(source, sdkNew, 0, 0, end);
      break;
    }
    case rScripture: {
      ThxScheduleScriptureSource source(*ScriptureSelector);
      ScheduleSelector->AddScripturesFromSelector(source, sdkNew, 0, 0, end);
      break;
    }
    case rMedia: {
      ThxScheduleMediaSource source(*MediaSelector);
      ScheduleSelector->AddMediaFromSelector(source, sdkNew, 0, 0, end);
      break;
    }
    case rPresentation:
    case rTheme: {
      // Presentations and themes use the same source class and the same schedule call; only the
      // list behind the source differs.
      ThxSchedulePresentationSource source(LibraryResourceSelectorType() == rTheme ? *ThemeSelector
                                                                                   : *PresentationSelector);
      ScheduleSelector->AddPresentationFromSelector(source, sdkNew, 0, 0, end);
      break;
    }
    default:
      break;
  }
}

// Recognises a list by pointer identity, not by class, so another component of the same class
// yields sskNone. AddListToSchedule and StripDropSource both choose their source by this answer.
ThxStripSourceKind TFormZevarinthalMain::LibraryListKind(ThxComponent* Source) const {
  using enum ThxStripSourceKind;
  // Null has to leave first: a selector member that is null itself would compare equal to it and
  // give a wrong kind.
  if (!Source) return sskNone;
  if (Source == SongSelector) return sskSong;
  if (Source == ScriptureSelector) return sskScripture;
  if (Source == MediaSelector) return sskMedia;
  if (Source == PresentationSelector) return sskPresentation;
  if (Source == ThemeSelector || Source == FPopupThemeSelector) return sskTheme;
  return sskNone;
}

// Adds the dragged list's items at the given position. Unlike AddSelectedToSchedule it does not
// create a schedule when none is active, and it leaves the drop kind and the other arguments to
// their defaults.
void TFormZevarinthalMain::AddListToSchedule(ThxComponent* Source, int Index) {
  if (!ScheduleSelector) return;
  switch (LibraryListKind(Source)) {
    case ThxStripSourceKind::sskSong: {
      ThxScheduleSongSource source(*SongSelector);
      ScheduleSelector->AddSongsFromSelector(source, Index);
      break;
    }
    case ThxStripSourceKind::sskScripture: {
      ThxScheduleScriptureSource source(*ScriptureSelector);
      ScheduleSelector->AddScripturesFromSelector(source, Index);
      break;
    }
    case ThxStripSourceKind::sskMedia: {
      ThxScheduleMediaSource source(*MediaSelector);
      ScheduleSelector->AddMediaFromSelector(source, Index);
      break;
    }
    case ThxStripSourceKind::sskPresentation:
    case ThxStripSourceKind::sskTheme: {
      // The source is built from the dragged list itself, not from a member, because sskTheme
      // stands for two lists: the theme library and the popup theme list.
      ThxSchedulePresentationSource source(*dynamic_cast<ThxPresentationSelector*>(Source));
      ScheduleSelector->AddPresentationFromSelector(source, Index);
      break;
    }
    case ThxStripSourceKind::sskNone:
      break;
  }
}

// The strip hands a drop to the schedule list through what the dragged list
// offers it, as the schedule's own drops do.
struct TStripLibrarySources {
  // One slot per source class. The slots own the objects whose raw pointers StripDropSource hands
  // out, so they have to outlive the drop that uses them.
  std::unique_ptr<ThxScheduleSongSource> Songs;
  std::unique_ptr<ThxScheduleScriptureSource> Scriptures;
  std::unique_ptr<ThxScheduleMediaSource> Media;
  std::unique_ptr<ThxSchedulePresentationSource> Presentations;
};

// Returns a description with at most one source pointer set, matching Kind. The pointer is
// borrowed: it stays valid until the next call that fills the same slot, so a caller should use it
// for the current drop and not keep it. Without a dragged list or a schedule list the result keeps
// its defaults.
ThxStripDropSource TFormZevarinthalMain::StripDropSource(ThxComponent* Source) {
  ThxStripDropSource result;
  if (!Source || !ScheduleSelector) return result;
  // Created at the first drop and kept by the window afterwards; later calls only replace single
  // slots.
  if (!FStripSources) FStripSources = std::make_shared<TStripLibrarySources>();
  TStripLibrarySources& sources = *FStripSources;
  result.Kind = LibraryListKind(Source);
  switch (result.Kind) {
    case ThxStripSourceKind::sskSong:
      sources.Songs = std::make_unique<ThxScheduleSongSource>(*SongSelector);
      result.Song = sources.Songs.get();
      break;
    case ThxStripSourceKind::sskScripture:
      sources.Scriptures = std::make_unique<ThxScheduleScriptureSource>(*ScriptureSelector);
      result.Scripture = sources.Scriptures.get();
      break;
    case ThxStripSourceKind::sskMedia:
      sources.Media = std::make_unique<ThxScheduleMediaSource>(*MediaSelector);
      result.Media = sources.Media.get();
      break;
    case ThxStripSourceKind::sskPresentation:
    case ThxStripSourceKind::sskTheme:
      // Presentations and themes share this slot, so asking for a theme source ends the life of a
      // presentation source handed out before, and the other way round.
      sources.Presentations =
          std::make_unique<ThxSchedulePresentationSource>(*dynamic_cast<ThxPresentationSelector*>(Source));
      result.Presentation = sources.Presentations.get();
      break;
    case ThxStripSourceKind::sskNone:
      break;
  }
  return result;
}

// ---- Editors ----------------------------------------------------------------------

namespace {

// The editors need an output size even when there is no live output window; a full HD rectangle
// stands in then.
TRect LiveOutputSize(TForm_LiveOutput* Live) { return Live ? Live->OutputSize() : TRect(0, 0, 1920, 1080); }

// An editor of the main window with its caption, for the current user.
std::unique_ptr<TForm_PresentationEditor> NewEditor(ThxComponent* Owner, const std::u16string& Caption) {
  // The caller holds the only unique_ptr, so the editor is destroyed when the calling function
  // returns, on the early return after a failed load as well.
  auto editor = std::make_unique<TForm_PresentationEditor>(Owner);
  editor->Widget()->setWindowTitle(QString::fromStdU16String(Caption));
  editor->SetUserID(0);
  return editor;
}

}  // namespace

void TFormZevarinthalMain::ScheduleEditExecuteLow() {
  // Editing needs exactly one selected item; with none or several the action does nothing.
  if (!ScheduleSelector || ScheduleSelector->SelectedCount() != 1) return;
  const ThxPresentationType type = ScheduleSelector->GetPresentationType(ScheduleSelector->SelectedIndex());
  if (type == ptFeed) {
    TForm_FeedEditor editor(this, ScheduleSelector, LiveOutputSize(FFormLiveOutput));
    // The feed editor reports through its result, so only mrOk marks the schedule as modified. The
    // presentation editor below reports each save through its callback instead.
    if (ShowFeedEditor(editor) == mrOk) ScheduleSelector->SetModified(true);
    return;
  }
  std::unique_ptr<TForm_PresentationEditor> editor = NewEditor(this, u"Schedule Editor");
  // Set before the editor is shown, since saves happen while ShowModal is still running. The
  // schedule is marked as modified at the save, so closing the editor afterwards in whatever way
  // does not lose the mark.
  editor->AfterSaveCallback = [this] {
    Repaint();
    ScheduleSelector->SetModified(true);
  };
  if (!editor->LoadFromSchedule(SongSelector, ScheduleSelector, LibraryResourceType(), false,
                               LiveOutputSize(FFormLiveOutput), GetDefaultTheme(ptPresentation),
                               GetDefaultTheme(ptScripture), GetDefaultTheme(ptSong), FLiveGlobalTheme.get(),
                               PresentationSelector))
    return;
  // Counted only after a successful load and before the modal loop, so the number is already
  // raised while the editor is open. Feed editors are not counted.
  ++FLibraryEditorRuns;
  editor->ShowModal();
  Repaint();
}

TModalResult TFormZevarinthalMain::ShowFeedEditor(TForm_FeedEditor& Editor) {
  // While it is open the editor owns the feed's device: the preview leaves
  // the feed alone and picks it up again once the editor is gone.
  Editor.SetLiveMute(FShowLiveOutputChecked);
  FFeedEditorOpen = true;
  // Lowers the flag when ShowModal leaves by an exception; otherwise FFeedEditorOpen would stay
  // true and the preview would go on leaving the feed alone.
  struct TClosed {
    bool& Open;
    ~TClosed() { Open = false; }
  } closed{FFeedEditorOpen};
  const TModalResult result = Editor.ShowModal();
  // Lowered by hand as well, because the guard runs only at the return: the repaint and the
  // preview refresh below must already find the editor closed.
  FFeedEditorOpen = false;
  Repaint();
  if (result != mrOk) RefreshFeedPreview();
  return result;
}

// Lets the user pick one file and hands it to the target list. False means a cancelled dialog, an
// empty name or a target of an unsupported class. True means that the file was handed over, not
// that the list accepted it.
bool TFormZevarinthalMain::BrowseAndAddFiles(const std::u16string& Title, const std::u16string& Filter,
                                             ThxBaseSelector* Target) {
  ThxFileDialogRequest request;
  request.Title = Title;
  request.Filter = Filter;
  try {
    request.InitialDir = GlobalOptions().LoadPath(u"last_resource_path");
  } catch (const std::exception&) {
    // No remembered folder: the dialog starts where it likes.
  }
  ThxFileDialogAnswer answer;
  if (!FileDialogs().Open(request, answer) || answer.FileName.empty()) return false;
  try {
    // Stores the folder, not the file: after picking /clips/a.mp4 the next dialog starts in
    // /clips. A failure here is only logged, so the import itself still goes ahead.
    GlobalOptions().SavePath(u"last_resource_path", std::filesystem::path(answer.FileName).parent_path().string());
  } catch (const std::exception& e) {
    LogOnce("main-last-resource-path", std::string("Main window: the import folder is not remembered: ") + e.what());
  }
  const std::u16string file = Utf8ToUtf16(answer.FileName);
  // The class of the target decides the call. Presentation lists take the UTF-8 name as the dialog
  // gave it, the other two the UTF-16 copy. A null target fails all three casts and ends in the
  // false branch.
  if (auto* media = dynamic_cast<ThxFileSelector*>(Target))
    media->AddFilesFromList({file}, 0);
  else if (auto* presentations = dynamic_cast<ThxPresentationSelector*>(Target))
    presentations->AddFilesFromList({answer.FileName}, 0);
  else if (auto* schedule = dynamic_cast<ThxScheduleSelector*>(Target))
    schedule->AddFilesFromList({file});
  else
    return false;
  return true;
}

// ---- Bindings ---------------------------------------------------------------------

void TFormZevarinthalMain::BindResourceActions() {
  // Ties action names to lambdas. The lists are reached through this when an action runs, not when
  // it is bound, so a binding follows whatever the members hold at that moment. Helpers such as
  // editSong are locals here and are copied into the lambdas that outlive this call.
  ThxMainActions& a = Actions();
  // The editors of library items.
  auto editSong = [this](bool New) {
    std::unique_ptr<TForm_PresentationEditor> editor = NewEditor(this, u"Song Editor");
    bool saved = false;
    // saved is captured by reference, which works because ShowModal blocks: the callback runs
    // while this function's locals still exist.
    editor->AfterSaveCallback = [this, New, &saved] {
      // The first save of a new song switches the resource area to the songs. saved keeps further
      // saves in the same editor from switching it again.
      if (New && !saved) ImageButton_Songs->SetSelected(true);
      saved = true;
      Repaint();
    };
    if (!editor->LoadFromSong(SongSelector, ScheduleSelector, LibraryResourceType(), New,
                             LiveOutputSize(FFormLiveOutput), GetDefaultTheme(ptSong), FLiveGlobalTheme.get(),
                             PresentationSelector))
      return;
    ++FLibraryEditorRuns;
    editor->ShowModal();
    // The focus moves only once the editor has closed, and only if the new song was really saved;
    // a cancelled one leaves it alone.
    if (New && saved) FocusResourceList();
  };
  a.Bind(u"Action_ResourceSongAdd", [editSong] { editSong(true); });
  a.Bind(u"Action_ResourceSongEdit", [editSong] { editSong(false); });
  // Serves six theme actions and two presentation actions. Kind matters for themes only, where it
  // selects the built-in theme to start from; for presentations it is passed but not read.
  auto editPresentation = [this](bool IsTheme, bool New, ThxPresentationType Kind) {
    Repaint();
    std::unique_ptr<TForm_PresentationEditor> editor =
        NewEditor(this, IsTheme ? u"Theme Editor" : u"Presentation Editor");
    bool saved = false;
    editor->AfterSaveCallback = [this, New, IsTheme, &saved] {
      // Themes switch no tab and move no focus, neither here nor after the editor closes; only a
      // new presentation does.
      if (New && !IsTheme && !saved) ImageButton_Presentations->SetSelected(true);
      saved = true;
      Repaint();
    };
    // A theme is edited over the built-in theme of its own kind, so ptSongTheme asks for
    // BuiltInThemeOf(ptSongTheme). A presentation is edited over the default presentation theme.
    ThxPresentation* theme = IsTheme ? BuiltInThemeOf(Kind) : GetDefaultTheme(ptPresentation);
    if (!editor->LoadFromPresentation(SongSelector, ScheduleSelector, LibraryResourceType(), IsTheme, New,
                                     LiveOutputSize(FFormLiveOutput), theme, FLiveGlobalTheme.get(),
                                     IsTheme ? ThemeSelector : PresentationSelector))
      return;
    ++FLibraryEditorRuns;
    editor->ShowModal();
    if (New && saved && !IsTheme) FocusResourceList();
  };
  a.Bind(u"Action_ResourcePresentationNew", [=] { editPresentation(false, true, ptPresentation); });
  a.Bind(u"Action_ResourcePresentationEdit", [this, editPresentation] {
    std::u16string fileName;
    // The file checks apply to a single selected item only. With any other count the name stays
    // empty and the call goes straight to the editor, which reads the selection itself through the
    // selector it is given.
    if (PresentationSelector->SelectedCount() == 1) {
      // An item with a file: a package opens in the editor, a PowerPoint file
      // in the program the desktop has for it, a missing file not at all.
      ThxPresentationSelectorInfo info;
      const int64_t row = PresentationSelector->DataSource()->GetRowID(PresentationSelector->SelectedIndex());
      // No file information or an empty name means an item without a file of its own; it skips the
      // checks and opens in the editor.
      if (PresentationSelector->GetFileInfo(row, info, true)) fileName = info.FileName;
      if (!fileName.empty()) {
        const std::string file = Utf16ToUtf8(fileName);
        std::error_code ec;
        // The overload with an error code does not throw: a path that cannot be examined counts as
        // missing, and the action ends quietly.
        if (!std::filesystem::exists(file, ec)) return;
        if (PresentationTypeFromExt(fileName) == ptPowerPoint) {
          QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
          return;
        }
        // Any other existing file that is not a package stops here, before an editor is created.
        if (!ThxPresentationFile::IsPresentationFile(file)) return;
      }
    }
    editPresentation(false, false, ptPresentation);
  });
  // Each row gives a theme kind its New and Edit action. The lambdas capture by copy, so each pair
  // keeps its own kind after the loop and its list are gone.
  for (const auto& [newName, editName, kind] :
       {std::tuple{u"Action_ResourceSongThemeNew", u"Action_ResourceSongThemeEdit", ptSongTheme},
        std::tuple{u"Action_ResourceScriptureThemeNew", u"Action_ResourceScriptureThemeEdit", ptScriptureTheme},
        std::tuple{u"Action_ResourcePresentationThemeNew", u"Action_ResourcePresentationThemeEdit",
                   ptPresentationTheme}}) {
    a.Bind(newName, [=] { editPresentation(true, true, kind); });
    a.Bind(editName, [=] { editPresentation(true, false, kind); });
  }
  a.Bind(u"Action_ScheduleEdit", [this] { ScheduleEditExecuteLow(); });

  // Imports.
  auto import = [this](const std::u16string& Title, const std::u16string& Text,
                       const std::vector<std::u16string>& Extensions, ThxBaseSelector* List) {
    // Text has to end with the bar that separates label and patterns: "Zevarinthal Theme Files|"
    // and {".zvtx"} give "Zevarinthal Theme Files|*.zvtx". The result is not looked at, so a
    // cancelled dialog passes without a message.
    BrowseAndAddFiles(Title, Text + ExtensionPatterns(Extensions), List);
  };
  a.Bind(u"Action_ResourceVideoAdd",
         [=, this] { import(u"Import Video Resource Item", u"Video Files|", VideoExtensions(), MediaSelector); });
  a.Bind(u"Action_ResourceImageAdd",
         [=, this] { import(u"Import Image Resource Item", u"Image Files|", ImageExtensions(), MediaSelector); });
  a.Bind(u"Action_ResourceAudioAdd",
         [=, this] { import(u"Import Audio Resource Item", u"Audio Files|", AudioExtensions(), MediaSelector); });
  a.Bind(u"Action_ResourcePowerPointImport", [=, this] {
    import(u"Import PowerPoint Resource Item", u"PowerPoint Presentation Files|", PowerPointExtensions(),
           PresentationSelector);
  });
  a.Bind(u"Action_ResourcePresentationImport", [=, this] {
    import(u"Import Presentation Resource Item", u"Zevarinthal Presentation Files|", {u".zvpx"}, PresentationSelector);
  });
  a.Bind(u"Action_ResourceThemeImport", [=, this] {
    import(u"Import Theme Resource Item", u"Zevarinthal Theme Files|", {u".zvtx"}, ThemeSelector);
  });
  // DVD clips: the clip editor over the media library, a new clip or the
  // selected one; the dialog stores its rows and refreshes the list.
  auto editDVD = [this](bool Edit) {
    if (!MediaSelector) return;
    TForm_DVDEditor dialog(this, FLiveGlobalTheme.get(), Edit, MediaSelector, LiveOutputSize(FFormLiveOutput));
    dialog.ShowModal();
    Repaint();
  };
  // Feeds: the feed editor over the media library; pictures, videos and
  // sounds: the media properties of the selected item.
  auto editFeed = [this](bool Edit) {
    if (!MediaSelector) return;
    TForm_FeedEditor editor(this, Edit, MediaSelector, LiveOutputSize(FFormLiveOutput));
    // The result is dropped on purpose of scope: this edit concerns the media library, so the
    // schedule is not marked as modified as it is in ScheduleEditExecuteLow.
    ShowFeedEditor(editor);
  };
  a.Bind(u"Action_ResourceFeedAdd", [editFeed] { editFeed(false); });
  a.Bind(u"Action_ResourceFeedEdit", [editFeed] { editFeed(true); });
  for (const char16_t* name : {u"Action_ResourceVideoEdit", u"Action_ResourceImageEdit", u"Action_ResourceAudioEdit"})
    a.Bind(name, [this] {
      // The properties dialog works on one item, so none or several selected leave the action
      // without effect.
      if (!MediaSelector || MediaSelector->SelectedCount() != 1) return;
      TForm_VideoProperties properties(this, FLiveGlobalTheme.get(), MediaSelector, LiveOutputSize(FFormLiveOutput));
      properties.ShowModal();
      Repaint();
    });
  a.Bind(u"Action_ResourceDVDAdd", [editDVD] { editDVD(false); });
  a.Bind(u"Action_ResourceDVDEdit", [editDVD] { editDVD(true); });
  a.Bind(u"Action_ResourceMediaAdd", [this] {
    // The general Add action follows the resource type shown. The mixed media view offers all file
    // types in one dialog; the single types go through Execute to their own actions, so rFeed
    // opens the feed editor and rImage the image dialog. Other types do nothing.
    switch (LibraryResourceType()) {
      case rMedia:
        BrowseAndAddFiles(u"Import Media Resource Item", BuildMediaFilter(), MediaSelector);
        break;
      case rVideo:
        Actions().Execute(u"Action_ResourceVideoAdd");
        break;
      case rImage:
        Actions().Execute(u"Action_ResourceImageAdd");
        break;
      case rAudio:
        Actions().Execute(u"Action_ResourceAudioAdd");
        break;
      case rFeed:
        Actions().Execute(u"Action_ResourceFeedAdd");
        break;
      case rDVD:
        Actions().Execute(u"Action_ResourceDVDAdd");
        break;
      default:
        break;
    }
  });

  // Exports.
  auto exportTo = [this](const std::u16string& Caption, ThxPresentationSelector* List) {
    std::string start;
    // Without a remembered folder start stays empty and the dialog still opens.
    try {
      start = GlobalOptions().LoadPath(u"last_export_path");
    } catch (const std::exception&) {
    }
    // Qt's folder dialog takes no browse flags; only its folders-only mode.
    const QString folder = QFileDialog::getExistingDirectory(Widget(), QString::fromStdU16String(Caption),
                                                             QString::fromStdString(start));
    // An empty name is a cancelled dialog. Leaving before SavePath keeps the folder remembered
    // from the last real export.
    if (folder.isEmpty()) return;
    GlobalOptions().SavePath(u"last_export_path", folder.toStdString());
    List->ExportSelectedPresentations(folder.toStdString());
  };
  a.Bind(u"Action_ResourcePresentationExport",
         [=, this] { exportTo(u"Export Presentation File", PresentationSelector); });
  a.Bind(u"Action_ResourceThemeExport", [=, this] { exportTo(u"Export Theme File", ThemeSelector); });

  // Deletes.
  for (const auto& [name, tab] :
       {std::pair{u"Action_ResourceSongDelete", 0}, std::pair{u"Action_ResourceScriptureDelete", 1},
        std::pair{u"Action_ResourceMediaDelete", 2}, std::pair{u"Action_ResourcePresentationDelete", 3},
        std::pair{u"Action_ResourceThemeDelete", 4}})
    a.Bind(name, [this, tab = tab] { ResourceSelector(tab)->DeleteSelected(); });

  // Schedule updates.
  a.Bind(u"Action_ResourceSongUpdateSchedule", [this] {
    // An update uses the same kind of source as an addition but passes no position, since it
    // concerns items the schedule already holds.
    ThxScheduleSongSource source(*SongSelector);
    ScheduleSelector->UpdateSongsFromSelector(source);
  });
  a.Bind(u"Action_ResourceMediaUpdateSchedule", [this] {
    ThxScheduleMediaSource source(*MediaSelector);
    ScheduleSelector->UpdateMediaFromSelector(source);
  });
  a.Bind(u"Action_ResourcePresUpdateSchedule", [this] {
    ThxSchedulePresentationSource source(*PresentationSelector);
    ScheduleSelector->UpdatePresentationsFromSelector(source);
  });
  a.Bind(u"Action_ResourceThemeUpdateSchedule", [this] {
    // Themes take the same update call as presentations; only the list behind the source differs.
    ThxSchedulePresentationSource source(*ThemeSelector);
    ScheduleSelector->UpdatePresentationsFromSelector(source);
  });

  // Default themes and the logo background from the theme, media and
  // presentation lists' selection.
  auto selectedRow = [](ThxBaseSelector* List) -> int64_t {
    // Rows count from 1 here, so an index of 0 or less means that nothing is selected. The answer
    // is then 0, as it is for a missing list or data source. The actions below are still called in
    // that case and receive 0 as the row.
    return List && List->SelectedIndex() > 0 && List->DataSource() ? List->DataSource()->GetRowID(List->SelectedIndex())
                                                                    : 0;
  };
  a.Bind(u"Action_ResourceThemeSetAsSongTheme",
         [=, this] { Action_ResourceThemeSetAsSongTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceThemeSetAsScriptureTheme",
         [=, this] { Action_ResourceThemeSetAsScriptureTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceThemeSetAsPresentationTheme",
         [=, this] { Action_ResourceThemeSetAsPresentationTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceThemeSetAsAltSongTheme",
         [=, this] { Action_ResourceThemeSetAsAltSongTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceThemeSetAsAltScriptureTheme",
         [=, this] { Action_ResourceThemeSetAsAltScriptureTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceThemeSetAsAltPresentationTheme",
         [=, this] { Action_ResourceThemeSetAsAltPresentationTheme(selectedRow(ThemeSelector)); });
  a.Bind(u"Action_ResourceMediaSetAsLogoBK", [=, this] {
    // The row alone does not tell a picture from a video, so the media type travels with it,
    // translated to the presentation type.
    Action_ResourceMediaSetAsLogoBK(MediaTypeToPresentationType(MediaSelector->SelectedMediaType()),
                                    selectedRow(MediaSelector));
  });
  a.Bind(u"Action_ResourcePresentationSetAsLogoBK",
         [=, this] { Action_ResourcePresentationSetAsLogoBK(selectedRow(PresentationSelector)); });
  // The three rows differ only in the theme kind whose background is set. With a video selected,
  // the song row passes ptSongTheme, the type translated from the video and its row.
  for (const auto& [name, kind] : {std::pair{u"Action_ResourceMediaSetAsSongBK", ptSongTheme},
                                   std::pair{u"Action_ResourceMediaSetAsScriptureBK", ptScriptureTheme},
                                   std::pair{u"Action_ResourceMediaSetAsPresentationBK", ptPresentationTheme}})
    a.Bind(name, [=, this] {
      SetDefaultChoice(false, kind, MediaTypeToPresentationType(MediaSelector->SelectedMediaType()),
                       selectedRow(MediaSelector));
    });

  // Collections, on the tree that has the focus.
  auto onContext = [this](const std::function<void(ThxLibrarySelector&)>& Step) {
    // Step is copied, because the parameter refers to a temporary made from the lambda at each
    // Bind call and the returned function lives on. FCollectionContext is read when the action
    // runs, so the step acts on the tree current at that time, and does nothing if there is none.
    return [this, Step] {
      if (FCollectionContext) Step(*FCollectionContext);
    };
  };
  a.Bind(u"Action_CollectionNewFolder", onContext([](ThxLibrarySelector& T) { T.AddFolder(); }));
  a.Bind(u"Action_CollectionNewMyFolder", onContext([](ThxLibrarySelector& T) { T.AddMyFolder(); }));
  a.Bind(u"Action_CollectionNewCollection", onContext([](ThxLibrarySelector& T) { T.AddCollection(); }));
  a.Bind(u"Action_CollectionNewMyCollection", onContext([](ThxLibrarySelector& T) { T.AddMyCollection(); }));
  a.Bind(u"Action_CollectionRename", onContext([](ThxLibrarySelector& T) { T.EditSelectedItem(); }));
  a.Bind(u"Action_CollectionDuplicate", onContext([](ThxLibrarySelector& T) { T.DuplicateSelectedItem(); }));
  a.Bind(u"Action_CollectionDelete", onContext([](ThxLibrarySelector& T) { T.DeleteSelected(); }));
  a.Bind(u"Action_CollectionEdit", onContext([this](ThxLibrarySelector& T) { EditCollection(T); }));
  a.Bind(u"Action_AddBibles", [this] { ScriptureLibrary->SetLibrarySelection(kMoreAvailableTag); });
  a.Bind(u"Action_HideBible", [this] {
    if (ScriptureLibrary) Action_HideBibleExecute(ScriptureLibrary->LibrarySelection());
  });
  a.Bind(u"Action_ResourceSongAddWeb", [this] {
    // Web and Store are set as a pair, so that after this action only Web is checked when the
    // panel is shown.
    Actions()[u"Action_Web"]->setChecked(true);
    Actions()[u"Action_Store"]->setChecked(false);
    ShowWebPanel();
  });
}

// ---- The collection editor --------------------------------------------------------

void TFormZevarinthalMain::EditCollection(ThxLibrarySelector& Tree) {
  // Folders and roots have no contents to edit here, so the action ends for them without a
  // message.
  if (Tree.SelectedType() != ltCollection) return;
  const int64_t collection = Tree.SelectedCollection();
  const std::string data = FileMgr().DataPath();
  const ThxLibraryResourceType kind = Tree.ResourceType();
  std::unique_ptr<TForm_BaseCollections> editor;
  switch (kind) {
    case lrtSongs: editor = std::make_unique<TForm_SongCollection>(this, kind, collection, data); break;
    case lrtScriptures: editor = std::make_unique<TForm_ScriptureCollection>(this, kind, collection, data); break;
    case lrtMedia: editor = std::make_unique<TForm_MediaCollection>(this, kind, collection, data); break;
    // Presentations and themes share one editor.
    case lrtPresentations:
    case lrtThemes: editor = std::make_unique<TForm_PresentationCollection>(this, kind, collection, data); break;
    // A kind without an editor leaves here, so editor is never null at the ShowModal below.
    default: return;
  }
  // The tree is read again only after mrOk; closing the dialog otherwise leaves it as it was.
  if (editor->ShowModal() == mrOk) Tree.RefreshData();
}

// ---- Drops on the trees -----------------------------------------------------------

namespace {

// Gathers what TreeDropAccepted needs to know about a node. A missing node or library gives the
// defaults, so callers may pass the result of a failed lookup.
ThxTreeDropNode DropNodeOf(ThxLibrarySelector& Tree, ThxSelectorNode* Node) {
  ThxTreeDropNode info;
  if (!Node || !Tree.DataSourceLibrary()) return info;
  info.RowID = Node->RowID();
  info.Kind = Tree.DataSourceLibrary()->GetTypeFromRowID(Node->RowID());
  const ThxLibrarySelectorRowIDConsts& ids = Tree.RowIDConsts();
  // Both top rows count as roots, the shared collections and the user's own. They are told by row
  // id, not by kind.
  info.Root = Node->RowID() == ids.RowIDCollections || Node->RowID() == ids.RowIDMyCollections;
  return info;
}

// Begins with the node itself and climbs to the top: node 9 in folder 7 under root 1 gives {9, 7,
// 1}. Having the node in its own list is what lets the drop rule refuse a folder dropped onto
// itself. Null gives an empty list.
std::vector<int64_t> AncestorsOf(ThxSelectorNode* Node) {
  std::vector<int64_t> rows;
  for (ThxSelectorNode* n = Node; n; n = n->ParentNode()) rows.push_back(n->RowID());
  return rows;
}

}  // namespace

// Answers whether a drop on the row would be allowed and changes nothing, so it can be asked
// repeatedly during a drag.
bool TFormZevarinthalMain::LibraryDragOver(ThxLibrarySelector* Tree, ThxComponent* Source, int Index) {
  if (!Tree || Index <= 0 || !Tree->DataSource()) return false;
  const int tab = ResourceTabOf(Tree);
  ThxTreeDragSource kind = ThxTreeDragSource::tdsOther;
  ThxTreeDropNode dragged;
  if (Source == Tree) {
    kind = ThxTreeDragSource::tdsTree;
    // The dragged node is taken to be the selected one, so the selection must stay on it during
    // the drag. LibraryDragDrop finds the node to move in the same way.
    dragged = DropNodeOf(*Tree, Tree->DataSource()->GetNodeAtIndex(Tree->SelectedIndex()));
  } else if (Source && Source == ResourceSelector(tab)) {
    // Only the list of the tree's own tab qualifies; songs dragged over the media tree stay
    // tdsOther and are refused.
    kind = ThxTreeDragSource::tdsOwnList;
  }
  ThxSelectorNode* node = Tree->DataSource()->GetNodeAtIndex(Index);
  return TreeDropAccepted(kind, dragged, DropNodeOf(*Tree, node), AncestorsOf(node));
}

// On tells a drop on the node from one beside it. A drag within the tree moves the node; a drag
// from the tab's list puts the selected items into a collection, which is created first where the
// target is not one.
void TFormZevarinthalMain::LibraryDragDrop(ThxLibrarySelector* Tree, ThxComponent* Source, int Index, bool On) {
  if (!Tree || !Tree->DataSource() || Index <= 0) return;
  ThxSelectorNode* node = Tree->DataSource()->GetNodeAtIndex(Index);
  if (!node) return;
  // Beside a node is into its parent: the real target is checked by the
  // drag-over rule again, so no drop lands where a drag-over would refuse.
  ThxSelectorNode* target = On ? node : node->ParentNode();
  // Beside a top-level node there is no parent to drop into, so nothing happens.
  if (!target) return;
  // LibraryDragOver takes a row position, so the target is translated back. Dropped beside row 5,
  // whose folder is at row 3, the rule is asked about row 3.
  const int targetIndex = Tree->DataSource()->GetIndex(target->RowID());
  if (targetIndex <= 0 || !LibraryDragOver(Tree, Source, targetIndex)) return;
  if (Source == Tree) {
    ThxSelectorNode* moved = Tree->DataSource()->GetNodeAtIndex(Tree->SelectedIndex());
    // Folders come this way too, despite the name of the call: the rule accepts them as well as
    // collections.
    if (moved) Tree->MoveCollection(moved, target);
    return;
  }
  ThxBaseSelector* list = ResourceSelector(ResourceTabOf(Tree));
  if (!list || Source != list || !list->DataSource()) return;
  const ThxTreeDropNode info = DropNodeOf(*Tree, target);
  // Only a drop right on a collection uses that collection. On collection 42 the items go into 42;
  // on folder 7, or beside 42 inside folder 7, the value is 0 and a new collection is made in 7.
  int64_t collection = On && info.Kind == ltCollection && !info.Root ? target->RowID() : 0;
  if (collection == 0) collection = Tree->AddCollectionItem(target);
  // Without a usable id from AddCollectionItem there is no collection to fill, so the items stay
  // where they are.
  if (collection <= 0) return;
  std::unique_ptr<ThxInt64List> ids = list->BuildSelectionOrderedList();
  // The ids come from the list and go back to that list's own data source, not to the tree's. A
  // null list of ids adds nothing.
  if (ids) list->DataSource()->IncludeIdsInCollection(*ids, collection);
}

}  // namespace zv
