#pragma once
// What a table read ahead hands on for one field of a record, and who
// makes the text of its values on the reading thread (ReadAhead.h).

#include "platform/FieldValue.h"

#include <cstddef>
#include <functional>
#include <string>

namespace tabscribe {

// One field's value in the current record: the value itself, or the text
// the reading thread made of it (the value is then not kept). Exactly one
// of the two is set; both point into the reader and hold until its Next().
struct TReadSlot {
    const TFieldValue* Value = nullptr;
    const std::string* Text = nullptr;
};

// Makes the text of a value (of the field with that index) into `text` and
// returns true, or returns false when the caller is to make it from the
// value itself. It runs on the reading thread: whatever it reads must not
// change while it runs, and it must own (or share) what it reads, since it
// may be called until the reader stops.
using TValuePreparer = std::function<bool(size_t field, const TFieldValue& value, std::string& text)>;

// When the reading thread prepares the texts of a batch's values.
enum class TPrepareMode {
    WhenBehind, // only while the batch before still waits for the caller
    Always,     // every batch
    Never,      // no batch: every value is handed on itself
};

} // namespace tabscribe
