// The services of later subsystems that the program's start-up and main
// window call (the cloud browser controller, the AutoPlay inhibitor's
// registration, the Bible translation list, ...): each is a registration
// point that its subsystem fills at start-up. A point with nothing
// registered is skipped; the skip is written to the program log once per
// point, so a missing subsystem is visible without flooding the log.
//
// The same log-once rule serves the Windows facilities that mean nothing
// here (timer resolution, FPU precision, QuickTime preload).
//
// Main thread only.
#pragma once

#include <string>

namespace zv {

// Writes Text to the program log the first time Key is seen in this run.
// True when it was written now.
bool LogOnce(const std::string& Key, const std::string& Text);
// The same, and the same line on standard error ("zevarinthal: Text"), for
// what the operator must see (folders, an item that cannot go live).
bool LogNotice(const std::string& Key, const std::string& Text);
// Text in the program log and on standard error, every time.
void LogLine(const std::string& Text);
// Forgets which keys were logged (tests).
void ResetLogOnce();

}  // namespace zv
