// The media list's thumbnails: the builder handle of the data source, the
// picture of one request on the handle's thread (feed icon, downloaded
// picture, stored DVD picture, poster frame or file picture, else black) and
// the repaint of rows whose pictures arrived.
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include "HX.Bitmap.h"
#include "HX.DataSet.h"
#include "HX.FFmpeg.Convert.h"
#include "HX.HttpGetFile.h"
#include "HX.LogList.h"
#include "HX.SQLiteDB.h"
#include "HX.Streams.h"
#include "HX.Strings.h"
#include "ZV.IconNames.h"
#include "ZV.LibraryListCommon.h"
#include "ZV.SlideElementImage.h"
#include "ZV.SlideElementVideo.h"
#include "ZVctrl.FileSelector.VCL.h"

namespace zv {

namespace {

// The limit is in bytes: 16 shifted left by 20 bits is 16,777,216. DownloadThumbnailPicture
// applies it to the progress figures and again to the finished stream.
constexpr uint64_t kThumbnailDownloadLimit = 16ull << 20;

void Log(const std::u16string& Text) {
  if (ThxLogList* log = GlobalLogList()) log->AddList({Text});
}

bool IsWebURL(const std::u16string& URL) {
  auto starts = [&URL](std::u16string_view Prefix) {
    if (URL.size() < Prefix.size()) return false;
    for (size_t i = 0; i < Prefix.size(); ++i) {
      char16_t c = URL[i];
      if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
      if (c != Prefix[i]) return false;
    }
    return true;
  };
  return starts(u"http://") || starts(u"https://");
}

}  // namespace

// A field added to the class has to be copied here as well, else the clone carries that field's
// default.
std::unique_ptr<ThxSlideThumbnailInfoDataEx> ThxFileSelectorThumbnailDataEx::Clone() const {
  auto copy = std::make_unique<ThxFileSelectorThumbnailDataEx>();
  copy->ThumbnailURL = ThumbnailURL;
  copy->FileName = FileName;
  copy->StartPos = StartPos;
  copy->AlphaChannelMode = AlphaChannelMode;
  return copy;
}

// Bitmap is written only on success. BuildThumbnailImage relies on this: it ignores the result and
// tests for an empty picture before it tries the next source.
bool DownloadThumbnailPicture(const std::u16string& URL, ThxBitmap& Bitmap, uint32_t TimeoutMs) {
  if (!IsWebURL(URL)) return false;
  try {
    ThxHttpGetFile transfer;
    std::atomic<bool> too_large{false};
    // The callback only raises the flag. The decision falls after WaitForCopy, where a timeout and
    // an oversized transfer are treated alike.
    transfer.SetOnProgress([&too_large](ThxHttpGetFile* Sender) {
      ThxHttpGetFileResults progress;
      Sender->GetResults(progress);
      if (progress.BytesComplete > kThumbnailDownloadLimit || progress.TotalBytes > kThumbnailDownloadLimit)
        too_large = true;
    });
    transfer.CopyStream(Utf16ToUtf8(URL));
    const bool done = transfer.WaitForCopy(TimeoutMs, nullptr);
    if (!done || too_large) {
      transfer.AbortCopy();
      return false;
    }
    ThxHttpGetFileResults results;
    transfer.GetResults(results);
    // The size is checked once more on the finished stream, which covers a transfer whose progress
    // calls never reported a size over the limit.
    if (results.Error || !results.Stream || results.Stream->size() > kThumbnailDownloadLimit) return false;
    ThxMemoryStream stream;
    stream.Write(results.Stream->data(), int64_t(results.Stream->size()));
    // Writing left the position at the end, and the picture has to be read from the start.
    stream.SetPosition(0);
    ThxBitmap picture;
    if (!picture.LoadFromStream(stream) || picture.IsEmpty()) return false;
    Bitmap.Assign(picture);
    return true;
  } catch (const std::exception& E) {
    Log(u"Media library: the thumbnail could not be downloaded: " + Utf8ToUtf16(E.what()));
    return false;
  }
}

// Keeps at most one handle: a second call, or one without a builder owner, changes nothing. The
// callbacks hold a bare this, so they may run only while the data source lives.
void ThxDataSourceFiles::InstallThumbnailBuilder() {
  ThxSlideThumbnailBuilder* owner = FFileSelector->ThumbnailBuilderOwner();
  if (!owner || FThumbnailBuilder) return;
  ThxSlideThumbnailBuilderHandle* handle = owner->CreateHandle();
  // Forgetting the handle here keeps ThumbnailsChanged from using one that is gone.
  handle->OnDestroy = [this](ThxSlideThumbnailBuilderHandle* Sender) {
    if (FThumbnailBuilder == Sender) FThumbnailBuilder = nullptr;
  };
  handle->OnThreadBuildImage = [this](ThxSlideThumbnailBuilderHandle*, ThxSlideThumbnailInfo* Info) {
    if (Info) BuildThumbnailImage(*Info);
  };
  handle->OnChange = [this](ThxSlideThumbnailBuilderHandle*) { ThumbnailsChanged(); };
  FThumbnailBuilder = handle;
}

// The change list is fetched and cleared in one call, so a row is repainted once per report. A
// null list means there is nothing to repaint.
void ThxDataSourceFiles::ThumbnailsChanged() {
  if (!FThumbnailBuilder) return;
  std::unique_ptr<ThxInt64List> changed = FThumbnailBuilder->GetAndClearChangeList();
  if (!changed) return;
  for (int i = 0; i < changed->Count(); ++i) FFileSelector->RepaintRow(int64_t((*changed)[i]));
}

// Apart from feeds, a picture from ThumbnailURL wins, and the later branches run only while the
// picture is still empty. Whatever happens, Info.Image() ends up filled, since every failure leads
// to the black square at the end.
void ThxDataSourceFiles::BuildThumbnailImage(ThxSlideThumbnailInfo& Info) {
  const int size = Info.Size;
  const auto* ex = dynamic_cast<const ThxFileSelectorThumbnailDataEx*>(Info.DataEx.get());
  ThxBitmap picture;
  try {
    if (Info.PresentationType == ptFeed) {
      const int feed_type = int(
          FDB->ExecSQLResultInt(FormatSQL(u"SELECT feed_type FROM media_feed WHERE media_id=%d LIMIT 1", Info.RowID)));
      if (std::unique_ptr<ThxBitmap> icon = GetFeedTypeBitmap(feed_type, size, size, false)) picture.Assign(*icon);
    } else {
      if (ex && !ex->ThumbnailURL.empty()) DownloadThumbnailPicture(ex->ThumbnailURL, picture);
      // A DVD row stays in this branch even when nothing is stored for it, so it never reaches the
      // file loader below.
      if (picture.IsEmpty() && Info.PresentationType == ptDVD) {
        std::unique_ptr<ThxDataSet> rows = FDB->ExecSQLResultTable(
            FormatSQL(u"SELECT thumbnail FROM media_dvd WHERE media_id=%d LIMIT 1", Info.RowID));
        if (rows->First())
          if (ThxMemoryStream* stream = rows->GetField(0)->GetBlobStream(); stream && stream->Size() > 0) {
            stream->SetPosition(0);
            picture.LoadFromStream(*stream);
          }
      } else if (picture.IsEmpty() && ex && Info.PresentationType == ptVideo) {
        ThxMediaDetailInfo details;
        IhxPosterFrames& frames = VideoBackend().PosterFrames();
        // With a fixed alpha mode the frame is fetched on its own and then converted into the
        // picture. With acmAuto the frame goes straight into the picture.
        if (ex->AlphaChannelMode != acmAuto) {
          ThxBitmap frame;
          if (frames.GetPosterFrame(ex->FileName, Info.PresentationUID, details, ex->AlphaChannelMode, frame,
                                    ex->StartPos))
            ConvertBitmapPixels(frame, picture, ex->AlphaChannelMode);
        } else {
          frames.GetPosterFrame(ex->FileName, Info.PresentationUID, details, acmAuto, picture, ex->StartPos);
        }
      } else if (picture.IsEmpty() && ex) {
        MediaBitmapLoader()->LoadMediaBitmap(ex->FileName, picture, size, size, nullptr);
      }
    }
  } catch (const std::exception& E) {
    // A missing backend, file or row gives the black square.
    Log(u"Media library: a thumbnail could not be made: " + Utf8ToUtf16(E.what()));
    // Drops a half-made picture, so the test below takes the black branch.
    picture.SetSize(0, 0);
  }
  ThxBitmap& image = Info.Image();
  if (picture.IsEmpty()) {
    image.Clear(size, size);
    // The top byte FF is the alpha, so the square is opaque.
    image.ClearColor(TAlphaColor(0xFF000000));
  } else {
    picture.ResizeMaintainScale(size, size);
    image.Assign(picture);
  }
}

}  // namespace zv
