// NDI sources: the finder, the discovery thread and the source list.
#include "HX.FeedNDI.h"

#include "HX.NewTekNDI.h"
#include "HX.Strings.h"

namespace zv {
namespace {

// A look asks the finder with a timeout of 0 and returns at once, so this interval alone paces the
// thread.
constexpr int32_t kDiscoveryRepeatMs = 1000;

struct ThxFourCCSubType {
  uint32_t FourCC;
  const TGUID* SubType;  // null: the code's own sub-type
};
// Both ways; the first row of a sub-type is its code.
const ThxFourCCSubType kFourCCSubTypes[] = {
    {NDILibFourCC('I', '4', '2', '0'), nullptr},
    {NDILibFourCC('N', 'V', '1', '2'), nullptr},
    {NDILibFourCC('Y', 'V', '1', '2'), nullptr},
    {NDILibFourCC('R', 'G', 'B', 'A'), &kSubTypeRGB32},
    {NDILibFourCC('B', 'G', 'R', 'A'), &kSubTypeOwnBGRA},
    {NDILibFourCC('R', 'G', 'B', 'X'), &kSubTypeOwnRGBX},
    {NDILibFourCC('B', 'G', 'R', 'X'), &kSubTypeOwnBGRX},
};

// The table keeps addresses because the kSubType constants may not be read before main; they are
// dereferenced only here, at call time.
TGUID SubTypeOf(const ThxFourCCSubType& Row) {
  return Row.SubType ? *Row.SubType : FourCCSubType(Row.FourCC);
}

}  // namespace

ThxFeedNDI::~ThxFeedNDI() { DeInit(); }

// UYVY and UYVA have no row and reach the fallback, so the sub-type no longer tells that a UYVA
// frame carries alpha.
void ThxFeedNDI::FourCCToSubType(uint32_t FourCC, TGUID& SubType) {
  for (const ThxFourCCSubType& row : kFourCCSubTypes)
    if (row.FourCC == FourCC) {
      SubType = SubTypeOf(row);
      return;
    }
  SubType = FourCCSubType(NDILibFourCC('U', 'Y', 'V', 'Y'));
}

uint32_t ThxFeedNDI::SubTypeToFourCC(const TGUID& SubType) {
  for (const ThxFourCCSubType& row : kFourCCSubTypes)
    if (SubTypeOf(row) == SubType) return row.FourCC;
  return NDILibFourCC('U', 'Y', 'V', 'Y');
}

// A second call keeps the existing finder. After a failure the pointer stays null, so a later call
// tries again.
bool ThxFeedNDI::Init() {
  std::lock_guard guard(FLock);
  if (FFindInstance) return true;
  if (!ThxNewTekNDIDependecies::NDIAvailable()) return false;
  TNDIlib_find_create create;
  create.show_local_sources = true;
  FFindInstance = ThxNewTekNDIDependecies::Lib().find_create_v2(&create);
  return FFindInstance != nullptr;
}

void ThxFeedNDI::DeInit() {
  ThxThreadPtr<ThxThreadLoopProc> thread;
  {
    std::lock_guard guard(FLock);
    thread = std::move(FDeviceDiscoveryThread);
  }
  // Joined outside the lock: a look in progress may be refreshing the feed
  // list, which takes this enumerator's lock.
  if (thread) {
    // The abort flag goes first, otherwise the loop would keep repeating and the wait would not
    // end.
    thread->SetAbortThread(true);
    thread->WaitForTerminateNoEvents(0);
    thread.reset();
  }
  std::lock_guard guard(FLock);
  if (FFindInstance) {
    ThxNewTekNDIDependecies::Lib().find_destroy(FFindInstance);
    FFindInstance = nullptr;
  }
}

// The first call makes the thread and later ones reuse it. UnPauseThread comes last, once name,
// interval and handler are set and the present sources are listed.
bool ThxFeedNDI::DoLoadDevices() {
  if (!FFindInstance) return false;
  if (!FDeviceDiscoveryThread) {
    FDeviceDiscoveryThread = NewThread<ThxThreadLoopProc>(true);
    FDeviceDiscoveryThread->SetName("NDI discovery");
    FDeviceDiscoveryThread->SetAutoRepeatTime(kDiscoveryRepeatMs);
    FDeviceDiscoveryThread->SetOnLoop([this] { CheckSources(); });
  }
  AddCurrentSources();
  FDeviceDiscoveryThread->UnPauseThread();
  return true;
}

void ThxFeedNDI::CheckSources() {
  std::lock_guard look(FLookLock);
  bool changed = false;
  {
    std::lock_guard guard(FLock);
    if (FFindInstance) changed = ThxNewTekNDIDependecies::Lib().find_wait_for_sources(FFindInstance, 0);
  }
  // Fired with FLock released: the handler takes the feed lock and then this enumerator's lock, so
  // holding FLock here would reverse that order.
  if (changed) DoChanged();
}

void ThxFeedNDI::AddCurrentSources() {
  uint32_t count = 0;
  // The array belongs to the finder and lasts only until the next such call, hence the copies into
  // strings below.
  const TNDIlib_source* sources =
      ThxNewTekNDIDependecies::Lib().find_get_current_sources(FFindInstance, &count);
  for (uint32_t i = 0; sources && i < count; ++i) {
    if (!sources[i].p_ndi_name) continue;
    // NDI names are UTF-8.
    const std::u16string name = Utf8ToUtf16(sources[i].p_ndi_name);
    const std::u16string url = sources[i].p_url_address ? Utf8ToUtf16(sources[i].p_url_address) : u"";
    // A source "PC (Cam)" is shown as "PC (Cam) (NDI)" with the id "qvMID:NDI@PC (Cam)". The
    // interface object keeps the bare name, which the player connects with.
    AddDevice(name + u" (NDI)", kNDIDevicePrefix + name,
              std::make_shared<ThxFeedNDISourceInterface>(name, url));
  }
}

}  // namespace zv
