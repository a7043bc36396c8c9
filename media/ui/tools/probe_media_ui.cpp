// zvprobe-media-ui: the media properties dialog and the feed editor over a
// profile's data folder (made by zvprobe-storage createdb), shown modally as
// the main window shows them (offscreen, or on the X server of $DISPLAY with
// QT_QPA_PLATFORM=xcb); their loading runs after the show, from message
// 36885, and the script's steps run once it is done.
//
//   props DATADIR ROW SCRIPT    the media row ROW (video, image or audio)
//   add DATADIR video|image|audio|feed TITLE FILE
//                               a test tool: a media row for FILE (an
//                               absolute file; "-" for a feed), ready, as
//                               the scanner leaves it; prints "row: ID"
//   feed DATADIR [ROW] SCRIPT [--camera]
//                               the feed row ROW, or a new feed without one;
//                               --camera plugs a fake capture device "USB
//                               Cam" first (fake V4L2 nodes)
//
// SCRIPT is a file of steps, one a line, or the steps themselves separated
// by ";". Steps of props: "mark-in S", "mark-out S" (seek to S seconds, then
// the button), "start S", "end S" (type the time and press Enter), "reset",
// "title TEXT", "ok", "cancel". Steps of feed: "device N" (the Nth entry of
// the device list, 0 being "<unassigned>"), "unplug", "plug", "name TEXT",
// "icon N", "ok", "cancel". Each step is echoed ("> step"), then the state:
// props prints "playing:", "clip: START END" (100-ns units, -1 none),
// "edits: enabled|disabled"; feed prints "devices: NAME=ID|...", "device:
// ID found=0|1" and "status: TEXT". A message box prints "message: TEXT".
// After OK: "saved: yes|no" and "row: " with the row's stored values, for
// props also "poster_frame: yes|no".
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <linux/videodev2.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "HX.FeedListBase.h"
#include "HX.MessageDlg.h"
#include "HX.PosterFrames.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HX.V4L2Device.h"
#include "HX.VideoPlayerWrapper.h"
#include "HXctrl.ComboBox.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.HMSFEdit.VCL.h"
#include "Platform.VideoCaptureDevicesFake.h"
#include "Platform.X11Present.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.MediaListStartup.h"
#include "ZV.MediaStartup.h"
#include "ZV.Options.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZV.SlideElementFeed.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZV.ShowControllerPainting.h"
#include "ZVform.FeedEditor.VCL.h"
#include "ZVform.VideoProperties.VCL.h"
#include "fake_v4l2.h"
#include "media_ui_support.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

constexpr const char* kCamNode = "/dev/video0";
constexpr const char* kCamLink = "/dev/v4l/by-id/usb-Cam-video-index0";

std::deque<std::string> ReadSteps(const std::string& Script) {
  std::string text = Script;
  if (std::filesystem::is_regular_file(Script)) {
    std::ifstream in(Script);
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
  } else {
    for (char& c : text)
      if (c == ';') c = '\n';
  }
  std::deque<std::string> steps;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(" \t\r");
    steps.push_back(line.substr(first, last - first + 1));
  }
  return steps;
}

std::pair<std::string, std::string> SplitStep(const std::string& Step) {
  const size_t space = Step.find(' ');
  if (space == std::string::npos) return {Step, ""};
  return {Step.substr(0, space), Step.substr(space + 1)};
}

int64_t Seconds(const std::string& Text) { return ToTicks(Text, "seconds"); }

// The services of a program that shows the dialogs, for one command.
class TDialogProbe {
 public:
  TDialogProbe() : FScratch("zvprobe-media-ui") {
    ThxSQLite3Dependecies::CheckForErrors();
    FApp = std::make_unique<test::TSelectorProbeApp>();
    FShow = std::make_unique<ThxShowStartup>(
        ThxShowStartupOptions{FScratch.Make("transitions"), std::string(ZV_DEFAULT_PRESET_FILE)});
    FStandIns = std::make_unique<test::ThxShowStandIns>();
    RegisterSettingsConversion();
    FMedia = std::make_unique<ThxMediaStartup>();
    RegisterMediaListServices();
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
      try {
        FX11 = platform::ThxX11WindowSystem::Connect();
      } catch (const platform::EX11Unavailable& e) {
        throw Error(e.what());
      }
      platform::RegisterWindowSystem(FX11);
    } else {
      FWindows = test::TAnyWindowSystem::Install();
    }
    GlobalPosterFrames().SetPosterFramePath(FScratch.Make("posterframes"));
    FMessages = std::make_shared<test::TPrintedMessages>();
    std::weak_ptr<test::TPrintedMessages> weak = FMessages;
    ThxMessageDlg::RegisterDefaultCreateMethod([weak] { return std::shared_ptr<IhxMessageDlg>(weak.lock()); });
  }
  ~TDialogProbe() {
    ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
    while (ThxThread::CheckSynchronize()) {
    }
    FreeGlobalFeedList();
    platform::RegisterVideoCaptureDeviceList(nullptr);
    SetV4L2Backend(nullptr);
    UnregisterMediaListServices();
    if (FWindows) FWindows->Uninstall();
    if (FX11) platform::RegisterWindowSystem(nullptr);
    FMedia.reset();
    FinalizeGlobalOptions();
    FinalizeFileMgr();
    RegisterConvertSettings(nullptr);
    FStandIns.reset();
    FShow.reset();
  }

  std::string PosterFrames() { return FScratch.Make("posterframes"); }

  // The media list of the folder showing Library with Row selected.
  std::unique_ptr<ThxFileSelector> List(const std::string& Data, int32_t Library, int64_t Row) {
    if (!std::filesystem::exists(Data + "/Media.db")) throw Error("no media library in " + Data);
    auto list = std::make_unique<ThxFileSelector>(nullptr);
    list->SetBounds(0, 0, 400, 300);
    list->HandleNeeded();
    list->Init(FScratch.Make("resources"), Data, {1, 2, 3, 4, 5}, FScratch.Make("cache"));
    test::DrainSelector(*list);
    list->SetLibraryID(Library);
    list->RefreshData();
    test::DrainSelector(*list);
    if (Row) {
      const int index = list->DataSource()->GetIndex(Row);
      if (index <= 0) throw Error("row " + std::to_string(Row) + " is not in the library");
      list->SetSelectedIndex(index);
    }
    return list;
  }

  // Fake capture nodes, optionally with one camera plugged.
  void FakeCameras(bool Plugged) {
    test::FakeNode node{"USB Cam", true, {{V4L2_PIX_FMT_YUYV, {{640, 360}, {320, 180}}, {{1, 30}}}}};
    node.Stream = true;
    FV4L2->SetNode(kCamNode, node);
    SetV4L2Backend(FV4L2);
    platform::RegisterVideoCaptureDeviceList(FDevices);
    FreeGlobalFeedList();
    if (Plugged) Plug(true);
  }
  void Plug(bool In) {
    if (In)
      FDevices->AddDevice({kCamNode, kCamLink, ""});
    else
      FDevices->RemoveDevice(kCamNode);
    GlobalFeedList().TakeDeviceChanges();
  }

  // Runs Step on the shown dialog once Ready holds, one step a turn of
  // the modal loop, until the steps are done or the dialog closed.
  void RunSteps(ThxForm& Dialog, std::function<bool()> Ready, std::deque<std::string> Steps,
                std::function<void(const std::string&)> Step) {
    auto timer = new QTimer(Dialog.Widget());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&Dialog, Ready, Steps, Step, timer]() mutable {
      ThxThread::CheckSynchronize(0);
      if (!Ready()) return;
      if (Steps.empty() || Dialog.ModalResult() != mrNone) {
        timer->stop();
        if (Dialog.ModalResult() == mrNone) Dialog.SetModalResult(mrCancel);
        return;
      }
      const std::string step = Steps.front();
      Steps.pop_front();
      std::printf("> %s\n", step.c_str());
      Step(step);
      std::fflush(stdout);
    });
    timer->start();
  }

 private:
  ScratchFolder FScratch;
  std::unique_ptr<test::TSelectorProbeApp> FApp;
  std::unique_ptr<ThxShowStartup> FShow;
  std::unique_ptr<test::ThxShowStandIns> FStandIns;
  std::unique_ptr<ThxMediaStartup> FMedia;
  std::shared_ptr<test::TAnyWindowSystem> FWindows;
  std::shared_ptr<platform::ThxX11WindowSystem> FX11;
  std::shared_ptr<test::TPrintedMessages> FMessages;
  std::shared_ptr<test::FakeV4L2> FV4L2 = std::make_shared<test::FakeV4L2>();
  std::shared_ptr<platform::ThxFakeVideoCaptureDeviceList> FDevices =
      std::make_shared<platform::ThxFakeVideoCaptureDeviceList>();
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
  std::unique_ptr<ThxFileSelector> list = probe.List(data, int32_t(type), row);
  TForm_VideoProperties dialog(nullptr, nullptr, list.get(), TRect(0, 0, 640, 360));
  bool saved = false;
  probe.RunSteps(dialog, [&dialog] { return PlayerReady(dialog); },
                 ReadSteps(args[2]), [&](const std::string& Step) { PropsStep(dialog, Step, saved); });
  dialog.ShowModal();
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
  for (const auto& entry : std::filesystem::directory_iterator(probe.PosterFrames()))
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

void FeedStep(TDialogProbe& Probe, TForm_FeedEditor& Dialog, const std::string& Step, bool& Saved) {
  const auto [verb, rest] = SplitStep(Step);
  if (verb == "device") {
    const int index = ToInt<int>(rest, "device");
    if (index < 0 || index >= Dialog.ComboBox_InputDevices->Items().Count())
      throw Error("no device entry " + rest);
    Dialog.ComboBox_InputDevices->SetItemIndex(index);
    Dialog.DeviceComboSelect();
  } else if (verb == "unplug" || verb == "plug") {
    Probe.Plug(verb == "plug");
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
  probe.FakeCameras(camera);
  std::unique_ptr<ThxFileSelector> list = probe.List(data, mtFeed, row);
  TForm_FeedEditor dialog(nullptr, row != 0, list.get(), TRect(0, 0, 640, 360));
  bool saved = false;
  probe.RunSteps(dialog, [&dialog] { return dialog.Presentation() != nullptr || dialog.ModalResult() != mrNone; },
                 ReadSteps(script), [&](const std::string& Step) { FeedStep(probe, dialog, Step, saved); });
  dialog.ShowModal();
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
