// The main window as the program starts it, on a new profile "Test" kept
// in a test's own folder: the profile made (or made again), named on the
// command line, the window made and its deferred start run.
#pragma once

#include <memory>
#include <string>

#include "Zevarinthal.h"
#include "ZV.Main.Types.h"
#include "app_env.h"
#include "main.h"

namespace zv::test {

inline std::unique_ptr<TFormZevarinthalMain> StartMainOnTestProfile(const std::string& Folder) {
  BeginTestProfiles(Folder, {"Test"});
  SetParamStrings({u"ProfileName=Test"});
  auto form = std::make_unique<TFormZevarinthalMain>(nullptr);
  form->Perform(kMsgMainDeferredStart);
  return form;
}

}  // namespace zv::test
