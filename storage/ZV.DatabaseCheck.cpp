#include "ZV.DatabaseCheck.h"

#include <mutex>

#include "HX.HelperConnection.h"
#include "HX.MessageDlg.h"
#include "HX.PleaseWaitDlg.h"
#include "ZV.ConvertData.h"
#include "ZV.FileMgr.h"

namespace zv {
namespace {

constexpr char16_t kParagraph[] = u"\r\n\r\n";
// A conversion that succeeds yet leaves work behind (or a version file that
// keeps changing under us) would otherwise loop for ever.
constexpr int kMaxRounds = 3;

std::mutex g_main_lock;
IhxMsgHandlePtr g_main_handle;
std::function<void()> g_repaint;

enum class TDialogKind { None, OldDataBoth, OldDataProfile, NewerData, MissingFiles };

TDialogKind FindDialogKind(TzvDatabaseConvertType Main, TzvDatabaseConvertType Profile) {
  auto either = [&](TzvDatabaseConvertType kind) { return Main == kind || Profile == kind; };
  if (either(ctConvertLocale)) return TDialogKind::None;
  if (either(ctConvertUpgradeReq)) return TDialogKind::NewerData;
  if (either(ctConvertFIX)) return TDialogKind::MissingFiles;
  if (Main == ctConvertOldData) return TDialogKind::OldDataBoth;
  if (Profile == ctConvertOldData) return TDialogKind::OldDataProfile;
  return TDialogKind::None;
}

TModalResult ShowDialog(TDialogKind Kind) {
  switch (Kind) {
    case TDialogKind::OldDataBoth:
    case TDialogKind::OldDataProfile: {
      const bool both = Kind == TDialogKind::OldDataBoth;
      return ThxMessageDlg::hxMessageDlgEx(
          both ? u"Import Data" : u"Import Profile Options",
          both ? u"Would you like to import your Zevarinthal 2009 data and options into this version of Zevarinthal"
               : u"Would you like to import your Zevarinthal 2009 options into this profile?",
          mtWarning, {{u"Create Empty", mrIgnore}}, {{u"Import Data", mrOk}, {u"Cancel", mrCancel}}, 0, mrCancel);
    }
    case TDialogKind::NewerData:
      return ThxMessageDlg::hxMessageDlgEx(
          u"Upgrade Required",
          std::u16string(u"It appears the data you are trying to access was created with a newer version of "
                         u"Zevarinthal and cannot be opened with this version.") +
              kParagraph + u"Please install the newest version of Zevarinthal to access this data.",
          mtWarning, {}, {{u"Upgrade", mrOk}, {u"Cancel", mrCancel}}, 0, mrCancel);
    case TDialogKind::MissingFiles:
      return ThxMessageDlg::hxMessageDlgEx(
          u"Fix Data",
          std::u16string(u"It appears the data you are trying to access is missing some data files!") + kParagraph +
              u"Zevarinthal can fix this for you but it will likely result in data loss since the files you are "
              u"missing will have to be replaced." +
              kParagraph +
              u"It is possible that you have an automatic backup with these missing files that customer support "
              u"can help you locate.",
          mtWarning, {}, {{u"Fix Data", mrOk}, {u"Cancel", mrCancel}}, 0, mrCancel);
    case TDialogKind::None:
      break;
  }
  return mrOk;
}

void ShowWarning(const std::u16string& Text) { ThxMessageDlg::hxMessageDlg(Text, mtWarning, {mbOK}, 0, mrOk); }

// The state of one check.
class TDataCheck {
 public:
  TDataCheck(TzvFileMgr& FileMgr, TzvProfile& Profile, IzvDataCheckHost& Host)
      : FzvFileMgr(FileMgr), FProfile(Profile), FHost(Host), FMain(&FileMgr, &Profile), FOptions(&FileMgr, &Profile) {
    FMain.OnProgress = [this](TzvConvertBase& sender) { ConvertProgress(sender); };
    FOptions.OnProgress = [this](TzvConvertBase& sender) { ConvertProgress(sender); };
  }

  bool Run();

 private:
  void ConvertProgress(TzvConvertBase& Sender);
  void ShowProgressDialog(TzvDatabaseConvertType Kind);
  bool RunConversion(TzvConvertBase& Converter, const char* Name, TzvDatabaseConvertType Kind);
  bool RunConversions(TDialogKind Dialog, TzvDatabaseConvertType Main, TzvDatabaseConvertType Options);
  void CleanUp();

  TzvFileMgr& FzvFileMgr;
  TzvProfile& FProfile;
  IzvDataCheckHost& FHost;
  TzvConvertMain FMain;
  TzvConvertProfile FOptions;
  IhxPleaseWaitDlgPtr FFormPleaseWait;
};

void TDataCheck::ConvertProgress(TzvConvertBase& Sender) {
  if (!FFormPleaseWait) return;
  FFormPleaseWait->SetProgressStatus(Sender.ProgressText());
  FFormPleaseWait->SetProgressMax(Sender.ProgressMax());
  FFormPleaseWait->SetProgress(Sender.Progress());
}

void TDataCheck::ShowProgressDialog(TzvDatabaseConvertType Kind) {
  const std::u16string title = Kind == ctConvertOldData ? u"Importing Database" : u"Converting Database";
  if (FFormPleaseWait)
    FFormPleaseWait->SetTitle(title);
  else
    FFormPleaseWait = ThxPleaseWaitDlg::CreatePleaseWaitDlg(title);
}

bool TDataCheck::RunConversion(TzvConvertBase& Converter, const char* Name, TzvDatabaseConvertType Kind) {
  if (Kind == ctConvertOldData || Kind == ctConvertUP || Kind == ctConvertLocale) ShowProgressDialog(Kind);
  FHost.ConversionStarting(Name, Kind);
  return Converter.Convert(Kind);
}

bool TDataCheck::RunConversions(TDialogKind Dialog, TzvDatabaseConvertType Main, TzvDatabaseConvertType Options) {
  if (Dialog == TDialogKind::MissingFiles) {
    if (Main == ctConvertFIX && !RunConversion(FMain, "library", Main)) return false;
    if (Options == ctConvertFIX && !RunConversion(FOptions, "profile", Options)) return false;
    return true;
  }
  return RunConversion(FMain, "library", Main) && RunConversion(FOptions, "profile", Options);
}

void TDataCheck::CleanUp() {
  FProfile.UnLockDB();
  const std::u16string& error = !FMain.ErrorResult().empty() ? FMain.ErrorResult() : FOptions.ErrorResult();
  if (!error.empty()) {
    FFormPleaseWait.reset();
    ShowWarning(error);
  }
  FFormPleaseWait.reset();
  FHost.CreateHelper();
}

bool TDataCheck::Run() {
  for (int rounds = 0;; ++rounds) {
    if (!FProfile.LockDBMsg(FzvFileMgr, pltUseLock)) return false;
    FMain.Reset();
    FOptions.Reset();
    TzvDatabaseConvertType main = FMain.ConvertType();
    TzvDatabaseConvertType options = FOptions.ConvertType();
    FHost.RoundDetermined(main, options);
    if (main == ctNone && options == ctNone) return true;
    if (FzvFileMgr.SilentMode()) return false;
    FProfile.UnLockDB();
    if (rounds >= kMaxRounds) {
      const std::u16string& error = !FMain.ErrorResult().empty() ? FMain.ErrorResult() : FOptions.ErrorResult();
      ShowWarning(!error.empty() ? error : u"Unable to update data to match this version.");
      return false;
    }

    const TDialogKind dialog = FindDialogKind(main, options);
    if (dialog != TDialogKind::None) {
      const TModalResult answer = ShowDialog(dialog);
      if (answer == mrCancel) return false;
      if (dialog == TDialogKind::NewerData) {
        if (answer == mrOk)
          if (IhxMsgHandlePtr handle = MainWindowHandle()) handle->SendMessage(kMsgUpdateCheckNow, 0, 0);
        return false;
      }
      if (dialog == TDialogKind::MissingFiles && answer != mrOk) return false;
      if (answer == mrIgnore) {
        if (main == ctConvertOldData) main = ctConvertFIX;
        if (options == ctConvertOldData) options = ctConvertFIX;
      }
    }

    FHost.CloseHelper();
    if (!FProfile.LockDBMsg(FzvFileMgr, main != ctNone ? pltExclusive : pltOptions)) {
      FHost.CreateHelper();
      return false;
    }
    if (FMain.VersionChanged() || FOptions.VersionChanged()) {
      ThxMessageDlg::hxMessageDlg(
          u"It appears that another user may have already converted or fixed your data. Zevarinthal will now try "
          u"reopen your data.",
          mtInformation, {mbOK}, 0, mrOk);
      FProfile.UnLockDB();
      FHost.CreateHelper();
      continue;
    }

    FHost.RepaintMainForm();
    bool converted = false;
    try {
      converted = RunConversions(dialog, main, options);
    } catch (...) {
      FProfile.UnLockDB();
      FFormPleaseWait.reset();
      FHost.CreateHelper();
      throw;
    }
    CleanUp();
    if (!converted) return false;
  }
}

}  // namespace

void SetMainWindowHandle(IhxMsgHandlePtr Handle) {
  std::lock_guard guard(g_main_lock);
  g_main_handle = std::move(Handle);
}

IhxMsgHandlePtr MainWindowHandle() {
  std::lock_guard guard(g_main_lock);
  return g_main_handle;
}

void RegisterMainFormRepaint(std::function<void()> Method) {
  std::lock_guard guard(g_main_lock);
  g_repaint = std::move(Method);
}

void TzvDefaultDataCheckHost::CloseHelper() { GetHelperConnection().CloseHelper(); }
void TzvDefaultDataCheckHost::CreateHelper() { GetHelperConnection().CreateHelper(); }

void TzvDefaultDataCheckHost::RepaintMainForm() {
  std::function<void()> repaint;
  {
    std::lock_guard guard(g_main_lock);
    repaint = g_repaint;
  }
  if (repaint) repaint();
}

namespace TzvDatabase {

bool CheckDatabase(TzvFileMgr& zvFileMgr, TzvProfile& Profile, IzvDataCheckHost& Host) {
  TDataCheck check(zvFileMgr, Profile, Host);
  return check.Run();
}

}  // namespace TzvDatabase

bool CheckDatabaseForProfile(TzvFileMgr& FileMgr, TzvProfile& Profile) {
  TzvDefaultDataCheckHost host;
  return TzvDatabase::CheckDatabase(FileMgr, Profile, host);
}

void RegisterProfileDataCheck() { RegisterDatabaseCheck(CheckDatabaseForProfile); }

}  // namespace zv
