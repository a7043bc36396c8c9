// The audio block record and the resampler of HX.FFmpeg.Convert.
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include "HX.FFmpeg.Convert.h"

namespace zv {

namespace {

// The mask of a layout FFmpeg describes by channel order; 0 for an
// unspecified or custom order, which has none.
uint64_t MaskOf(const AVChannelLayout& Layout) {
  // Other orders keep something else in the union, so the mask is read only for the native order.
  return Layout.order == AV_CHANNEL_ORDER_NATIVE ? Layout.u.mask : 0;
}

}  // namespace

bool IsPlanarSampleFormat(AVSampleFormat Format) { return Format >= 0 && av_sample_fmt_is_planar(Format); }

ThxFFmpegAudioData ThxFFmpegAudioData::Create(AVSampleFormat Format, uint32_t Frequency, uint16_t Channels,
                                              uint64_t ChannelLayout) {
  ThxFFmpegAudioData data;
  data.Format = Format;
  data.Frequency = Frequency;
  data.Channels = Channels;
  data.ChannelLayout = ChannelLayout;
  data.Init();
  return data;
}

// Borrows the frame's plane pointers, so the frame must outlive the use of this record.
// extended_data also covers frames with more planes than the data array holds.
ThxFFmpegAudioData ThxFFmpegAudioData::Create(const AVFrame& Frame) {
  ThxFFmpegAudioData data;
  data.Format = AVSampleFormat(Frame.format);
  data.Frequency = uint32_t(Frame.sample_rate);
  data.Channels = uint16_t(Frame.ch_layout.nb_channels);
  data.ChannelLayout = MaskOf(Frame.ch_layout);
  data.FrameBuffer = Frame.extended_data;
  data.Init();
  return data;
}

ThxFFmpegAudioData ThxFFmpegAudioData::Create(AVSampleFormat Format, uint32_t Frequency, uint32_t ChannelStride,
                                              uint8_t* RawBuffer, uint16_t Channels) {
  ThxFFmpegAudioData data;
  data.Format = Format;
  data.Frequency = Frequency;
  data.Channels = Channels;
  data.ChannelStride = ChannelStride;
  data.RawBuffer = RawBuffer;
  data.Init();
  return data;
}

void ThxFFmpegAudioData::Init() {
  // A mask must name as many speakers as there are channels: 0x3 names two, so with 6 channels it
  // is replaced by the default layout's. The mask stays 0 if that layout has none.
  if (ChannelLayout == 0 || av_popcount64(ChannelLayout) != Channels) {
    AVChannelLayout standard;
    av_channel_layout_default(&standard, Channels);
    ChannelLayout = MaskOf(standard);
    av_channel_layout_uninit(&standard);
  }
  // Without padding, 16-bit stereo gives 4 bytes a frame and, at 48000 Hz, 192000 bytes a second.
  FrameSize = GetBufferSize(1, 1);
  BytesPerSec = GetBufferSize(int(Frequency), 1);
}

// Builds the layout from the mask when it fits the channel count, else takes the default for that
// count. The caller releases it with av_channel_layout_uninit.
AVChannelLayout ThxFFmpegAudioData::Layout() const {
  AVChannelLayout layout;
  if (ChannelLayout != 0 && av_popcount64(ChannelLayout) == Channels &&
      av_channel_layout_from_mask(&layout, ChannelLayout) == 0)
    return layout;
  av_channel_layout_default(&layout, Channels);
  return layout;
}

int ThxFFmpegAudioData::GetBufferSize(int Samples, int Align) const {
  // No samples need 0 bytes; no channels or a negative count give -1.
  if (Channels == 0 || Samples <= 0) return Samples == 0 && Channels > 0 ? 0 : -1;
  return av_samples_get_buffer_size(nullptr, Channels, Samples, Format, Align);
}

// Gives the plane pointers in the form swr_convert takes. A frame's own planes come first, then
// the raw buffer; the pointer array built here belongs to this record and is rewritten by the next
// call.
uint8_t** ThxFFmpegAudioData::GetSwrPtr() {
  if (FrameBuffer) return FrameBuffer;
  if (!RawBuffer) return nullptr;
  if (IsPlanarSampleFormat(Format) && ChannelStride != 0) {
    data_array.assign(Channels, nullptr);
    // With a stride of 4096, two planes start at bytes 0 and 4096.
    for (uint16_t i = 0; i < Channels; ++i) data_array[i] = RawBuffer + size_t(i) * ChannelStride;
    return data_array.data();
  }
  // Interleaved samples use one plane, as does planar data without a stride.
  FSinglePlane[0] = RawBuffer;
  return FSinglePlane;
}

ThxFFmpegswr::ThxFFmpegswr(const ThxFFmpegAudioData& DstFormat) : FDstData(DstFormat) {
  // The destructor frees RawBuffer, so the pointers copied from the caller's record must not stay.
  FDstData.FrameBuffer = nullptr;
  FDstData.RawBuffer = nullptr;
}

ThxFFmpegswr::~ThxFFmpegswr() {
  swr_free(&FSwrCtx);
  av_freep(&FDstData.RawBuffer);
}

// Counted in samples at the output rate.
int64_t ThxFFmpegswr::Delay() const { return FSwrCtx ? swr_get_delay(FSwrCtx, FDstData.Frequency) : 0; }

// Converts one block into a buffer the object owns and overwrites on the next conversion. A null
// SrcData drains what the resampler still holds, which needs a context from an earlier call.
bool ThxFFmpegswr::ScaleAudio(ThxFFmpegAudioData* SrcData, int Samples) {
  FBufferSize = FSamplesOut = 0;
  if (!SrcData && !FSwrCtx) return false;
  if (Samples < 0) return false;
  // A changed input format needs a new context; what the old one still held is dropped with it.
  if (SrcData && (!FSwrCtx || SrcData->Format != FLastFormat.Format ||
                  SrcData->ChannelLayout != FLastFormat.ChannelLayout ||
                  SrcData->Frequency != FLastFormat.Frequency || SrcData->Channels != FLastFormat.Channels)) {
    swr_free(&FSwrCtx);
    FLastFormat = *SrcData;
    AVChannelLayout out = FDstData.Layout(), in = SrcData->Layout();
    const int made = swr_alloc_set_opts2(&FSwrCtx, &out, FDstData.Format, int(FDstData.Frequency), &in,
                                         SrcData->Format, int(SrcData->Frequency), 0, nullptr);
    // The context keeps its own copies of the layouts, so both are released whether or not it was
    // made.
    av_channel_layout_uninit(&out);
    av_channel_layout_uninit(&in);
    if (made < 0 || !FSwrCtx || swr_init(FSwrCtx) < 0) {
      // With no context left, the next call with data tries again.
      swr_free(&FSwrCtx);
      return false;
    }
  }
  const int inSamples = SrcData ? Samples : 0;
  // An upper bound that includes samples held back from earlier calls, so the buffer cannot be too
  // small.
  const int outSamples = swr_get_out_samples(FSwrCtx, inSamples);
  if (outSamples < 0) return false;
  if (outSamples == 0) return true;
  // Align 0 rounds the sample count up to a multiple of 32: 1000 samples of planar float stereo
  // take 1024 * 4 = 4096 bytes a plane, 8192 in all, and the stride below becomes 4096.
  const int size = FDstData.GetBufferSize(outSamples, 0);
  if (size < 0) return false;
  av_fast_malloc(&FDstData.RawBuffer, &FAllocSize, size_t(size));
  if (!FDstData.RawBuffer) {
    FAllocSize = 0;
    return false;
  }
  FDstData.ChannelStride = uint32_t(size / FDstData.Channels);
  uint8_t** in = SrcData ? SrcData->GetSwrPtr() : nullptr;
  const int converted = swr_convert(FSwrCtx, FDstData.GetSwrPtr(), outSamples,
                                    const_cast<const uint8_t**>(in), inSamples);
  if (converted < 0) return false;
  FSamplesOut = converted;
  // Counts the samples really made, not the room reserved: 1000 float stereo samples give 8000
  // bytes. Planar output has gaps between its planes, so these bytes are not one continuous run.
  FBufferSize = converted * FDstData.Channels * av_get_bytes_per_sample(FDstData.Format);
  return true;
}

}  // namespace zv
