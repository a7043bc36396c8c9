// Probe subcommands of the presentation builders: a song's presentation as
// built from its words and layout, and the same presentation stored back as
// the song; a PowerPoint show's, a web page's and a media item's slides. The
// builders run in the program as its entry starts it (its song label test,
// token stores, PowerPoint slide resource, media layer and default themes);
// the media item is placed on a slide of an editing controller whose
// renderer paints, through the program's renderer factory, into an
// off-screen frame of the output size asked for.
#include <cstdio>
#include <memory>
#include <string>

#include "HX.Bitmap.h"
#include "HX.Context.h"
#include "HX.Files.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowControllerPainting.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
#include "ZV.SlideElementWeb.h"
#include "probe_loader_services.h"
#include "zvprobe.h"

namespace zv {
namespace {

std::string U8(const std::u16string& Text) { return Utf16ToUtf8(Text); }

// Line breaks shown as "|" so that one element stays on one line.
std::string OneLine(const std::u16string& Text) {
  std::string out;
  for (char c : U8(Text)) {
    if (c == '\r') continue;
    out += c == '\n' ? '|' : c;
  }
  return out;
}

std::string DataPath(const std::string& Folder) { return TzvFolderLibraryFiles(Folder).GetDataPath(); }

std::unique_ptr<ThxPresentation> BuildSong(const std::string& Folder, int64_t RowID) {
  std::unique_ptr<ThxPresentation> song(ThxPresentationsLoader::SongToPresentation(
      nullptr, nullptr, DataPath(Folder), RowID, nullptr, nullptr));
  if (!song) throw probe::Error("no song " + std::to_string(RowID));
  return song;
}

void PrintSong(ThxPresentation& Song) {
  std::printf("uid: %s\ntitle: %s\nslides: %d\n", U8(Song.UID()).c_str(), U8(Song.Title()).c_str(),
              Song.SlideList().Count());
  for (int s = 0; s < Song.SlideList().Count(); ++s) {
    ThxSlide* slide = Song.SlideList().Items(s);
    std::printf("slide %d uid: %s theme: %s\n", s, U8(slide->UID()).c_str(),
                slide->Theme() ? U8(slide->Theme()->UID()).c_str() : "none");
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      ThxTextResource* text = element->TextResource();
      std::printf("slide %d element %d %s style %d text: %s\n", s, e, U8(element->UID()).c_str(),
                  int(element->StoredElementStyleType()), text ? OneLine(text->PlainText()).c_str() : "");
    }
  }
}

int SongPresCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "song-pres DIR ROWID");
  const int64_t row_id = probe::ToInt(args[1], "ROWID");
  probe::TLoaderProgram program;
  PrintSong(*BuildSong(args[0], row_id));
  return 0;
}

int SongStoreCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "song-store DIR ROWID");
  const int64_t row_id = probe::ToInt(args[1], "ROWID");
  probe::TLoaderProgram program;
  std::unique_ptr<ThxPresentation> song = BuildSong(args[0], row_id);
  const int64_t stored =
      ThxPresentationsLoader::PresentationToSong(nullptr, song.get(), DataPath(args[0]), row_id);
  std::unique_ptr<ThxSQLDB> db = ThxPresentationsLoader::OpenSongDB(DataPath(args[0]), false, true);
  std::printf("song: %lld\npresentation_id: %lld\n", static_cast<long long>(stored),
              static_cast<long long>(db->ExecSQLResultInt(
                  FormatSQL(u"SELECT presentation_id FROM song WHERE rowid=%d", stored))));
  std::unique_ptr<ThxDataSet> keys = db->ExecSQLResultTable(
      FormatSQL(u"SELECT w.word, k.field_flag FROM word_list w JOIN word_key k ON w.rowid=k.word_list_id "
                u"WHERE k.link_id=%d ORDER BY w.word",
                stored));
  for (bool ok = keys->First(); ok; ok = keys->Next())
    std::printf("word %s field_flag %d\n", keys->GetField(0)->AsUTF8String().c_str(),
                keys->GetField(1)->AsInteger());
  return 0;
}

std::string ResourceText(ThxElementPainter* Painter) {
  ThxShowResource* resource = Painter ? Painter->Resource() : nullptr;
  if (!resource) return "none";
  std::string text = "type " + std::to_string(int(resource->ResourceType())) + " uid " + U8(resource->UID());
  if (auto* file = dynamic_cast<ThxImageResource*>(resource)) {
    const std::string name = U8(file->FileName());
    text += " file " + name.substr(name.rfind('/') + 1);
  }
  if (auto* page = dynamic_cast<ThxWebResource*>(resource))
    text += " url " + U8(page->URL) + (page->RemoveScrollBars ? " no-scroll-bars" : "");
  return text;
}

void PrintSlides(ThxPresentation& P) {
  std::printf("type: %d\nslides: %d\n", int(P.PresentationType()), P.SlideList().Count());
  for (int s = 0; s < P.SlideList().Count(); ++s) {
    ThxSlide* slide = P.SlideList().Items(s);
    for (int e = 0; e < slide->ElementCount(); ++e) {
      ThxSlideElement* element = slide->Elements(e);
      std::printf("slide %d element %d %s type %d dims %g %g %g %g%s background: %s foreground: %s\n", s, e,
                  U8(element->UID()).c_str(), int(element->ElementType()), double(element->X()),
                  double(element->Y()), double(element->Width()), double(element->Height()),
                  element->Hidden() ? " hidden" : "", ResourceText(element->BackgroundPainter()).c_str(),
                  ResourceText(element->ForegroundPainter()).c_str());
    }
  }
}

int BuildWeb(const probe::Args& args) {
  probe::NeedArgs(args, 4, "build web TITLE URL PNG");
  probe::TLoaderProgram program;
  ThxBitmap snapshot;
  if (!snapshot.LoadFromFile(args[3])) throw probe::Error("not a picture: " + args[3]);
  std::unique_ptr<ThxPresentation> p = ThxPresentationsLoader::CreateWebPresentation(
      &FileMgr(), Utf8ToUtf16(args[1]), Utf8ToUtf16(args[2]), true, snapshot);
  std::printf("title: %s\n", U8(p->Title()).c_str());
  PrintSlides(*p);
  return 0;
}

// The item placed, centred, on an empty slide of a controller whose output
// is OUTW x OUTH.
int BuildMedia(const probe::Args& args) {
  probe::NeedArgs(args, 5, "build media DIR ROWID OUTW OUTH");
  const int64_t row_id = probe::ToInt(args[2], "ROWID");
  const int width = probe::ToInt<int>(args[3], "OUTW"), height = probe::ToInt<int>(args[4], "OUTH");
  if (width <= 0 || height <= 0) throw probe::Error("the output needs a width and a height");
  probe::TLoaderProgram program;
  ThxSQLDB db(AddPathDelimiter(DataPath(args[1])) + "Media.db", u"", true);

  // An editing controller, as the editor's; its renderer is buffered and
  // has no window.
  ThxPaintedShowController controller(dmEdit);
  controller.CreateRenderer(ThxContextHandle::Create(ThxWindowHandle(0)), TRect(0, 0, width, height), true);
  struct Detach {
    ThxPaintedShowController& controller;
    ~Detach() {
      controller.AbortThreads();
      controller.SetRenderer(nullptr);
      controller.PresentationList().ClearAll();
    }
  } detach{controller};

  ThxPresentation* p = controller.PresentationList().CreatePresentation(ptPresentation);
  ThxSlide* slide = p->SlideList().Add(std::make_unique<ThxSlide>(&p->SlideList()));
  ThxPresentationsLoader loader;
  ThxSlideElement* element =
      loader.MediaToSlideLow(nullptr, &controller, slide, db, row_id, TPointF(0.5f, 0.5f), true, true);
  if (!element) throw probe::Error("no media item " + std::to_string(row_id));
  std::printf("output: %d x %d\nplaced: %s type %d size %g x %g\n", width, height, U8(element->UID()).c_str(),
              int(element->ElementType()), double(element->Width()) * width,
              double(element->Height()) * height);
  PrintSlides(*p);
  return 0;
}

int BuildCommand(const probe::Args& args) {
  probe::NeedArgs(
      args, 1, "build ppt FOLDER COUNT | web TITLE URL PNG | media DIR ROWID OUTW OUTH | dvd DB SERIAL NAME");
  const std::string& kind = args[0];
  if (kind == "ppt") {
    probe::NeedArgs(args, 3, "build ppt FOLDER COUNT");
    const int count = probe::ToInt<int>(args[2], "COUNT");
    probe::TLoaderProgram program;
    std::string folder = args[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
        nullptr, nullptr, Utf8ToUtf16(folder + "show.pptx"), Utf8ToUtf16(folder), u"POWERPOINT-FILE", u"",
        u"", u"", count));
    PrintSlides(*p);
    return 0;
  }
  if (kind == "web") return BuildWeb(args);
  if (kind == "media") return BuildMedia(args);
  if (kind == "dvd") {
    probe::NeedArgs(args, 4, "build dvd DB SERIAL NAME");
    ThxSQLite3Dependecies::CheckForErrors();
    const int64_t row =
        ThxPresentationsLoader::AddDVDDisk(args[1], Utf8ToUtf16(args[2]), Utf8ToUtf16(args[3]));
    std::printf("row: %lld\nname: %s\n", static_cast<long long>(row),
                U8(ThxPresentationsLoader::GetDVDDiskName(args[1], Utf8ToUtf16(args[2]))).c_str());
    return 0;
  }
  throw probe::Error("unknown build kind: " + kind + " (known: ppt, web, media, dvd)");
}

ZV_PROBE_COMMAND("song-pres", "DIR ROWID", SongPresCommand);
ZV_PROBE_COMMAND("song-store", "DIR ROWID", SongStoreCommand);
ZV_PROBE_COMMAND("build",
                 "ppt FOLDER COUNT | web TITLE URL PNG | media DIR ROWID OUTW OUTH | dvd DB SERIAL NAME",
                 BuildCommand);

}  // namespace
}  // namespace zv
