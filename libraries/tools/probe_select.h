// The steps of the probe subcommand "select": each script line names a step
// (its first word) that drives the song library's list; the subcommand then prints what
// the step caused and the selection. Other probe sources add their own steps
// (mouse, drag and drop, menus) with ZV_SELECT_STEP.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "probe_song_list.h"
#include "zvprobe.h"

namespace zv::probe {

class TListBoxes;

struct TSelectProbe {
  TProbeSongList& Selector;
  // Prints the program's boxes and answers the list's remove question
  // ("set deletes-rows 0|1").
  TListBoxes& Boxes;
  // Printed after the step's notices, before the selection lines.
  std::vector<std::string> Lines;
};

// Words: the script line split at blanks, the step's name first. A bad
// line throws probe::Error.
using TSelectStep = std::function<void(TSelectProbe& Probe, const std::vector<std::string>& Words)>;

struct TSelectStepEntry {
  std::string Name;
  std::string Help;
  TSelectStep Run;
};

struct TSelectStepRegistrar {
  TSelectStepRegistrar(const char* Name, const char* Help, TSelectStep Run);
};

const std::vector<TSelectStepEntry>& SelectSteps();

// The step's second word as an item of the list (1 to its count); a
// missing word or one out of that range throws Error.
int ItemWord(const TSelectProbe& Probe, const std::vector<std::string>& Words);

}  // namespace zv::probe

#define ZV_SELECT_STEP(name, help, fn) \
  static ::zv::probe::TSelectStepRegistrar ZV_PROBE_CONCAT(zv_select_step_, __LINE__)(name, help, fn)
