// The edit script's extension point (probe_edit.cpp runs the scripts):
// another file of line commands registers its table with
// ZV_EDIT_COMMANDS, and a line the script's own table does not know is
// looked up in the registered tables. A command works on the script's
// state, the controller, the presentation and slide being edited and the
// undo stack, and may change which presentation or slide that is.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HX.UndoStack.h"
#include "ZV.Presentations.h"
#include "ZV.ShowController.Live.h"
#include "zvprobe.h"

namespace zv::probe {

struct TEditState {
  ThxLiveShowController& Controller;
  ThxPresentation*& Presentation;
  ThxSlide*& Slide;
  std::shared_ptr<ThxUndoStack>& Stack;
};

using TEditWords = std::vector<std::string>;

struct TEditCommand {
  const char* Name;
  const char* Usage;
  void (*Run)(TEditState& State, const TEditWords& Words);
};

struct TEditCommandTable {
  const TEditCommand* Commands;
  size_t Count;
};

struct TEditCommandsRegistrar {
  TEditCommandsRegistrar(const TEditCommand* Commands, size_t Count);
};

// The command of that name in the first registered table that has one;
// null when none.
const TEditCommand* FindEditCommand(const std::string& Name);

}  // namespace zv::probe

#define ZV_EDIT_COMMANDS(table)                                                                       \
  static ::zv::probe::TEditCommandsRegistrar ZV_PROBE_CONCAT(zv_edit_reg_, __LINE__)(table, \
                                                                                   std::size(table))
