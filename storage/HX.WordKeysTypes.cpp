/*
 * Builds the song field table once, on the first call, and hands out that same constant table ever
 * after; only the lyrics entry carries a join, as its column lies in another table.
 */
#include "HX.WordKeysTypes.h"

#include "ZV.DBSchemas.h"

namespace zv {

const ThxWordKeyFlagsArray& SongWordKeyFlags() {
  static const ThxWordKeyFlagsArray flags = {
      {wkfTitle, u"song.title", false, true, u"", u""},
      {wkfAuthor, u"song.author", false, true, u"", u""},
      {wkfCopyright, u"song.copyright", false, true, u"", u""},
      {wkfAdministrator, u"song.administrator", false, true, u"", u""},
      {wkfReferenceNumber, u"song.reference_number", false, true, u"", u""},
      {wkfWords, u"word.words", true, true, u"", u"LEFT JOIN word ON song.rowid=word.song_id"},
  };
  return flags;
}

}  // namespace zv
