// Probe subcommand of the helper's optional MP4 demultiplexer:
//   mp4 [--folder DIR] FILE...  loads it (from DIR, else the program's
//                               folder) and answers for each file.
#include <cstdio>
#include <string>

#include "HX.Strings.h"
#include "hxMP4Demuxer.h"
#include "zvprobe.h"

namespace zv {
namespace {

int Mp4Command(const probe::Args& args) {
  probe::NeedArgs(args, 1, "mp4 [--folder DIR] FILE...");
  size_t first = 0;
  std::string folder;
  if (args[0] == "--folder") {
    probe::NeedArgs(args, 3, "mp4 [--folder DIR] FILE...");
    folder = args[1];
    first = 2;
  }
  ThxMP4Demuxer::LoadDLL(folder);
  std::printf("available: %s\n", ThxMP4Demuxer::Available() ? "yes" : "no");
  for (size_t i = first; i < args.size(); ++i)
    std::printf("%s: %s\n", args[i].c_str(), ThxMP4Demuxer::ValidMP4File(Utf8ToUtf16(args[i])) ? "yes" : "no");
  if (ThxMP4Demuxer::Available())
    std::printf("filter: %s\n", ThxMP4Demuxer::CreateMP4DemuxerFilter() ? "made" : "none");
  ThxMP4Demuxer::UnLoadDLL();
  return 0;
}

ZV_PROBE_COMMAND("mp4", "[--folder DIR] FILE...", Mp4Command);

}  // namespace
}  // namespace zv
