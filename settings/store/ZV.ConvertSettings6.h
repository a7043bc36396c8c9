// Conversion from data versions 6 and 7, whose settings files have the
// current layout: the files are copied as they are, never replacing one
// already present in the new folders.
#pragma once

#include "ZV.ConvertSettingsBase.h"

namespace zv {

class TzvConvertSettings6 : public TzvConvertSettingsBase {
 public:
  void ConvertComputerSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) override;
  void ConvertUserSettings(TzvFileMgr& NewFileMgr, TzvFileMgr& OldFileMgr) override;
};

}  // namespace zv
