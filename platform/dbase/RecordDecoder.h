#pragma once
// Turns the bytes of one record into field values: text converted to
// UTF-8, numbers with every stored digit, dates, memos fetched from the
// memo file, NULL where the field is blank or its _NullFlags bit is set.

#include "platform/FieldValue.h"
#include "platform/dbase/DbaseError.h"
#include "platform/dbase/FieldDescriptors.h"
#include "platform/dbase/FieldTypes.h"
#include "platform/dbase/FixedValues.h"
#include "platform/dbase/MemoFile.h"
#include "platform/bytes/CodePage.h"

#include <string>
#include <string_view>
#include <vector>

namespace tabscribe::dbase {

// One visible field of the table.
struct TColumn {
    TDbaseField Field;
    TFieldMapping Mapping;
    std::string Name; // UTF-8
};

struct TRecordLayout {
    std::string DataFile; // for messages
    std::vector<TColumn> Columns;
    const TDbaseField* NullFlags = nullptr;
    const bytes::TCodePageDecoder* Decoder = nullptr;
    const TMemoFile* Memo = nullptr; // null when the table has no memo file
    std::string MissingMemoFile;     // the memo file looked for and why it is not read ("X" is missing)
};

class TRecordDecoder {
public:
    explicit TRecordDecoder(const TRecordLayout& layout) : FLayout(layout) {}
    // Memo columns are read only when asked for (DecodeColumn), so that a
    // run that leaves blobs out never touches the memo file.
    bool IsDeferred(size_t column) const;
    // Every column that is not deferred (deferred ones become NULL), each
    // value decoded in place so that a text reuses the room of the last
    // record's text. `record` holds the whole record, flag byte first;
    // `place` names it in messages. A value that cannot be decoded does not
    // stop the record: its column is marked in `failed` (one entry per
    // column, 1 = failed) and DecodeColumn gives its failure when the value
    // is asked for, so that one bad value costs that value alone.
    void Decode(std::string_view record, const TRecordPlace& place, std::vector<TFieldValue>& values,
                std::vector<char>& failed) const;
    TFieldValue DecodeColumn(size_t column, std::string_view record, const TRecordPlace& place) const;

private:
    void DecodeInto(size_t index, std::string_view record, const TRecordPlace& place, TFieldValue& value) const;
    TFieldValue DecodeBytes(const TColumn& column, std::string_view bytes, std::string_view record,
                            const TValuePlace& place) const;
    TFieldValue DecodeMemo(const TColumn& column, std::string_view bytes, const TValuePlace& place) const;
    std::string_view VarPart(const TColumn& column, std::string_view bytes, std::string_view record,
                             const TValuePlace& place) const;
    bool FlagIsSet(std::string_view record, int bit) const;

    const TRecordLayout& FLayout;
};

} // namespace tabscribe::dbase
