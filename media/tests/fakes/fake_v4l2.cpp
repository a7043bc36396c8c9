// The fake capture nodes and their JSON descriptions.
#include "fake_v4l2.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace zv::test {
namespace {

// Reports an error as the system calls do, by errno and a result of -1, so a caller can end with
// "return Fail(EINVAL)".
int Fail(int Error) {
  errno = Error;
  return -1;
}

// The result points into Node.Formats, so it holds only while the node is not replaced; Ioctl uses
// it under FLock. Of two entries with the same code the first wins.
const FakeFormat* Find(const FakeNode& Node, uint32_t FourCC) {
  for (const FakeFormat& f : Node.Formats)
    if (f.FourCC == FourCC) return &f;
  return nullptr;
}

}  // namespace

// Handles keep a path and not a node, so one already open sees the new description at its next
// call. The capture state of the path is left as it was.
void FakeV4L2::SetNode(const std::string& Path, FakeNode Node) {
  std::lock_guard guard(FLock);
  FNodes[Path] = std::move(Node);
}

// Open handles stay in FOpen but lose their node: from then on Ioctl fails with EBADF and Poll
// with ENODEV. The wake lets a Poll that is already waiting notice this at once.
void FakeV4L2::RemoveNode(const std::string& Path) {
  std::lock_guard guard(FLock);
  FNodes.erase(Path);
  FCaptures.erase(Path);
  FWake.notify_all();
}

namespace {

// Offsets are only tokens that carry the buffer index: QUERYBUF gives index * 16 MiB and Mmap
// divides it back, so buffer 2 has offset 33554432.
constexpr long kBufferSpacing = 1 << 24;

// The image size of a format (MJPEG: one byte a pixel as the upper bound).
uint32_t ImageSize(uint32_t FourCC, uint32_t W, uint32_t H, uint32_t& BytesPerLine) {
  // The sums are 64 bits wide until the end. The default is a packed format of two bytes a pixel;
  // size stays 0 unless the image is not simply line * H.
  uint64_t line = W * 2ull, size = 0;
  switch (FourCC) {
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
      line = W * 3ull;
      break;
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_NV12:
      // The line length covers the luma plane alone, and the half-size chroma is added in size:
      // 640x480 gives a line of 640 and 460800 bytes.
      line = W;
      size = W * uint64_t(H) * 3 / 2;
      break;
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_MJPEG:
      line = W;
      break;
    default:
      break;
  }
  BytesPerLine = uint32_t(line);
  return uint32_t(size ? size : line * H);
}

}  // namespace

namespace {

// A JPEG picture of W x H for frame Sequence, as a webcam's MJPG buffer:
// light grey, with a checkered band whose height grows with the sequence,
// so that the compressed size differs from frame to frame and stays well
// below the format's image size. Empty when the encoder fails.
std::vector<uint8_t> JpegFrame(uint32_t W, uint32_t H, int64_t Sequence) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec || W == 0 || H == 0) return {};
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> ctx(avcodec_alloc_context3(codec), [](AVCodecContext* C) {
    avcodec_free_context(&C);
  });
  // 4:2:0 chroma has half the width and height, so odd sizes are rounded down to even ones: 641
  // becomes 640.
  ctx->width = int(W) & ~1;
  ctx->height = int(H) & ~1;
  ctx->pix_fmt = AV_PIX_FMT_YUVJ420P;
  ctx->time_base = AVRational{1, 30};
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return {};
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* F) { av_frame_free(&F); });
  frame->width = ctx->width;
  frame->height = ctx->height;
  frame->format = ctx->pix_fmt;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return {};
  // The band cycles through four heights; at 480 lines they are 60, 120, 180 and 240, then 60
  // again.
  const int band = int((Sequence % 4 + 1) * ctx->height / 8);
  for (int y = 0; y < ctx->height; ++y)
    for (int x = 0; x < ctx->width; ++x)
      frame->data[0][y * frame->linesize[0] + x] = y < band && ((x / 4 + y / 4) & 1) ? 40 : 200;
  // Both chroma planes at 128 leave the picture without colour.
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < ctx->height / 2; ++y) std::memset(frame->data[p] + y * frame->linesize[p], 128, ctx->width / 2);
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* P) { av_packet_free(&P); });
  // MJPEG codes each picture by itself, so a single frame sent in gives its packet without a
  // flush.
  if (avcodec_send_frame(ctx.get(), frame.get()) < 0 || avcodec_receive_packet(ctx.get(), packet.get()) < 0) return {};
  return std::vector<uint8_t>(packet->data, packet->data + packet->size);
}

}  // namespace

// A negative BytesUsed asks for a full frame, which is a JPEG when the format is MJPEG; other
// values set the bytes used, cut to the buffer size. The path needs no open handle yet, and the
// frame waits until a buffer is queued and the stream runs.
void FakeV4L2::PushFrame(const std::string& Path, int64_t BytesUsed) {
  std::lock_guard guard(FLock);
  FCaptures[Path].Pending.push_back(BytesUsed);
  FWake.notify_all();
}

int64_t FakeV4L2::Delivered(const std::string& Path) {
  std::lock_guard guard(FLock);
  return FCaptures[Path].Delivered;
}

bool FakeV4L2::Streaming(const std::string& Path) {
  std::lock_guard guard(FLock);
  return FCaptures[Path].Streaming;
}

// Gives memory owned by the capture state, valid until REQBUFS allocates anew or RemoveNode drops
// the path. Failure is a null pointer here, not MAP_FAILED.
void* FakeV4L2::Mmap(size_t Length, int Fd, long Offset) {
  std::lock_guard guard(FLock);
  if (!FOpen.count(Fd)) return nullptr;
  Capture& c = FCaptures[FOpen[Fd]];
  const size_t index = size_t(Offset / kBufferSpacing);
  if (index >= c.Buffers.size() || Length > c.Buffers[index].size()) return nullptr;
  return c.Buffers[index].data();
}

// A frame needs both a queued buffer and a pending entry. For a streaming node this call makes the
// entry itself once the frame time has come, so it changes state; the DQBUF after a successful
// Poll finds that entry and does not advance the clock again. The caller holds FLock.
bool FakeV4L2::Ready(const FakeNode& Node, Capture& C) {
  if (C.Queued.empty()) return false;
  if (!C.Pending.empty()) return true;
  if (!Node.Stream) return false;
  if (std::chrono::steady_clock::now() < C.NextFrame) return false;
  const uint32_t den = C.Interval.denominator ? C.Interval.denominator : 30;
  // Counting on from the last due time, not from now, keeps late calls from slowing the rate. An
  // interval of 1/30 adds 33333 microseconds.
  C.NextFrame += std::chrono::microseconds(int64_t(C.Interval.numerator) * 1000000 / den);
  C.Pending.push_back(-1);
  return true;
}

// Returns 1 when a frame can be dequeued, 0 at the timeout and -1 with errno set on failure. A
// negative timeout is a deadline already past, not an endless wait.
int FakeV4L2::Poll(int Fd, int TimeoutMs) {
  std::unique_lock guard(FLock);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // Node and capture are looked up afresh on each round, because the wait releases FLock and
    // RemoveNode may have erased them meanwhile.
    if (!FOpen.count(Fd) || !FNodes.count(FOpen[Fd])) return Fail(ENODEV);
    Capture& c = FCaptures[FOpen[Fd]];
    if (!c.Streaming) return Fail(EINVAL);
    if (Ready(FNodes.at(FOpen[Fd]), c)) return 1;
    // Sleeps no longer than to the next frame time. Waking there is no timeout for the caller, so
    // 0 is returned only once the full deadline has passed.
    auto wake = until;
    if (FNodes.at(FOpen[Fd]).Stream && c.NextFrame < wake) wake = c.NextFrame;
    if (FWake.wait_until(guard, wake) == std::cv_status::timeout && std::chrono::steady_clock::now() >= until)
      return 0;
  }
}

// Handles the requests that work on the capture state. Ioctl calls it with FLock held, so nothing
// in here may lock again. The state belongs to the path, so handles open on the same path share
// it.
int FakeV4L2::CaptureIoctl(FakeNode& Node, Capture& C, unsigned long Request, void* Arg) {
  switch (Request) {
    case VIDIOC_G_FMT:
    case VIDIOC_S_FMT: {
      auto* f = static_cast<v4l2_format*>(Arg);
      if (f->type != V4L2_BUF_TYPE_VIDEO_CAPTURE) return Fail(EINVAL);
      if (Request == VIDIOC_S_FMT) {
        // The format cannot change during streaming, since the buffers were sized from it.
        if (Node.Busy || C.Streaming) return Fail(EBUSY);
        C.Format = f->fmt.pix;
        C.Format.sizeimage = ImageSize(C.Format.pixelformat, C.Format.width, C.Format.height, C.Format.bytesperline);
        C.Format.field = V4L2_FIELD_NONE;
      }
      f->fmt.pix = C.Format;
      return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
      auto* p = static_cast<v4l2_streamparm*>(Arg);
      // A zero denominator leaves the interval alone; either way the caller gets back the one in
      // force.
      if (Request == VIDIOC_S_PARM && p->parm.capture.timeperframe.denominator)
        C.Interval = p->parm.capture.timeperframe;
      p->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
      p->parm.capture.timeperframe = C.Interval;
      return 0;
    }
    case VIDIOC_ENUMINPUT: {
      auto* i = static_cast<v4l2_input*>(Arg);
      if (i->index >= Node.Inputs.size()) return Fail(EINVAL);
      std::memset(i->name, 0, sizeof i->name);
      std::strncpy(reinterpret_cast<char*>(i->name), Node.Inputs[i->index].c_str(), sizeof i->name - 1);
      i->type = V4L2_INPUT_TYPE_CAMERA;
      i->std = Node.Standards;
      return 0;
    }
    case VIDIOC_G_INPUT:
      if (Node.Inputs.empty()) return Fail(ENOTTY);
      *static_cast<int*>(Arg) = int(C.Input);
      return 0;
    case VIDIOC_S_INPUT: {
      const int index = *static_cast<int*>(Arg);
      if (index < 0 || size_t(index) >= Node.Inputs.size()) return Fail(EINVAL);
      C.Input = uint32_t(index);
      return 0;
    }
    case VIDIOC_G_STD:
      // Until a standard is set, the lowest bit of the supported ones is reported: 0x3000 gives
      // 0x1000.
      if (!Node.Standards) return Fail(ENODATA);
      *static_cast<v4l2_std_id*>(Arg) = C.Standard ? C.Standard : (Node.Standards & -Node.Standards);
      return 0;
    case VIDIOC_S_STD: {
      const v4l2_std_id s = *static_cast<v4l2_std_id*>(Arg);
      if (!Node.Standards || !(s & Node.Standards)) return Fail(EINVAL);
      C.Standard = s & Node.Standards;
      return 0;
    }
    case VIDIOC_REQBUFS: {
      auto* r = static_cast<v4l2_requestbuffers*>(Arg);
      if (r->memory != V4L2_MEMORY_MMAP || C.Streaming) return Fail(EINVAL);
      // Replaces all buffers, so pointers from an earlier Mmap end here; a count of 0 frees them.
      // The size comes from the format, which therefore has to be set first.
      C.Buffers.assign(r->count, std::vector<uint8_t>(C.Format.sizeimage ? C.Format.sizeimage : 1));
      C.Queued.clear();
      return 0;
    }
    case VIDIOC_QUERYBUF: {
      auto* b = static_cast<v4l2_buffer*>(Arg);
      if (b->index >= C.Buffers.size()) return Fail(EINVAL);
      b->length = uint32_t(C.Buffers[b->index].size());
      b->m.offset = uint32_t(b->index * kBufferSpacing);
      return 0;
    }
    case VIDIOC_QBUF: {
      auto* b = static_cast<v4l2_buffer*>(Arg);
      if (b->index >= C.Buffers.size()) return Fail(EINVAL);
      C.Queued.push_back(b->index);
      // Poll may be waiting with a frame pending and no buffer to put it in.
      FWake.notify_all();
      return 0;
    }
    case VIDIOC_DQBUF: {
      auto* b = static_cast<v4l2_buffer*>(Arg);
      if (!C.Streaming) return Fail(EINVAL);
      if (!Ready(Node, C)) return Fail(EAGAIN);
      // Ready has made sure that neither queue is empty. The oldest buffer takes the oldest
      // pending frame.
      const uint32_t index = C.Queued.front();
      C.Queued.pop_front();
      int64_t used = C.Pending.front();
      C.Pending.pop_front();
      std::vector<uint8_t>& buffer = C.Buffers[index];
      const std::vector<uint8_t> jpeg = C.Format.pixelformat == V4L2_PIX_FMT_MJPEG && used < 0
                                            ? JpegFrame(C.Format.width, C.Format.height, C.Sequence)
                                            : std::vector<uint8_t>();
      if (!jpeg.empty() && jpeg.size() <= buffer.size()) {
        // A compressed frame fills only the start of its buffer.
        std::memcpy(buffer.data(), jpeg.data(), jpeg.size());
        used = int64_t(jpeg.size());
      } else {
        // Also reached when no JPEG could be made or it is too big for the buffer.
        if (used < 0 || used > int64_t(buffer.size())) used = int64_t(buffer.size());
        for (size_t i = 0; i < size_t(used); ++i) buffer[i] = (i & 1) ? 0x80 : 0xA0;
      }
      b->index = index;
      b->bytesused = uint32_t(used);
      b->sequence = uint32_t(C.Sequence++);
      // The count has already moved on: the frame with sequence 29 is stamped 1 s and 0
      // microseconds, whatever the interval set.
      b->timestamp = {long(C.Sequence / 30), long((C.Sequence % 30) * 33333)};
      ++C.Delivered;
      return 0;
    }
    case VIDIOC_STREAMON:
      if (Node.Busy) return Fail(EBUSY);
      C.Streaming = true;
      // The first frame is due at once, and time spent stopped does not build up overdue frames.
      C.NextFrame = std::chrono::steady_clock::now();
      return 0;
    case VIDIOC_STREAMOFF:
      C.Streaming = false;
      // Buffers must be queued again before the next start, while pending frames are kept. The
      // wake makes a waiting Poll fail with EINVAL.
      C.Queued.clear();
      FWake.notify_all();
      return 0;
    default:
      return Fail(ENOTTY);
  }
}

int FakeV4L2::Open(const std::string& Path) {
  std::lock_guard guard(FLock);
  if (!FNodes.count(Path)) return Fail(ENOENT);
  // Handles are keys of FOpen, not kernel descriptors, and a closed number is not given out again.
  FOpen[++FNext] = Path;
  return FNext;
}

void FakeV4L2::Close(int Fd) {
  std::lock_guard guard(FLock);
  FOpen.erase(Fd);
}

int FakeV4L2::Ioctl(int Fd, unsigned long Request, void* Arg) {
  std::lock_guard guard(FLock);
  if (!FOpen.count(Fd) || !FNodes.count(FOpen[Fd])) return Fail(EBADF);
  FakeNode& node = FNodes.at(FOpen[Fd]);
  switch (Request) {
    case VIDIOC_QUERYCAP: {
      auto* cap = static_cast<v4l2_capability*>(Arg);
      *cap = {};
      std::strncpy(reinterpret_cast<char*>(cap->card), node.Card.c_str(), sizeof cap->card - 1);
      // The capabilities name capture even for an output node; only device_caps tells the two
      // apart.
      cap->capabilities = V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE;
      cap->device_caps = node.Capture ? V4L2_CAP_VIDEO_CAPTURE : V4L2_CAP_VIDEO_OUTPUT;
      return 0;
    }
    case VIDIOC_ENUM_FMT: {
      auto* f = static_cast<v4l2_fmtdesc*>(Arg);
      if (f->index >= node.Formats.size()) return Fail(EINVAL);
      f->pixelformat = node.Formats[f->index].FourCC;
      return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
      auto* s = static_cast<v4l2_frmsizeenum*>(Arg);
      const FakeFormat* f = Find(node, s->pixel_format);
      if (!f) return Fail(EINVAL);
      if (f->Stepwise) {
        // A stepwise format has a single entry, so index 1 already ends the enumeration.
        if (s->index > 0) return Fail(EINVAL);
        s->type = V4L2_FRMSIZE_TYPE_STEPWISE;
        s->stepwise = f->Range;
        return 0;
      }
      if (s->index >= f->Sizes.size()) return Fail(EINVAL);
      s->type = V4L2_FRMSIZE_TYPE_DISCRETE;
      s->discrete = {f->Sizes[s->index].first, f->Sizes[s->index].second};
      return 0;
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
      auto* i = static_cast<v4l2_frmivalenum*>(Arg);
      const FakeFormat* f = Find(node, i->pixel_format);
      if (!f) return Fail(EINVAL);
      if (f->Stepwise) {
        // The first two intervals serve as the shortest and longest, with a step of 1/1. The frame
        // size asked about is not looked at.
        if (i->index > 0 || f->Intervals.size() < 2) return Fail(EINVAL);
        i->type = V4L2_FRMIVAL_TYPE_STEPWISE;
        i->stepwise = {f->Intervals[0], f->Intervals[1], {1, 1}};
        return 0;
      }
      if (i->index >= f->Intervals.size()) return Fail(EINVAL);
      i->type = V4L2_FRMIVAL_TYPE_DISCRETE;
      i->discrete = f->Intervals[i->index];
      return 0;
    }
    default:
      return CaptureIoctl(FNodes.at(FOpen[Fd]), FCaptures[FOpen[Fd]], Request, Arg);
  }
}

// A failure to list the devices counts as having none.
bool CaptureNodesHere() {
  try {
    return !platform::CreateUdevVideoCaptureDeviceList()->Devices().empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace zv::test
