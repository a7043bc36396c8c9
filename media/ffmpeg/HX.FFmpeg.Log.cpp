#include "HX.FFmpeg.Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "HX.DateFormat.h"
#include "HX.DateTime.h"
#include "HX.LogList.h"
#include "HX.Strings.h"

namespace zv {

namespace {

thread_local const std::string* tFileName = nullptr;
// A message FFmpeg writes in parts, until its line end.
thread_local std::string tPartial;

std::mutex gNamesLock;
std::unordered_map<const void*, std::string>& CodecNames() {
  static auto* names = new std::unordered_map<const void*, std::string>;
  return *names;
}

// The rate: entries in the window that began at FWindowStart, and the
// messages left out since the last entry.
struct TRate {
  std::mutex Lock;
  std::chrono::steady_clock::time_point WindowStart{};
  int InWindow = 0;
  int64_t LeftOut = 0;
};
TRate& Rate() {
  static auto* rate = new TRate;
  return *rate;
}

// Admits one entry, or counts it as left out; Earlier is how many were
// left out before this admitted one.
bool Admit(int64_t& Earlier) {
  TRate& rate = Rate();
  std::lock_guard guard(rate.Lock);
  const auto now = std::chrono::steady_clock::now();
  if (now - rate.WindowStart >= std::chrono::milliseconds(kFFmpegLogWindowMs)) {
    rate.WindowStart = now;
    rate.InWindow = 0;
  }
  if (rate.InWindow >= kFFmpegLogBurst) {
    ++rate.LeftOut;
    return false;
  }
  ++rate.InWindow;
  Earlier = rate.LeftOut;
  rate.LeftOut = 0;
  return true;
}

std::string CodecName(const void* Owner) {
  std::lock_guard guard(gNamesLock);
  auto it = CodecNames().find(Owner);
  return it == CodecNames().end() ? std::string() : it->second;
}

// The file a logging context is about: a demuxer's input, a decoder's
// given name, looked for in the context and its parents.
std::string ContextFile(void* Context) {
  for (int depth = 0; Context && depth < 3; ++depth) {
    const AVClass* cls = *static_cast<const AVClass* const*>(Context);
    if (!cls) break;
    if (cls == avformat_get_class()) {
      const char* url = static_cast<AVFormatContext*>(Context)->url;
      if (!url || !*url) break;
      // The demuxer opens paths through the file protocol alone.
      const std::string name = url;
      return name.rfind("file:", 0) == 0 ? name.substr(5) : name;
    }
    if (cls == avcodec_get_class()) {
      const void* owner = static_cast<AVCodecContext*>(Context)->opaque;
      if (owner) return CodecName(owner);
      break;
    }
    if (cls->parent_log_context_offset <= 0) break;
    Context = *reinterpret_cast<void**>(static_cast<uint8_t*>(Context) + cls->parent_log_context_offset);
  }
  return std::string();
}

std::string ItemName(void* Context) {
  if (!Context) return std::string();
  const AVClass* cls = *static_cast<const AVClass* const*>(Context);
  if (!cls) return std::string();
  // A parser's or a frame thread's decoder context has no decoder of its
  // own: its codec's name says the same.
  if (cls == avcodec_get_class()) return avcodec_get_name(static_cast<AVCodecContext*>(Context)->codec_id);
  const char* name = cls->item_name ? cls->item_name(Context) : nullptr;
  return name ? name : std::string();
}

void Route(void* Context, int Level, const char* Format, va_list Args) {
  if (Level > AV_LOG_WARNING) return;
  char text[1024];
  va_list copy;
  va_copy(copy, Args);
  std::vsnprintf(text, sizeof text, Format, copy);
  va_end(copy);
  tPartial += text;
  if (tPartial.empty() || tPartial.back() != '\n') return;
  std::string message = std::move(tPartial);
  tPartial.clear();
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (message.empty()) return;
  int64_t leftOut = 0;
  if (!Admit(leftOut)) return;
  std::string file = ContextFile(Context);
  if (file.empty() && tFileName) file = *tFileName;
  const std::string item = ItemName(Context);
  ThxLogLines lines;
  lines.push_back(u"FFmpeg - " + DateTimeToText(NowSafe(), SystemFormatSettings()));
  lines.push_back(file.empty() ? u"(no file)" : Utf8ToUtf16(file));
  lines.push_back(Utf8ToUtf16(std::string(Level <= AV_LOG_ERROR ? "error: " : "warning: ") +
                              (item.empty() ? "" : item + ": ") + message));
  if (leftOut > 0)
    lines.push_back(Utf8ToUtf16(std::to_string(leftOut) + " more FFmpeg messages were left out before this one"));
  if (ThxLogList* log = GlobalLogList()) log->AddList(std::move(lines));
}

}  // namespace

void InstallFFmpegLogRoute() { av_log_set_callback(Route); }

void RemoveFFmpegLogRoute() { av_log_set_callback(av_log_default_callback); }

ThxFFmpegLogScope::ThxFFmpegLogScope(const std::string& FileName) : FOuter(tFileName) { tFileName = &FileName; }

ThxFFmpegLogScope::~ThxFFmpegLogScope() { tFileName = FOuter; }

void SetCodecLogName(const void* Owner, const std::string& FileName) {
  std::lock_guard guard(gNamesLock);
  if (FileName.empty())
    CodecNames().erase(Owner);
  else
    CodecNames()[Owner] = FileName;
}

}  // namespace zv
