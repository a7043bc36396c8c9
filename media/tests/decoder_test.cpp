// The demuxer on files made by the ffmpeg tool: what it finds, what it
// refuses to open (names that are URLs of other protocols among them), its
// seeks, and the stream codec's decoding.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "HX.FFmpeg.Decoder.h"
#include "HX.LogList.h"
#include "HX.MediaTasks.h"
#include "HX.MediaFixtures.h"
#include "HX.SysUtils.h"
#include "ZV.MediaStartup.h"
#include "ZV.SlideElementVideo.h"
#include "zv_test_support.h"

namespace zv {
namespace {

using test::MediaFixtures;
using test::ProbeValue;
using test::RunProbe;

TEST(FFmpegLibraries, TheLinkedLibrariesMatchTheirHeadersAndAMismatchIsNamed) {
  EXPECT_TRUE(ThxFFmpegDependecies::LoadFFmpegLibraries());
  const auto libraries = ThxFFmpegDependecies::Libraries();
  EXPECT_EQ(ThxFFmpegDependecies::MismatchText(libraries), "");
  // Each entry holds a name, the major version that is linked and the one the headers had. avutil
  // agrees and is left out; the other two are joined in the order of the list.
  const ThxFFmpegLibraryVersion wrong[] = {{"avutil", 57, 57}, {"avcodec", 60, 59}, {"avformat", 58, 59}};
  EXPECT_EQ(ThxFFmpegDependecies::MismatchText(wrong), "avcodec 60 (built with 59), avformat 58 (built with 59)");
}

TEST(MediaStartup, ChecksTheLibrariesThenRunsTheTaskQueueThenLoadsNDI) {
  const std::vector<std::string> expected = {"HX.FFmpeg.Decoder (library check)",
                                             "HX.FFmpeg.Log (FFmpeg's messages in the log list)",
                                             "HX.MediaTasks (background task queue)", "HX.NewTekNDI (NDI runtime)",
                                             "HX.DeckLinkAPI (DeckLink driver)",
                                             "HX.VideoPlayerWrapper and HX.PosterFrames (players, media loader, poster-frame cache)",
                                             "HX.GraphPlayer (graph filters, optional filter libraries, the wrapper's second player)",
                                             "HX.FeedBasePlayer (feed backend: live-feed players)",
                                             "HX.FeedListBase (feed list, made on first use)"};
  // The whole list is compared, so a step that is added, renamed or moved fails here until the
  // expected list follows. The order matters as much as the names.
  EXPECT_EQ(MediaStartupSteps(), expected);
}

TEST(MediaTasks, TasksRunInTurnOnTheWorkerAndTheStopRunsThoseLeft) {
  // The media start-up of the test environment runs the worker.
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> order;
  std::mutex lock;
  std::thread::id ranOn;
  IhxEventObjPtr release = ThxEventObj::Create(false);
  // The first task blocks the worker until the event is set. The tasks queued behind it must wait,
  // which makes the check for an empty order below certain and not a matter of timing.
  RunMediaTask([&] {
    release->WaitForSet(INFINITE);
    std::lock_guard guard(lock);
    ranOn = std::this_thread::get_id();
    order.push_back(1);
  });
  // i is captured by value because the tasks run after the loop has ended. The other captures are
  // references to locals, so the queue must be emptied before the test returns.
  for (int i = 2; i <= 4; ++i)
    RunMediaTask([&, i] {
      std::lock_guard guard(lock);
      order.push_back(i);
    });
  // The exception has to be caught on the worker: one that escapes a thread ends the whole
  // process, and task 5 would never run.
  RunMediaTask([] { throw Exception("a failing task"); });
  RunMediaTask([&] {
    std::lock_guard guard(lock);
    order.push_back(5);
  });
  {
    std::lock_guard guard(lock);
    EXPECT_TRUE(order.empty()) << "the caller does not wait";
  }
  // Set before the stop. StopMediaTasks finishes the queued tasks, and the first of them would
  // otherwise wait for ever.
  release->SetEvent();
  StopMediaTasks();
  // order and ranOn are read without the lock here, since after the stop no worker is left to
  // write them.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5})) << "the failing task stops none after it";
  EXPECT_NE(ranOn, caller);
  // With the worker gone, RunMediaTask calls the task on the calling thread before it returns, so
  // ranOn can be read right away.
  RunMediaTask([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, caller) << "without a worker a task runs at once";
  // The worker belongs to the environment shared by the tests of this process, so it is started
  // again for those that follow.
  StartMediaTasks();
}

// One input of the probe and the values it should print. They are kept as text because they are
// compared with its output as it stands; for a file that does not open, the last three stay empty
// and are not looked at.
struct TProbeCase {
  const char* name;
  std::string file;
  std::string open, audioFile, video, audio;
};

TEST(MediaProbe, OpensMediaAndTellsAudioFilesApart) {
  const auto& f = MediaFixtures();
  test::TempDir dir;
  // Two copies under other names separate the two ways to be an audio file: the .m4a copy counts
  // by its extension although it has real video, and the .bin copy by its content, as its one
  // picture is cover art.
  const std::string m4a = dir.file("renamed.m4a");
  std::filesystem::copy_file(f.Mp4, m4a);
  const std::string coverOnly = dir.file("renamed.bin");
  std::filesystem::copy_file(f.Mp3Cover, coverOnly);
  const std::vector<TProbeCase> cases = {
      {"an MP4 with video and sound", f.Mp4, "1", "0", "1", "1"},
      {"an MP3 whose only picture is cover art", f.Mp3Cover, "1", "1", "1", "1"},
      {"the MP4 renamed into the audio table", m4a, "1", "1", "1", "1"},
      {"the MP3 renamed out of it: its picture is only cover art", coverOnly, "1", "1", "1", "1"},
      {"a Matroska file with nothing but subtitles", f.SubtitleMkv, "0", "", "", ""},
      {"a name that is a concat: URL", "concat:" + f.Mp4 + "|" + f.Mp4, "0", "", "", ""},
      {"a name that is an http: URL", "http://127.0.0.1/x", "0", "", "", ""},
      {"a file that does not exist", dir.file("missing.mp4"), "0", "", "", ""},
  };
  for (const TProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult r = RunProbe("zvprobe-media", {"probe", c.file});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ProbeValue(r.out, "open"), c.open);
    // A file that was refused has no streams to report, so the remaining values are checked only
    // for those that opened.
    if (c.open != "1") continue;
    EXPECT_EQ(ProbeValue(r.out, "audio_file"), c.audioFile);
    EXPECT_EQ(ProbeValue(r.out, "video_streams"), c.video);
    EXPECT_EQ(ProbeValue(r.out, "audio_streams"), c.audio);
  }
}

TEST(MediaProbe, ListsEachStreamWithItsCodecAsTheLogWritesIt) {
  const test::ProcessResult r = RunProbe("zvprobe-media", {"probe", MediaFixtures().Mp4});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The line holds the stream's index, its kind, the codec's short name and then the long name in
  // brackets, which is FFmpeg's own text.
  EXPECT_NE(r.out.find("stream: 0 video h264 (H.264 / AVC / MPEG-4 AVC / MPEG-4 part 10)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("stream: 1 audio aac (AAC (Advanced Audio Coding))"), std::string::npos) << r.out;
  EXPECT_EQ(ProbeValue(r.out, "media_type"), "file");
  const long long duration = std::stoll(ProbeValue(r.out, "duration_us"));
  // The range around two seconds leaves room for sound frames that do not end exactly with the
  // last picture.
  EXPECT_GE(duration, 1900000);
  EXPECT_LE(duration, 2200000);
}

// A listening socket on the loopback; a connection made to it waits in its
// backlog, where Accepted finds it.
class TListener {
 public:
  TListener() {
    // Non-blocking, so that accept in Accepted returns at once when nobody has connected. A
    // blocking socket would hang each test that expects no connection.
    FSocket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The zeroed port lets the kernel choose a free one, so parallel runs do not collide.
    // getsockname then writes the chosen port back into address, which is why it comes last in the
    // chain below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(FSocket, 4) != 0 || getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no loopback listener");
    Port = ntohs(address.sin_port);
  }
  ~TListener() { close(FSocket); }
  // Takes one waiting connection off the backlog and closes it, so a second call reports only a
  // further one. The kernel completes the handshake without accept, hence an attempt made inside a
  // blocking Open can still be seen afterwards.
  bool Accepted() {
    const int client = accept(FSocket, nullptr, nullptr);
    if (client < 0) return false;
    close(client);
    return true;
  }
  int Port = 0;

 private:
  int FSocket = -1;
};

TEST(MediaProbe, BadArgumentsAndMissingStreamsAreErrors) {
  struct TCase {
    const char* name;
    std::vector<std::string> args;
  };
  const TCase cases[] = {
      {"no video in a sound file", {"decode", MediaFixtures().Tone60}},
      {"a file that does not open", {"decode", "/nowhere/x.mp4"}},
      {"an alpha layout that does not exist", {"decode", MediaFixtures().Mp4, "--alpha", "diagonal"}},
      {"a frame count that is no number", {"decode", MediaFixtures().Mp4, "--frames", "many"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ProcessResult r = RunProbe("zvprobe-media", c.args);
    EXPECT_EQ(r.exit_code, 1);
    // rfind from position 0 can match only at the very start, so this tests for a prefix: the
    // message must open with "error: ", with nothing printed before it.
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  }
}

TEST(FileStreamDecoder, NamesOfOtherProtocolsNeverConnect) {
  TListener listener;
  const std::string port = std::to_string(listener.Port);
  // Two plain network URLs, and one wrapped in concat:, whose own name is not a network protocol
  // but whose first part is.
  for (const std::string& name : {"http://127.0.0.1:" + port + "/x.mp4", "tcp://127.0.0.1:" + port,
                                  "concat:http://127.0.0.1:" + port + "/a|b"}) {
    SCOPED_TRACE(name);
    // A null result alone would not be enough: a name that connected and then failed to parse also
    // gives null. The listener tells the two apart.
    EXPECT_EQ(ThxFFmpegDecoder::Open(name), nullptr);
    EXPECT_FALSE(listener.Accepted()) << "the name reached a network protocol";
  }
  // The same refusal through the probe, which is a process of its own; the listener here still
  // sees any connection it makes.
  const test::ProcessResult r = RunProbe("zvprobe-media", {"probe", "http://127.0.0.1:" + port + "/x"});
  EXPECT_EQ(ProbeValue(r.out, "open"), "0") << r.err;
  EXPECT_FALSE(listener.Accepted());
}

TEST(FileStreamDecoder, APlaylistNamingAnotherProtocolConnectsNowhere) {
  TListener listener;
  test::TempDir dir;
  const std::string list = dir.file("list.m3u8");
  // The playlist is an ordinary local file, so its name passes. Only the segment inside it leads
  // to the network, and the demuxer would ask for that while it opens the list.
  test::WriteFile(list, "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nhttp://127.0.0.1:" +
                            std::to_string(listener.Port) + "/seg.ts\n#EXT-X-ENDLIST\n");
  EXPECT_EQ(ThxFFmpegDecoder::Open(list), nullptr);
  EXPECT_FALSE(listener.Accepted());
}

TEST(FileStreamDecoder, ANameLongerThanTheOldBufferOpens) {
  test::TempDir dir;
  std::string folder = dir.path();
  // Nested folders keep each component under the file system's limit.
  while (folder.size() < 1100) {
    // Each pass adds 201 characters, a slash and a 200-character name, which stays under the usual
    // limit of 255 for one component. The loop ends past 1100, well short of Linux's limit of 4096
    // for a path.
    folder += "/" + std::string(200, 'd');
    std::filesystem::create_directory(folder);
  }
  const std::string name = folder + "/clip.mp4";
  ASSERT_GT(name.size(), 1024u);
  std::filesystem::copy_file(MediaFixtures().Mp4, name);
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(name);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->FileName(), name);
  const test::ProcessResult r = RunProbe("zvprobe-media", {"probe", name});
  EXPECT_EQ(ProbeValue(r.out, "open"), "1") << r.err;
}

TEST(FileStreamDecoder, StreamsAreFoundByKindInFileOrder) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
  ASSERT_NE(decoder, nullptr);
  EXPECT_EQ(decoder->MediaType(), fmtFile);
  EXPECT_EQ(decoder->StreamCount(), 2);
  EXPECT_EQ(decoder->ActiveVideoStream(), decoder->Stream(0));
  EXPECT_EQ(decoder->ActiveAudioStream(), decoder->Stream(1));
  // With both kinds present, the active stream is the video.
  EXPECT_EQ(decoder->ActiveStream(), decoder->ActiveVideoStream());
  // VideoStream counts within its kind: index 1 asks for a second video stream and finds none,
  // although stream 1 of the file exists and is sound.
  EXPECT_EQ(decoder->VideoStream(1), nullptr);
  EXPECT_EQ(decoder->Stream(2), nullptr);
  EXPECT_EQ(decoder->Stream(-1), nullptr);
  EXPECT_EQ(decoder->ActiveSubTitleStream(), nullptr);
  EXPECT_TRUE(decoder->AllowResync());
  EXPECT_FALSE(decoder->AllowForceClock());
  // The event exists from the start but is not set, so a caller can wait on it without a null
  // check.
  ASSERT_NE(decoder->WantStillTimeoutEvent(), nullptr);
  EXPECT_FALSE(decoder->WantStillTimeoutEvent()->IsSet());
}

TEST(FileStreamDecoder, SeeksOnlyOnceSomethingWasReadAndNeverBeforeTheStart) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
  ASSERT_NE(decoder, nullptr);
  EXPECT_TRUE(decoder->SeekFile(0, false)) << "right after opening: nothing to seek";
  AVPacket* packet = NewPacket();
  ASSERT_GE(decoder->ReadFrame(packet), 0);
  EXPECT_EQ(decoder->Error(), 0);
  // The packet is reused for the next read, so its data is released first; the packet itself stays
  // allocated until FreePacket.
  UnrefPacket(packet);
  EXPECT_TRUE(decoder->SeekFile(-5000, true)) << "a negative position seeks to 0";
  ASSERT_GE(decoder->ReadFrame(packet), 0);
  // The first packet after the seek is again one from the start of the file. Its timestamp may lie
  // below 0, as encoders give leading packets negative times.
  EXPECT_LE(packet->pts, 0);
  UnrefPacket(packet);
  EXPECT_TRUE(decoder->SeekFile(1000000, false));
  ASSERT_GE(decoder->ReadFrame(packet), 0);
  FreePacket(packet);
  // FreePacket takes the pointer by reference and clears it.
  EXPECT_EQ(packet, nullptr);
}

TEST(FileStreamDecoder, ReadsToTheEndOfTheFile) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
  ASSERT_NE(decoder, nullptr);
  AVPacket* packet = NewPacket();
  int packets = 0, result = 0;
  while ((result = decoder->ReadFrame(packet)) >= 0) {
    ++packets;
    UnrefPacket(packet);
  }
  FreePacket(packet);
  // The loop ends on any negative result, so this separates the regular end from a read error
  // halfway.
  EXPECT_EQ(result, AVERROR_EOF);
  // The clip has 50 pictures and a sound stream besides, so reading both gives more than 50
  // packets.
  EXPECT_GT(packets, 50);
}

// Custom input over bytes in memory, as the DVD layer's VOB reader makes it.
struct TMemoryInput {
  std::string bytes;
  size_t pos = 0;
  static int Read(void* opaque, uint8_t* buf, int size) {
    auto* in = static_cast<TMemoryInput*>(opaque);
    // Limits the copy to what is left: with 100 bytes remaining and 4096 asked for, n is 100, and
    // the next call finds 0.
    const size_t n = std::min(size_t(size), in->bytes.size() - in->pos);
    // FFmpeg expects AVERROR_EOF at the end of custom input; a return of 0 is not a valid end
    // mark.
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buf, in->bytes.data() + in->pos, n);
    in->pos += n;
    return int(n);
  }
};

TEST(FileStreamDecoder, CustomInputIsFreedWhenItsFlagIsAmongOthers) {
  // The leak checker of the sanitizer runs sees an I/O context left behind.
  TMemoryInput input{test::ReadFile(MediaFixtures().Mp4)};
  // Allocated with av_malloc because FFmpeg may replace the buffer while probing and then frees
  // the old one with its own allocator.
  auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
  // The 0 makes the input read-only, and without a seek callback the demuxer can only read
  // forward.
  AVIOContext* io = avio_alloc_context(buffer, 4096, 0, &input, &TMemoryInput::Read, nullptr, nullptr);
  ASSERT_NE(io, nullptr);
  AVFormatContext* ctx = avformat_alloc_context();
  // Set before the open: a context that already has a pb makes avformat_open_input use it and add
  // AVFMT_FLAG_CUSTOM_IO to the flags. That is also why no name is passed.
  ctx->pb = io;
  ctx->flags |= AVFMT_FLAG_GENPTS;
  ASSERT_EQ(avformat_open_input(&ctx, nullptr, nullptr, nullptr), 0);
  // With GENPTS set as well, the flags are no longer equal to CUSTOM_IO, though the bit is there.
  // CloseFormatContext must test the bit: avformat_close_input leaves custom input to its owner,
  // so a comparison for equality would leak it.
  EXPECT_NE(ctx->flags, AVFMT_FLAG_CUSTOM_IO);
  EXPECT_TRUE(ctx->flags & AVFMT_FLAG_CUSTOM_IO);
  CloseFormatContext(ctx);
  CloseFormatContext(nullptr);
}

// A DVD layer stand-in that opens nothing and remembers what it was asked.
class TFakeDVDFactory : public IhxFFmpegDVDDecoderFactory {
 public:
  std::unique_ptr<ThxFFmpegDecoder> OpenDVDDecoder(const std::string& FileName) override {
    Asked += "ifo:" + FileName + ";";
    return nullptr;
  }
  std::unique_ptr<ThxFFmpegDecoder> OpenVOBDecoder(const std::string& FileName) override {
    Asked += "vob:" + FileName + ";";
    return nullptr;
  }
  std::string Asked;
};

TEST(FFmpegDecoderFactory, IfoAndVobNamesGoToTheDVDLayerWhateverTheirCase) {
  EXPECT_EQ(ThxFFmpegDecoder::Open("/nowhere/VIDEO_TS.IFO"), nullptr) << "none registered: nothing opens";
  // The test keeps its own reference, so Asked can still be read after the factory has been
  // unregistered.
  auto factory = std::make_shared<TFakeDVDFactory>();
  RegisterFFmpegDVDDecoderFactory(factory);
  EXPECT_EQ(ThxFFmpegDecoder::Open("/d/VIDEO_TS.IFO"), nullptr);
  EXPECT_EQ(ThxFFmpegDecoder::Open("/d/VTS_01_1.vob"), nullptr);
  EXPECT_EQ(ThxFFmpegDecoder::Open("/d/clip.mp4"), nullptr);
  // The registration outlives this test, so it is taken back; later tests then find no DVD layer.
  RegisterFFmpegDVDDecoderFactory(nullptr);
  // The names arrive in the order of the calls and with their case unchanged, since only the
  // choice of layer ignores case. clip.mp4 is missing because it never reaches the factory.
  EXPECT_EQ(factory->Asked, "ifo:/d/VIDEO_TS.IFO;vob:/d/VTS_01_1.vob;");
}

TEST(MediaExtensions, TablesMatchWholeExtensionsWithoutCase) {
  struct TCase {
    const char* name;
    bool audio, image, gifOrPng, midi;
  };
  // The tables overlap: a MIDI name is also an audio name, and a GIF is also an image. Only the
  // last extension of the file name counts, so the dot in dir.mp3/file means nothing, and x.mp33
  // is no match for mp3.
  const TCase cases[] = {
      {"song.MP3", true, false, false, false},  {"a/b.midi", true, false, false, true},
      {"x.Gif", false, true, true, false},      {"pic.jpeg", false, true, false, false},
      {"noext", false, false, false, false},    {"dir.mp3/file", false, false, false, false},
      {"clip.mp4", false, false, false, false}, {"x.mp33", false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsAudioFileExt(c.name), c.audio);
    EXPECT_EQ(IsImageFileExt(c.name), c.image);
    EXPECT_EQ(IsGifOrPngFileExt(c.name), c.gifOrPng);
    EXPECT_EQ(IsMidiFileExt(c.name), c.midi);
  }
  // The number is the last index that is searched, not a count. 3g2 is entry 19, so a search up to
  // 19 finds it and one up to 18 does not. Passing the table's length would read one entry too
  // far.
  EXPECT_TRUE(FileExtInList(kVideoFileExts, 19, "a.3G2"));
  EXPECT_FALSE(FileExtInList(kVideoFileExts, 18, "a.3g2")) << "only entries up to the last index";
  EXPECT_TRUE(FileExtInList(kPresentationFileExts, 5, "talk.ppsm"));
  EXPECT_FALSE(FileExtInList(kPresentationFileExts, 5, "talk.zvpx"));
}

TEST(MediaCodecs, WindowsMediaAndAnimatedPicturesAreKnownByFFmpegsIds) {
  for (int id : {17, 18, 71}) EXPECT_TRUE(IsWindowsMediaVideoCodec(id)) << id;
  for (int id : {1, 27, 0}) EXPECT_FALSE(IsWindowsMediaVideoCodec(id)) << id;
  EXPECT_TRUE(IsAnimatedImageCodec(AV_CODEC_ID_GIF));
  EXPECT_TRUE(IsAnimatedImageCodec(AV_CODEC_ID_APNG));
  EXPECT_TRUE(IsAnimatedImageCodec(32782)) << "the number libraries stored under FFmpeg 4";
  EXPECT_FALSE(IsAnimatedImageCodec(AV_CODEC_ID_PNG));
}

TEST(MediaCodecs, AnAnimatedPngFromFFmpegIsReportedAnimated) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Apng);
  ASSERT_NE(decoder, nullptr);
  const AVStream* stream = decoder->ActiveVideoStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->codecpar->codec_id, AV_CODEC_ID_APNG);
  // Checks the id the demuxer really reports for such a file, where the test above uses only
  // constants.
  EXPECT_TRUE(IsAnimatedImageCodec(stream->codecpar->codec_id));
}

TEST(MediaHelpers, StreamDurationsRoundHalvesToEven) {
  AVFormatContext* ctx = avformat_alloc_context();
  AVStream* stream = avformat_new_stream(ctx, nullptr);
  EXPECT_EQ(StreamDurationMicroseconds(nullptr), 0);
  // AV_NOPTS_VALUE is the smallest 64-bit number. It must be caught before the scaling, or an
  // unknown length would become a huge negative one.
  stream->duration = AV_NOPTS_VALUE;
  EXPECT_EQ(StreamDurationMicroseconds(stream), 0);
  stream->time_base = {1, 90000};
  // 270000 ticks of 1/90000 s are 3 s.
  stream->duration = 90000 * 3;
  EXPECT_EQ(StreamDurationMicroseconds(stream), 3000000);
  // One tick is half a microsecond, so odd durations fall exactly between two results. 5 ticks
  // must give 2 and 7 must give 4: rounding halves up would give 3 for the first, and cutting
  // would give 3 for the second.
  stream->time_base = {1, 2000000};
  stream->duration = 5;  // 2.5 us
  EXPECT_EQ(StreamDurationMicroseconds(stream), 2);
  stream->duration = 7;  // 3.5 us
  EXPECT_EQ(StreamDurationMicroseconds(stream), 4);
  // The stream belongs to the context and is freed with it.
  avformat_free_context(ctx);
}

TEST(MediaHelpers, PacketAndFrameHelpersTakeNull) {
  AVPacket* none = nullptr;
  UnrefPacket(none);
  FreePacket(none);
  EXPECT_EQ(ClonePacket(nullptr), nullptr);
  AVFrame* frame = nullptr;
  AllocFrame(frame);
  ASSERT_NE(frame, nullptr);
  AVFrame* kept = frame;
  // A second call must keep the frame it is given; a new one would leak the first.
  AllocFrame(frame);
  EXPECT_EQ(frame, kept) << "only a null frame is allocated";
  FreeFrame(frame);
  EXPECT_EQ(frame, nullptr);
  // frame is null by now, so freeing twice does nothing.
  FreeFrame(frame);
}

TEST(StreamCodec, AThreadedDecoderLosesNoPacket) {
  // With several threads the decoder holds pictures back and returns them late. The last ones
  // appear only when it is drained at the end of the file, so a missing drain shows as a count
  // below 50 with 4 threads.
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
    ASSERT_NE(decoder, nullptr);
    std::unique_ptr<ThxFFmpegStreamCodec> codec =
        ThxFFmpegStreamCodec::OpenStreamCodec(decoder->ActiveVideoStream(), threads);
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->GetCodecID(), AV_CODEC_ID_H264);
    // One packet for each of the 50 pictures of the clip.
    EXPECT_EQ(DecodeStreamFrames(*decoder, *decoder->ActiveVideoStream(), *codec, [](AVFrame&) { return true; }),
              50);
  }
}

TEST(StreamCodec, DecodingStopsWhenTheTakerHasEnough) {
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Mp4);
  ASSERT_NE(decoder, nullptr);
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(decoder->ActiveAudioStream());
  ASSERT_NE(codec, nullptr);
  int taken = 0;
  EXPECT_EQ(DecodeStreamFrames(*decoder, *decoder->ActiveAudioStream(), *codec, [&](AVFrame& frame) {
              EXPECT_GT(frame.nb_samples, 0);
              // True asks for more. The first two frames return true and the third false, and the
              // third is still counted, hence the result of 3.
              return ++taken < 3;
            }),
            3);
}

TEST(StreamCodec, Vp9WithAlphaDecodesWithItsAlpha) {
  // The fixture is left empty when the ffmpeg tool at hand has no VP9 encoder, so the test is
  // skipped and not failed.
  if (MediaFixtures().Vp9Alpha.empty()) GTEST_SKIP() << "this ffmpeg cannot encode VP9";
  std::unique_ptr<ThxFFmpegDecoder> decoder = ThxFFmpegDecoder::Open(MediaFixtures().Vp9Alpha);
  ASSERT_NE(decoder, nullptr);
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(decoder->ActiveVideoStream());
  ASSERT_NE(codec, nullptr);
  int format = AV_PIX_FMT_NONE;
  EXPECT_EQ(DecodeStreamFrames(*decoder, *decoder->ActiveVideoStream(), *codec, [&](AVFrame& frame) {
              format = frame.format;
              // One frame is enough to learn the format, and the stop after it gives the count of
              // 1.
              return false;
            }),
            1);
  // YUVA420P has a fourth plane for the alpha; a decoder that ignores the alpha would report
  // YUV420P.
  EXPECT_EQ(format, AV_PIX_FMT_YUVA420P);
}

TEST(StreamCodec, OpensByIdAndRefusesWhatHasNoDecoder) {
  // Opened by id alone, without a stream, the codec still has its frame allocated and set as the
  // one to decode into.
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(AV_CODEC_ID_PNG);
  ASSERT_NE(codec, nullptr);
  EXPECT_EQ(codec->GetCodecID(), AV_CODEC_ID_PNG);
  ASSERT_NE(codec->Frame, nullptr);
  EXPECT_EQ(codec->pInFrame, codec->Frame);
  codec->FreeFrames();
  EXPECT_EQ(codec->pOutFrame, nullptr);
  // Starts at 1 so that the check after the call proves that DecodePacket clears it on failure
  // too.
  int got = 1;
  EXPECT_LT(codec->DecodePacket(nullptr, got), 0) << "no frame to decode into";
  EXPECT_EQ(got, 0);
  EXPECT_EQ(ThxFFmpegStreamCodec::OpenStreamCodec(AV_CODEC_ID_NONE), nullptr);
  EXPECT_EQ(ThxFFmpegStreamCodec::OpenStreamCodec(static_cast<const AVStream*>(nullptr)), nullptr);
}

TEST(StreamCodec, AFlushPacketOfASubtitleDecoderIsTheEnd) {
  std::unique_ptr<ThxFFmpegStreamCodec> codec = ThxFFmpegStreamCodec::OpenStreamCodec(AV_CODEC_ID_SUBRIP);
  ASSERT_NE(codec, nullptr);
  // Nothing has been read into this packet, and a packet without data is how FFmpeg is told to
  // flush.
  AVPacket* flush = NewPacket();
  AVSubtitle sub{};
  int got = 1;
  // The flush finds no subtitle waiting. The result is the end-of-file code and not 0, so a loop
  // that drains the decoder knows when to stop.
  EXPECT_EQ(codec->DecodeSubtitlePacket(flush, &sub, got), AVERROR_EOF);
  EXPECT_EQ(got, 0);
  FreePacket(flush);
}

}  // namespace
}  // namespace zv
