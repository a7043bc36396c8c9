// FFmpeg's own messages (warnings and errors) in the program's log list,
// each with the name of the file it is about, so that a file that does not
// open or decode says why.
//
// The file is found, in this order: a demuxer's context names its input;
// a decoder's context (also each of its frame threads') carries the name
// its stream codec was given (ThxFFmpegStreamCodec::SetLogName); otherwise
// the name the calling thread set with ThxFFmpegLogScope (the decode
// thread, a renderer's message loop, a single-frame read). A message
// without any is logged without a name.
//
// Rate: at most kFFmpegLogBurst entries in each kFFmpegLogWindowMs; what
// is left out is counted, and the next entry says how many. A message
// FFmpeg writes in parts is put together per thread up to its line end.
//
// Threads: any (FFmpeg calls from its own threads too); the count has its
// own lock, innermost, held only briefly; the log list is written outside
// it.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

constexpr int kFFmpegLogBurst = 5;
constexpr uint32_t kFFmpegLogWindowMs = 2000;

// Routes av_log into the log list (the media start-up does this) and back
// to FFmpeg's own printing.
void InstallFFmpegLogRoute();
void RemoveFFmpegLogRoute();

// The file the calling thread works on, while the scope lasts (nested
// scopes restore the outer name). The name is referred to, not copied: it
// must outlive the scope.
class ThxFFmpegLogScope {
 public:
  explicit ThxFFmpegLogScope(const std::string& FileName);
  ~ThxFFmpegLogScope();
  ThxFFmpegLogScope(const ThxFFmpegLogScope&) = delete;
  ThxFFmpegLogScope& operator=(const ThxFFmpegLogScope&) = delete;

 private:
  const std::string* FOuter;
};

// A decoder context's log name (Owner: the stream codec that set it, the
// context's opaque value). Empty forgets it.
void SetCodecLogName(const void* Owner, const std::string& FileName);

}  // namespace zv
