// The vocabulary in which the program talks about its main window: how the
// window lays out its panels, where a go-live command takes its item from,
// and the numbers of the messages the main window answers. The ordinals of
// the enumerations are stored in the settings and compared as numbers, so
// their order is fixed.
//
// On Linux the window messages that other programs send (the helper's
// request for the window to bring forward, a second start's hand-over) are
// requests on the running program's socket; their numbers stay the same so
// that both ends agree on one vocabulary.
#pragma once

#include <cstdint>

namespace zv {

enum ThxInterfaceMode : uint8_t {
  imSideBySide = 0,
  imResourcePreview = 1,
  imStacked = 2,
  imStackedContiguous = 3
};

enum ThxGoLiveContext : uint8_t { glcSchedule = 0, glcResource = 1, glcWeb = 2 };

// The tables remote clients are told about: the schedule's and the live
// output's, numbered as the clients see them. The remote layer owns the
// enumeration; the schedule list's row table spells its own record type
// with the same first name, so the main window names the two values here.
enum ThxRSRecordType : uint8_t;
inline constexpr ThxRSRecordType kRSRecordSchedule = ThxRSRecordType(0);
inline constexpr ThxRSRecordType kRSRecordLive = ThxRSRecordType(1);

// Window messages of the main window.
inline constexpr uint32_t kMsgMainEditAlerts = 36881;      // runs Edit Alerts
inline constexpr uint32_t kMsgMainDeferredStart = 37066;   // posted to itself when first shown
inline constexpr uint32_t kMsgMainProfileManager = 37067;  // runs the Profiles Manager
inline constexpr uint32_t kMsgMainFindTopWindow = 37068;   // the window a helper should bring forward
inline constexpr uint32_t kMsgMainOpenCommandLine = 37073; // a second start handed a file over

// Messages of the global message handler to the main window's handle. The
// feed-change notice (kMsgFeedNotify, 36887) and the helper link's messages
// (kMsgHelperMessage 36901, kMsgCommandLineFile 36908) are numbered by their
// senders' units.
inline constexpr int64_t kMsgMainUpdateCheckNow = 36902;
inline constexpr int64_t kMsgMainUpdateNotice = 36903;
inline constexpr int64_t kMsgMainNotify = 37074;

// The first parameter of kMsgMainNotify.
inline constexpr int64_t kMainNotifyDemoDataCheck = 1;
inline constexpr int64_t kMainNotifyApplyGoLiveContext = 2;
inline constexpr int64_t kMainNotifyRemoteClientsChanged = 3;
inline constexpr int64_t kMainNotifySchedulePreview = 4;
inline constexpr int64_t kMainNotifyLiveSharedWindow = 5;

// The helper's message that reports the end of its update download.
inline constexpr int64_t kHelperMessageUpdateDownloaded = 4;

}  // namespace zv
