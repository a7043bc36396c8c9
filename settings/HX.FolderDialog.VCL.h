// The program's folder picker. ThxFolderDialog keeps the caption, the
// browse flags, the folder to start in and an optional root, and hands them
// to the registered folder browser: Qt's directory dialog in the program
// (owned by the owner control's window), a scripted answerer in tests and
// probes. A start folder that does not exist is not passed on, so the
// browser opens without a selection; cancelling leaves SelectedFolder as
// it was. SelectedFolder is read with a trailing path delimiter.
//
// On Linux the shell's browse-info flags have no meaning to the browser:
// they are kept and handed on unchanged for callers and tests to see, and
// a root folder becomes the browser's starting place when no start folder
// is given (Qt's dialog cannot be rooted), and a folder chosen outside the
// root is refused: the browser is asked again, starting at the root, until
// the user picks one inside it or cancels. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class ThxWinControl;

struct ThxFolderBrowseRequest {
  std::u16string Caption;
  std::string StartFolder;  // empty: none
  std::string RootFolder;   // empty: the whole file system
  uint32_t Flags = 0;
  ThxWinControl* Owner = nullptr;
};

class IhxFolderBrowser {
 public:
  virtual ~IhxFolderBrowser() = default;
  // False when the user cancels; Folder is absolute.
  virtual bool Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) = 0;
};

// The registered browser; Qt's until something else is registered.
IhxFolderBrowser& FolderBrowser();
// Replaces the browser (none: back to Qt's); returns the previous one.
std::shared_ptr<IhxFolderBrowser> RegisterFolderBrowser(std::shared_ptr<IhxFolderBrowser> Browser);

class ThxQtFolderBrowser : public IhxFolderBrowser {
 public:
  bool Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) override;
};

// Answers from a script, first in first out; an empty script cancels.
// Every request is kept for the caller to look at.
class ThxScriptedFolderBrowser : public IhxFolderBrowser {
 public:
  void Push(const std::string& Folder) { FAnswers.push_back(Folder); }
  void PushCancel() { FAnswers.push_back(std::nullopt); }
  bool Browse(const ThxFolderBrowseRequest& Request, std::string& Folder) override;
  const std::vector<ThxFolderBrowseRequest>& Requests() const { return FRequests; }

 private:
  std::deque<std::optional<std::string>> FAnswers;
  std::vector<ThxFolderBrowseRequest> FRequests;
};

class ThxFolderDialog {
 public:
  explicit ThxFolderDialog(ThxWinControl* AOwner) : FOwner(AOwner) {}

  uint32_t Flags() const { return FFlags; }
  void SetFlags(uint32_t Value) { FFlags = Value; }
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value) { FCaption = Value; }
  // With a trailing path delimiter (empty stays empty).
  std::string SelectedFolder() const;
  void SetSelectedFolder(const std::string& Value) { FSelectedFolder = Value; }
  const std::string& RootFolder() const { return FRootFolder; }
  void SetRootFolder(const std::string& Value) { FRootFolder = Value; }

  // True when the user chose a folder, which is then SelectedFolder.
  bool Execute();

 private:
  ThxWinControl* FOwner;
  uint32_t FFlags = 0;
  std::u16string FCaption;
  std::string FSelectedFolder;
  std::string FRootFolder;
};

}  // namespace zv
