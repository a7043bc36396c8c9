/*
 * Fills each library's rule table from a fixed list of rows. The constructors all go through
 * AddFields, which adds the rows one by one in the order written, so a new field belongs at the
 * place where it should be added.
 */
#include "ZV.CollectionRules.h"

#include <initializer_list>

namespace zv {
namespace {

struct TFieldRow {
  const char16_t* FieldName;
  const char16_t* DisplayName;
  ThxCollectionFieldType FieldType;
};

// Every row gets two empty texts and -1, since TFieldRow has no place for list values or a
// default.
void AddFields(ThxCollectionRules& Rules, std::initializer_list<TFieldRow> Rows) {
  for (const TFieldRow& row : Rows)
    Rules.AddFieldItem(row.FieldName, row.DisplayName, u"", u"", row.FieldType, -1);
}

}  // namespace

ThxSongCollectionRules::ThxSongCollectionRules() {
  // The field name is a key, spaces and capitals included: "any field" here, "ScriptureText"
  // below. Changing a display name leaves the key alone.
  AddFields(*this, {{u"title", u"Title", cftText},
                    {u"author", u"Author", cftText},
                    {u"copyright", u"Copyright", cftText},
                    {u"administrator", u"Administrator", cftText},
                    {u"words", u"Words", cftSearchText},
                    {u"any field", u"Any Field", cftSearchText}});
}

ThxScriptureCollectionRules::ThxScriptureCollectionRules() {
  AddFields(*this, {{u"ScriptureText", u"Scripture Text", cftSearchText}});
}

ThxMediaCollectionRules::ThxMediaCollectionRules() {
  // The key "folder" is shown as "Directory", here and in the presentation table.
  AddFields(*this, {{u"title", u"Title", cftText},
                    {u"author", u"Author", cftText},
                    {u"description", u"Description", cftSearchText},
                    {u"tags", u"Tags", cftSearchText},
                    {u"filename", u"Filename", cftText},
                    {u"folder", u"Directory", cftText}});
}

ThxPresentationCollectionRules::ThxPresentationCollectionRules() {
  AddFields(*this, {{u"title", u"Title", cftText},
                    {u"author", u"Author", cftText},
                    {u"copyright", u"Copyright", cftText},
                    {u"description", u"Description", cftSearchText},
                    {u"tags", u"Tags", cftSearchText},
                    {u"filename", u"Filename", cftText},
                    {u"folder", u"Directory", cftText}});
}

}  // namespace zv
