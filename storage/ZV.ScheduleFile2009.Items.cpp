// An item record of the older generation's schedule file made a presentation
// of the current model: songs and scripture through the song builder, with
// the record's background, audio and text settings on the copy of the
// default theme; media, live feeds, PowerPoint shows and web pages through
// the media builders.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.Digest.h"
#include "HX.FileList.h"
#include "HX.Files.h"
#include "HX.GUID.h"
#include "HX.SQLBase.h"
#include "HX.SQLiteDB.h"
#include "HX.Strings.h"
#include "ZV.AdvEditRTFSong.h"
#include "ZV.ConvertData.h"
#include "ZV.DBSchemas.h"
#include "ZV.FileMgr.h"
#include "ZV.Presentations.h"
#include "ZV.PresentationsDefaults.h"
#include "ZV.PresentationsLoader.h"
#include "ZV.PresentationsShared.h"
#include "ZV.ProfileDB.h"
#include "ZV.ScheduleFile2009.h"
#include "ZV.ShowController.h"
#include "ZV.SlideElementImage.h"

namespace zv {
namespace {

// Where the fields of an item record lie; a text runs to the next field.
enum TField : int {
  // Byte offsets from the start of the record. RecordText gets a text's start and the next field's
  // offset as its end: the title covers bytes 0 to 50, the media path 51 to 306. A wrong end would
  // cut the text or run into the next field.
  fTitle = 0,
  fMediaPath = 51,
  fAuthor = 307,
  fCopyright = 358,
  fAdministrator = 459,
  fNoBackground = 511,
  fBackgroundKind = 512,
  fBackgroundColor = 516,
  fGradientColor1 = 520,
  fGradientColor2 = 524,
  fGradientDirection = 528,
  fGradientStyle = 529,
  fBackgroundPath = 536,
  fDataPos = 800,
  fItemType = 820,
  fPowerPointDate = 824,
  fPowerPointSize = 828,
  // Zero leaves the text look to the theme; SongTextSettings then reads none of the fields from
  // here to the bottom margin.
  fTextSettings = 844,
  // The Unset bytes work in reverse: 0 means that the value belonging to it applies.
  fFontNameUnset = 852,
  fFontName = 853,
  fFontColorUnset = 1108,
  fFontColor = 1112,
  fShadowColorUnset = 1116,
  fShadowColor = 1120,
  fOutlineColorUnset = 1124,
  fOutlineColor = 1128,
  fShadowOn = 1132,
  fOutlineOn = 1133,
  fBold = 1134,
  fItalic = 1135,
  fTextAlignment = 1136,
  fVerticalAlignment = 1137,
  fTextPositionUnset = 1138,
  // Margins are percentages of the slide, four bytes each and not aligned to four, so they are
  // read through the record's accessors.
  fLeftMargin = 1139,
  fTopMargin = 1143,
  fRightMargin = 1147,
  fBottomMargin = 1151,
  fNotes = 1155,
  fReferenceNumber = 1410,
  fEmbedded = 1422,
  // Media items and song backgrounds read it as the file size, PowerPointItem as the distance from
  // the record's data to the slide image table.
  fMediaSize = 1480,
  fMediaDate = 1488,
  fMediaOffset = 1496,
  fAspectRatio = 1520,
  fAudioPath = 1528,
  fAudioSize = 1784,
  fAudioDate = 1792,
  fAudioOffset = 1800,
  fRemoveScrollBars = 1808,
};

// The background kinds of a song item.
enum TBackgroundKind : uint8_t { bkColor = 0, bkGradient = 1, bkImage = 3, bkVideo = 4, bkFeed = 5 };

// MakeMediaResource treats this date like 0 and leaves the modified date unset.
constexpr uint32_t kNoDosDate = 0x7FFFFFFF;

constexpr int kScriptureReferenceStyle = 202;

// A byte above arZoom becomes arAuto, so whatever the file holds, the cast gives a known ratio.
TAspectRatio RecordAspectRatio(uint8_t Value) {
  return Value <= arZoom ? static_cast<TAspectRatio>(Value) : arAuto;
}

// A position made of two numbers of the file, which may be anything.
int64_t AddOffsets(int64_t Base, int64_t Offset) {
  int64_t sum = 0;
  // Signed overflow is undefined in C++, so the builtin tests for it. A sum that fits is not
  // checked against the file here; callers hand it to NeedData.
  if (__builtin_add_overflow(Base, Offset, &sum))
    throw EzvScheduleFileDamaged("The schedule file is damaged: an offset lies outside the file.");
  return sum;
}

// Serves audio and live feeds as well as video. The element receives the resource through
// release(), so nothing here may use it afterwards.
void SetVideo(ThxSlideElement* Element, std::unique_ptr<ThxShowResource> Resource, TAspectRatio AspectRatio,
              bool Interactive) {
  // A file that is neither in the schedule nor on this computer leaves
  // the element without media; the item's texts still load.
  if (!Element || !Resource) return;
  ThxPresentationsLoader::SetElementVideoResource(Element, Resource.release(), 100, false, AspectRatio,
                                                  Interactive, false, true);
}

void SetImage(ThxSlideElement* Element, std::unique_ptr<ThxShowResource> Resource, TAspectRatio AspectRatio) {
  if (!Element || !Resource) return;
  ThxPresentationsLoader::SetElementImageResource(Element, Resource.release(), AspectRatio, false, true);
}

}  // namespace

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::FileItemToPresentation(int32_t Index) {
  // Cleared first so that the caller can tell two null results apart: with a text the item failed
  // to read, without one there was nothing to read or its kind is not loaded.
  FLastItemError.clear();
  if (!FFileStream || Index < 0 || Index >= ItemCount()) return nullptr;
  try {
    TRecord record;
    ReadRecord(Index, record);
    std::unique_ptr<ThxPresentation> presentation = ItemToPresentation(record);
    // Notes are common to all kinds of item, so they are set here and not in the builders.
    if (presentation) presentation->SetNotes(RecordText(record, fNotes, fReferenceNumber));
    return presentation;
  } catch (const std::exception& error) {
    FLastItemError = Utf8ToUtf16(error.what());
  } catch (...) {
    FLastItemError = u"The item could not be read.";
  }
  return nullptr;
}

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::ItemToPresentation(TRecord& Record) {
  switch (Record.Byte(fItemType)) {
    case 1: return SongItem(Record, ptSong);
    case 2: return SongItem(Record, ptScripture);
    case 3: return PowerPointItem(Record);
    case 4: return MediaItem(Record, ptVideo, 0);
    case 5: {
      // The feed is found by its title in the media library. MediaItem does not test the row, so a
      // missing feed has to stop here; it is flagged and the result is null without an error text.
      const int64_t row = FindFeedRow(RecordText(Record, fTitle, fMediaPath));
      if (row == 0) {
        FFeedNotLoaded = true;
        return nullptr;
      }
      return MediaItem(Record, ptFeed, row);
    }
    case 6:
      FDVDNotLoaded = true;
      return nullptr;
    case 7: return MediaItem(Record, ptImage, 0);
    case 8: return MediaItem(Record, ptAudio, 0);
    case 9: return WebItem(Record);
    default: return nullptr;
  }
}

// ---- Media resources ----------------------------------------------------------------

std::unique_ptr<ThxShowResource> Tzv2009ScheduleFile::MakeMediaResource(const std::u16string& File,
                                                                       const std::u16string& Path,
                                                                       const std::u16string& Hash, uint32_t DosDate,
                                                                       int64_t Size, ThxShowResourceType Type) {
  // Nothing on disk and no hash: the null result makes SetVideo and SetImage leave the element as
  // it is.
  if (File.empty() && Hash.empty()) return nullptr;
  std::unique_ptr<ThxShowResource> resource = ThxPresentationsLoader::CreateResource(Type, CreateUID());
  // The file fields live on ThxImageResource, so video and audio resources pass through the same
  // cast; a class outside that family ends in the exception.
  auto* image = dynamic_cast<ThxImageResource*>(resource.get());
  if (!image)
    throw Exception("No file resource class is registered for kind " + std::to_string(int(Type)) +
                    " (RegisterMediaResourceKinds)");
  ThxScopedModelLock<ThxShowResource> lock(resource.get());
  // Title and original name come from the path in the record, not from File, which may lie in
  // another folder under another name.
  resource->SetTitle(Utf8ToUtf16(FileNameNoExt(Utf16ToUtf8(LegacyPathFileName(Path)))));
  image->SetFileName(File);
  image->SetOrgFileName(Utf8ToUtf16(FileMgr().AbsolutePathToRelativePath(Utf16ToUtf8(Path))));
  image->SetFileSize(Size);
  TDateTime modified = 0;
  // An absent or undecodable date leaves the modified date alone and does not fail the item.
  if (DosDate != 0 && DosDate != kNoDosDate && DosDateTimeToDateTime(DosDate, modified))
    image->SetModifiedDate(modified);
  if (!Hash.empty()) {
    image->SetFileHash(Hash);
    image->MoveFile = true;
    image->UpdatePath = true;
  }
  image->ResourceHashChanged();
  return resource;
}

// Returns 0 when the library is missing; callers take 0 as not found. Titles need not be unique,
// and LIMIT 1 then takes one of the matches.
int64_t Tzv2009ScheduleFile::FindFeedRow(const std::u16string& Name) {
  const std::string data = FileMgr().DataPath();
  const std::string file = data + DatabaseFileName(ldbMedia);
  if (data.empty() || !FileExists(file)) return 0;
  ThxSQLDB media(file, TzvDatabase::GetLocaleName(data), true);
  return media.ExecSQLResultInt(FormatSQL(u"SELECT rowid FROM media WHERE title=%s LIMIT 1;", SingleQuoted(Name)));
}

// Opens the library without testing that it exists, so Row must come from a FindFeedRow call that
// did not return 0.
std::unique_ptr<ThxShowResource> Tzv2009ScheduleFile::FeedResource(int64_t Row) {
  const std::string data = FileMgr().DataPath();
  ThxSQLDB media(data + DatabaseFileName(ldbMedia), TzvDatabase::GetLocaleName(data), true);
  return ThxPresentationsLoader::MediaDBToResource(&FileMgr(), media, Row);
}

// ---- Media, live feeds, PowerPoint shows and web pages ----------------------------------

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::MediaItem(TRecord& Record, ThxPresentationType Type,
                                                               int64_t FeedRow) {
  auto presentation = std::make_unique<ThxPresentation>(Type);
  presentation->SetTitle(RecordText(Record, fTitle, fMediaPath));
  presentation->SetAuthor(RecordText(Record, fAuthor, fCopyright));
  presentation->SetCopyright(RecordText(Record, fCopyright, fAdministrator));
  presentation->SetAdministrator(RecordText(Record, fAdministrator, fNoBackground));
  presentation->SetReferenceNumber(RecordText(Record, fReferenceNumber, fEmbedded));
  const std::u16string path = RecordText(Record, fMediaPath, fAuthor);

  ThxScopedUpdate update(presentation.get());
  ThxSlide* slide = presentation->CreateSlide();
  ThxSlideElement* element = slide->CreateElement(MediaTypeToElementType(PresentationTypeToMediaType(Type)), -1);
  element->SetPositionLow(0, 0, 1, 1);
  element->SetUID(Type == ptAudio ? u"AUDIO" : u"BACKGROUND");
  switch (Type) {
    case ptVideo:
    case ptAudio: {
      const bool video = Type == ptVideo;
      const TMediaFile file = ResolveMediaFile(path, video ? FileMgr().ResVideoPath() : FileMgr().ResAudioPath(),
                                               Record.UInt32(fMediaDate), Record.Byte(fEmbedded) != 0,
                                               Record.Int64(fMediaOffset));
      SetVideo(element,
               MakeMediaResource(file.FileName, path, file.Hash, Record.UInt32(fMediaDate),
                                 Record.Int64(fMediaSize), video ? rtVideo : rtAudio),
               arAuto, true);
      break;
    }
    case ptImage: {
      // The thumbnail lies before the picture in the record's data, so it has to be passed over or
      // PictureResource would read it as the picture.
      SkipBitmap(Record);  // the thumbnail
      SetImage(element, PictureResource(Record, path, Record.UInt32(fMediaDate)), arAuto);
      break;
    }
    case ptFeed:
      SkipBitmap(Record);  // the thumbnail
      SetVideo(element, FeedResource(FeedRow), arAuto, true);
      break;
    default:
      break;
  }
  return presentation;
}

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::PowerPointItem(TRecord& Record) {
  const std::u16string path = RecordText(Record, fMediaPath, fAuthor);
  // The embedded flag is passed as true without reading the record's byte, and the date comes from
  // the PowerPoint field, not the media one.
  const TMediaFile file = ResolveMediaFile(path, FileMgr().ResPresentationPath(), Record.UInt32(fPowerPointDate),
                                           true, Record.Int64(fMediaOffset));
  // For a show "a/Easter.ppt" the images go to "a/Easter/thumbs/".
  const std::string thumbs = RemoveFileExt(Utf16ToUtf8(file.FileName)) + "/thumbs/";
  if (!ForceDirectories(thumbs)) throw Exception("Cannot create the folder " + thumbs);

  // The slide images: 8 bytes (the entries' offsets count from their end),
  // 4 bytes, a 48-byte block with the slide count at 40, then one 16-byte
  // entry per slide.
  TRecord cursor;
  cursor.DataPos = AddOffsets(Record.DataPos, Record.Int64(fMediaSize));
  NeedData(cursor, 60, "the slide image table");
  // The entries' offsets count from the end of the first 8 bytes, not from the table's end, so
  // this is kept before the cursor moves on.
  const int64_t anchor = cursor.DataPos + 8;
  uint8_t block[48];
  FFileStream->SetPosition(cursor.DataPos + 12);
  FFileStream->ReadBuffer(block, sizeof block);
  // Little-endian. Each byte is widened to uint32_t first, as shifting a promoted int by 24 could
  // overflow; bytes 3, 0, 0, 0 give 3. A count that turns out negative becomes 0 slides.
  const int32_t count = std::max<int32_t>(0, static_cast<int32_t>(uint32_t(block[40]) | uint32_t(block[41]) << 8 |
                                                                  uint32_t(block[42]) << 16 |
                                                                  uint32_t(block[43]) << 24));
  cursor.DataPos += 60;
  // Multiplied in 64 bits, since a large count times 16 does not fit in 32. Checking the whole
  // table here stops a damaged count before the loop writes any image.
  NeedData(cursor, int64_t(count) * 16, "the slide image table");
  const int64_t entries = cursor.DataPos;

  std::u16string aspect;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[8];
    // ReadBitmap has moved the stream, so each entry is sought afresh: entry 2 lies 32 bytes in.
    // Only the first 8 of its 16 bytes are read, the offset.
    FFileStream->SetPosition(entries + int64_t(i) * 16);
    FFileStream->ReadBuffer(entry, sizeof entry);
    TRecord image;
    image.DataPos = AddOffsets(anchor, static_cast<int64_t>(uint64_t(entry[0]) | uint64_t(entry[1]) << 8 |
                                                  uint64_t(entry[2]) << 16 | uint64_t(entry[3]) << 24 |
                                                  uint64_t(entry[4]) << 32 | uint64_t(entry[5]) << 40 |
                                                  uint64_t(entry[6]) << 48 | uint64_t(entry[7]) << 56));
    NeedData(image, 1, "a slide image");
    uint8_t present = 0;
    FFileStream->SetPosition(image.DataPos);
    FFileStream->ReadBuffer(&present, 1);
    // Only 1 means that an image follows. A skipped slide still uses up its number: without the
    // second image the files are slide1.jpg and slide3.jpg.
    if (present != 1) continue;
    image.DataPos += 1;
    ThxBitmap picture;
    ReadBitmap(image, picture);
    picture.SaveToFile(thumbs + "slide" + std::to_string(i + 1) + ".jpg");
    // The first image that is present sets the aspect for the whole show, unreduced: 960 by 720
    // pixels give "960:720".
    if (aspect.empty())
      aspect = Utf8ToUtf16(std::to_string(picture.Width()) + ":" + std::to_string(picture.Height()));
  }
  return std::unique_ptr<ThxPresentation>(ThxPresentationsLoader::PowerPointFilesToPresentationLow(
      FFileMgr, nullptr, file.FileName, Utf8ToUtf16(thumbs), CreateUID(), RecordText(Record, fTitle, fMediaPath),
      RecordText(Record, fAuthor, fCopyright), aspect, count));
}

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::WebItem(TRecord& Record) {
  SkipBitmap(Record);  // the thumbnail
  ThxBitmap page;
  // The page picture follows the thumbnail, so the two reads cannot change places.
  ReadBitmap(Record, page);
  return ThxPresentationsLoader::CreateWebPresentation(FFileMgr, RecordText(Record, fTitle, fMediaPath),
                                                       RecordText(Record, fMediaPath, fAuthor),
                                                       Record.Byte(fRemoveScrollBars) != 0, page);
}

// ---- Songs and scripture -----------------------------------------------------------------

std::unique_ptr<ThxPresentation> Tzv2009ScheduleFile::SongItem(TRecord& Record, ThxPresentationType Type) {
  ThxSongData song;
  song.Title = RecordText(Record, fTitle, fMediaPath);
  song.Author = RecordText(Record, fAuthor, fCopyright);
  song.Copyright = RecordText(Record, fCopyright, fAdministrator);
  song.Administrator = RecordText(Record, fAdministrator, fNoBackground);
  song.ReferenceNumber = RecordText(Record, fReferenceNumber, fEmbedded);
  song.Words = ReadWords(Record);
  if (Type == ptSong) {
    // With a reference number 1234 the uid is "CCLI-1234". Otherwise it is a hash of the texts, so
    // equal songs from different schedules get the same uid; changing the order or the "0" would
    // give such songs new ones.
    song.GlobalUID = !song.ReferenceNumber.empty()
                         ? u"CCLI-" + song.ReferenceNumber
                         : u"PCI-" + HashText(hkSHA1, song.Title + song.Author + song.Copyright + song.Administrator +
                                                          song.Description + u"0" + song.Words);
    song.ItemUID = song.GlobalUID;
  } else {
    // A scripture record keeps its reference in the title; it becomes the author and is added to
    // each slide.
    song.Author = song.Title;
    TaeRTFSong text;
    text.SetPresentationType(ptScripture);
    text.SetRTF(song.Words);
    for (int32_t i = 0; i < text.SlideCount(); ++i) text.AddReference(i, song.Author, kScriptureReferenceStyle);
    song.Words = text.GetRTF();
    // Scripture has no global uid to take the item uid from; an item
    // without one would be mistaken for every other such item.
    song.ItemUID = CreateUID();
  }

  ThxPresentation* default_theme = GetDefaultThemeForType(Type);
  ThxPresentation* built = nullptr;
  ThxPresentationsLoader::CreateUpdateSongPresentation(nullptr, built, nullptr, default_theme, song, Type);
  std::unique_ptr<ThxPresentation> presentation(built);

  // Looks for the copy of the default theme among the presentation's own themes, by uid and
  // revision, so the record's settings change this copy and not the shared default.
  ThxPresentation* theme = default_theme ? presentation->Themes().FindPresentationByUID(
                                               default_theme->UID(), default_theme->RevUID())
                                         : nullptr;
  ThxSlide* master = theme ? theme->SlideList().FindSlideByUID(u"MASTER") : nullptr;
  // Without a master slide there is nothing to put the settings on; the song is returned with its
  // words and the theme's own look.
  if (!master) return presentation;
  ThxSlideElement* background = master->FindElementByUID(u"BACKGROUND");
  ThxSlideElement* audio = master->FindElementByUID(u"AUDIO");
  ThxSlideElement* content =
      master->FindElementByUID(Type == ptScripture ? u"CONTENT_SCRIPTURE" : u"CONTENT_SONG");
  ThxScopedUpdate update(presentation.get());
  ThxScopedUpdate content_update(content);
  // The background goes first because SongAudio needs to know whether it is a video that has to be
  // muted.
  const bool background_is_video = SongBackground(Record, background);
  SongAudio(Record, audio, background, background_is_video);
  if (content) SongTextSettings(Record, content, Type);
  return presentation;
}

// True only for a video, which can carry sound of its own; a feed gives false and so is not muted
// by SongAudio. A record without background, or with an unknown kind, keeps the theme's.
bool Tzv2009ScheduleFile::SongBackground(TRecord& Record, ThxSlideElement* Background) {
  if (!Background || Record.Byte(fNoBackground) != 0) return false;
  const std::u16string path = RecordText(Record, fBackgroundPath, fDataPos);
  const TAspectRatio aspect = RecordAspectRatio(Record.Byte(fAspectRatio));
  switch (Record.Byte(fBackgroundKind)) {
    case bkColor:
      ThxPresentationsLoader::SetElementColor(Background, Record.UInt32(fBackgroundColor), false, true);
      return false;
    case bkGradient:
      SetLegacyGradient(Background, Record.Byte(fGradientStyle), Record.Byte(fGradientDirection),
                        Record.UInt32(fGradientColor1), Record.UInt32(fGradientColor2));
      return false;
    case bkImage: {
      SetImage(Background, PictureResource(Record, path, Record.UInt32(fMediaDate)), aspect);
      return false;
    }
    case bkVideo: {
      const TMediaFile file = ResolveMediaFile(path, FileMgr().ResVideoPath(), Record.UInt32(fMediaDate),
                                               Record.Byte(fEmbedded) != 0, Record.Int64(fMediaOffset));
      // Unlike a media item, a song's video is set as not interactive and takes its aspect ratio
      // from the record.
      SetVideo(Background,
               MakeMediaResource(file.FileName, path, file.Hash, Record.UInt32(fMediaDate),
                                 Record.Int64(fMediaSize), rtVideo),
               aspect, false);
      return true;
    }
    case bkFeed: {
      // The song keeps its words when the feed is not in the media library.
      const int64_t row = FindFeedRow(path);
      if (row == 0) {
        FFeedNotLoaded = true;
        return false;
      }
      SetVideo(Background, FeedResource(row), aspect, false);
      return false;
    }
    default:
      return false;
  }
}

void Tzv2009ScheduleFile::SongAudio(TRecord& Record, ThxSlideElement* Audio, ThxSlideElement* Background,
                                    bool BackgroundIsVideo) {
  const std::u16string path = RecordText(Record, fAudioPath, fAudioSize);
  // A song without audio leaves early, so its video background keeps its sound.
  if (path.empty() || !Audio) return;
  const TMediaFile file = ResolveMediaFile(path, FileMgr().ResAudioPath(), Record.UInt32(fAudioDate),
                                           Record.Byte(fEmbedded) != 0, Record.Int64(fAudioOffset));
  std::unique_ptr<ThxShowResource> resource = MakeMediaResource(
      file.FileName, path, file.Hash, Record.UInt32(fAudioDate), Record.Int64(fAudioSize), rtAudio);
  if (BackgroundIsVideo && Background) Background->SetInternalMute(true);
  SetVideo(Audio, std::move(resource), arAuto, false);
}

void Tzv2009ScheduleFile::SongTextSettings(const TRecord& Record, ThxSlideElement* Content,
                                           ThxPresentationType Type) {
  if (Record.Byte(fTextSettings) == 0) return;
  if (Record.Byte(fTextPositionUnset) == 0) {
    // Margins 10 on the left and 20 on the right give a left edge of 0.1 and a width of 1 - 0.2 -
    // 0.1 = 0.7 of the slide.
    const float left = float(Record.Int32(fLeftMargin)) / 100, top = float(Record.Int32(fTopMargin)) / 100;
    Content->SetPosition(left, top, 1 - float(Record.Int32(fRightMargin)) / 100 - left,
                         1 - float(Record.Int32(fBottomMargin)) / 100 - top);
    Content->AddMasterOverride(mofDims);
  }
  TzvLegacyTextSettings settings;
  settings.FontNameSet = Record.Byte(fFontNameUnset) == 0;
  if (settings.FontNameSet) settings.FontName = RecordText(Record, fFontName, fFontColorUnset);
  settings.FontColorSet = Record.Byte(fFontColorUnset) == 0;
  // Colors are copied even when the record leaves them unset; the Set flags beside them decide
  // whether they count.
  settings.FontColor = static_cast<TColor>(Record.Int32(fFontColor));
  settings.Shadow = Record.Byte(fShadowOn);
  settings.ShadowColorSet = Record.Byte(fShadowColorUnset) == 0;
  settings.ShadowColor = static_cast<TColor>(Record.Int32(fShadowColor));
  settings.Outline = Record.Byte(fOutlineOn);
  settings.OutlineColorSet = Record.Byte(fOutlineColorUnset) == 0;
  settings.OutlineColor = static_cast<TColor>(Record.Int32(fOutlineColor));
  settings.Bold = Record.Byte(fBold);
  settings.Italic = Record.Byte(fItalic);
  settings.TextAlignment = Record.Byte(fTextAlignment);
  settings.VertAlignment = Record.Byte(fVerticalAlignment);
  ApplyLegacyTextSettings(*Content, settings, Type == ptScripture);
}

}  // namespace zv
