// A settings file of which the callers use one section (Tree): profile
// files, the file keeping the user id, the per-installation history.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "HX.IniFiles.h"

namespace zv {

class ThxOptionsFile {
 public:
  // Reads the file (UTF-8) into memory; with ForceCreate a missing file is
  // written, empty, at once.
  ThxOptionsFile(const std::string& file_name, bool force_create);

  const std::u16string& Tree() const { return FTree; }
  void SetTree(const std::u16string& tree) { FTree = tree; }
  const std::string& FileName() const { return FFileName; }

  void SaveChanges();
  bool ValueExists(const std::u16string& key) const;
  // A decimal or "0x"/"$" hexadecimal text; the default for anything else.
  int32_t ReadInteger(const std::u16string& key, int32_t default_value = 0) const;
  std::u16string ReadString(const std::u16string& key, const std::u16string& default_value = u"") const;
  void WriteString(const std::u16string& key, const std::u16string& value);

 private:
  std::unique_ptr<ThxMemIniFile> FIniFile;
  std::string FFileName;
  std::u16string FTree;
};

}  // namespace zv
