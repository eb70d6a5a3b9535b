/*
 * Works out which fields the ignore lines drop from a table, and wraps the table's cursor so that
 * they vanish from it. FieldsLeftOutOfTable gives exact field names; the cursor's constructor
 * turns such names into FKept, through which Kept translates each field index before the inner
 * cursor sees it. IndexDefs still lists an index over a dropped field, but without its fields and
 * with the reason.
 */
#include "session/FieldsLeftOut.h"

#include "platform/Errors.h"
#include "platform/Text.h"

#include <algorithm>

namespace tabscribe {

namespace {

// An ignore line naming the field: "TABLE.FIELD" or "FIELD", letter case ignored.
bool NamesField(const std::string& line, const std::string& tableName, const std::string& field)
{
    return SameText(line, field) || SameText(line, tableName + "." + field);
}

} // namespace

std::vector<std::string> FieldsLeftOutOfTable(const std::vector<TFieldDef>& fields, const std::string& tableName,
                                              const std::vector<std::string>& ignoreLines)
{
    // One flag per field keeps the result in field order and names a field once, even when two
    // lines drop it.
    std::vector<bool> leftOut(fields.size(), false);
    for (const std::string& line : ignoreLines) {
        if (line.size() < 2 || line.front() != '-')
            continue;
        // The whole line, dash included, is tried first: with fields "X" and "-X", the line "-X"
        // leaves "X" in the table.
        const bool plain = std::any_of(fields.begin(), fields.end(),
                                       [&](const TFieldDef& def) { return NamesField(line, tableName, def.Name); });
        if (plain)
            continue;
        for (size_t i = 0; i < fields.size(); ++i)
            if (NamesField(line.substr(1), tableName, fields[i].Name))
                leftOut[i] = true;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < fields.size(); ++i)
        if (leftOut[i])
            names.push_back(fields[i].Name);
    return names;
}

TFieldsLeftOutCursor::TFieldsLeftOutCursor(std::unique_ptr<TTableCursor> inner, const std::vector<std::string>& leftOut)
    : FInner(std::move(inner))
    , FLeftOut(leftOut)
{
    const std::vector<TFieldDef> all = FInner->FieldDefs();
    for (size_t i = 0; i < all.size(); ++i) {
        if (std::find(leftOut.begin(), leftOut.end(), all[i].Name) != leftOut.end())
            continue;
        // With fields A, B and C and B left out, FKept becomes 0, 2: field 1 here is field 2 of
        // the inner cursor.
        FKept.push_back(i);
        FFieldDefs.push_back(all[i]);
    }
}

size_t TFieldsLeftOutCursor::Kept(size_t fieldIndex) const
{
    if (fieldIndex >= FKept.size())
        throw EDatabaseError("Field " + std::to_string(fieldIndex + 1) + " does not exist");
    return FKept[fieldIndex];
}

std::vector<TIndexDef> TFieldsLeftOutCursor::IndexDefs()
{
    std::vector<TIndexDef> indexes = FInner->IndexDefs();
    for (TIndexDef& index : indexes) {
        // The index's fields, split at ";"; a left-out name holding ";"
        // itself is found within the list as a whole.
        const std::string list = ";" + UpperCaseUnicode(index.Fields) + ";";
        // The semicolons around both sides let only whole names match: "ID" is not found in
        // ";ORDERID;".
        for (const std::string& name : FLeftOut) {
            if (index.Fields.empty() || list.find(";" + UpperCaseUnicode(name) + ";") == std::string::npos)
                continue;
            // Read before the flag is cleared below, since the wording of the reason depends on
            // it.
            const bool primary = index.Options & ixPrimary;
            if (primary && index.Name.empty())
                index.Name = "PRIMARY KEY";
            index.Options = (index.Options & ~ixPrimary) | ixExpression;
            index.Fields.clear();
            index.LeftOut = std::string(primary ? "the primary key holds" : "it holds") + " the field " + name
                + ", which the ignore list leaves out of the table";
            // The first name found gives the reason; further left-out fields of the same index are
            // not mentioned.
            break;
        }
    }
    return indexes;
}

void TFieldsLeftOutCursor::ReadFields(const std::vector<size_t>& fields)
{
    std::vector<size_t> inner;
    // An index out of range throws here, before the inner cursor is asked for anything.
    for (size_t field : fields)
        inner.push_back(Kept(field));
    FInner->ReadFields(inner);
}

} // namespace tabscribe
