/*
 * Stores records as rows of typed cells and reads or writes them through field objects that hold
 * no value themselves. A field access goes to its dataset, which combines the current record
 * number with the field's slot to find the cell. Searching, sorting and collecting ids therefore
 * work by moving FRecNo and then asking the field for its value. The blob list at the end turns
 * field objects into streams: entries are added first, Prepare is called next, and only then is
 * there a stream to read.
 */
#include "HX.DataSet.h"

#include <algorithm>

#include "HX.IntLists.h"
#include "HX.Streams.h"

namespace zv {

// Folds only A to Z, so "RowID" equals "rowid", while accented letters must match exactly.
// LocateFieldData also uses it to compare text values, not just names.
bool SameFieldName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// ThxField

ThxField::ThxField(ThxBaseDataSet* dataset, const std::u16string& name, ThxFieldType type)
    : ThxBaseField(type), FFieldName(name), FDataSet(dataset) {}

// Zero marks a type without stored data, which GetData and SetData of ThxDataSet refuse. For text
// and object types the 4 is merely non-zero and says nothing about the length of the value.
int ThxField::DataSize() const {
  switch (FFieldType) {
    case dtInt64:
    case dtNumeric:
    case dtDateTime: return 8;
    case dtBoolean:
    case dtByte: return 1;
    case dtNull:
    case dtPropSet: return 0;
    default: return 4;
  }
}

bool ThxField::GetData(void* dest) const { return FDataSet->GetData(*this, dest); }

bool ThxField::SetData(const void* source) { return FDataSet->SetData(*this, source); }

// The event fires only when the flag really changes, so a second edit of the same field stays
// silent until ClearModified has run. While LoadingData is set, neither the flag nor the event is
// touched.
void ThxField::SetModified(bool value) {
  if (FDataSet->LoadingData || value == FModified) return;
  FModified = value;
  if (FDataSet->OnFieldChange) FDataSet->OnFieldChange(*FDataSet, *this);
}

// ---------------------------------------------------------------------------
// ThxBaseDataSet

bool ThxBaseDataSet::GetData(const ThxField& field, void* dest) const {
  return field.ThxBaseField::GetData(dest);  // the empty value, no data
}

std::unique_ptr<ThxField> ThxBaseDataSet::CreateField(const std::u16string& name, ThxFieldType type) {
  return std::make_unique<ThxField>(this, name, type);
}

// Writes the flags directly instead of calling SetModified, so no OnFieldChange is raised and
// LoadingData does not block it.
void ThxBaseDataSet::ClearModified() {
  for (auto& f : FFields) {
    f->Dirty = false;
    f->FModified = false;
  }
}

ThxField* ThxBaseDataSet::GetField(int index) const {
  return index >= 0 && index < FieldCount() ? FFields[static_cast<size_t>(index)].get() : nullptr;
}

ThxField* ThxBaseDataSet::FindField(const std::u16string& name) const {
  for (const auto& f : FFields)
    if (SameFieldName(f->FieldName(), name)) return f.get();
  return nullptr;
}

ThxField* ThxBaseDataSet::FindFieldNo(int field_no) const {
  for (const auto& f : FFields)
    if (f->FieldNo() == field_no) return f.get();
  return nullptr;
}

// Names are unique within a dataset: asking for an existing one returns that field with its old
// type, whatever type is passed. Field numbers start at 1 and slots at 0.
ThxField* ThxBaseDataSet::AddField(const std::u16string& name, ThxFieldType type) {
  if (ThxField* existing = FindField(name)) return existing;
  // The derived class may supply its own field class here; number and slot are assigned afterwards
  // in either case.
  std::unique_ptr<ThxField> field = CreateField(name, type);
  field->FFieldNo = ++FLastFieldNo;
  field->FSlot = FNextSlot++;
  FFields.push_back(std::move(field));
  return FFields.back().get();
}

ThxField* ThxBaseDataSet::AddDefaultField(const std::u16string& name, ThxFieldType type, bool calculated) {
  ThxField* f = AddField(name, type);
  f->DefaultField = true;
  f->Calculated = calculated;
  return f;
}

// DefaultField is left as it was, so a newly created calculated field is dropped by ClearData,
// unlike one made by AddDefaultField.
ThxField* ThxBaseDataSet::AddCalculatedField(const std::u16string& name, ThxFieldType type) {
  ThxField* f = AddField(name, type);
  f->Calculated = true;
  return f;
}

// Only valid while no rows hold data, because existing cells would stay at their old slots.
// ClearData empties the rows before it calls this.
void ThxBaseDataSet::RenumberFields() {
  FNextSlot = 0;
  for (auto& f : FFields) f->FSlot = FNextSlot++;
}

void ThxBaseDataSet::SetRecNo(int rec_no) {
  // One position past the end is allowed, as that is the Eof state: with 3 records, 4 is accepted
  // and 5 is ignored. Staying on the same record returns early and so keeps the modified flags.
  if (rec_no > RecordCount() + 1 || rec_no == FRecNo) return;
  FRecNo = rec_no;
  ClearModified();
}

bool ThxBaseDataSet::First() {
  SetRecNo(Empty() ? 0 : 1);
  return !BOF();
}

bool ThxBaseDataSet::Last() {
  // On an empty dataset the position becomes 1, one past the end, mirroring First, which goes to
  // 0; both then return false.
  SetRecNo(Empty() ? 1 : RecordCount());
  return !Eof();
}

bool ThxBaseDataSet::Next() {
  if (!Eof()) SetRecNo(FRecNo + 1);
  return !Eof();
}

bool ThxBaseDataSet::Prev() {
  if (!BOF()) SetRecNo(FRecNo - 1);
  return !BOF();
}

void ThxBaseDataSet::SetModified() {
  for (auto& f : FFields)
    if (!SameFieldName(f->FieldName(), u"rowid")) f->SetModified(true);
}

// Marks the present fields as permanent, so that ClearData removes the rows but keeps these
// columns.
void ThxBaseDataSet::LockFieldNames() {
  for (auto& f : FFields) f->DefaultField = true;
}

// Copies the source's current record into this dataset's current record, matching fields by name.
// Fields without a counterpart keep their values, and neither record position moves.
void ThxBaseDataSet::Assign(ThxBaseDataSet& source) {
  for (auto& f : FFields) {
    ThxField* src = source.FindField(f->FieldName());
    if (!src) continue;
    // Images are copied by content, so each dataset keeps its own object. No SetData call takes
    // place here, hence the explicit SetModified.
    if (IsImageFieldType(f->FieldType()) && src->FieldType() == f->FieldType()) {
      IhxFieldImage* from = src->GetBitmap();
      IhxFieldImage* to = f->GetBitmap();
      if (from && to) to->Assign(*from);
      f->SetModified(true);
    } else if (f->FieldType() == dtDateTime) {
      f->SetAsDateTime(src->AsDateTime());
    } else if (f->FieldType() == dtBoolean) {
      f->SetAsBoolean(src->AsBoolean());
    } else {
      // Text is the common form for the remaining types, which lets fields of different types be
      // assigned to each other.
      f->SetAsString(src->AsString());
    }
  }
}

void ThxBaseDataSet::AssignToInt64List(const std::u16string& field_name, ThxInt64List& list, bool distinct) {
  ThxField* f = FindField(field_name);
  if (!f) return;
  // Values already in the list are kept and merged: a list holding 5 and a column of 3 and 5 give
  // 3, 5 when distinct is set, and 3, 5, 5 otherwise.
  std::vector<uint64_t> values = list.ToVector();
  const int saved = FRecNo;
  for (int rec = 1; rec <= RecordCount(); ++rec) {
    // FRecNo is set directly because SetRecNo would clear the modified flags of the record being
    // edited.
    FRecNo = rec;
    values.push_back(static_cast<uint64_t>(f->AsInt64()));
  }
  FRecNo = saved;
  // Ascending as signed values, the way the ids were read.
  std::sort(values.begin(), values.end(),
            [](uint64_t a, uint64_t b) { return static_cast<int64_t>(a) < static_cast<int64_t>(b); });
  // std::unique removes only neighbouring duplicates, so the sort above has to come first.
  if (distinct) values.erase(std::unique(values.begin(), values.end()), values.end());
  list.Clear();
  for (uint64_t v : values) list.Add(v);
  list.Sort();
}

// ---------------------------------------------------------------------------
// ThxDataSet

ThxDataSet::~ThxDataSet() {
  // The rows must be freed here, while the base class's FFields still exist: FreeRow needs each
  // field's type and slot to release the cell objects.
  for (auto& row : FRows) FreeRow(row);
}

void ThxDataSet::FreeRow(Row& row) {
  for (auto& f : FFields) {
    const auto slot = static_cast<size_t>(f->Slot());
    // A row created before a field was added may be too short to have that field's slot.
    if (slot >= row.size()) continue;
    Cell& cell = row[slot];
    // The cell holds an untyped pointer, so the field type tells FreeFieldObject what to destroy.
    // Fields with FreeData off leave the object to its other owner.
    if (cell.object && f->FreeData() && f->IsBlobType()) FreeFieldObject(f->FieldType(), cell.object);
    cell = Cell{};
  }
}

bool ThxDataSet::GetData(const ThxField& field, void* dest) const {
  // Off any record, or for a type without data, the base class supplies the empty value.
  if (BOF() || Eof() || field.DataSize() == 0) return ThxBaseDataSet::GetData(field, dest);
  const Row& row = FRows[static_cast<size_t>(FRecNo - 1)];
  const auto slot = static_cast<size_t>(field.Slot());
  if (slot >= row.size() || !row[slot].present) return ThxBaseDataSet::GetData(field, dest);
  // A null destination turns the call into a test for whether the cell has a value.
  if (!dest) return true;
  const Cell& cell = row[slot];
  switch (field.FieldType()) {
    case dtInt: *static_cast<int32_t*>(dest) = static_cast<int32_t>(cell.i); break;
    case dtInt64:
    case dtDateTime: *static_cast<int64_t*>(dest) = cell.i; break;
    case dtNumeric: *static_cast<double*>(dest) = cell.d; break;
    case dtStr:
    case dtRTF: *static_cast<std::string*>(dest) = cell.text; break;
    case dtBoolean:
    case dtByte: *static_cast<uint8_t*>(dest) = static_cast<uint8_t>(cell.i); break;
    default: *static_cast<void**>(dest) = cell.object; break;
  }
  return true;
}

bool ThxDataSet::SetData(ThxField& field, const void* source) {
  if (BOF() || Eof() || field.DataSize() == 0) return false;
  Row& row = FRows[static_cast<size_t>(FRecNo - 1)];
  const auto slot = static_cast<size_t>(field.Slot());
  // Fields added after AddRecord get their cells on first write; until then GetData reports them
  // as empty.
  if (slot >= row.size()) row.resize(slot + 1);
  Cell& cell = row[slot];
  // A null source clears the value and makes the cell read as absent.
  cell.present = source != nullptr;
  switch (field.FieldType()) {
    case dtInt: cell.i = source ? *static_cast<const int32_t*>(source) : 0; break;
    case dtInt64:
    case dtDateTime: cell.i = source ? *static_cast<const int64_t*>(source) : 0; break;
    case dtNumeric: cell.d = source ? *static_cast<const double*>(source) : 0; break;
    case dtStr:
    case dtRTF:
      if (source)
        cell.text = *static_cast<const std::string*>(source);
      else
        cell.text.clear();
      break;
    case dtBoolean: cell.i = source && *static_cast<const uint8_t*>(source) ? 1 : 0; break;
    case dtByte: cell.i = source ? *static_cast<const uint8_t*>(source) : 0; break;
    default: {
      void* object = source ? *static_cast<void* const*>(source) : nullptr;
      // The replaced object is freed only if it differs from the new one; storing the same pointer
      // again would otherwise leave the cell pointing at a destroyed object.
      if (cell.object && cell.object != object && field.FreeData()) FreeFieldObject(field.FieldType(), cell.object);
      cell.object = object;
      cell.present = object != nullptr;
      break;
    }
  }
  return true;
}

// The new record goes to the end and becomes the current one, with all cells absent and the
// modified flags cleared.
bool ThxDataSet::AddRecord() {
  FRows.emplace_back(static_cast<size_t>(FNextSlot));
  FRecNo = RecordCount();
  ClearModified();
  return true;
}

bool ThxDataSet::DelRecord() {
  if (BOF() || Eof()) return false;
  FreeRow(FRows[static_cast<size_t>(FRecNo - 1)]);
  FRows.erase(FRows.begin() + (FRecNo - 1));
  // The number normally stays, so the following record becomes current. Deleting record 3 of 3
  // moves to 2, and deleting the only record gives 0, which is BOF.
  if (FRecNo > RecordCount()) FRecNo = RecordCount();
  return true;
}

void ThxDataSet::ClearData() {
  if (FFields.empty() || FRows.empty()) return;
  // Rows go before fields, since FreeRow looks up types and slots in FFields. Once the temporary
  // fields are gone, pointers to them are invalid.
  for (auto& row : FRows) FreeRow(row);
  FRows.clear();
  FFields.erase(std::remove_if(FFields.begin(), FFields.end(), [](const auto& f) { return !f->DefaultField; }),
                FFields.end());
  RenumberFields();
  FRecNo = 0;
  ClearModified();
}

bool ThxDataSet::LocateFieldData(const std::u16string& field_name, int64_t value) {
  ThxField* f = FindField(field_name);
  if (!f) return false;
  // The current record is tested first, so a repeated search for the same value neither moves nor
  // clears the modified flags.
  if (!BOF() && !Eof() && f->AsInt64() == value) return true;
  ClearModified();
  for (int rec = 1; rec <= RecordCount(); ++rec) {
    // A failed search leaves the last record current, not the one it started from, so callers have
    // to check the result.
    FRecNo = rec;
    if (f->AsInt64() == value) return true;
  }
  return false;
}

bool ThxDataSet::LocateFieldData(const std::u16string& field_name, const std::u16string& value) {
  ThxField* f = FindField(field_name);
  if (!f) return false;
  if (!BOF() && !Eof() && SameFieldName(f->AsString(), value)) return true;
  ClearModified();
  for (int rec = 1; rec <= RecordCount(); ++rec) {
    FRecNo = rec;
    if (SameFieldName(f->AsString(), value)) return true;
  }
  return false;
}

void ThxDataSet::Exchange(int rec_a, int rec_b) {
  if (rec_a < 1 || rec_b < 1 || rec_a > RecordCount() || rec_b > RecordCount()) return;
  std::swap(FRows[static_cast<size_t>(rec_a - 1)], FRows[static_cast<size_t>(rec_b - 1)]);
}

// Fields can be read only through the current record, so FRecNo visits both records and is put
// back before returning. Numeric and date types compare as doubles, others as text; handle_numbers
// matters only for text.
int ThxDataSet::CompareRecords(int a, int b, ThxField& field, bool handle_numbers) {
  const int saved = FRecNo;
  const ThxFieldType t = field.FieldType();
  int result;
  if (t == dtInt || t == dtInt64 || t == dtNumeric || t == dtDateTime) {
    FRecNo = a;
    const double x = field.AsDouble();
    FRecNo = b;
    const double y = field.AsDouble();
    result = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    FRecNo = a;
    const std::u16string x = field.AsString();
    FRecNo = b;
    const std::u16string y = field.AsString();
    result = handle_numbers ? CompareLogical(x, y) : x.compare(y);
    result = result < 0 ? -1 : (result > 0 ? 1 : 0);
  }
  FRecNo = saved;
  return result;
}

// Quicksort on record numbers lo to hi, both inclusive: it recurses into the left part and loops
// over the right. Equal records may change their relative order.
void ThxDataSet::SortRange(int lo, int hi, ThxField& field, bool ascending, bool handle_numbers) {
  auto cmp = [&](int a, int b) {
    const int c = CompareRecords(a, b, field, handle_numbers);
    return ascending ? c : -c;
  };
  int l = lo;
  int i;
  do {
    i = l;
    int j = hi;
    int p = (l + hi) / 2;
    do {
      while (cmp(i, p) < 0) ++i;
      while (cmp(j, p) > 0) --j;
      if (i <= j) {
        if (i != j) Exchange(i, j);
        // The pivot is known by its record number, so p must follow when its row is swapped. With
        // values 3, 1, 2 the pivot is record 2; exchanging records 1 and 2 puts the pivot value at
        // 1, and p becomes 1.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) SortRange(l, j, field, ascending, handle_numbers);
    l = i;
  } while (i < hi);
}

void ThxDataSet::Sort(const std::u16string& field_name, bool ascending, bool handle_numbers,
                      const std::u16string& alt_field_name, bool alt_handle_numbers) {
  ThxField* field = FindField(field_name);
  if (!field || RecordCount() == 0) return;
  SortRange(1, RecordCount(), *field, ascending, handle_numbers);
  ThxField* alt = alt_field_name.empty() || SameFieldName(alt_field_name, field_name) ? nullptr
                                                                                      : FindField(alt_field_name);
  if (!alt) return;
  const int saved = FRecNo;
  auto key = [&](int rec) {
    FRecNo = rec;
    return field->AsString();
  };
  // Each run of records with equal text in the main field is sorted by the second field, always
  // ascending. For keys a, a, b only records 1 to 2 are sorted again.
  for (int start = 1; start <= RecordCount();) {
    const std::u16string k = key(start);
    int end = start;
    while (end + 1 <= RecordCount() && key(end + 1) == k) ++end;
    if (end > start) SortRange(start, end, *alt, true, alt_handle_numbers);
    start = end + 1;
  }
  FRecNo = saved;
}

// ---------------------------------------------------------------------------
// ThxBlobList

ThxBlobListItem::~ThxBlobListItem() { DropOwnStream(); }

// For dtBlob the stream is the caller's own object and is merely forgotten; for other types
// Prepare created it, so it is deleted.
void ThxBlobListItem::DropOwnStream() {
  if (FFieldType != dtBlob) delete FStream;
  FStream = nullptr;
}

void ThxBlobListItem::Prepare() {
  // Dropping the earlier stream first allows Prepare to be called again after the object has
  // changed.
  DropOwnStream();
  if (!FObject) return;
  if (FFieldType == dtBlob) {
    FStream = static_cast<ThxMemoryStream*>(FObject);
  } else if (IsImageFieldType(FFieldType)) {
    auto* image = static_cast<IhxFieldImage*>(FObject);
    const std::vector<uint8_t> bytes = image->SaveToBytes(ThxBaseField::GetImageExtension(image, FFieldType));
    FStream = new ThxMemoryStream();
    FStream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  } else if (FFieldType == dtInt32a) {
    FStream = new ThxMemoryStream();
    static_cast<ThxInt32List*>(FObject)->SaveToStream(*FStream);
  } else if (FFieldType == dtInt64a) {
    FStream = new ThxMemoryStream();
    static_cast<ThxInt64List*>(FObject)->SaveToStream(*FStream);
  }
  // Writing leaves the position at the end, so it is rewound for the reader. A caller's dtBlob
  // stream is rewound as well.
  if (FStream) FStream->SetPosition(0);
}

bool ThxBlobList::AddField(ThxBaseField& field) {
  if (!field.IsBlobType()) return false;
  void* object = nullptr;
  field.GetData(&object);
  // A null object still takes an entry, which keeps the items in step with the order of the
  // AddField calls.
  AddBlob(object, field.FieldType());
  return true;
}

void ThxBlobList::AddBlob(void* object, ThxFieldType type) {
  FItems.push_back(std::make_unique<ThxBlobListItem>(object, type));
}

void ThxBlobList::Prepare() {
  for (auto& item : FItems) item->Prepare();
}

}  // namespace zv
