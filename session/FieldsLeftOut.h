#pragma once
// A table opened without some of its fields: the fields an ignore entry
// with a leading "-" names ("-TABLE.FIELD" or "-FIELD") are left out of the
// table itself, so a run neither creates their columns nor reads their
// values. An index that holds such a field cannot be created; it is left
// out with a reason the script gives in a comment.

#include "platform/Driver.h"

#include <memory>
#include <string>
#include <vector>

namespace tabscribe {

// The fields of the table that the ignore lines leave out entirely, in
// field order. A line counts when it starts with "-" and the rest names
// the field as an ignore line does ("TABLE.FIELD" or "FIELD", letter case
// ignored). A line that names a field as it stands ("-X" when the table has
// a field "-X") keeps its plain meaning: that field's data is left out and
// nothing is left out of the table.
std::vector<std::string> FieldsLeftOutOfTable(const std::vector<TFieldDef>& fields, const std::string& tableName,
                                              const std::vector<std::string>& ignoreLines);

// The cursor of the table without the fields named (each by its exact name):
// field i of this cursor is the i-th field kept.
class TFieldsLeftOutCursor final : public TTableCursor {
public:
    TFieldsLeftOutCursor(std::unique_ptr<TTableCursor> inner, const std::vector<std::string>& leftOut);
    std::vector<TFieldDef> FieldDefs() override { return FFieldDefs; }
    std::vector<TIndexDef> IndexDefs() override;
    int64_t RecordCount() override { return FInner->RecordCount(); }
    int64_t CountRecords(const std::function<void()>& check) override { return FInner->CountRecords(check); }
    void First() override { FInner->First(); }
    void Next() override { FInner->Next(); }
    bool Eof() const override { return FInner->Eof(); }
    const TFieldValue& Value(size_t fieldIndex) const override { return FInner->Value(Kept(fieldIndex)); }
    void TakeValue(size_t fieldIndex, TFieldValue& out) override { FInner->TakeValue(Kept(fieldIndex), out); }
    void ReadFields(const std::vector<size_t>& fields) override;
    TTextSource TextSource() const override { return FInner->TextSource(); }
    std::vector<std::string> SchemaRemarks() const override { return FInner->SchemaRemarks(); }
    std::string Description() const override { return FInner->Description(); }

private:
    size_t Kept(size_t fieldIndex) const;

    std::unique_ptr<TTableCursor> FInner;
    std::vector<size_t> FKept; // the inner cursor's index of each field kept
    std::vector<TFieldDef> FFieldDefs;
    std::vector<std::string> FLeftOut;
};

} // namespace tabscribe
