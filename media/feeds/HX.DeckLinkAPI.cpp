// Loading the DeckLink driver and making its card iterator.
#include "HX.DeckLinkAPI.h"

#include <mutex>
#include <vector>

#include "HX.LibLoader.h"
#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {
namespace {

using TCreateIterator = IDeckLinkIterator* (*)();

// The iterator entry point carries the driver's interface generation in
// its name; the newest one this code declares is asked first.
constexpr const char* kIteratorEntryPoints[] = {"CreateDeckLinkIteratorInstance_0004",
                                                "CreateDeckLinkIteratorInstance_0003",
                                                "CreateDeckLinkIteratorInstance_0002"};

struct ThxDeckLinkState {
  std::mutex Lock;  // guards CreateIterator against a load or unload
  std::vector<ThxModuleHandle> Handles;
  std::string Errors;
  TCreateIterator CreateIterator = nullptr;
};

ThxDeckLinkState& State() {
  static ThxDeckLinkState state;
  return state;
}

bool BindIterator(ThxModuleHandle Module, TCreateIterator& Target) {
  for (const char* name : kIteratorEntryPoints)
    if (ThxLibLoader::FixupStub(Module, name, Target)) return true;
  return false;
}

}  // namespace

bool ThxDeckLinkAPI::StartDeckLinkAPI(const std::string& Path) {
  StopDeckLinkAPI();
  ThxDeckLinkState& s = State();
  const std::string library = Path.empty() ? std::string(kLibraryName) : Path;
  std::lock_guard guard(s.Lock);
  TCreateIterator create = nullptr;
  std::vector<ThxLibItem> items(1);
  items[0].Name = library;
  items[0].Fixup = [&](ThxModuleHandle Module) { return BindIterator(Module, create); };
  items[0].Unfix = [&create] { create = nullptr; };
  if (!ThxLibLoader::Load("", s.Handles, s.Errors, items)) {
    s.Handles.clear();
    // The loader names nothing when the file opened but lacks the entry point.
    s.Errors = s.Errors.empty() ? library + " (lacks " + kIteratorEntryPoints[0] + ")" : library;
    if (ThxLogList* log = GlobalLogList())
      log->AddList({Utf8ToUtf16("DeckLink: unavailable, the driver " + s.Errors + " did not load")});
    return false;
  }
  s.Errors.clear();
  s.CreateIterator = create;
  return true;
}

void ThxDeckLinkAPI::StopDeckLinkAPI() {
  ThxDeckLinkState& s = State();
  std::lock_guard guard(s.Lock);
  s.CreateIterator = nullptr;
  ThxLibLoader::Unload(s.Handles, {});
  s.Handles.clear();
  s.Errors.clear();
}

bool ThxDeckLinkAPI::DeckLinkAvailable() {
  std::lock_guard guard(State().Lock);
  return State().CreateIterator != nullptr;
}

std::string ThxDeckLinkAPI::Errors() {
  std::lock_guard guard(State().Lock);
  return State().Errors;
}

TDeckLinkPtr<IDeckLinkIterator> ThxDeckLinkAPI::CreateDeckLinkIterator() {
  std::lock_guard guard(State().Lock);
  if (!State().CreateIterator) return {};
  return TDeckLinkPtr<IDeckLinkIterator>(State().CreateIterator());
}

}  // namespace zv
