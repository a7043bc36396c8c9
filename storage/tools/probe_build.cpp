// Probe subcommands of the presentation builders: a song's presentation as
// built from its words and layout, and the same presentation stored back as
// the song. The probe stands in for the live output's token stores with the
// in-tree store over the token table, for the song-label test with "no line
// is a label", for the model's song default test with its presentation
// half only (no own aspect ratio, not looping), and for the PowerPoint
// layer's resource with the in-tree one.
#include <cstdio>
#include <memory>
#include <string>

#include "../tests/powerpoint_resource_double.h"
#include "../tests/token_rows_double.h"
#include "HX.DPIHelper.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.WordKeysTypes.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.DBSchemas.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementAudio.h"
#include "ZV.SlideElementColor.h"
#include "ZV.SlideElementGradient.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementText.h"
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
  probe::TLoaderServices services(ptSongTheme, true);
  PrintSong(*BuildSong(args[0], row_id));
  return 0;
}

int SongStoreCommand(const probe::Args& args) {
  probe::NeedArgs(args, 2, "song-store DIR ROWID");
  const int64_t row_id = probe::ToInt(args[1], "ROWID");
  probe::TLoaderServices services(ptSongTheme, true);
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

int BuildCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "build ppt FOLDER COUNT | dvd DB SERIAL NAME");
  const std::string& kind = args[0];
  if (kind == "ppt") {
    probe::NeedArgs(args, 3, "build ppt FOLDER COUNT");
    const int count = int(probe::ToInt(args[2], "COUNT"));
    probe::TLoaderServices services(ptSongTheme, true);
    std::string folder = args[1];
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::unique_ptr<ThxPresentation> p(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
        nullptr, nullptr, Utf8ToUtf16(folder + "show.pptx"), Utf8ToUtf16(folder), u"POWERPOINT-FILE", u"",
        u"", u"", count));
    PrintSlides(*p);
    return 0;
  }
  if (kind == "dvd") {
    probe::NeedArgs(args, 4, "build dvd DB SERIAL NAME");
    ThxSQLite3Dependecies::CheckForErrors();
    const int64_t row =
        ThxPresentationsLoader::AddDVDDisk(args[1], Utf8ToUtf16(args[2]), Utf8ToUtf16(args[3]));
    std::printf("row: %lld\nname: %s\n", static_cast<long long>(row),
                U8(ThxPresentationsLoader::GetDVDDiskName(args[1], Utf8ToUtf16(args[2]))).c_str());
    return 0;
  }
  throw probe::Error("unknown build kind: " + kind + " (known: ppt, dvd; web and media are not built yet)");
}

ZV_PROBE_COMMAND("song-pres", "DIR ROWID", SongPresCommand);
ZV_PROBE_COMMAND("song-store", "DIR ROWID", SongStoreCommand);
ZV_PROBE_COMMAND("build", "ppt FOLDER COUNT | dvd DB SERIAL NAME", BuildCommand);

}  // namespace
}  // namespace zv
