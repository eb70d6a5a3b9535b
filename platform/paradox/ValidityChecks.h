#pragma once
// The validity checks of a Paradox table (.VAL file): per field Required,
// minimum, maximum, default and picture, and the table lookups that tie a
// field to the first field of another table. docs/formats/paradox.md
// describes the layout.

#include "platform/FieldValue.h"
#include "platform/bytes/ByteView.h"
#include "platform/bytes/CodePage.h"
#include "platform/paradox/Header.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tabscribe::paradox {

struct TParadoxFieldCheck {
    size_t Field = 0; // index into the table's fields
    bool Required = false;
    TFieldValue Minimum{}; // null: none
    TFieldValue Maximum{};
    TFieldValue Default{};
    std::string Picture{}; // UTF-8; empty: none
};

// A field whose values must be found in another table.
struct TParadoxReference {
    enum class TRule { Restrict, Cascade };
    std::vector<std::string> ChildFields;
    std::string ParentTable;               // the table's name without folder and extension ("CUSTOMER")
    std::vector<std::string> ParentFields; // empty: the parent's first field (a table lookup)
    TRule OnUpdate = TRule::Restrict;
    TRule OnDelete = TRule::Restrict;
    bool Lookup = false; // a table lookup: checked as a value is entered, not kept by the parent
};

struct TParadoxValidity {
    std::vector<TParadoxFieldCheck> Fields; // in the file's order
    std::vector<TParadoxReference> References;
};

// Reads the checks of the table whose header (field names in UTF-8) is given.
// Throws EDatabaseError naming the file when it is damaged or of a layout
// not known, EConvertError (through the value decoder) for a stored value
// that is none.
TParadoxValidity ReadValidityChecks(const bytes::TByteView& val, const TParadoxHeader& header,
                                    const bytes::TCodePageDecoder& codePage);

} // namespace tabscribe::paradox
