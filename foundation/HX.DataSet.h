// In-memory datasets: typed fields and a current record addressed by a
// 1-based record number. Query results, rows to insert or update, and legacy
// tables all travel in them. The blob list carries the blob values of a
// statement to its "?" parameters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HX.Field.h"

namespace zv {

class ThxBaseDataSet;
class ThxInt64List;
class ThxMemoryStream;

// A typed column of a dataset. It forwards reads and writes to FDataSet, which it does not own, so
// it must not be used after the dataset is gone.
class ThxField : public ThxBaseField {
 public:
  ThxField(ThxBaseDataSet* dataset, const std::u16string& name, ThxFieldType type);

  bool GetData(void* dest) const override;
  bool SetData(const void* source) override;
  void SetModified(bool value) override;

  const std::u16string& FieldName() const { return FFieldName; }
  ThxBaseDataSet* DataSet() const { return FDataSet; }
  int FieldNo() const { return FFieldNo; }
  int Slot() const { return FSlot; }
  int DataSize() const;
  // Set when the field is added; storage treats such a field like any other.
  bool Calculated = false;
  // Decides whether the field survives ClearData.
  bool DefaultField = false;
  bool Dirty = false;

 private:
  friend class ThxBaseDataSet;
  std::u16string FFieldName;
  ThxBaseDataSet* FDataSet;
  // Assigned once from a running counter and not changed by RenumberFields, unlike the slot.
  int FFieldNo = 0;
  // Index of this field's cell within a row.
  int FSlot = 0;
};

// Field list and record position shared by datasets, with storage left to the derived class.
// Positions run from 0 (before the first record) to RecordCount() + 1 (past the last); with 3
// records, 1 to 3 are real records. An empty dataset is at BOF and Eof at once.
class ThxBaseDataSet : public ThxObject {
 public:
  using FieldChangeEvent = std::function<void(ThxBaseDataSet& dataset, ThxField& field)>;

  ThxBaseDataSet() = default;
  ~ThxBaseDataSet() override = default;
  ThxBaseDataSet(const ThxBaseDataSet&) = delete;
  ThxBaseDataSet& operator=(const ThxBaseDataSet&) = delete;

  virtual int GetRecordCount() const = 0;
  virtual bool GetData(const ThxField& field, void* dest) const;
  virtual bool SetData(ThxField& field, const void* source) = 0;
  // Override point for datasets with their own field class; AddField fills in number and slot
  // after the call.
  virtual std::unique_ptr<ThxField> CreateField(const std::u16string& name, ThxFieldType type);
  virtual void ClearModified();

  int RecordCount() const { return GetRecordCount(); }
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  // Null when the index, counted from 0, is out of range.
  ThxField* GetField(int index) const;
  ThxField* FindField(const std::u16string& name) const;
  ThxField* FieldByName(const std::u16string& name) const { return FindField(name); }
  ThxField* FindFieldNo(int field_no) const;
  ThxField* AddField(const std::u16string& name, ThxFieldType type);
  ThxField* AddDefaultField(const std::u16string& name, ThxFieldType type, bool calculated);
  ThxField* AddCalculatedField(const std::u16string& name, ThxFieldType type);

  int RecNo() const { return FRecNo; }
  // Moving to another record clears the modified flags, so they describe the current record only.
  void SetRecNo(int rec_no);
  bool BOF() const { return RecordCount() == 0 || FRecNo <= 0; }
  // EOF is taken by the C library's macro.
  bool Eof() const { return RecordCount() == 0 || FRecNo > RecordCount(); }
  bool Empty() const { return RecordCount() == 0; }
  bool First();
  bool Last();
  bool Next();
  bool Prev();
  void SetModified();  // every field except "rowid"
  void LockFieldNames();
  void Assign(ThxBaseDataSet& source);
  void AssignToInt64List(const std::u16string& field_name, ThxInt64List& list, bool distinct);

  // Set it while filling records, so that writes do not count as user changes.
  bool LoadingData = false;
  FieldChangeEvent OnFieldChange;

 protected:
  // Lays the fields out again (numbers and slots) in their order.
  void RenumberFields();
  // Held by pointer so that a ThxField* handed out stays valid as more fields are added.
  std::vector<std::unique_ptr<ThxField>> FFields;
  int FRecNo = 0;
  int FLastFieldNo = 0;
  int FNextSlot = 0;
};

// Keeps the records in memory and frees the objects in its cells for fields whose FreeData() is
// set.
class ThxDataSet : public ThxBaseDataSet {
 public:
  ThxDataSet() = default;
  ~ThxDataSet() override;

  int GetRecordCount() const override { return static_cast<int>(FRows.size()); }
  bool GetData(const ThxField& field, void* dest) const override;
  bool SetData(ThxField& field, const void* source) override;

  bool AddRecord();
  bool DelRecord();
  void ClearData();
  bool LocateFieldData(const std::u16string& field_name, int64_t value);
  bool LocateFieldData(const std::u16string& field_name, const std::u16string& value);
  // The id is looked up in the field named "rowid"; without such a field the result is false.
  bool LocateID(int64_t id) { return LocateFieldData(u"rowid", id); }
  void Sort(const std::u16string& field_name, bool ascending, bool handle_numbers,
            const std::u16string& alt_field_name = u"", bool alt_handle_numbers = false);
  // Swaps the rows but not the current number, so the current position may then show other data.
  // Numbers outside 1 to RecordCount() are ignored.
  void Exchange(int rec_a, int rec_b);

 private:
  // The field type picks the member in use: i for integers, dates, booleans and bytes, d for
  // dtNumeric, text for dtStr and dtRTF, object for the rest.
  struct Cell {
    bool present = false;
    int64_t i = 0;
    double d = 0;
    std::string text;
    void* object = nullptr;
  };
  using Row = std::vector<Cell>;
  void FreeRow(Row& row);
  void SortRange(int lo, int hi, ThxField& field, bool ascending, bool handle_numbers);
  int CompareRecords(int a, int b, ThxField& field, bool handle_numbers);
  // Record n is FRows[n - 1]; a row may have fewer cells than there are slots.
  std::vector<Row> FRows;
};

// One blob value and its stream form. The object is not owned and must live until Prepare has run,
// and for dtBlob as long as the stream is used. Copying is disabled because two items would delete
// the same stream.
class ThxBlobListItem {
 public:
  ThxBlobListItem(void* object, ThxFieldType type) : FObject(object), FFieldType(type) {}
  ~ThxBlobListItem();
  ThxBlobListItem(const ThxBlobListItem&) = delete;
  ThxBlobListItem& operator=(const ThxBlobListItem&) = delete;
  void Prepare();
  // Null before Prepare, and also afterwards if the object was null.
  ThxMemoryStream* Stream() const { return FStream; }
  ThxFieldType FieldType() const { return FFieldType; }

 private:
  void DropOwnStream();
  void* FObject;
  ThxFieldType FFieldType;
  ThxMemoryStream* FStream = nullptr;
};

class ThxBlobList {
 public:
  bool AddField(ThxBaseField& field);
  void AddBlob(void* object, ThxFieldType type);
  void Prepare();
  int Count() const { return static_cast<int>(FItems.size()); }
  // The index counts from 0 and must be below Count().
  ThxBlobListItem& Item(int index) { return *FItems[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<ThxBlobListItem>> FItems;
};

// The names of fields compare without regard to ASCII letter case.
bool SameFieldName(const std::u16string& a, const std::u16string& b);

}  // namespace zv
