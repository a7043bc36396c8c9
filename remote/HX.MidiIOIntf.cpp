/*
 * Packs and unpacks three-byte MIDI messages, builds note messages, names notes and plays a note
 * through an output device. Both note builders go through MakeMidiMsg, which merges status and
 * channel into one byte.
 */
#include "HX.MidiIOIntf.h"

#include <chrono>
#include <thread>

#include "HX.Strings.h"

namespace zv {

uint32_t MidiMsgToShort(const ThxMidiMsgData& Data) {
  return uint32_t(Data.MidiMessage) | uint32_t(Data.Data1) << 8 | uint32_t(Data.Data2) << 16;
}

ThxMidiMsgData MidiMsgFromShort(uint32_t Msg) {
  // The top byte of Msg is ignored.
  return {uint8_t(Msg & 0xFF), uint8_t((Msg >> 8) & 0xFF), uint8_t((Msg >> 16) & 0xFF)};
}

ThxMidiMsgData MakeMidiMsg(uint8_t Status, uint8_t Channel, uint8_t Data1, uint8_t Data2) {
  // Only the low four bits of Channel count: status 0x90 on channel 3 gives 0x93, and channel 17
  // wraps to 1.
  return {uint8_t((Status & 0xF0) | (Channel & 0x0F)), Data1, Data2};
}

ThxMidiMsgData MakeMidiNoteOn(uint8_t Channel, uint8_t Note, uint8_t Velocity) {
  return MakeMidiMsg(0x90, Channel, Note, Velocity);
}

ThxMidiMsgData MakeMidiNoteOff(uint8_t Channel, uint8_t Note, uint8_t Velocity) {
  return MakeMidiMsg(0x80, Channel, Note, Velocity);
}

bool MidiMsgIsNoteOn(const ThxMidiMsgData& Msg, ThxMidiNoteInfo& Note) {
  if ((Msg.MidiMessage & 0xF0) != 0x90) {
    Note = {};
    return false;
  }
  Note = {uint8_t(Msg.MidiMessage & 0x0F), uint8_t(Msg.Data1 & 0x7F), uint8_t(Msg.Data2 & 0x7F)};
  return true;
}

std::u16string MidiNoteToName(int Note, int BaseOctave) {
  static const char16_t* const kNames[12] = {u"C",      u"C\u266F", u"D", u"D\u266F", u"E",      u"F",
                                             u"F\u266F", u"G",      u"G\u266F", u"A", u"A\u266F", u"B"};
  if (Note < 0 || Note > 127) return {};
  // Note 61 with base octave -2: 61 % 12 = 1 picks C sharp, -2 + 61 / 12 = 3 gives the octave.
  return std::u16string(kNames[Note % 12]) + Utf8ToUtf16(std::to_string(BaseOctave + Note / 12));
}

void SendMidiNote(uint8_t Channel, uint8_t Note, uint8_t Velocity, uint32_t DelayMs, IhxMidiOutputDevice& Device) {
  Device.SendMidiMsg(MakeMidiNoteOn(Channel, Note, Velocity));
  // Blocks the calling thread for the whole delay.
  if (DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(DelayMs));
  Device.SendMidiMsg(MakeMidiNoteOff(Channel, Note, Velocity));
}

}  // namespace zv
