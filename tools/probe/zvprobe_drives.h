// The optical drives of a computer without one, given to the program the
// way it reads them there: its drive file (ZV_TEST_OPTICAL_DRIVES), which
// the program's own list reads again each time the file is replaced. The
// probe plays the system: it keeps the drives and discs, and each change
// is the file written anew (beside it, then renamed over it, as a system
// replaces a file whole). Main thread only; one per process, made before
// the program first asks for its drives.
#pragma once

#include <poll.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Platform.OpticalDrives.h"
#include "zvprobe.h"

namespace zv::probe {

class TProbeDriveFile {
 public:
  // The file (no drives yet) in a folder of the probe's own, named in the
  // environment.
  TProbeDriveFile() : FFolder("zvprobe-drives"), FFile(FFolder.Path() + "/drives.json") {
    Write();
    setenv("ZV_TEST_OPTICAL_DRIVES", FFile.c_str(), 1);
  }

  // A drive without a disc; a node already there is left as it is.
  void AddDrive(const std::string& Node, const std::string& Name) {
    if (Find(Node)) return;
    platform::ThxOpticalDrive drive;
    drive.DeviceNode = Node;
    drive.Name = Name;
    FDrives.push_back(drive);
  }
  void RemoveDrive(const std::string& Node) {
    std::erase_if(FDrives, [&](const platform::ThxOpticalDrive& d) { return d.DeviceNode == Node; });
  }
  // A disc with that label, mounted at Mount unless "".
  void InsertDisc(const std::string& Node, const std::string& Label, const std::string& Mount) {
    if (platform::ThxOpticalDrive* drive = Find(Node)) *drive = {Node, drive->Name, true, Label, Mount};
  }
  void EjectDisc(const std::string& Node) {
    if (platform::ThxOpticalDrive* drive = Find(Node)) *drive = {Node, drive->Name, false, "", ""};
  }
  // The disc's file system mounted late (or, with "", unmounted).
  void MountDisc(const std::string& Node, const std::string& Mount) {
    platform::ThxOpticalDrive* drive = Find(Node);
    if (drive && drive->DiscPresent) drive->MountPath = Mount;
  }

  // The drives as they are now, into the file the program reads.
  void Write() const {
    nlohmann::json drives = nlohmann::json::array();
    for (const platform::ThxOpticalDrive& d : FDrives) {
      nlohmann::json drive = {{"node", d.DeviceNode}, {"name", d.Name}};
      if (d.DiscPresent) drive["label"] = d.DiscLabel;  // a label, even "", is a disc
      if (d.DiscPresent && !d.MountPath.empty()) drive["mount"] = d.MountPath;
      drives.push_back(drive);
    }
    const std::string next = FFile + ".next";
    const std::string text = nlohmann::json{{"drives", drives}}.dump();
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(next.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(text.data(), 1, text.size(), out.get()) != text.size())
      throw Error("cannot write the drive file " + next);
    out.reset();
    if (std::rename(next.c_str(), FFile.c_str()) != 0) throw Error("cannot replace the drive file " + FFile);
  }

  // Written, then waited for until the program's list has read it (its
  // own subscription, the shell's, is told); raises Error after 10 s.
  void WriteAndAwait() const {
    const std::shared_ptr<platform::IhxOpticalDriveList> list = platform::GetOpticalDriveList();
    Write();
    pollfd told{list->ChangeFd(), POLLIN, 0};
    if (told.fd < 0 || poll(&told, 1, 10000) != 1) throw Error("the program's drive list did not read " + FFile);
  }

 private:
  platform::ThxOpticalDrive* Find(const std::string& Node) {
    auto found = std::find_if(FDrives.begin(), FDrives.end(),
                              [&](const platform::ThxOpticalDrive& d) { return d.DeviceNode == Node; });
    return found == FDrives.end() ? nullptr : &*found;
  }

  ScratchFolder FFolder;
  std::string FFile;
  std::vector<platform::ThxOpticalDrive> FDrives;
};

}  // namespace zv::probe
