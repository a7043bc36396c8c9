// The binding of the song-service parser library lyricgrab2, a shared
// library shipped in the extensions folder ("liblyricgrab2.so" on Linux)
// that may be replaced by a newer download without a new program version.
// ThxSongSelectParserLib loads it lazily by absolute path, binds its six
// C-linkage exports, offers them to the program with fallbacks while the
// library is missing (no script, no parse results, the foundation's own
// song-section label words), fetches a newer build in the background on
// first use and installs it once nothing made by the old library is alive.
//
// The library's texts (the page script, label words) live in its memory and
// are copied at once. Its result objects are counted by the library; they
// are handed out as shared pointers that release them, and the library is
// never unloaded while its count is above 0. An export missing makes the
// library count as not loaded and closes it again. After a failed load the
// next use tries again only once the file has changed (arrived, replaced):
// the label functions ask on every title, and an unchanged file fails alike.
//
// The update ("SongSelectParserInit", once per run): the worker asks the
// registered file updater (HX.FileUpdater) for a newer build of the server's
// ExtensionsURL() + "liblyricgrab2.so"; without one it logs that and ends.
// On the main thread, with live objects the install is left for a later
// run and the helper program is not disturbed; otherwise the helper is
// asked to close (it holds the library too), the library unloaded and an
// install task tries the rename up to 10 times, 1000 ms apart (waiting on
// its abort event), then queues a reload. FinalizeSongSelectParserLib stops
// the download and the install task before the binding's state goes, so
// nothing is reloaded into a finished program.
//
// Threads: every operation but the install task runs on the main thread;
// the binding's state has one lock of its own, taken innermost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zv {

// ---- The library's side (the parser library builds against this)

// Reference counting of every object the library makes.
class IhxParserLibObject {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~IhxParserLibObject() = default;
};

// Texts are zero-terminated UTF-16 owned by the object, valid while it is held.
class IhxParsedSongData : public IhxParserLibObject {
 public:
  virtual bool GetValid() = 0;
  virtual const char16_t* GetSongNumber() = 0;
  virtual const char16_t* GetTitle() = 0;
  virtual const char16_t* GetAuthor() = 0;
  virtual const char16_t* GetCopyright() = 0;
  virtual const char16_t* GetAdmin() = 0;
  virtual const char16_t* GetKey() = 0;
  virtual const char16_t* GetDownloadURL() = 0;
  virtual const char16_t* GetReferringURL() = 0;
  virtual const char16_t* GetUserAgent() = 0;
  virtual const char16_t* GetError() = 0;

 protected:
  ~IhxParsedSongData() = default;
};

class IhxParsedLyricsData : public IhxParserLibObject {
 public:
  virtual const char16_t* GetAgent() = 0;
  virtual const char16_t* GetSID() = 0;
  virtual const char16_t* GetSongNumber() = 0;
  virtual const char16_t* GetTitle() = 0;
  virtual const char16_t* GetAuthor() = 0;
  virtual const char16_t* GetCopyright() = 0;
  virtual const char16_t* GetAdmin() = 0;
  virtual const char16_t* GetKey() = 0;
  virtual const char16_t* GetWords() = 0;
  virtual bool GetValid() = 0;

 protected:
  ~IhxParsedLyricsData() = default;
};

// The exports, bound by these names. A result object is handed out with
// one reference, which the caller releases; null when there is none.
extern "C" {
using TGetSongSelectParserJS = const char16_t* (*)();
using TParseJavaScriptResultForSongData = void (*)(const char16_t* JavaScriptResult, IhxParsedSongData** Result);
using TGetDLLDataInstanceCount = int64_t (*)();
using TCompareLabel = bool (*)(const char16_t* Label1, const char16_t* Label2);
using TGetLabel = const char16_t* (*)(const char16_t* aLabel);
using TParseLyrics = void (*)(const char16_t* Lyrics, IhxParsedLyricsData** Result);
}

inline constexpr char kParserLibFileName[] = "liblyricgrab2.so";

// ---- The program's side

using ThxParsedSongDataPtr = std::shared_ptr<IhxParsedSongData>;
using ThxParsedLyricsDataPtr = std::shared_ptr<IhxParsedLyricsData>;

// How this run's update ended (none yet while it runs or before it starts).
enum class TzvParserLibUpdate {
  None,         // not started, or still running
  NoUpdater,    // no file updater registered: logged, nothing done
  NothingNew,   // the server had nothing newer (or the download failed)
  Skipped,      // objects of the old build alive, or it would not unload
  Installed,    // the new build replaced the old one and was loaded again
  InstallFailed // ten tries of the install failed; the old file stays
};

class ThxSongSelectParserLib {
 public:
  // Loads the library from the extensions folder unless it is loaded; the
  // first call of the run also starts the update. Whether it is loaded.
  static bool SongSelectParserAvailable();
  // Loads from Directory (absolute) unless loaded; all six exports bound.
  static bool LoadDependencies(const std::string& Directory);
  // Raises "There are still references to objects created by the DLL in
  // use." while the library's count is above 0 (the library stays).
  static void UnLoadDependencies();

  static std::u16string GetSongSelectParserScript();
  // Kept only when the result reports success.
  static ThxParsedSongDataPtr DoSongSelectJSResultParseData(const std::u16string& JavaScriptResult);
  static ThxParsedLyricsDataPtr ParseLyrics(const std::u16string& Lyrics);
  static bool CompareLabel(const std::u16string& Label1, const std::u16string& Label2);
  static std::u16string GetLabel(const std::u16string& aLabel);

  // The library's count of its live objects; 0 when it is not loaded.
  static int64_t GetDLLDataInstanceCount();
  static bool Loaded();
  static std::string LoadError();
  // The extensions folder looked in; empty (the default) for the file
  // manager's ExtensionsPath.
  static void SetExtensionsFolder(const std::string& Folder);
  static TzvParserLibUpdate UpdateResult();
  // Whether this run's update has ended (its result is then set).
  static bool UpdateFinished();
};

// Registers ThxSongSelectParserLib's CompareLabel and GetLabel as the label
// table's kind functions (RegisterLabelKindFunctions).
void RegisterSongLabelKinds();
// Stops the update (download and install task), unloads the library and
// forgets the run's state; the program's last steps call it.
void FinalizeSongSelectParserLib();

}  // namespace zv
