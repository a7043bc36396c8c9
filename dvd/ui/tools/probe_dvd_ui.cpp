// zvprobe-dvdui: the DVD clip editor offscreen over a profile's data folder
// (made by zvprobe-storage createdb), its drives from a fake optical drive
// list and its disc played by a scripted DVD player behind the preview's
// player wrapper.
//
//   clip-edit DATADIR [ROW] --fake DRIVES.json --dvd PLAYER.json --script STEPS
//
// DRIVES.json: {"drives": [{"node": "/dev/sr1", "name": "...", "label":
// "...", "mount": "FOLDER holding VIDEO_TS"}]}. PLAYER.json: {"drives":
// ["sr1"], "titles": {"2": {"seconds": 60, "chapter": 3}}, "fps_flag": 1,
// "audio": 0, "subpicture": 0, "angle": 1, "fail_result": -2147220869}.
// ROW edits that stored DVD item. STEPS, separated by ";": "drive NAME",
// "domain T" (the menu enters title T; ten position reports follow),
// "markin", "markout", "segment", "reset", "seek S" (seconds), "name TEXT",
// "disc TEXT", "ok". Each step is echoed ("> step") with "editing: 0|1";
// a message box prints "message: TEXT"; "ok" prints "saved: yes|no"; the
// end prints the DVD rows stored.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "HX.DVDClipServices.h"
#include "HX.DVDList.h"
#include "HX.MessageDlg.h"
#include "HX.SQLite3Lib.h"
#include "HX.SQLiteDB.h"
#include "HX.ScriptedDVDPlayer.h"
#include "HX.SelectorTestControl.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.DriveCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.MainThread.h"
#include "Platform.OpticalDrivesFake.h"
#include "ZV.ConvertSettingsBase.h"
#include "ZV.FileMgr.h"
#include "ZV.MediaListStartup.h"
#include "ZV.MediaStartup.h"
#include "ZV.Options.h"
#include "ZV.ProfileDB.h"
#include "ZV.ShowStandIns.h"
#include "ZV.ShowStartup.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVform.DVDEditor.VCL.h"
#include "ZVframe.SelectDVDDrive.VCL.h"
#include "media_ui_support.h"
#include "zvprobe.h"

namespace zv::probe {

namespace {

using nlohmann::json;

json ReadJson(const std::string& FileName) {
  std::ifstream file(FileName);
  if (!file) throw Error("cannot read " + FileName);
  try {
    return json::parse(file);
  } catch (const json::exception& E) {
    throw Error(FileName + ": " + E.what());
  }
}

std::vector<std::string> Steps(const std::string& Text) {
  std::vector<std::string> steps;
  std::stringstream all(Text);
  for (std::string step; std::getline(all, step, ';');) {
    const size_t first = step.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    steps.push_back(step.substr(first, step.find_last_not_of(" \t\r\n") - first + 1));
  }
  return steps;
}

void Pump(TForm_DVDEditor& Dialog) {
  for (int i = 0; i < 100; ++i) {
    platform::CheckSynchronize();
    QCoreApplication::processEvents();
    if (Dialog.PrepareNotifyFlag() == 0) break;
  }
}

void PrintRows(const std::string& Data) {
  std::u16string table, uid;
  std::unique_ptr<ThxSQLDB> db = TzvDatabase::OpenFileTypeDB(Data, ptVideo, false, table, uid);
  std::printf("dvd_media: %lld\n", (long long)db->ExecSQLResultInt(u"SELECT count(*) FROM media WHERE media_type=4"));
  std::unique_ptr<ThxDataSet> rows = db->ExecSQLResultTable(
      u"SELECT m.rowid AS row, m.title, d.clip_title, d.clip_chapter, d.clip_angle, d.clip_audio, "
      u"d.clip_subpicture, d.clip_segment_start_pos, d.clip_segment_duration, d.clip_fps_flag, m.start_pos, "
      u"m.end_pos, k.disk_name FROM media m JOIN media_dvd d ON d.media_id=m.rowid LEFT JOIN dvd_disk k ON "
      u"k.rowid=d.dvd_disk_id WHERE m.media_type=4");
  for (rows->First(); !rows->Eof(); rows->Next()) {
    std::string line = "media_dvd:";
    for (const char16_t* field : {u"row", u"title", u"clip_title", u"clip_chapter", u"clip_angle", u"clip_audio",
                                  u"clip_subpicture", u"clip_segment_start_pos", u"clip_segment_duration",
                                  u"clip_fps_flag", u"start_pos", u"end_pos", u"disk_name"})
      line += " " + Utf16ToUtf8(field) + "=" + Utf16ToUtf8(rows->FieldByName(field)->AsString());
    std::printf("%s\n", line.c_str());
  }
  std::unique_ptr<ThxDataSet> states = db->ExecSQLResultTable(
      u"SELECT media_id, bookmark_os_ver, CAST(segment_bookmark AS TEXT) AS seg, CAST(clip_bookmark AS TEXT) AS clip "
      u"FROM dvd_pc");
  for (states->First(); !states->Eof(); states->Next())
    std::printf("dvd_pc: media=%s os_ver=%s segment=%s clip=%s\n",
                Utf16ToUtf8(states->FieldByName(u"media_id")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"bookmark_os_ver")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"seg")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"clip")->AsString()).c_str());
}

int ClipEditCommand(const Args& args) {
  std::string data, fake, dvd, script;
  int64_t row = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool more = i + 1 < args.size();
    if (a == "--fake" && more)
      fake = args[++i];
    else if (a == "--dvd" && more)
      dvd = args[++i];
    else if (a == "--script" && more)
      script = args[++i];
    else if (data.empty())
      data = a;
    else
      row = ToInt(a, "row");
  }
  if (data.empty() || fake.empty() || dvd.empty())
    throw Error("usage: clip-edit DATADIR [ROW] --fake DRIVES.json --dvd PLAYER.json --script STEPS");
  if (!std::filesystem::exists(data + "/Media.db")) throw Error("no media library in " + data);

  ThxSQLite3Dependecies::CheckForErrors();
  ScratchFolder scratch("zvprobe-dvdui");
  test::TSelectorProbeApp app;
  ThxShowStartup show(ThxShowStartupOptions{scratch.Make("transitions"), std::string(ZV_DEFAULT_PRESET_FILE)});
  test::ThxShowStandIns standIns;
  RegisterSettingsConversion();
  auto media = std::make_unique<ThxMediaStartup>();
  RegisterMediaListServices();
  auto windows = test::TAnyWindowSystem::Install();
  auto messages = std::make_shared<test::TPrintedMessages>();
  std::weak_ptr<test::TPrintedMessages> weak = messages;
  ThxMessageDlg::RegisterDefaultCreateMethod([weak] { return std::shared_ptr<IhxMessageDlg>(weak.lock()); });

  auto drives = std::make_shared<platform::ThxFakeOpticalDriveList>();
  for (const json& d : ReadJson(fake).value("drives", json::array())) {
    drives->AddDrive(d.value("node", ""), d.value("name", ""));
    if (d.contains("label") || d.contains("mount"))
      drives->InsertDisc(d.value("node", ""), d.value("label", ""), d.value("mount", ""));
  }
  platform::RegisterOpticalDriveList(drives);
  FreeGlobalDVDList();
  RegisterDVDClipServices();

  const json player = ReadJson(dvd);
  auto scripted = std::make_shared<test::TScriptedDVD>();
  for (const json& d : player.value("drives", json::array())) scripted->Drives.push_back(Utf8ToUtf16(d.get<std::string>()));
  const json titles = player.value("titles", json::object());
  for (const auto& [title, t] : titles.items())
    scripted->Titles[uint32_t(std::stoul(title))] = {int64_t(t.value("seconds", 0.0) * 10000000.0),
                                                     t.value("chapter", 1u)};
  scripted->FPSFlag = player.value("fps_flag", kDVDFPSFlag25);
  scripted->Audio = player.value("audio", 0u);
  scripted->SubPicture = player.value("subpicture", 0u);
  scripted->Angle = player.value("angle", 1u);
  scripted->FailResult = player.value("fail_result", scripted->FailResult);
  test::RegisterScriptedDVDPlayer(scripted);

  int result = 0;
  {
    auto list = std::make_unique<ThxFileSelector>(nullptr);
    list->SetBounds(0, 0, 400, 300);
    list->HandleNeeded();
    list->Init(scratch.Make("resources"), data, {1, 2, 3, 4, 5}, scratch.Make("cache"));
    test::DrainSelector(*list);
    list->SetLibraryID(4);
    list->RefreshData();
    test::DrainSelector(*list);
    if (row) {
      const int index = list->DataSource()->GetIndex(row);
      if (index <= 0) throw Error("row " + std::to_string(row) + " is not in the library");
      list->SetSelectedIndex(index);
    }
    auto dialog = std::make_unique<TForm_DVDEditor>(nullptr, nullptr, row != 0, list.get(), TRect(0, 0, 1280, 720));
    dialog->HandleNeeded();
    ThxDriveCombo* combo = dialog->Frame_SelectDVDDrive->DriveCombo_DVD;
    QCoreApplication::processEvents();
    combo->HandleNeeded();
    dialog->ShownLoad();
    Pump(*dialog);
    std::printf("playing: %d status: %s\n", dialog->Playing() ? 1 : 0,
                Utf16ToUtf8(dialog->Frame_SelectDVDDrive->Label_DiskStatus->Caption()).c_str());
    for (const std::string& step : Steps(script)) {
      std::printf("> %s\n", step.c_str());
      const size_t space = step.find(' ');
      const std::string verb = step.substr(0, space);
      const std::string rest = space == std::string::npos ? "" : step.substr(space + 1);
      test::ThxScriptedDVDPlayer* p = test::ThxScriptedDVDPlayer::Current();
      if (verb == "drive") {
        combo->SetDrive(Utf8ToUtf16(rest));
        dialog->DriveComboChange();
        Pump(*dialog);
        std::printf("playing: %d status: %s\n", dialog->Playing() ? 1 : 0,
                    Utf16ToUtf8(dialog->Frame_SelectDVDDrive->Label_DiskStatus->Caption()).c_str());
      } else if (verb == "domain" && p) {
        p->EnterTitle(ToInt<uint32_t>(rest, "title"));
        p->ReportPositions(10);
      } else if (verb == "seek" && p) {
        std::printf("seek: %d\n", p->TrySetPosition(ToTicks(rest, "seconds")));
      } else if (verb == "markin") {
        dialog->SpeedButton_MarkInClick();
      } else if (verb == "markout") {
        dialog->SpeedButton_MarkOutClick();
      } else if (verb == "segment") {
        dialog->SpeedButton_MarkSegmentClick();
      } else if (verb == "reset") {
        dialog->SpeedButton_ResetClick();
      } else if (verb == "name") {
        dialog->Edit_ClipName->SetText(Utf8ToUtf16(rest));
      } else if (verb == "disc") {
        dialog->Frame_SelectDVDDrive->Edit_DiscName->SetText(Utf8ToUtf16(rest));
      } else if (verb == "ok") {
        std::printf("saved: %s\n", dialog->Button_OKClick() ? "yes" : "no");
      } else if (verb != "domain" && verb != "seek") {
        throw Error("unknown step: " + step);
      }
      std::printf("editing: %d\n", dialog->Editing() ? 1 : 0);
    }
    dialog.reset();
    list.reset();
  }
  PrintRows(data);
  test::RegisterScriptedDVDPlayer(nullptr);
  ThxMessageDlg::RegisterDefaultCreateMethod(nullptr);
  while (ThxThread::CheckSynchronize()) {
  }
  UnregisterDVDClipServices();
  UnregisterMediaListServices();
  windows->Uninstall();
  media.reset();
  FinalizeGlobalOptions();
  FinalizeFileMgr();
  RegisterConvertSettings(nullptr);
  return result;
}

}  // namespace

ZV_PROBE_COMMAND("clip-edit", "DATADIR [ROW] --fake DRIVES.json --dvd PLAYER.json --script STEPS: the DVD clip editor",
                 ClipEditCommand);

}  // namespace zv::probe
