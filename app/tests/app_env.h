// The test program's own home, runtime folder and key-store hives, made
// once before any test (the runtime folder is fixed for a process once it
// is used), an offscreen Qt application with the controls' start-up, and a
// message dialog that records what it was shown.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.ControlsStartup.h"
#include "HX.MessageDlg.h"

namespace zv::test {

QApplication& EnsureAppTestQt();

// The show services the output windows need (ThxShowStartup over a
// temporary transitions folder and the source tree's shape presets), made
// once for the test program and kept to its end.
void EnsureShowStartup();

// Profiles for a form to load: the settings conversion and a data check
// double (it takes the profile's use lock, as the real check does)
// registered, and the named profiles made below Folder where they do not
// exist yet. EndTestProfiles frees the settings store and file manager and
// takes both registrations back.
void BeginTestProfiles(const std::string& Folder, const std::vector<std::string>& Names);
void EndTestProfiles();

// Writes a schedule package of Count two-slide songs, "Song 1" to "Song N",
// as FileName (a ".zvsx"); false when it could not be written.
bool WriteSongSchedule(const std::string& FileName, int Count);

// What a scripted probe printed after its line Line ("> Line"), up to the
// next line's echo; empty when the line was not echoed.
std::string ReportAfter(const std::string& Out, const std::string& Line);

struct ShownBox {
  std::u16string Title, Msg;
  TMsgDlgType Type;
};

// Registered for its lifetime; answers each message with its default
// result after running OnShown (when set).
class RecordingMessageDlg : public IhxMessageDlg {
 public:
  static std::shared_ptr<RecordingMessageDlg> Register();
  ~RecordingMessageDlg() override;
  TModalResult hxMessageDlgEx(const std::u16string& Title, const std::u16string& Msg, TMsgDlgType AType,
                              const ThxDlgButtons&, const ThxDlgButtons&, int32_t,
                              TModalResult DefaultResult) override;
  std::vector<ShownBox> Shown;
  std::function<void()> OnShown;
};

}  // namespace zv::test
