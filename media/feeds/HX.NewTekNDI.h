// The NDI runtime: "libndi.so.5" loaded by its documented name through the
// library loader and bound by the names of its 82 entry points, every one
// required (an older runtime lacking one is not used). Also the NDI frame
// and creation records as the NDI development kit publishes them.
//
// Without the runtime, or when one entry point is missing or
// NDIlib_initialize fails, NDIAvailable stays false, one log line names the
// library, and the program runs without NDI: no NDI sources are listed and
// no NDI output is made. Only the tests and the probe hand over another
// library path; the program never takes one from its environment.
//
// Load and unload happen on the main thread at start-up and exit; the
// entry points are read by any thread in between.
#pragma once

#include <cstdint>
#include <string>

namespace zv {

// ---- Records of the NDI development kit -----------------------------------------------

constexpr uint32_t NDILibFourCC(char A, char B, char C, char D) {
  return uint32_t(uint8_t(A)) | uint32_t(uint8_t(B)) << 8 | uint32_t(uint8_t(C)) << 16 |
         uint32_t(uint8_t(D)) << 24;
}
constexpr uint32_t NDIlib_FourCC_type_BGRA = NDILibFourCC('B', 'G', 'R', 'A');
constexpr int NDIlib_frame_format_type_progressive = 1;
// The runtime makes the time code itself.
constexpr int64_t NDIlib_send_timecode_synthesize = INT64_MAX;

enum NDIlib_frame_type_e : int32_t {
  NDIlib_frame_type_none = 0,
  NDIlib_frame_type_video = 1,
  NDIlib_frame_type_audio = 2,
  NDIlib_frame_type_metadata = 3,
  NDIlib_frame_type_error = 4,
  NDIlib_frame_type_status_change = 100,
};

struct TNDIlib_source {
  const char* p_ndi_name = nullptr;  // UTF-8
  const char* p_url_address = nullptr;
};

struct TNDIlib_video_frame_v2 {
  int32_t xres = 0, yres = 0;
  uint32_t FourCC = NDIlib_FourCC_type_BGRA;
  int32_t frame_rate_N = 30000, frame_rate_D = 1001;
  float picture_aspect_ratio = 0;
  int32_t frame_format_type = NDIlib_frame_format_type_progressive;
  int64_t timecode = NDIlib_send_timecode_synthesize;
  uint8_t* p_data = nullptr;
  int32_t line_stride_in_bytes = 0;
  const char* p_metadata = nullptr;
  int64_t timestamp = 0;
};

struct TNDIlib_audio_frame_v2 {
  int32_t sample_rate = 48000, no_channels = 2, no_samples = 0;
  int64_t timecode = NDIlib_send_timecode_synthesize;
  float* p_data = nullptr;  // planar
  int32_t channel_stride_in_bytes = 0;
  const char* p_metadata = nullptr;
  int64_t timestamp = 0;
};

struct TNDIlib_metadata_frame {
  int32_t length = 0;
  int64_t timecode = NDIlib_send_timecode_synthesize;
  char* p_data = nullptr;
};

struct TNDIlib_find_create {
  bool show_local_sources = true;
  const char* p_groups = nullptr;
  const char* p_extra_ips = nullptr;
};

struct TNDIlib_send_create {
  const char* p_ndi_name = nullptr;
  const char* p_groups = nullptr;
  bool clock_video = true, clock_audio = true;
};

struct TNDIlib_recv_create_v3 {
  TNDIlib_source source_to_connect_to;
  int32_t color_format = 0;
  int32_t bandwidth = 100;
  bool allow_video_fields = true;
  const char* p_ndi_recv_name = nullptr;
};

struct TNDIlib_tally {
  bool on_program = false;
  bool on_preview = false;
};

struct TNDIlib_recv_queue {
  int32_t video_frames = 0;
  int32_t audio_frames = 0;
  int32_t metadata_frames = 0;
};

// Receiver colour format and bandwidth the feed player asks for.
constexpr int32_t NDIlib_recv_color_format_fastest = 100;
constexpr int32_t NDIlib_recv_bandwidth_highest = 100;

using NDIlib_find_instance_t = void*;
using NDIlib_send_instance_t = void*;
using NDIlib_recv_instance_t = void*;

// ---- The entry points the program calls -----------------------------------------------

struct ThxNDILib {
  bool (*initialize)() = nullptr;
  void (*destroy)() = nullptr;
  const char* (*version)() = nullptr;
  NDIlib_find_instance_t (*find_create_v2)(const TNDIlib_find_create*) = nullptr;
  void (*find_destroy)(NDIlib_find_instance_t) = nullptr;
  bool (*find_wait_for_sources)(NDIlib_find_instance_t, uint32_t TimeoutMs) = nullptr;
  const TNDIlib_source* (*find_get_current_sources)(NDIlib_find_instance_t, uint32_t* Count) = nullptr;
  NDIlib_recv_instance_t (*recv_create_v3)(const TNDIlib_recv_create_v3*) = nullptr;
  void (*recv_destroy)(NDIlib_recv_instance_t) = nullptr;
  void (*recv_connect)(NDIlib_recv_instance_t, const TNDIlib_source*) = nullptr;
  NDIlib_frame_type_e (*recv_capture_v2)(NDIlib_recv_instance_t, TNDIlib_video_frame_v2*,
                                         TNDIlib_audio_frame_v2*, TNDIlib_metadata_frame*,
                                         uint32_t TimeoutMs) = nullptr;
  void (*recv_free_video_v2)(NDIlib_recv_instance_t, const TNDIlib_video_frame_v2*) = nullptr;
  void (*recv_free_audio_v2)(NDIlib_recv_instance_t, const TNDIlib_audio_frame_v2*) = nullptr;
  void (*recv_free_metadata)(NDIlib_recv_instance_t, const TNDIlib_metadata_frame*) = nullptr;
  bool (*recv_set_tally)(NDIlib_recv_instance_t, const TNDIlib_tally*) = nullptr;
  void (*recv_get_queue)(NDIlib_recv_instance_t, TNDIlib_recv_queue*) = nullptr;
  NDIlib_send_instance_t (*send_create)(const TNDIlib_send_create*) = nullptr;
  void (*send_destroy)(NDIlib_send_instance_t) = nullptr;
  void (*send_send_video_async_v2)(NDIlib_send_instance_t, const TNDIlib_video_frame_v2*) = nullptr;
  void (*send_send_audio_v2)(NDIlib_send_instance_t, const TNDIlib_audio_frame_v2*) = nullptr;
  void (*send_add_connection_metadata)(NDIlib_send_instance_t, const TNDIlib_metadata_frame*) = nullptr;
};

// The 82 entry points in binding order, each without its "NDIlib_"
// prefix, with 1 for those the program calls (the members of ThxNDILib)
// and 0 for those bound and never called.
#define ZV_NDI_ENTRY_POINTS(X)               \
  X(initialize, 1)                           \
  X(destroy, 1)                              \
  X(version, 1)                              \
  X(find_create_v2, 1)                       \
  X(find_destroy, 1)                         \
  X(find_wait_for_sources, 1)                \
  X(find_get_current_sources, 1)             \
  X(recv_create_v3, 1)                       \
  X(recv_destroy, 1)                         \
  X(recv_connect, 1)                         \
  X(recv_capture_v2, 1)                      \
  X(recv_capture_v3, 0)                      \
  X(recv_free_video_v2, 1)                   \
  X(recv_free_audio_v2, 1)                   \
  X(recv_free_audio_v3, 0)                   \
  X(recv_free_metadata, 1)                   \
  X(recv_send_metadata, 0)                   \
  X(recv_set_tally, 1)                       \
  X(recv_get_performance, 0)                 \
  X(recv_get_queue, 1)                       \
  X(recv_clear_connection_metadata, 0)       \
  X(recv_add_connection_metadata, 0)         \
  X(recv_get_no_connections, 0)              \
  X(recv_get_web_control, 0)                 \
  X(recv_ptz_is_supported, 0)                \
  X(recv_recording_is_supported, 0)          \
  X(recv_ptz_zoom, 0)                        \
  X(recv_ptz_zoom_speed, 0)                  \
  X(recv_ptz_pan_tilt, 0)                    \
  X(recv_ptz_pan_tilt_speed, 0)              \
  X(recv_ptz_store_preset, 0)                \
  X(recv_ptz_recall_preset, 0)               \
  X(recv_ptz_auto_focus, 0)                  \
  X(recv_ptz_focus, 0)                       \
  X(recv_ptz_focus_speed, 0)                 \
  X(recv_ptz_white_balance_auto, 0)          \
  X(recv_ptz_white_balance_indoor, 0)        \
  X(recv_ptz_white_balance_outdoor, 0)       \
  X(recv_ptz_white_balance_oneshot, 0)       \
  X(recv_ptz_white_balance_manual, 0)        \
  X(recv_ptz_exposure_auto, 0)               \
  X(recv_ptz_exposure_manual, 0)             \
  X(recv_recording_start, 0)                 \
  X(recv_recording_stop, 0)                  \
  X(recv_recording_set_audio_level, 0)       \
  X(recv_recording_is_recording, 0)          \
  X(recv_recording_get_filename, 0)          \
  X(recv_recording_get_error, 0)             \
  X(recv_recording_get_times, 0)             \
  X(send_create, 1)                          \
  X(send_destroy, 1)                         \
  X(send_send_video_v2, 0)                   \
  X(send_send_video_async_v2, 1)             \
  X(send_send_audio_v2, 1)                   \
  X(send_send_audio_v3, 0)                   \
  X(send_send_metadata, 0)                   \
  X(send_capture, 0)                         \
  X(send_free_metadata, 0)                   \
  X(send_get_tally, 0)                       \
  X(send_get_no_connections, 0)              \
  X(send_clear_connection_metadata, 0)       \
  X(send_add_connection_metadata, 1)         \
  X(send_set_failover, 0)                    \
  X(send_get_source_name, 0)                 \
  X(framesync_create, 0)                     \
  X(framesync_destroy, 0)                    \
  X(framesync_capture_audio, 0)              \
  X(framesync_capture_audio_v2, 0)           \
  X(framesync_free_audio, 0)                 \
  X(framesync_free_audio_v2, 0)              \
  X(framesync_audio_queue_depth, 0)          \
  X(framesync_capture_video, 0)              \
  X(framesync_free_video, 0)                 \
  X(util_send_send_audio_interleaved_16s, 0) \
  X(util_send_send_audio_interleaved_32s, 0) \
  X(util_send_send_audio_interleaved_32f, 0) \
  X(util_audio_to_interleaved_16s_v2, 0)     \
  X(util_audio_from_interleaved_16s_v2, 0)   \
  X(util_audio_to_interleaved_32s_v2, 0)     \
  X(util_audio_from_interleaved_32s_v2, 0)   \
  X(util_audio_to_interleaved_32f_v2, 0)     \
  X(util_audio_from_interleaved_32f_v2, 0)

constexpr int kNDIEntryPointCount = 82;

class ThxNewTekNDIDependecies {
 public:
  static constexpr const char* kLibraryName = "libndi.so.5";
  // Loads and binds the runtime: the documented name when Path is empty,
  // else that absolute file (tests and probe only). True when every entry
  // point was found; the failure text names the library otherwise.
  static bool LoadNDIRuntime(const std::string& Path = "");
  static void UnloadNDIRuntime();
  // LoadNDIRuntime, then NDIlib_initialize; logs one line when NDI stays
  // unavailable. The start-up step.
  static bool StartNDIRuntime(const std::string& Path = "");
  static void StopNDIRuntime();
  static bool NDIAvailable();
  static std::string Errors();
  // Raises the library loader's exception with the failure text while NDI
  // is unavailable.
  static void CheckForErrors();
  // The bound entry points; all null while the runtime is not loaded.
  static const ThxNDILib& Lib();
};

}  // namespace zv
