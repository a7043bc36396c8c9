// The context-script subcommand: drives a render context over the recording
// device, one script line at a time, and prints after each line the device
// calls and events it caused, then what the line answered.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HX.ContextRecording.h"
#include "HX.ContextSurfaceBuffer.h"
#include "HX.ContextTextureBuffer.h"
#include "HX.LogList.h"
#include "HX.MsgHandler.h"
#include "HX.Sync.h"
#include "HX.SysUtils.h"
#include "HX.Thread.h"
#include "zvprobe.h"

namespace zv {
namespace {

// The start-up and shut-down of the services a context uses.
struct Services {
  // The constructor and destructor tie the services to a scope, so they are also shut down when a
  // script line throws.
  Services() {
    InitializeHXSync();
    InitializeHXMsgHandler();
    InitializeHXLogList();
  }
  ~Services() {
    // Shut down in the reverse order of start-up, so the log list goes while the message handler
    // and sync still exist.
    FinalizeHXLogList();
    FinalizeHXMsgHandler();
    FinalizeHXSync();
  }
};

// A script is a file of lines, or (when no such file exists) the argument
// itself with lines separated by ";". Blank lines and "#" comments are
// skipped.
std::vector<std::string> ScriptLines(const std::string& arg) {
  // Whether the argument is a file is decided by trying to open it. A mistyped path is therefore
  // run as script text and normally ends as an unknown script line. As text, "create;states" gives
  // two lines.
  std::string text;
  if (std::ifstream file{arg}) {
    std::stringstream ss;
    ss << file.rdbuf();
    text = ss.str();
  } else {
    text = arg;
    for (char& c : text)
      if (c == ';') c = '\n';
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    const size_t end = line.find_last_not_of(" \t\r");
    // A "#" starts a comment only as the first character after the indent. In "set-state K V #
    // note" it counts as a word, and the line fails with a usage error.
    if (start == std::string::npos || line[start] == '#') continue;
    lines.push_back(line.substr(start, end - start + 1));
  }
  return lines;
}

// Splits at white space without quoting, so no argument can contain a blank.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

uint32_t Size(const std::string& text, const char* what) {
  const long long v = probe::ToInt(text, what);
  // The range is checked while the value is still 64 bits wide; converted first, -1 would become a
  // huge unsigned size.
  if (v < 1 || v > 16384) throw probe::Error(std::string("bad ") + what + " (1 to 16384): " + text);
  return uint32_t(v);
}

ThxResourceTypes TypesArg(const std::string& text) {
  static const std::map<std::string, ThxResourceType> kNames = {
      {"rtTexture", rtTexture},     {"rtRenderTarget", rtRenderTarget}, {"rtOffScreen", rtOffScreen},
      {"rtSwapChain", rtSwapChain}, {"rtShareable", rtShareable},       {"rtLockable", rtLockable}};
  ThxResourceTypes types;
  std::istringstream in(text);
  std::string name;
  // The list has commas but no blanks, since Words has already split there. An empty name in the
  // middle, as in "rtTexture,,rtLockable", is an error; a comma at the very end is accepted.
  while (std::getline(in, name, ',')) {
    auto it = kNames.find(name);
    if (it == kNames.end()) throw probe::Error("bad resource type: " + name);
    types.Include(it->second);
  }
  return types;
}

ThxContextSurfaceBufferLockType LockTypeArg(const std::string& text) {
  if (text == "ssltForce") return ssltForce;
  if (text == "ssltTrue") return ssltTrue;
  if (text == "ssltFalse") return ssltFalse;
  throw probe::Error("bad lock type (ssltForce, ssltTrue, ssltFalse): " + text);
}

std::string FlagsText(ThxResourceFlags flags) {
  std::string text = "[";
  // The index is cast to ThxResourceFlag, so the names must stand in the order of the enumerators.
  // The size test puts a comma before every name but the first, as in "[rfLockable,rfShareable]".
  const char* names[] = {"rfLockable", "rfVolatile", "rfShareable"};
  for (int i = 0; i < 3; ++i)
    if (flags.Contains(ThxResourceFlag(i))) text += std::string(text.size() > 1 ? "," : "") + names[i];
  return text + "]";
}

const char* Bool(bool v) { return v ? "true" : "false"; }

// Holds what must last from one script line to the next: the context, its surface pool, the saved
// states and the textures the script still owns. Members are destroyed in reverse order, so the
// textures, pools and saved states go before the script's own reference to the context.
class ContextScript {
 public:
  void Run(const std::string& line);

 private:
  // Commands that need a context go through here, so a script without create ends in a clear error
  // and not in a null access.
  ThxContextRecording& Context() const {
    if (!FContext) throw probe::Error("no context: the script must begin with create");
    return *FContext;
  }
  // Called after the work of a line and before its answer is printed, which keeps the output in
  // the order calls, then result. Without a context it does nothing, so commands may call it
  // freely.
  void PrintDevice() {
    if (!FContext) return;
    for (const auto& l : FContext->Recorder()->Take()) std::printf("%s\n", l.c_str());
  }
  // This reference keeps the texture in use until pool-release names its id or the script ends. An
  // id handed out again falls on the same entry.
  void Hold(const IhxTexturePtr& texture) { FHeld[texture->GetUniqueID()] = texture; }
  void Create();
  void SetState(const std::string& key, const std::string& value);
  void ResetFromWorkers(int count);
  void PrintStates() const;

  std::shared_ptr<ThxContextRecording> FContext;
  // Used as a stack: restore-state takes the newest entry, so saves and restores can be nested.
  std::vector<ThxContextStatePtr> FSaved;
  // Null until create has run, so Context() has to be called before it is used.
  std::unique_ptr<ThxContextSurfaceBuffer> FSurfaces;
  ThxContextClientList FClients;
  std::map<int64_t, IhxTexturePtr> FHeld;  // by unique id
};

// Builds the context through the public factory rather than directly, so the factory's
// registration is exercised as well.
void ContextScript::Create() {
  auto recorder = std::make_shared<ThxDeviceRecorder>();
  // The recorder is captured by value, which shares its ownership: it lives as long as the
  // registration does. Contexts made later by the factory command write to this same recorder.
  ThxContext::RegisterDefaultCreateMethod([recorder] { return ThxContextRecording::Create(recorder); });
  // The static cast is valid because the method registered just above creates a
  // ThxContextRecording.
  FContext = std::static_pointer_cast<ThxContextRecording>(ThxContext::Create());
  // The handlers are set before InitContext, so events raised during initialisation are recorded
  // too.
  FContext->SetOnDeviceLost([recorder](IhxContext*) { recorder->Add("event OnDeviceLost"); });
  FContext->SetOnDeviceChanged([recorder](IhxContext*) { recorder->Add("event OnDeviceChanged"); });
  auto params = std::make_shared<ThxContextInitParams>();
  params->SetOutputHandle(std::make_shared<ThxRecordingHandle>(ThxWindowHandle(1)));
  FContext->SetInitParams(params);
  // A failed initialisation is printed, not thrown, so a script can go on to examine an invalid
  // context.
  const bool valid = FContext->InitContext(nullptr);
  // Replaces the pool of an earlier create, which belonged to the previous context.
  FSurfaces = std::make_unique<ThxContextSurfaceBuffer>(FContext);
  PrintDevice();
  std::printf("valid: %s\n", Bool(valid));
}

// The key alone picks the family, tried in the order render, sampler, texture stage, then
// TFactorColor. The value is then read by that family's rule: a name for the first two, a number
// for the others.
void ContextScript::SetState(const std::string& key, const std::string& value) {
  ThxContextRecording& context = Context();
  ThxRenderState rs;
  ThxSamplerState ss;
  ThxTextureStageState tss;
  if (FindRenderState(key, rs)) {
    ThxRenderStateValues v;
    if (!FindRenderStateValue(value, v)) throw probe::Error("bad render state value: " + value);
    context.SetRenderState(rs, v);
  } else if (FindSamplerState(key, ss)) {
    ThxSamplerStateValue v;
    if (!FindSamplerStateValue(value, v)) throw probe::Error("bad sampler state value: " + value);
    context.SetSamplerState(ss, v);
  } else if (FindTextureStageState(key, tss)) {
    const long long v = probe::ToInt(value, "texture-stage value");
    // Checked before narrowing to 32 bits, where 4294967296 would silently become 0.
    if (v < 0 || v > 0xFFFFFFFFLL) throw probe::Error("bad texture-stage value: " + value);
    context.SetTextureStageState(tss, uint32_t(v));
  } else if (key == "TFactorColor") {
    const long long v = probe::ToInt(value, "colour");
    if (v < 0 || v > 0xFFFFFFFFLL) throw probe::Error("bad colour: " + value);
    context.SetTFactorColor(TAlphaColor(v));
  } else {
    throw probe::Error("bad state (a render, sampler or texture-stage state, or TFactorColor): " + key);
  }
}

// Count workers ask for a reset one after another; the main thread then
// runs its queue until the reset ran, and once more for any second run.
void ContextScript::ResetFromWorkers(int count) {
  ThxContextRecording& context = Context();
  std::string answers;
  for (int i = 0; i < count; ++i) {
    bool answer = true;
    std::thread worker([&] { answer = context.Reset(); });
    // Joining at once runs the workers one by one and makes reading answer free of a race. It also
    // blocks the main thread, so Reset on a worker has to return without waiting for the main
    // thread's queue.
    worker.join();
    answers += std::string(answers.empty() ? "" : " ") + Bool(answer);
  }
  // The counters are running totals, so the report prints differences from these readings.
  const int before = context.InitDeviceCalls();
  const int beforeOffMain = context.InitDeviceCallsOffMain();
  // Stops after 500 rounds, so a reset that never arrives is reported as "resets run: 0" instead
  // of hanging the script.
  for (int i = 0; i < 500 && context.InitDeviceCalls() == before; ++i) ThxThread::CheckSynchronize(10);
  ThxThread::CheckSynchronize(50);
  PrintDevice();
  std::printf("worker answers: %s\n", answers.c_str());
  std::printf("resets run: %d\n", context.InitDeviceCalls() - before);
  std::printf("resets off the main thread: %d\n", context.InitDeviceCallsOffMain() - beforeOffMain);
}

// Prints the values the context reports, not device calls. Texture-stage values have no names here
// and appear as numbers; the filter is kept apart from the sampler states and comes last.
void ContextScript::PrintStates() const {
  ThxContextRecording& context = Context();
  for (const auto& [k, v] : context.RenderStates())
    std::printf("%s: %s\n", RenderStateName(k).c_str(), RenderStateValueName(v).c_str());
  for (const auto& [k, v] : context.SamplerStates())
    std::printf("%s: %s\n", SamplerStateName(k).c_str(), SamplerStateValueName(v).c_str());
  for (const auto& [k, v] : context.TextureStageStates())
    std::printf("%s: %u\n", TextureStageStateName(k).c_str(), v);
  std::printf("filter: %s\n", SamplerStateValueName(context.FilterState()).c_str());
}

// Expects a line with at least one word, since the first is read without a check. Bad input is
// thrown as an error, while a device that gives no texture is a normal answer.
void ContextScript::Run(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  const std::string& cmd = w[0];
  // Accepts n arguments or one more, the extra one being the optional last argument. For texture n
  // is 3, so the line may have 4 or 5 words including the command.
  auto need = [&](size_t n, const char* usage) {
    if (w.size() < n + 1 || w.size() > n + 2) throw probe::Error(std::string("usage: ") + usage);
  };
  // Printed before the command runs, so the failing line is visible above its error.
  std::printf("> %s\n", line.c_str());
  if (cmd == "factory") {
    // What the factory gives as things stand (before create nothing is
    // registered).
    try {
      // This context is local: it is dropped at once and does not replace the one the script works
      // on. Exceptions of other types are not caught here.
      IhxContextPtr context = ThxContext::Create();
      std::printf("factory: a context, valid %s\n", Bool(context && context->GetValid()));
    } catch (const Exception& e) {
      std::printf("factory raised: %s\n", e.what());
    }
  } else if (cmd == "create") {
    Create();
  } else if (cmd == "texture") {
    need(3, "texture W H FORMAT [TYPES]");
    TPixelFormat pf;
    if (!FindPixelFormat(w[3], pf)) throw probe::Error("bad pixel format: " + w[3]);
    const ThxResourceTypes types = w.size() > 4 ? TypesArg(w[4]) : ThxResourceTypes{rtTexture};
    // C++ does not fix the order in which arguments are evaluated, so with both sizes bad either
    // one may be the one reported.
    IhxTexturePtr texture = Context().CreateTexture2(Size(w[1], "width"), Size(w[2], "height"), pf, types, nullptr);
    // Comes before the null check, so the calls of a failed creation are shown as well.
    PrintDevice();
    if (!texture) {
      std::printf("texture: none\n");
      return;
    }
    Hold(texture);
    // The id is cast to long long because the type behind int64_t varies by platform, while %lld
    // does not.
    std::printf("texture: #%lld %ux%u %s %s\n", (long long)texture->GetUniqueID(), texture->GetWidth(),
                texture->GetHeight(), ResourceTypesText(texture->GetResourceTypes()).c_str(),
                FlagsText(texture->GetResourceFlags()).c_str());
  } else if (cmd == "lose") {
    Context().Lose();
    PrintDevice();
    std::printf("reset needed: %s\n", Bool(Context().GetResetNeeded()));
  } else if (cmd == "fail-init") {
    need(1, "fail-init COUNT");
    // Prints nothing beyond the echoed line; the effect shows at later initialisations.
    Context().FailNextInits(probe::ToInt<int>(w[1], "count"));
  } else if (cmd == "reset") {
    // Runs on the main thread, in contrast to reset-from-workers. The result is stored first so
    // that the device calls print above it.
    const bool done = Context().Reset();
    PrintDevice();
    std::printf("reset: %s\n", Bool(done));
  } else if (cmd == "reset-from-workers") {
    need(1, "reset-from-workers COUNT");
    const long long count = probe::ToInt(w[1], "count");
    if (count < 1 || count > 16) throw probe::Error("bad count (1 to 16): " + w[1]);
    ResetFromWorkers(int(count));
  } else if (cmd == "save-state") {
    FSaved.push_back(Context().SaveState());
    std::printf("saved: %zu\n", FSaved.size());
  } else if (cmd == "set-state") {
    need(2, "set-state KEY VALUE");
    SetState(w[1], w[2]);
    PrintDevice();
  } else if (cmd == "restore-state") {
    // Covers a missing context too, since nothing can have been saved without one.
    if (FSaved.empty()) throw probe::Error("restore-state without save-state");
    // The entry is removed only after the restore, so it is still there if the restore throws.
    Context().RestoreState(FSaved.back());
    FSaved.pop_back();
    PrintDevice();
  } else if (cmd == "states") {
    PrintStates();
  } else if (cmd == "pool-get") {
    need(2, "pool-get W H [LOCKTYPE]");
    const auto lockType = w.size() > 3 ? LockTypeArg(w[3]) : ssltFalse;
    // Called only for its check: FSurfaces below is null before create.
    Context();
    // The pool's growth tells new from reused: 1 before and 2 after prints "new", 1 and 1 prints
    // "pooled".
    const int before = FSurfaces->Count();
    IhxTexturePtr surface = FSurfaces->GetSurface(Size(w[1], "width"), Size(w[2], "height"), TPixelFormat::BGRA, lockType);
    PrintDevice();
    if (!surface) {
      std::printf("surface: none\n");
      return;
    }
    Hold(surface);
    std::printf("surface: #%lld %s\n", (long long)surface->GetUniqueID(),
                FSurfaces->Count() > before ? "new" : "pooled");
  } else if (cmd == "tpool-get") {
    need(2, "tpool-get W H");
    // There is no new or pooled label here; a reused texture shows by an id that was printed
    // before.
    IhxTexturePtr texture = Context().GetTextureFromBuffer(Size(w[1], "width"), Size(w[2], "height"), {rtTexture}, FClients);
    PrintDevice();
    if (!texture) {
      std::printf("texture: none\n");
      return;
    }
    Hold(texture);
    std::printf("texture: #%lld\n", (long long)texture->GetUniqueID());
  } else if (cmd == "tpool-clear") {
    // Works without a context as well, since neither call needs one.
    FClients.Clear();
    PrintDevice();
  } else if (cmd == "pool-release") {
    need(1, "pool-release ID");
    std::string id = w[1];
    // Takes the id as it was printed, "#12", or bare, "12".
    if (!id.empty() && id[0] == '#') id.erase(0, 1);
    auto it = FHeld.find(probe::ToInt(id, "id"));
    if (it == FHeld.end()) throw probe::Error("no texture held with id " + w[1]);
    // Gives up the script's reference, and whatever the device does in response is printed next.
    // Textures from texture, pool-get and tpool-get are all found here, as they share one map.
    FHeld.erase(it);
    PrintDevice();
  } else {
    throw probe::Error("unknown script line: " + line);
  }
}

int ContextScriptCommand(const probe::Args& args) {
  probe::NeedArgs(args, 1, "context-script SCRIPT");
  // Declared before script so that it is destroyed after it: the context is released while its
  // services are still running.
  Services services;
  ContextScript script;
  // The first line that throws ends the script, and what earlier lines printed stays. The return
  // value 0 therefore means that every line ran.
  for (const std::string& line : ScriptLines(args[0])) script.Run(line);
  return 0;
}

// The command list in this text is separate from the chain of comparisons in Run, so a new command
// has to be added in both places.
ZV_PROBE_COMMAND("context-script",
                 "SCRIPT (a file, or lines joined by ';': factory, create, texture W H FORMAT [TYPES], lose, fail-init N, "
                 "reset, reset-from-workers N, save-state, set-state KEY VALUE, restore-state, states, "
                 "pool-get W H [LOCKTYPE], pool-release ID, tpool-get W H, tpool-clear)",
                 ContextScriptCommand);

}  // namespace
}  // namespace zv
