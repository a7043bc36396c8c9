/*
 * Builds an Ableton Live set as an XML tree in memory, compresses it with zlib and writes it to
 * disk, once for each exported file. ExportAbletonCueSets fills one TControlRec, then hands
 * SetFile a callback that adds the tracks. The callbacks go through ActionTrack or NumberTrack,
 * which turn command notes into clips, and on to Track and ClipSlot, which write the nodes. The
 * record is shared by reference for the whole export, so track ids run on from file to file.
 * GunzipText reverses the compression.
 */
#include "ZV.MidiControlExportAbleton.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HX.Strings.h"
#include "HX.SysUtils.h"
#include "HX.XMLUtils.h"

namespace zv {

namespace {

namespace fs = std::filesystem;

struct TRoutingRec {
  std::u16string Target, UpperDisplayString, LowerDisplayString;
};

// State of one export run. FTrackID is the next id to give out and is not reset between files: a
// Lite export numbers its action tracks 12 to 14, its schedule tracks 15 to 22 and its slide
// tracks 23 to 30. Control is borrowed and must outlive the export call.
struct TControlRec {
  int FTrackID = 12;
  IhxMidiControl* Control = nullptr;
  TRoutingRec OutRouting;
  std::u16string Creator;
  std::string Folder;
};

struct ThxNamedCue {
  const char16_t* Clip;
  const char16_t* Command;
};

struct ThxActionTrack {
  const char16_t* Name;
  std::vector<ThxNamedCue> Clips;
};

// Built on first use and kept until the program ends, so the returned reference stays good. The
// smaller editions give a track 8 slots and Track leaves out clips beyond that; the longest list
// here has 6.
const std::vector<ThxActionTrack>& ActionTracks() {
  static const std::vector<ThxActionTrack> tracks = {
      {u"Logo/Black/Clear",
       {{u"Logo On", u"mccLogoOn"},
        {u"Logo Off", u"mccLogoOff"},
        {u"Black On", u"mccBlackOn"},
        {u"Black Off", u"mccBlackOff"},
        {u"Clear On", u"mccClearOn"},
        {u"Clear Off", u"mccClearOff"}}},
      {u"Navigation",
       {{u"Prev. Schedule", u"mccPrevSchedule"},
        {u"Next Schedule", u"mccNextSchedule"},
        {u"Prev. Build", u"mccPrevBuild"},
        {u"Next Build", u"mccNextBuild"},
        {u"Pres. Start", u"mccGotoStartOfPres"},
        {u"Slide Start", u"mccGotoStartOfSlide"}}},
      {u"Media", {{u"Play/Pause", u"mccPlayPauseToggle"}, {u"Play", u"mccPlay"}, {u"Pause", u"mccPause"}}}};
  return tracks;
}

std::u16string Num(int64_t Value) { return Utf8ToUtf16(std::to_string(Value)); }

// The returned handle points into the document owned by SetFile and must not be used after that
// document is gone.
pugi::xml_node Child(pugi::xml_node Parent, const char16_t* Name) {
  return ThxXMLDocument::AddElement(Parent, Name, u"");
}

pugi::xml_node Valued(pugi::xml_node Parent, const char16_t* Name, const std::u16string& Value) {
  pugi::xml_node node = Child(Parent, Name);
  ThxXMLDocument::AddAttribute(node, u"Value", Value);
  return node;
}

void Routing(pugi::xml_node Parent, const char16_t* Name, const TRoutingRec& Rec) {
  pugi::xml_node node = Child(Parent, Name);
  Valued(node, u"Target", Rec.Target);
  Valued(node, u"UpperDisplayString", Rec.UpperDisplayString);
  Valued(node, u"LowerDisplayString", Rec.LowerDisplayString);
}

// One clip: the note as key, the velocity carrying a number for the go-to cues.
struct ThxClip {
  std::u16string Name;
  int Note = -1;  // -1: an empty slot
  int Velocity = 1;
};

// Writes the slot even when there is nothing to play: a null Clip and a negative Note both leave
// Value without children.
void ClipSlot(pugi::xml_node List, int Index, const ThxClip* Clip) {
  pugi::xml_node slot = Child(List, u"ClipSlot");
  ThxXMLDocument::AddAttribute(slot, u"Id", Num(Index));
  Valued(slot, u"LomId", u"0");
  pugi::xml_node inner = Child(slot, u"ClipSlot");
  pugi::xml_node value = Child(inner, u"Value");
  if (Clip && Clip->Note >= 0) {
    pugi::xml_node clip = Child(value, u"MidiClip");
    ThxXMLDocument::AddAttribute(clip, u"Id", u"0");
    ThxXMLDocument::AddAttribute(clip, u"Time", u"0");
    Valued(Child(clip, u"Loop"), u"LoopOn", u"false");
    Valued(clip, u"Name", Clip->Name);
    Valued(clip, u"Annotation", u"");
    Valued(clip, u"ColorIndex", u"69");
    pugi::xml_node key = Child(Child(Child(clip, u"Notes"), u"KeyTracks"), u"KeyTrack");
    ThxXMLDocument::AddAttribute(key, u"Id", u"0");
    pugi::xml_node event = Child(Child(key, u"Notes"), u"MidiNoteEvent");
    ThxXMLDocument::AddAttribute(event, u"Time", u"0");
    ThxXMLDocument::AddAttribute(event, u"Duration", u"0");
    // In a go-to track the clips share one key and differ only here: the clip for slide 5 sends
    // the go-to note with velocity 5.
    ThxXMLDocument::AddAttribute(event, u"Velocity", Num(Clip->Velocity));
    ThxXMLDocument::AddAttribute(event, u"OffVelocity", Num(Clip->Velocity));
    ThxXMLDocument::AddAttribute(event, u"IsEnabled", u"true");
    Valued(key, u"MidiKey", Num(Clip->Note));
  }
  Valued(slot, u"HasStop", u"true");
  Valued(slot, u"NeedRefreeze", u"true");
}

// Writes exactly Slots entries to each slot list, so tracks of one set line up row by row. With 6
// clips and 8 slots, slots 6 and 7 are empty; clips past Slots are dropped. The id is stored in
// IDs before the counter moves on, so IDs follows the order of the tracks.
void Track(pugi::xml_node Tracks, TControlRec& Rec, const std::u16string& Name, const std::vector<ThxClip>& Clips,
           int Slots, std::vector<int>& IDs) {
  pugi::xml_node track = Child(Tracks, u"MidiTrack");
  IDs.push_back(Rec.FTrackID);
  ThxXMLDocument::AddAttribute(track, u"Id", Num(Rec.FTrackID++));
  pugi::xml_node name = Child(track, u"Name");
  Valued(name, u"EffectiveName", Name);
  Valued(name, u"UserName", Name);
  Valued(name, u"Annotation", u"");
  Valued(name, u"MemorizedFirstClipName", u"");
  Valued(track, u"ColorIndex", u"153");
  pugi::xml_node chain = Child(track, u"DeviceChain");
  Routing(chain, u"MidiInputRouting", {u"MidiIn/None", u"No Input", u""});
  Routing(chain, u"MidiOutputRouting", Rec.OutRouting);
  pugi::xml_node main = Child(chain, u"MainSequencer");
  Valued(main, u"IsExpanded", u"true");
  Valued(main, u"IsFolded", u"false");
  pugi::xml_node list = Child(main, u"ClipSlotList");
  for (int i = 0; i < Slots; ++i) ClipSlot(list, i, i < int(Clips.size()) ? &Clips[size_t(i)] : nullptr);
  pugi::xml_node freeze = Child(Child(chain, u"FreezeSequencer"), u"ClipSlotList");
  for (int i = 0; i < Slots; ++i) ClipSlot(freeze, i, nullptr);
}

void ActionTrack(pugi::xml_node Tracks, TControlRec& Rec, const ThxActionTrack& Action, int Slots,
                 std::vector<int>& IDs) {
  std::vector<ThxClip> clips;
  // A cue whose note value is negative is still added and becomes an empty slot, so the cues after
  // it keep their rows.
  for (const ThxNamedCue& cue : Action.Clips) clips.push_back({cue.Clip, Rec.Control->GetInputCommandNoteValue(cue.Command), 1});
  Track(Tracks, Rec, Action.Name, clips, Slots, IDs);
}

// Makes one clip per number, from First on, and never goes past 127, the highest velocity MIDI can
// carry. With First 121 and Count 8 the name ends in "(121-127)", seven clips are made and the
// eighth slot stays empty. Numbers start at 1 in the calls below, which matters because a note-on
// with velocity 0 counts as a note-off.
void NumberTrack(pugi::xml_node Tracks, TControlRec& Rec, bool Schedule, int First, int Count, int Slots,
                 bool Ranged, std::vector<int>& IDs) {
  const char16_t* command = Schedule ? u"mccGotoScheduleNo" : u"mccGotoSlideNo";
  const std::u16string prefix = Schedule ? u"Schedule #" : u"Slide #";
  std::u16string name = Schedule ? u"Goto Schedule" : u"Goto Slide";
  if (Ranged) name += u" (" + Num(First) + u"-" + Num(std::min(First + Count - 1, 127)) + u")";
  const int note = Rec.Control->GetInputCommandNoteValue(command);
  std::vector<ThxClip> clips;
  // Without a note for the command the track is still written, with all its slots empty.
  if (note >= 0)
    for (int i = 0; i < Count && First + i < 128; ++i) clips.push_back({prefix + Num(First + i), note, First + i});
  Track(Tracks, Rec, name, clips, Slots, IDs);
}

std::string Gzip(const std::string& Text) {
  z_stream stream{};
  // 31 is the 15-bit window plus 16, which asks zlib for a gzip header and trailer instead of its
  // own; GunzipText passes the same value.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Exception(u"Unable to start the compression.");
  // deflateBound needs the initialised stream and gives the worst-case size, so one deflate call
  // with Z_FINISH can complete the stream. Any result other than Z_STREAM_END is therefore a
  // failure, not a request for more room.
  std::string out(deflateBound(&stream, uLong(Text.size())) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Text.data()));
  stream.avail_in = uInt(Text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Released before the result is tested, so the throw below leaks nothing; total_out is a plain
  // field and can still be read.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw Exception(u"Compression failed.");
  out.resize(stream.total_out);
  return out;
}

// Written beside the target and renamed over it.
void WriteFile(const std::string& FileName, const std::string& Data) {
  const std::string temp = FileName + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(Data.data(), std::streamsize(Data.size()));
    // Closing flushes the buffer, so a full disk shows in the test below; left to the destructor,
    // that error would be lost. A failed open ends in the same test.
    file.close();
    if (!file) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw Exception(u"Unable to write " + Utf8ToUtf16(temp) + u".");
    }
  }
  std::error_code error;
  fs::rename(temp, FileName, error);
  if (error) {
    fs::remove(temp, error);
    throw Exception(u"Unable to replace " + Utf8ToUtf16(FileName) + u".");
  }
}

// Puts the document around the tracks that FillTracks adds. Scenes must equal the slot count the
// callback gives its tracks, as each scene is one row of slots. The disk is not touched until the
// tree is complete, so an exception from FillTracks leaves an earlier export as it was.
template <class Fill>
ThxAbletonExportedFile SetFile(TControlRec& Rec, const std::string& BaseName, int Scenes, Fill&& FillTracks) {
  ThxXMLDocument doc;
  // Appended before the root because an XML declaration must come first in the text.
  pugi::xml_node declaration = doc.Document().append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = Child(doc.Document(), u"Ableton");
  ThxXMLDocument::AddAttribute(root, u"MajorVersion", u"5");
  ThxXMLDocument::AddAttribute(root, u"MinorVersion", u"10.0_370");
  ThxXMLDocument::AddAttribute(root, u"SchemaChangeCount", u"3");
  ThxXMLDocument::AddAttribute(root, u"Creator", Rec.Creator);
  pugi::xml_node live = Child(root, u"LiveSet");
  ThxAbletonExportedFile file;
  file.FileName = Rec.Folder + BaseName + ".als";
  FillTracks(Child(live, u"Tracks"), file.TrackIDs);
  pugi::xml_node scenes = Child(live, u"SceneNames");
  for (int j = 0; j < Scenes; ++j) {
    pugi::xml_node scene = Child(scenes, u"Scene");
    ThxXMLDocument::AddAttribute(scene, u"Id", Num(j));
    // Ids count from 0 and captions from 1: the first scene has Id 0 and the name " 1".
    ThxXMLDocument::AddAttribute(scene, u"Value", u" " + Num(j + 1));
    Valued(scene, u"Annotation", u"");
    Valued(scene, u"ColorIndex", u"0");
    Valued(scene, u"LomId", u"0");
    ThxXMLDocument::AddAttribute(Child(scene, u"ClipSlotsListWrapper"), u"LomId", u"0");
  }
  Valued(live, u"GlobalQuantisation", u"0");
  Valued(live, u"ViewStateDetailIsSample", u"true");
  WriteFile(file.FileName, Gzip(doc.SaveToString()));
  return file;
}

}  // namespace

std::string GunzipText(const std::string& Compressed) {
  z_stream stream{};
  if (inflateInit2(&stream, 31) != Z_OK) throw Exception(u"Unable to start the decompression.");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
  stream.avail_in = uInt(Compressed.size());
  std::string out;
  char buffer[16384];
  int result;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    // Input that is empty or cut short ends here as well: inflate can make no progress and answers
    // Z_BUF_ERROR, so the loop cannot spin.
    if (result != Z_OK && result != Z_STREAM_END) {
      inflateEnd(&stream);
      throw Exception(u"Not a gzip stream.");
    }
    // avail_out is what inflate left unused, so only the bytes produced by this call are appended.
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (result != Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

std::vector<ThxAbletonExportedFile> ExportAbletonCueSets(IhxMidiControl& Control, const std::string& Folder,
                                                         const std::u16string& Creator, ThxAbletonEdition Edition,
                                                         const std::u16string& RoutingName) {
  TControlRec rec;
  rec.Control = &Control;
  rec.Creator = Creator;
  // A negative channel is taken as 0. The routing target holds the channel from 0 and the display
  // text from 1: channel 3 gives "/3" and "Ch. 4".
  const int channel = std::max(Control.InputChannel(), 0);
  if (!RoutingName.empty())
    rec.OutRouting = {u"MidiOut/External.Dev:" + RoutingName + u"/" + Num(channel), RoutingName,
                      u"Ch. " + Num(channel + 1)};
  else
    rec.OutRouting = {u"MidiOut/None", u"No Output", u""};
  rec.Folder = Folder;
  // The empty test must come first, since back() on an empty string is undefined.
  if (rec.Folder.empty() || rec.Folder.back() != '/') rec.Folder += '/';
  std::error_code error;
  fs::create_directories(rec.Folder, error);
  if (error || !fs::is_directory(rec.Folder)) throw Exception(u"Unable to create folder: " + Utf8ToUtf16(rec.Folder));

  std::vector<ThxAbletonExportedFile> files;
  if (Edition == aeStandard) {
    // The standard edition gets a single file with five tracks; the go-to clips 1 to 127 fill all
    // but the last of 128 slots.
    files.push_back(SetFile(rec, "ZevarinthalCues", 128, [&](pugi::xml_node tracks, std::vector<int>& ids) {
      for (const auto& action : ActionTracks()) ActionTrack(tracks, rec, action, 128, ids);
      NumberTrack(tracks, rec, true, 1, 127, 128, false, ids);
      NumberTrack(tracks, rec, false, 1, 127, 128, false, ids);
    }));
    return files;
  }
  // At 8 numbers a track, 8 tracks reach number 64 and 16 tracks reach 127.
  const int numberTracks = Edition == aeLite ? 8 : 16;
  files.push_back(SetFile(rec, "ZevarinthalCues_Actions", 8, [&](pugi::xml_node tracks, std::vector<int>& ids) {
    for (const auto& action : ActionTracks()) ActionTrack(tracks, rec, action, 8, ids);
  }));
  // Each file is complete on disk before the next is begun, so an exception here leaves the
  // earlier ones in place.
  for (bool schedule : {true, false})
    files.push_back(SetFile(rec, schedule ? "ZevarinthalCues_ScheduleNo" : "ZevarinthalCues_SlideNo", 8,
                            [&](pugi::xml_node tracks, std::vector<int>& ids) {
                              for (int t = 0; t < numberTracks; ++t)
                                NumberTrack(tracks, rec, schedule, 1 + 8 * t, 8, 8, true, ids);
                            }));
  return files;
}

}  // namespace zv
