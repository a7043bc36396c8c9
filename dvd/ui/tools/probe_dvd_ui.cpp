// zvprobe-dvdui: the DVD clip editor over a profile's data folder (made by
// zvprobe-storage createdb), in the program as its entry starts it: shown
// modally as the main window shows it (offscreen, or on the X server of
// $DISPLAY), its drives the program's optical drive list, its disc played
// by the program's own DVD player, its message boxes the program's own,
// answered with their default button as a user clicks it.
//
//   clip-edit DATADIR [ROW] [--drives DRIVES.json] --script STEPS
//
// DRIVES.json: the drive list the program reads in place of the system's
// on a computer without a drive (ZV_TEST_OPTICAL_DRIVES): {"drives":
// [{"node": "/dev/sr1", "name": "...", "label": "...", "mount": "FOLDER
// holding VIDEO_TS"}]}. Without it the program's own list (the system's
// drives, or the file the caller's ZV_TEST_OPTICAL_DRIVES names).
// ROW edits that stored DVD item. STEPS, separated by ";" (or a file of one
// a line): "drive NAME" (chosen in the drive combo), "key up|down|left|
// right|enter" (pressed on the preview: the disc's menu buttons), "wait S"
// (the disc plays on for S seconds), "markin", "markout", "segment",
// "reset", "seek S" (seconds into the title), "name TEXT", "disc TEXT",
// "ok". Each step is echoed ("> step"), then "editing: 0|1" and "title: T
// chapter: C duration: D position: P" (100-ns units) of what plays; "drive"
// also prints "playing: 0|1 status: TEXT"; a message box prints "message:
// TEXT"; "ok" prints "saved: yes|no"; the end prints the DVD rows stored.
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "HX.DVDEditorPlayer.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "HX.Thread.h"
#include "HXctrl.Button.VCL.h"
#include "HXctrl.DriveCombo.VCL.h"
#include "HXctrl.Edit.VCL.h"
#include "HXctrl.LabelCtrl.VCL.h"
#include "Platform.OpticalDrives.h"
#include "ZV.ProfileDB.h"
#include "ZVctrl.FileSelector.VCL.h"
#include "ZVctrl.PresentationWin.VCL.h"
#include "ZVform.DVDEditor.VCL.h"
#include "ZVframe.SelectDVDDrive.VCL.h"
#include "zvprobe.h"
#include "zvprobe_boxes.h"
#include "zvprobe_dialogs.h"
#include "zvprobe_program.h"

namespace zv::probe {

namespace {

constexpr char kUsage[] = "clip-edit DATADIR [ROW] [--drives DRIVES.json] --script STEPS";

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
      u"SELECT media_id, bookmark_os_ver, length(segment_bookmark) AS seg, length(clip_bookmark) AS clip "
      u"FROM dvd_pc");
  for (states->First(); !states->Eof(); states->Next())
    std::printf("dvd_pc: media=%s os_ver=%s segment_bytes=%s clip_bytes=%s\n",
                Utf16ToUtf8(states->FieldByName(u"media_id")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"bookmark_os_ver")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"seg")->AsString()).c_str(),
                Utf16ToUtf8(states->FieldByName(u"clip")->AsString()).c_str());
}

void PrintDriveState(TForm_DVDEditor& Dialog) {
  std::printf("playing: %d status: %s\n", Dialog.Playing() ? 1 : 0,
              Utf16ToUtf8(Dialog.Frame_SelectDVDDrive->Label_DiskStatus->Caption()).c_str());
}

void PrintPlayState(TForm_DVDEditor& Dialog) {
  std::printf("editing: %d\n", Dialog.Editing() ? 1 : 0);
  IhxDVDEditorPlayer* player = Dialog.Player();
  if (!player) {
    std::printf("title: none\n");
    return;
  }
  std::printf("title: %u chapter: %u duration: %lld position: %lld\n", player->DVDTitle(), player->DVDChapter(),
              (long long)player->Duration(), (long long)player->Position());
}

// The key pressed on the preview, as the keyboard delivers it to the
// focused control.
void PressKey(TForm_DVDEditor& Dialog, const std::string& Name) {
  static const std::map<std::string, Qt::Key> keys = {
      {"up", Qt::Key_Up}, {"down", Qt::Key_Down}, {"left", Qt::Key_Left}, {"right", Qt::Key_Right},
      {"enter", Qt::Key_Return}};
  const auto key = keys.find(Name);
  if (key == keys.end()) throw Error("unknown key: " + Name + " (up, down, left, right or enter)");
  ThxPresentationWin* preview = Dialog.PresentationWin();
  if (!preview) throw Error("the editor shows no preview");
  QKeyEvent press(QEvent::KeyPress, key->second, Qt::NoModifier);
  QCoreApplication::sendEvent(preview->Widget(), &press);
  QKeyEvent release(QEvent::KeyRelease, key->second, Qt::NoModifier);
  QCoreApplication::sendEvent(preview->Widget(), &release);
}

// The preparation the editor awaits has reported.
void AwaitPrepared(TForm_DVDEditor& Dialog) {
  Pump([&] { return Dialog.PrepareNotifyFlag() == 0; }, "the disc's preparation");
}

void Step(TForm_DVDEditor& Dialog, const std::string& Text) {
  const auto [verb, rest] = SplitStep(Text);
  if (verb == "drive") {
    // "Select Drive" opens the drive's drop-down, then the drive is
    // picked in its combo.
    if (!Dialog.Frame_SelectDVDDrive->Visible()) {
      Dialog.Button_SelectDrive->Click();
      PumpFor(50);
    }
    ThxDriveCombo* combo = Dialog.Frame_SelectDVDDrive->DriveCombo_DVD;
    const int before = combo->ItemIndex();
    combo->SetDrive(Utf8ToUtf16(rest));
    if (FoldCase(combo->Drive()) != FoldCase(Utf8ToUtf16(rest))) throw Error("no drive " + rest + " in the list");
    if (combo->ItemIndex() != before || !Dialog.Playing()) {
      if (combo->OnChange) combo->OnChange(combo);
    }
    AwaitPrepared(Dialog);
    PrintDriveState(Dialog);
  } else if (verb == "key") {
    PressKey(Dialog, rest);
    PumpFor(200);
  } else if (verb == "wait") {
    PumpFor(int(ToTicks(rest, "seconds") / 10000));
  } else if (verb == "seek") {
    IhxDVDEditorPlayer* player = Dialog.Player();
    if (!player) throw Error("no disc plays");
    std::printf("seek: %d\n", player->TrySetPosition(ToTicks(rest, "seconds")));
    PumpFor(300);
  } else if (verb == "markin") {
    Dialog.SpeedButton_MarkInClick();
  } else if (verb == "markout") {
    Dialog.SpeedButton_MarkOutClick();
  } else if (verb == "segment") {
    Dialog.SpeedButton_MarkSegmentClick();
  } else if (verb == "reset") {
    Dialog.SpeedButton_ResetClick();
  } else if (verb == "name") {
    Dialog.Edit_ClipName->SetText(Utf8ToUtf16(rest));
  } else if (verb == "disc") {
    Dialog.Frame_SelectDVDDrive->Edit_DiscName->SetText(Utf8ToUtf16(rest));
  } else if (verb == "ok") {
    const bool saved = Dialog.Button_OKClick();
    std::printf("saved: %s\n", saved ? "yes" : "no");
    if (saved) {
      // The saved editor has given its player back and closes: nothing
      // plays any more to print.
      Dialog.SetModalResult(mrOk);
      return;
    }
  } else {
    throw Error("unknown step: " + Text);
  }
  PrintPlayState(Dialog);
}

int ClipEditCommand(const Args& In) {
  Args args;
  std::string drives, script;
  for (size_t i = 0; i < In.size(); ++i) {
    const bool more = i + 1 < In.size();
    if (In[i] == "--drives" && more)
      drives = In[++i];
    else if (In[i] == "--script" && more)
      script = In[++i];
    else
      args.push_back(In[i]);
  }
  if (args.empty() || args.size() > 2 || script.empty()) throw Error(std::string("usage: ") + kUsage);
  const std::string data = std::filesystem::absolute(args[0]).string();
  const int64_t row = args.size() == 2 ? ToInt<int64_t>(args[1], "row") : 0;
  if (!std::filesystem::exists(data + "/Media.db")) throw Error("no media library in " + data);
  if (!drives.empty()) {
    if (!std::filesystem::is_regular_file(drives)) throw Error("no drive list " + drives);
    const std::string file = std::filesystem::absolute(drives).string();
    // Read once here too: the program only logs a list it cannot read.
    try {
      platform::CreateOpticalDriveListFromFile(file);
    } catch (const std::exception& E) {
      throw Error(E.what());
    }
    setenv("ZV_TEST_OPTICAL_DRIVES", file.c_str(), 1);
  }

  TProgram program;
  ScratchFolder scratch("zvprobe-dvdui");
  TMessageBoxes boxes;
  boxes.OnShown = [](const TShownBox& Box) { std::printf("message: %s\n", OneLine(Box.Msg).c_str()); };
  {
    std::unique_ptr<ThxFileSelector> list = OpenMediaList(data, 4, row, scratch);
    TForm_DVDEditor dialog(nullptr, nullptr, row != 0, list.get(), TRect(0, 0, 1280, 720));
    bool first = true;
    TDialogSteps steps(
        dialog,
        [&] {
          // Loaded after the show (message 36885), its disc prepared.
          if (!dialog.PresentationWin() || dialog.PrepareNotifyFlag() != 0) return false;
          if (first) {
            first = false;
            PrintDriveState(dialog);
          }
          return true;
        },
        ReadSteps(script), [&](const std::string& Text) { Step(dialog, Text); });
    dialog.ShowModal();
    steps.Finish();
  }
  while (ThxThread::CheckSynchronize()) {
  }
  PrintRows(data);
  return 0;
}

}  // namespace

ZV_PROBE_COMMAND("clip-edit", "DATADIR [ROW] [--drives DRIVES.json] --script STEPS: the DVD clip editor",
                 ClipEditCommand);

}  // namespace zv::probe
