// Probe subcommand of the slide thumbnail builder over a library folder.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "HX.Bitmap.h"
#include "HX.BitmapFieldImage.h"
#include "HX.DataSet.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "ZV.SlideThumbnailBuilder.h"
#include "ZV.ThumbnailProfile.h"
#include "zvprobe.h"

namespace zv {
namespace {

// Runs a text script against one thumbnail builder: ThumbsCommand splits a line into words and
// TThumbScript::Run acts on the first. Handles stay in FHandles by name from line to line, so a
// "handle" line has to come before a "want" or "get" that uses it. In place of real slides, the
// handles' callback counts the call and fills a flat colour, which makes visible when the builder
// renders and for which slide. TServices starts the libraries' services and stops three of them in
// reverse order; it is created before the script so that it outlives the builder.
struct TServices {
  TServices() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
    RegisterPixelCodecs();
    ThxSQLite3Dependecies::CheckForErrors();
  }
  ~TServices() {
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

// One handle of the script with its render count.
struct THandle {
  // A bare pointer from the builder's CreateHandle, given back through CloseHandle in the script's
  // destructor. Copies of this struct therefore name the same handle.
  ThxSlideThumbnailBuilderHandle* handle = nullptr;
  // Shared and atomic because the render callback keeps its own reference and counts in it while
  // the script reads it. Copies of the struct share the counter as well.
  std::shared_ptr<std::atomic<int>> renders = std::make_shared<std::atomic<int>>(0);
};

class TThumbScript {
 public:
  TThumbScript(const std::string& dataDir, const std::string& thumbDir)
      : FProfile(dataDir, thumbDir, thumbDir) {}
  // The handles are closed while the builder is still running, and DeInit comes last.
  ~TThumbScript() {
    for (auto& [name, h] : FHandles) FBuilder.CloseHandle(h.handle);
    FBuilder.DeInit();
  }

  // Needs at least one word, which ThumbsCommand ensures by skipping blank lines. Words are
  // checked per operation, and a wrong one throws probe::Error, which ends the whole script.
  void Run(const std::vector<std::string>& w) {
    const std::string& op = w[0];
    if (op == "init") {
      FBuilder.Init(FProfile);
      std::printf("init: %s\n", FBuilder.ThumbDBFileName().c_str());
    } else if (op == "flag") {
      Need(w, 2);
      FBuilder.SetFeatureFlag(probe::ToInt(w[1], "flag"));
    } else if (op == "global") {
      Need(w, 2);
      FBuilder.SetGlobalRevUID(Utf8ToUtf16(w[1]));
    } else if (op == "handle") {
      Need(w, 2);
      THandle h;
      h.handle = FBuilder.CreateHandle();
      bool slow = false;
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "wantall")
          h.handle->WantAllOnChange = true;
        else if (w[i] == "slow")
          slow = true;  // each rendering takes 300 ms, so others ask meanwhile
        else
          throw probe::Error("unknown handle option: " + w[i]);
      }
      // The callback captures this pointer by value, since the local h is gone by the time an
      // image is built.
      auto renders = h.renders;
      h.handle->OnThreadBuildImage = [renders, slow](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* info) {
        if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ++*renders;
        ThxBitmap& image = info->Image();
        // The image is 16:9 in whole numbers: 320 gives 320x180, and 100 gives 100x56.
        image.SetSize(info->Size, info->Size * 9 / 16);
        // The colour is derived from the uids, so the same slide gets the same colour in each
        // rendering and different slides can mostly be told apart. For the uids "A" and "B" it is
        // 65 * 31 + 66 = 2081, or 0x821, and with the top byte set 0xFF000821. Overflow just
        // wraps, as the type is unsigned.
        uint32_t colour = 0;
        for (char16_t c : info->PresentationUID + info->SlideUID) colour = colour * 31 + c;
        image.ClearColor(colour | 0xFF000000);
      };
      FHandles[w[1]] = h;
    } else if (op == "want") {
      Need(w, 4);
      THandle& h = Handle(w[1]);
      h.handle->BuildThumbnail(*Info(h, w[2], probe::ToInt<int32_t>(w[3], "size")));
    } else if (op == "get") {
      Need(w, 4);
      THandle& h = Handle(w[1]);
      ThxBitmap image;
      // An image that is filled although the result is false counts as a placeholder in the
      // output. An image file is written if a fifth word names one and there is something to save.
      const bool valid =
          h.handle->GetThumbnail(*Info(h, w[2], probe::ToInt<int32_t>(w[3], "size")), &image, false);
      std::printf("valid: %s\nplaceholder: %s\nsize: %dx%d\n", valid ? "yes" : "no",
                  !valid && !image.IsEmpty() ? "yes" : "no", image.Width(), image.Height());
      if (w.size() > 4 && !image.IsEmpty()) image.SaveToFile(w[4]);
    } else if (op == "wait") {
      Wait();
    } else if (op == "flush") {
      FBuilder.FlushAll();
      std::printf("flushed\n");
    } else if (op == "delete") {
      Need(w, 3);
      ThxInt64List ids;
      std::istringstream in(w[2]);
      // The ids come as one word without blanks, as in "3,5,8".
      for (std::string id; std::getline(in, id, ',');) ids.Add(probe::ToInt<uint64_t>(id, "row id"));
      FBuilder.DeleteThumbnails(
          ThxSlideThumbnailType(probe::ToIntIn(w[1], "item type", sttPresentation, sttMedia)), ids);
      std::printf("sql: %s\n", Utf16ToUtf8(FBuilder.LastDeleteSQL()).c_str());
    } else if (op == "reset") {
      FBuilder.Reset(w.size() > 1 && w[1] == "save");
      std::printf("reset\n");
    } else {
      throw probe::Error("unknown thumbs line: " + op);
    }
  }

 private:
  static void Need(const std::vector<std::string>& w, size_t n) {
    if (w.size() < n) throw probe::Error("too few words: " + w[0]);
  }

  // Gives a reference into the map, so callers work on the stored entry. It stays valid when other
  // handles are added.
  THandle& Handle(const std::string& name) {
    auto it = FHandles.find(name);
    if (it == FHandles.end()) throw probe::Error("no handle " + name);
    return it->second;
  }

  // ITEM: song:UID[/SLIDEUID], pres:UID[/SLIDEUID] or media:UID, with the
  // revision the library holds now.
  ThxSlideThumbnailInfoPtr Info(THandle& h, const std::string& item, int32_t size) {
    // "song:U1/S2" is split into the kind "song", the uid "U1" and the slide "S2"; without a slash
    // the slide stays empty and the item as a whole is meant.
    const size_t colon = item.find(':');
    if (colon == std::string::npos) throw probe::Error("item must be KIND:UID: " + item);
    const std::string kind = item.substr(0, colon);
    std::string uid = item.substr(colon + 1), slide;
    if (const size_t slash = uid.find('/'); slash != std::string::npos) {
      slide = uid.substr(slash + 1);
      uid.resize(slash);
    }
    ThxPresentationType type = ptSong;
    if (kind == "pres")
      type = ptPresentation;
    else if (kind == "media")
      type = ptImage;
    else if (kind != "song")
      throw probe::Error("unknown item kind: " + kind);
    const int64_t revision = Revision(type, uid, slide);
    // The row id is made from the item's text and cut to 24 bits, so within a run the same item
    // gets the same id. It is not the library's rowid, and another standard library may give
    // another number.
    auto info = h.handle->CreateThumbnailInfoForFileSelector(int64_t(std::hash<std::string>{}(item)&0xFFFFFF),
                                                             size, type, Utf8ToUtf16(uid), revision);
    info->SlideUID = Utf8ToUtf16(slide);
    // Without a slide the type is first set to presentation, also for songs, and the next line
    // corrects that: "song:U1" ends as sttSong, while "song:U1/S2" stays sttSlide.
    info->ThumbItemType = type == ptImage ? sttMedia : slide.empty() ? sttPresentation : sttSlide;
    if (type == ptSong && slide.empty()) info->ThumbItemType = sttSong;
    return info;
  }

  // Looks the revision up in the library at the time of the call, so a script can see a change
  // made between two lines. A library that does not open, a whole song and a song slide that is
  // not found give 0.
  int64_t Revision(ThxPresentationType type, const std::string& uid, const std::string& slide) {
    // The uid becomes part of the SQL text, so it has to be quoted first.
    const std::u16string quoted = SingleQuoted(Utf8ToUtf16(uid));
    if (type == ptImage) {
      auto media = FProfile.OpenMediaLibrary();
      return media ? media->ExecSQLResultInt(u"SELECT revision FROM media WHERE media_uid=" + quoted) : 0;
    }
    auto songs = FProfile.OpenSongLibrary();
    if (!songs) return 0;
    if (slide.empty())
      return type == ptSong
                 ? 0
                 : songs->ExecSQLResultInt(
                       u"SELECT thumbnail_desired_rev FROM presentation WHERE presentation_uid=" + quoted);
    if (type == ptPresentation)
      return songs->ExecSQLResultInt(
          u"SELECT s.thumbnail_desired_rev FROM slide s JOIN presentation p ON "
          u"s.presentation_id = p.rowid WHERE p.presentation_uid=" +
          quoted + u" AND s.slide_uid=" + SingleQuoted(Utf8ToUtf16(slide)));
    // A song's slides have no rows of their own in this lookup: the word row holds their uids and
    // their revisions as two lists in the same order.
    auto words = songs->ExecSQLResultTable(
        u"SELECT word.slide_uids, word.slide_revisions FROM song JOIN word ON song.rowid = word.song_id "
        u"WHERE "
        u"song_item_uid=" +
        quoted);
    if (!words->First()) return 0;
    // The position in the uid list selects the revision: for "a,b,c" and slide "b" the index is 1,
    // so the second revision is taken.
    std::istringstream in(Utf16ToUtf8(words->GetField(0)->AsString()));
    int index = 0;
    for (std::string part; std::getline(in, part, ','); ++index)
      if (part == slide) {
        // A missing revision list, or one shorter than the uid list, gives 0 instead of a read
        // past its end.
        ThxInt64List* revisions = words->GetField(1)->GetInt64List();
        return revisions && index < revisions->Count() ? int64_t(revisions->Items(index)) : 0;
      }
    return 0;
  }

  void Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Five idle rounds in a row are needed, as a single one may fall between two steps of the
    // work; a busy round starts the count again. After 30 seconds the loop ends anyway and the
    // results are printed as they stand.
    for (int quiet = 0; quiet < 5 && std::chrono::steady_clock::now() < deadline;) {
      ThxThread::CheckSynchronize(10);
      bool idle = true;
      for (auto& [name, h] : FHandles)
        idle = idle && h.handle->WantedCount() == 0 && h.handle->CachedCount() == 0;
      quiet = idle ? quiet + 1 : 0;
    }
    for (auto& [name, h] : FHandles) {
      std::string changes;
      // Reading the change list also empties it, so a later wait prints the changes since this
      // one. The render count is not reset and keeps growing over the script.
      std::unique_ptr<ThxInt64List> list = h.handle->GetAndClearChangeList();
      for (int i = 0; i < list->Count(); ++i) changes += (i ? "," : "") + std::to_string(list->Items(i));
      std::printf("renders %s: %d\nchanges %s: %s\n", name.c_str(), h.renders->load(), name.c_str(),
                  changes.c_str());
    }
  }

  // Declared before the builder, so it is destroyed after it; Init hands this profile to the
  // builder.
  TzvThumbnailProfile FProfile;
  ThxSlideThumbnailBuilder FBuilder;
  std::map<std::string, THandle> FHandles;
};

int ThumbsCommand(const probe::Args& args) {
  probe::NeedArgs(args, 3, "SCRIPT DATADIR THUMBDIR");
  TServices services;
  std::ifstream in(args[0]);
  if (!in) throw probe::Error("cannot read " + args[0]);
  TThumbScript script(args[1], args[2]);
  for (std::string line; std::getline(in, line);) {
    // Words are split at white space, so a file name in a script line cannot contain blanks.
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty() || w[0][0] == '#') continue;
    // The line is echoed before it runs, so its results or its error appear beneath it.
    std::printf("> %s\n", line.c_str());
    try {
      script.Run(w);
    } catch (const probe::Error&) {
      // A mistake in the script stops the run, while any other standard exception is printed and
      // the script goes on, so a failing operation can itself be part of a script. The order of
      // the two handlers keeps probe::Error from being taken by the general one.
      throw;
    } catch (const std::exception& e) {
      std::printf("error: %s\n", e.what());
    }
  }
  return 0;
}

ZV_PROBE_COMMAND("thumbs", "SCRIPT DATADIR THUMBDIR", ThumbsCommand);

}  // namespace
}  // namespace zv
