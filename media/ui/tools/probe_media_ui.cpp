// zvprobe-media-ui: the media properties dialog and the feed editor over a
// profile's data folder (made by zvprobe-storage createdb), in the program
// as its entry starts it: shown modally as the main window shows them
// (offscreen, or on the X server of $DISPLAY), their message boxes the
// program's own, answered with their default button as a user clicks it.
// Their loading runs after the show, from message 36885, and the script's
// steps run once it is done.
//
//   props DATADIR ROW SCRIPT    the media row ROW (video, image or audio)
//   add DATADIR video|image|audio|feed TITLE FILE
//                               a test tool: a media row for FILE (an
//                               absolute file; "-" for a feed), ready, as
//                               the scanner leaves it; prints "row: ID"
//   feed DATADIR [ROW] SCRIPT [--camera]
//                               the feed row ROW, or a new feed without one,
//                               over the capture devices the program finds;
//                               --camera: an error unless one is present
//
// SCRIPT is a file of steps, one a line, or the steps themselves separated
// by ";". Steps of props: "mark-in S", "mark-out S" (seek to S seconds, then
// the button), "start S", "end S" (type the time and press Enter), "reset",
// "title TEXT", "ok", "cancel". Steps of feed: "device N" (the Nth entry of
// the device list, 0 being "<unassigned>"), "name TEXT", "icon N", "ok",
// "cancel". Each step is echoed ("> step"), then the state: props prints
// "playing:", "clip: START END" (100-ns units, -1 none), "edits:
// enabled|disabled"; feed prints "devices: NAME=ID|...", "device: ID
// found=0|1" and "status: TEXT". A message box prints "message: TEXT".
// After OK: "saved: yes|no" and "row: " with the row's stored values, for
// props also "poster_frame: yes|no".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "HX.FeedListBase.h"
#include "HX.PosterFrames.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.VideoPlayerWrapper.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "Platform.VideoCaptureDevices.h"
#include "ZV.DBSchemas.h"
#include "ZV.ProfileDB.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVform.FeedEditor.VCL.h"
#include "ZVform.VideoProperties.VCL.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_dialogs.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

int64_t Seconds(const std::string& Text) { return ToTicks(Text, "seconds"); }

// The program's start for one command, its boxes printed as they show.
struct TDialogProbe {
  TDialogProbe() {
    ThxSQLite3Dependecies::CheckForErrors();
    Boxes.OnShown = [](const TShownBox& Box) { std::printf("message: %s\n", OneLine(Box.Msg).c_str()); };
  }
  ~TDialogProbe() {
    while (ThxThread::CheckSynchronize()) {
    }
  }
  TProgram Program;
  ScratchFolder Scratch{"zvprobe-media-ui"};
  TMessageBoxes Boxes;
};

std::unique_ptr<ThxSQLDB> OpenMedia(const std::string& Data) {
  std::u16string table, uid;
  return TzvDatabase::OpenFileTypeDB(Data, ptVideo, false, table, uid);
}

// "ok" (OK's check and save, and the dialog's close when it saved) and
// "cancel"; any other step is unknown.
void CloseStep(ThxForm& Dialog, const std::string& Step, const std::function<bool()>& Ok, bool& Saved) {
  if (Step == "ok") {
    Saved = Ok();
    std::printf("saved: %s\n", Saved ? "yes" : "no");
    if (Saved) Dialog.SetModalResult(mrOk);
  } else if (Step == "cancel") {
    Dialog.SetModalResult(mrCancel);
  } else {
    throw Error("unknown step: " + Step);
  }
}

// Serves the loops until the player reports Time (half a frame either way)
// or two seconds passed.
void WaitForPosition(TForm_VideoProperties& Dialog, int64_t Time) {
  ThxVideoResourceData* video = Dialog.VideoData();
  if (!video) return;
  for (int i = 0; i < 200; ++i) {
    if (std::llabs(video->Player().Position() - Time) <= 200000) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ThxThread::CheckSynchronize(10);
  }
}

// Loaded, and a playing file past its opening (a seek before then is
// dropped by the player), or closed.
bool PlayerReady(TForm_VideoProperties& Dialog) {
  if (Dialog.ModalResult() != mrNone) return true;
  if (!Dialog.Loaded()) return false;
  ThxVideoResourceData* video = Dialog.VideoData();
  auto* wrapper = video ? dynamic_cast<ThxVideoPlayerWrapper*>(&video->Player()) : nullptr;
  std::shared_ptr<ThxFFmpegPlayer> player = wrapper ? wrapper->FFmpegPlayer() : nullptr;
  return !Dialog.Playing() || !player || player->OnSeekTargetEvent()->IsSet();
}

void PrintPropsState(TForm_VideoProperties& Dialog) {
  std::printf("playing: %d\n", Dialog.Playing() ? 1 : 0);
  std::printf("clip: %lld %lld\n", (long long)Dialog.ClipStart(), (long long)Dialog.ClipEnd());
  std::printf("edits: %s\n", Dialog.Edit_StartPos->Enabled() ? "enabled" : "disabled");
}

void PropsStep(TForm_VideoProperties& Dialog, const std::string& Step, bool& Saved) {
  const auto [verb, rest] = SplitStep(Step);
  if (verb == "mark-in" || verb == "mark-out") {
    const int64_t time = Seconds(rest);
    Dialog.SeekTo(time);
    WaitForPosition(Dialog, time);
    verb == "mark-in" ? Dialog.Button_MarkInClick() : Dialog.Button_MarkOutClick();
  } else if (verb == "start" || verb == "end") {
    ThxHMSFEdit* edit = verb == "start" ? Dialog.Edit_StartPos : Dialog.Edit_EndPos;
    edit->SetMediaTime(Seconds(rest));
    std::printf("accepted: %s\n", (verb == "start" ? Dialog.AcceptStartTime() : Dialog.AcceptEndTime()) ? "yes" : "no");
  } else if (verb == "reset") {
    Dialog.Button_ResetClick();
  } else if (verb == "title") {
    Dialog.Edit_ClipName->SetText(Utf8ToUtf16(rest));
  } else {
    CloseStep(Dialog, Step, [&Dialog] { return Dialog.Button_OKClick(); }, Saved);
  }
  PrintPropsState(Dialog);
}

int PropsCommand(const Args& args) {
  NeedArgs(args, 3, "props DATADIR ROW SCRIPT");
  const std::string data = args[0];
  const int64_t row = ToInt(args[1], "row");
  TDialogProbe probe;
  const ThxMediaType type = ThxMediaType(OpenMedia(data)->ExecSQLResultInt(
      FormatSQL(u"SELECT media_type FROM media WHERE rowid=%d", row)));
  if (type != mtVideo && type != mtImage && type != mtAudio)
    throw Error("row " + std::to_string(row) + " is no video, image or audio item");
  // The profile's folders (the poster frames among them) are set as the
  // main window starts and loads it.
  probe.Program.StartMainWindow();
  std::unique_ptr<ThxFileSelector> list = OpenMediaList(data, int32_t(type), row, probe.Scratch);
  TForm_VideoProperties dialog(nullptr, nullptr, list.get(), TRect(0, 0, 640, 360));
  bool saved = false;
  TDialogSteps steps(dialog, [&dialog] { return PlayerReady(dialog); }, ReadSteps(args[2]),
                     [&](const std::string& Step) { PropsStep(dialog, Step, saved); });
  dialog.ShowModal();
  steps.Finish();
  std::printf("loaded: %s\n", dialog.Loaded() ? "yes" : "no");
  if (!saved) return 0;
  std::unique_ptr<ThxDataSet> stored = OpenMedia(data)->ExecSQLResultTable(FormatSQL(
      u"SELECT title, start_pos, end_pos, duration, width, height, usage_type, aspect_type FROM media WHERE rowid=%d",
      row));
  std::string line = "row: " + std::to_string(row);
  for (const char16_t* field : {u"title", u"start_pos", u"end_pos", u"duration", u"width", u"height",
                                u"usage_type", u"aspect_type"})
    line += " " + Utf16ToUtf8(field) + "=" + Utf16ToUtf8(stored->FieldByName(field)->AsString());
  std::printf("%s\n", line.c_str());
  bool poster = false;
  const std::string uid = Utf16ToUtf8(dialog.Resource()->UID());
  const std::string posters = GlobalPosterFrames().PosterFramePath();
  if (!posters.empty() && std::filesystem::is_directory(posters))
    for (const auto& entry : std::filesystem::directory_iterator(posters))
      poster = poster || entry.path().filename().string().rfind(uid, 0) == 0;
  std::printf("poster_frame: %s\n", poster ? "yes" : "no");
  return 0;
}

void PrintFeedState(TForm_FeedEditor& Dialog) {
  std::string devices;
  for (const ThxFeedDeviceEntry& e : Dialog.ComboEntries())
    devices += (devices.empty() ? "" : "|") + Utf16ToUtf8(e.Name) + "=" + Utf16ToUtf8(e.DeviceID);
  std::printf("devices: %s\n", devices.c_str());
  std::printf("device: %s found=%d\n", Utf16ToUtf8(Dialog.DeviceID()).c_str(), Dialog.DeviceFound() ? 1 : 0);
  std::printf("status: %s\n", Utf16ToUtf8(Dialog.StatusText()).c_str());
}

void FeedStep(TForm_FeedEditor& Dialog, const std::string& Step, bool& Saved) {
  const auto [verb, rest] = SplitStep(Step);
  if (verb == "device") {
    const int index = ToInt<int>(rest, "device");
    if (index < 0 || index >= Dialog.ComboBox_InputDevices->Items().Count())
      throw Error("no device entry " + rest);
    Dialog.ComboBox_InputDevices->SetItemIndex(index);
    Dialog.DeviceComboSelect();
  } else if (verb == "name") {
    Dialog.Edit_Name->SetText(Utf8ToUtf16(rest));
  } else if (verb == "icon") {
    Dialog.SetFeedType(ToInt<int>(rest, "icon"));
  } else {
    CloseStep(Dialog, Step, [&Dialog] { return Dialog.Button_OKClick(); }, Saved);
  }
  while (ThxThread::CheckSynchronize()) {
  }
  PrintFeedState(Dialog);
}

// A camera the program finds, as its feed list reads them.
bool CaptureDevicePresent() {
  try {
    return !platform::GetVideoCaptureDeviceList()->Devices().empty();
  } catch (const std::exception&) {
    return false;
  }
}

int FeedCommand(const Args& args) {
  Args rest;
  bool camera = false;
  for (const std::string& a : args) {
    if (a == "--camera")
      camera = true;
    else
      rest.push_back(a);
  }
  NeedArgs(rest, 2, "feed DATADIR [ROW] SCRIPT [--camera]");
  const std::string data = rest[0];
  const int64_t row = rest.size() >= 3 ? ToInt(rest[1], "row") : 0;
  const std::string script = rest.back();
  TDialogProbe probe;
  if (camera && !CaptureDevicePresent())
    throw Error("no capture device is present (the program finds its cameras as V4L2 devices through udev)");
  std::unique_ptr<ThxFileSelector> list = OpenMediaList(data, mtFeed, row, probe.Scratch);
  TForm_FeedEditor dialog(nullptr, row != 0, list.get(), TRect(0, 0, 640, 360));
  bool saved = false;
  TDialogSteps steps(dialog, [&dialog] { return dialog.Presentation() != nullptr; }, ReadSteps(script),
                     [&](const std::string& Step) { FeedStep(dialog, Step, saved); });
  dialog.ShowModal();
  steps.Finish();
  if (!saved) return 0;
  const int64_t written = dialog.GetFeedRowId();
  std::unique_ptr<ThxDataSet> stored = OpenMedia(data)->ExecSQLResultTable(FormatSQL(
      u"SELECT m.media_uid, m.title, f.device_uid FROM media m LEFT JOIN feed_pc f ON f.media_id=m.rowid "
      u"WHERE m.rowid=%d",
      written));
  std::printf("row: %lld uid=%s title=%s device=%s\n", (long long)written,
              Utf16ToUtf8(stored->FieldByName(u"media_uid")->AsString()).c_str(),
              Utf16ToUtf8(stored->FieldByName(u"title")->AsString()).c_str(),
              Utf16ToUtf8(stored->FieldByName(u"device_uid")->AsString()).c_str());
  return 0;
}

int AddCommand(const Args& args) {
  NeedArgs(args, 4, "add DATADIR video|image|audio|feed TITLE FILE");
  const std::map<std::string, ThxMediaType> kinds = {
      {"video", mtVideo}, {"image", mtImage}, {"audio", mtAudio}, {"feed", mtFeed}};
  const auto kind = kinds.find(args[1]);
  if (kind == kinds.end()) throw Error("unknown media kind: " + args[1]);
  ThxSQLite3Dependecies::CheckForErrors();
  const std::filesystem::path file = args[3] == "-" ? std::filesystem::path() : std::filesystem::absolute(args[3]);
  std::unique_ptr<ThxSQLDB> db = OpenMedia(args[0]);
  db->ExecSQL(FormatSQL(u"INSERT INTO media (media_uid, media_type, title, filename, path, folder, ready, usage_type, "
                        u"aspect_type, revision, vendor_id) VALUES (%s, %d, %s, %s, %s, %s, 1, 0, 0, 1, 0)",
                        SingleQuoted(CreateUID()), int64_t(kind->second), SingleQuoted(Utf8ToUtf16(args[2])),
                        SingleQuoted(Utf8ToUtf16(file.filename().string())),
                        SingleQuoted(Utf8ToUtf16(file.parent_path().string())),
                        SingleQuoted(Utf8ToUtf16(file.parent_path().filename().string()))));
  std::printf("row: %lld\n", (long long)db->ExecSQLResultInt(u"SELECT max(rowid) FROM media"));
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("add", "DATADIR video|image|audio|feed TITLE FILE: a test tool, a media row for a file", AddCommand);
ZV_PROBE_COMMAND("props", "DATADIR ROW SCRIPT: the media properties dialog driven by a script", PropsCommand);
ZV_PROBE_COMMAND("feed", "DATADIR [ROW] SCRIPT [--camera]: the feed editor driven by a script", FeedCommand);

}  // namespace zv::probe
