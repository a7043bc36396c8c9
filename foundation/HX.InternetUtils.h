// Free functions for building, inspecting and opening web addresses: the
// connected-state test every HTTP transfer runs first, opening an address
// in the user's browser, URL encoding and decoding, reading, setting and
// removing query parameters, host and path extraction, trailing slashes
// and file addresses.
//
// Guarantees:
// - URLEncode writes every character outside "-", ".", "/", "_", digits and
//   ASCII letters as the percent escapes of its UTF-8 bytes, and URLDecode
//   reads such runs back as UTF-8 (a run that is no UTF-8 keeps each byte as
//   the character of that code), so a text survives the round trip. "+"
//   is never a space.
// - The query is what follows the first "?" up to the "#"; a fragment stays
//   last when parameters are set or removed, and further "?" stay inside the
//   query.
// - ParseURL uses libcurl's URL parser; it never raises, an address it
//   cannot read gives an empty record.
// - IsInternetConnected reads NetworkManager's "State" from the system bus:
//   asked once (1000 ms reply time-out; the first call waits for it), then
//   followed through its "StateChanged" signal on a worker thread, and asked
//   again when NetworkManager (re)starts. Only "asleep" (10) and
//   "disconnected" (20) count as offline: no bus, no NetworkManager or no
//   answer count as connected, since most machines without it are online.
//   The state source can be replaced (tests are offline that way).
// - OpenURL hands only http(s) and mailto addresses and existing files to
//   xdg-open; anything else is refused and logged (a page could otherwise
//   make us run a local program by its address).
//
// Thread-safe: the functions keep no state but the registered state source
// and the followed state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv {

// The parts of a parsed address; all empty when it did not parse.
struct TURI {
  std::u16string Scheme, Username, Password, Host, Port, Path, Query, Bookmark;
  // The query's parameters as written ("name=value", still encoded).
  std::vector<std::u16string> Params;
  bool Empty() const { return Scheme.empty() && Host.empty() && Path.empty(); }
};

// NetworkManager's state number, or -1 when it could not be asked.
using TzvNetworkStateSource = std::function<int()>;
// Replaces the state source (null: back to NetworkManager).
void SetNetworkStateSource(TzvNetworkStateSource Source);
bool IsInternetConnected();
// The bus the state is followed on from the next IsInternetConnected on
// (a D-Bus address; empty: the system bus). Ends the current watch.
void SetNetworkManagerBus(std::string Address);

// 0 when handed to xdg-open; -1 when refused or xdg-open is missing.
int OpenURL(const std::u16string& URL);
// Whether OpenURL would hand the address on.
bool IsOpenableURL(const std::u16string& URL);

bool IsURL(const std::u16string& Text);
TURI ParseURL(const std::u16string& Text);
std::u16string URLEncode(const std::u16string& Text);
std::u16string URLDecode(const std::u16string& Text);

// Nothing when Name already has Value; else the old Name parameter goes and
// the encoded name and value are appended to the query, before the fragment.
void SetURLParameter(std::u16string& URL, const std::u16string& Name, const std::u16string& Value);
// The value of Name (exact name), percent-decoded as UTF-8; false when the
// address does not parse or has no such parameter.
bool GetURLParameter(const std::u16string& URL, const std::u16string& Name, std::u16string& Value);
// Removes every Name parameter (name without regard to case); true when one
// was removed. The "?" goes with the last parameter.
bool RemoveURLParameter(std::u16string& URL, const std::u16string& Name);

std::u16string URLHost(const std::u16string& URL);
std::u16string URLHostAndPath(const std::u16string& URL);
std::u16string ExcludeTrailingURLSlash(const std::u16string& Text);
std::u16string IncludeTrailingURLSlash(const std::u16string& Text);
std::u16string FileNameToURL(const std::u16string& Path);

// The address without its query and fragment, for logs (queries may carry
// passwords).
std::string URLForLog(const std::string& URL);

}  // namespace zv
