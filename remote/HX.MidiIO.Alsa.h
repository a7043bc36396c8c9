// The Linux MIDI backend over the ALSA sequencer: one sequencer client of
// ours with one port, and a reader thread that turns sequencer events back
// into short messages (so the controls see 0x9n and 0x8n bytes). A device
// is named by its port's "client name:port name" text, never by client or
// port numbers, which change when a device is plugged in again. Inputs are
// readable ports and outputs writable ones; the system client and our own
// client are left out. Opening subscribes our port to the device's (or the
// device's to ours); the exit of a subscribed port is its close event, and
// the announce port's start and exit events are the device changes.
// Without /dev/snd/seq the lists are empty and every open fails with
// "Midi device not present.".
//
// Locks: FSinkLock (the open handles; held while a sink runs, so no sink
// runs after Close) is taken before FSeqLock (the sequencer handle and
// the event coders), never after it.
#pragma once

#include <memory>

#include "HX.MidiIOIntf.h"

namespace zv {

// A new backend; never null (without a sequencer it lists nothing).
std::shared_ptr<IhxMidiBackend> NewAlsaMidiBackend();
// True when this system has the sequencer device.
bool AlsaSequencerPresent();

}  // namespace zv
