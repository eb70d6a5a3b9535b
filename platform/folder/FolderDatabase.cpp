/*
 * Presents a folder as a database in which the .DB and .DBF files are the tables. The folder is
 * scanned at the first request and the listing kept, so names, families and skipped entries all
 * come from one scan. OpenTable passes a table's path, the alias's code page and the files of its
 * family to the Paradox or dBase reader. ForeignKeys works on top of this: it opens the child
 * table, resolves its references in the listing, and reads the data of single-field lookups to see
 * whether the key would hold.
 */
#include "platform/folder/FolderDatabase.h"

#include "platform/Errors.h"
#include "platform/system/Utf8Path.h"
#include "platform/TableFileOptions.h"
#include "platform/Text.h"
#include "platform/dbase/DbaseTable.h"
#include "platform/paradox/ParadoxCursor.h"
#include "platform/paradox/ParadoxTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>

namespace tabscribe {

TFolderDatabase::TFolderDatabase(const TAliasDefinition& alias) : FFolder(PathFromUtf8(alias.Path))
{
    // Serves to split the CODEPAGE setting into a name and a force flag; OpenTable builds the
    // options of each table from these two.
    TTableFileOptions codePage;
    SetAliasCodePage(codePage, alias.Key("CODEPAGE"));
    FCodePage = codePage.DefaultCodePage;
    FForceCodePage = codePage.ForceCodePage;
    if (alias.Path.empty())
        throw EDatabaseError("no PATH given for the table folder");
    std::error_code error;
    const bool folder = std::filesystem::is_directory(FFolder, error);
    // A missing folder is let through here, so that it gets the "not found" message below; other
    // errors, such as a refused access, are reported in the system's words.
    if (error && error != std::errc::no_such_file_or_directory)
        throw EDatabaseError("Table folder " + alias.Path + ": " + error.message());
    if (!folder)
        throw EDatabaseError("Table folder not found: " + alias.Path);
}

namespace {

std::string KindOf(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    // The status follows symbolic links, so a link to a folder is called a folder.
    switch (entry.status(error).type()) {
    case std::filesystem::file_type::directory:
        return "a folder";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return "a device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "not a file";
    }
}

} // namespace

// Works in three steps: collect the regular files, name and sort the tables, then give each
// remaining file to the table it belongs to. Families come last because a file may be listed
// before its table.
TFolderDatabase::TListing TFolderDatabase::ScanFolder() const
{
    std::map<std::string, TTableFile> paradox, dbase;                 // by upper-cased stem
    std::vector<std::pair<std::string, std::filesystem::path>> files; // upper-cased stem, path
    TListing listing;
    std::error_code error;
    std::filesystem::directory_iterator entries(FFolder, error);
    // The error-code forms do not throw; a failure ends the loop and is thrown after it, so a
    // partial listing is not passed off as complete.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        std::error_code statusError;
        const bool regular = entry.is_regular_file(statusError);
        // One entry whose status cannot be read is noted as skipped and does not end the scan.
        if (statusError) {
            listing.Skipped.push_back(Utf8OfPath(entry.path().filename()) + ": " + statusError.message());
            continue;
        }
        const std::string extension = UpperCaseAtoZ(Utf8OfPath(entry.path().extension()));
        const std::string stem = Utf8OfPath(entry.path().stem());
        if (!regular) {
            // Only entries with a table's extension are worth a note; other folders and devices
            // are passed over silently.
            if (extension == ".DB" || extension == ".DBF")
                listing.Skipped.push_back(Utf8OfPath(entry.path().filename()) + ": not a regular file ("
                                          + KindOf(entry) + "), so no table");
            continue;
        }
        files.emplace_back(UpperCaseAtoZ(stem), entry.path());
        // `emplace` keeps the first entry: of "a.db" and "A.DB" in one folder, the one listed
        // first becomes the table.
        if (extension == ".DB")
            paradox.emplace(UpperCaseAtoZ(stem), TTableFile{stem, entry.path(), true});
        else if (extension == ".DBF")
            dbase.emplace(UpperCaseAtoZ(stem), TTableFile{stem, entry.path(), false});
    }
    if (error)
        throw EDatabaseError("Cannot list the table folder " + Utf8OfPath(FFolder) + ": " + error.message());
    std::vector<std::pair<std::string, TTableFile>> all;
    for (auto& [key, table] : paradox)
        all.emplace_back(key, table);
    for (auto& [key, table] : dbase) {
        // The Paradox table keeps the plain name and the dBase one gets its extension: Orders.DB
        // and Orders.DBF become "Orders" and "Orders.DBF".
        if (paradox.count(key)) {
            table.Name += Utf8OfPath(table.Path.extension());
            // The byte 1 sorts before printable characters, so "ORDERS\x01" stays ahead of
            // "ORDERS-OLD" and "ORDERS2".
            all.emplace_back(key + "\x01", table); // right after its Paradox namesake
        } else {
            all.emplace_back(key, table);
        }
    }
    // A directory is read in no particular order; sorting by key makes the order of the tables
    // repeatable.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, table] : all) {
        // The size before the push is the index of the table added next, so these two lines must
        // keep their order.
        listing.ByUpperName.emplace(UpperCaseAtoZ(table.Name), listing.Tables.size());
        listing.Tables.push_back(std::move(table));
    }
    std::set<std::string> dbaseStems;
    for (const auto& [stem, table] : dbase)
        dbaseStems.insert(stem);
    for (auto& [stem, path] : files) {
        // Files with a table's stem, the table file included, form its family. When a Paradox and
        // a dBase table share a stem, they share the family too.
        if (paradox.count(stem) || dbase.count(stem)) {
            listing.FamilyByStem[stem].push_back(std::move(path));
        } else if (UpperCaseAtoZ(Utf8OfPath(path.extension())) == ".NTX") {
            // An .NTX index may bear a name other than its table's, so its owner is looked for
            // among the dBase stems; one without an owner is left out.
            const std::string owner = ClipperIndexOwner(stem, dbaseStems);
            if (!owner.empty())
                listing.FamilyByStem[owner].push_back(std::move(path));
        }
    }
    return listing;
}

const TFolderDatabase::TListing& TFolderDatabase::Listing()
{
    // If the scan throws, nothing is stored and the next call scans again.
    if (!FListing)
        FListing = ScanFolder();
    return *FListing;
}

std::vector<std::string> TFolderDatabase::TableNames()
{
    std::vector<std::string> names;
    for (const auto& table : Listing().Tables)
        names.push_back(table.Name);
    return names;
}

// Finds a table whatever the case of the letters A to Z in its name. The reference points into the
// kept listing and is not a copy.
const TFolderDatabase::TTableFile& TFolderDatabase::FindTable(const std::string& tableName)
{
    const TListing& listing = Listing();
    const auto found = listing.ByUpperName.find(UpperCaseAtoZ(tableName));
    if (found == listing.ByUpperName.end())
        throw EDatabaseError("Table '" + tableName + "' not found in " + Utf8OfPath(FFolder));
    return listing.Tables[found->second];
}

std::unique_ptr<TTableCursor> TFolderDatabase::OpenTable(const std::string& tableName)
{
    const TListing& listing = Listing();
    const TTableFile& table = FindTable(tableName);
    // The family is looked up by the file's stem, since the table's name may have an extension
    // added. `at` finds an entry because ScanFolder puts each table's own file into its family.
    const TTableFileOptions options{table.Name, FCodePage, FForceCodePage,
                                    &listing.FamilyByStem.at(UpperCaseAtoZ(Utf8OfPath(table.Path.stem())))};
    return table.Paradox ? OpenParadoxTable(table.Path, options) : OpenDbaseTable(table.Path, options);
}

std::vector<std::filesystem::path> TFolderDatabase::SourceFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& [stem, family] : Listing().FamilyByStem)
        files.insert(files.end(), family.begin(), family.end());
    return files;
}

bool TFolderDatabase::ReadsAsTable(const std::filesystem::path& file)
{
    const std::string extension = UpperCaseAtoZ(Utf8OfPath(file.extension()));
    if (extension != ".DB" && extension != ".DBF")
        return false;
    std::error_code error;
    // A bare file name has no parent path until it is made absolute.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(file, error).parent_path(), error);
    if (error)
        return false;
    // Compares the folders themselves and not their spelling, so a path through a symbolic link
    // matches as well; an error counts as no match.
    return std::filesystem::equivalent(folder, FFolder, error) && !error;
}

namespace {

// A value as a text that equals another's exactly when the values are equal
// and of one kind, for a set of the values of a field.
std::string ValueKey(const TFieldValue& value)
{
    // The leading letter keeps the kinds apart: the integer 1 gives "i1" and the text "1" gives
    // "s1". NULL alone gives an empty key.
    struct TKeyOf {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool v) const { return v ? "b1" : "b0"; }
        std::string operator()(int64_t v) const { return "i" + std::to_string(v); }
        std::string operator()(double v) const
        {
            if (v == 0)
                v = 0; // -0 equals 0
            // The raw bytes are used because a rounded decimal text could give two different
            // numbers the same key.
            std::string key(1 + sizeof v, 'd');
            std::memcpy(key.data() + 1, &v, sizeof v);
            return key;
        }
        std::string operator()(const TBcdValue& v) const { return "n" + v.Text; }
        std::string operator()(const TDateTime& v) const
        {
            return "t" + std::to_string(v.Year) + "-" + std::to_string(v.Month) + "-" + std::to_string(v.Day) + " "
                + std::to_string(v.Hour) + ":" + std::to_string(v.Minute) + ":" + std::to_string(v.Second) + "."
                + std::to_string(v.Millisecond);
        }
        std::string operator()(const TUnparsedDateTime& v) const { return "u" + v.Text; }
        std::string operator()(const std::string& v) const { return "s" + v; }
    };
    return std::visit(TKeyOf{}, value);
}

// Names are compared exactly, case included, and the first match counts.
std::optional<size_t> FieldIndex(const std::vector<TFieldDef>& defs, const std::string& name)
{
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].Name == name)
            return i;
    return std::nullopt;
}

} // namespace

// Gives an empty text when every value of the child's field is found in the first field of the
// parent, otherwise the reason why the key cannot be kept. It changes which fields `child` reads
// and leaves it at another record, so a caller must not rely on its position afterwards.
std::string TFolderDatabase::LookupConflict(TTableCursor& child, const std::string& field, const std::string& parent)
{
    try {
        const std::unique_ptr<TTableCursor> lookup = OpenTable(parent);
        const std::vector<TFieldDef> parentDefs = lookup->FieldDefs(), childDefs = child.FieldDefs();
        const std::optional<size_t> at = FieldIndex(childDefs, field);
        if (parentDefs.empty() || !at)
            return "the source names its fields incompletely";
        // Keys of different kinds do not match, so comparing fields of different types could
        // report values as missing that look the same.
        if (childDefs[*at].DataType != parentDefs[0].DataType)
            return "its field " + field + " and the field " + parentDefs[0].Name + " of " + parent + " differ in type";
        // Only the two fields are read.
        std::unordered_set<std::string> keys;
        lookup->ReadFields({0});
        for (lookup->First(); !lookup->Eof(); lookup->Next())
            keys.insert(ValueKey(lookup->Value(0)));
        uint64_t missing = 0;
        child.ReadFields({*at});
        for (child.First(); !child.Eof(); child.Next()) {
            const TFieldValue& value = child.Value(*at);
            // Counts records, not distinct values: with 1 and 2 in the parent, a child holding 1,
            // 3, 3 and NULL gives 2. A NULL refers to nothing and is not counted.
            if (!IsNullValue(value) && !keys.count(ValueKey(value)))
                ++missing;
        }
        if (missing == 0)
            return {};
        return std::to_string(missing) + (missing == 1 ? " record holds a value" : " records hold values") + " of "
            + field + " that " + parent + " lacks (Paradox checks a lookup only as a value is entered)";
    } catch (const EDatabaseError& error) {
        return std::string("its records cannot be checked against ") + parent + ": " + error.what();
    } catch (const EConvertError& error) {
        return std::string("its records cannot be checked against ") + parent + ": " + error.what();
    }
}

std::vector<TForeignKeyDef> TFolderDatabase::ForeignKeys(const std::string& tableName)
{
    // An unknown table name throws here, outside the try below. The test also prepares the cast to
    // TParadoxCursor, which is not checked at run time.
    if (!FindTable(tableName).Paradox)
        return {};
    std::unique_ptr<TTableCursor> cursor;
    try {
        cursor = OpenTable(tableName);
    } catch (const EDatabaseError&) {
        return {}; // the run reports the table where it reads it
    }
    std::vector<TForeignKeyDef> keys;
    for (const paradox::TParadoxReference& reference : static_cast<paradox::TParadoxCursor&>(*cursor).References()) {
        TForeignKeyDef key;
        key.Fields = reference.ChildFields;
        key.ParentTable = reference.ParentTable;
        const auto parent = Listing().ByUpperName.find(UpperCaseAtoZ(reference.ParentTable));
        // A dBase table of that name does not count, as the reference means a Paradox table. The
        // key is still returned, with the reason in LeftOut.
        if (parent == Listing().ByUpperName.end() || !Listing().Tables[parent->second].Paradox) {
            key.LeftOut = "its lookup table " + reference.ParentTable + ".DB is not in the folder";
            keys.push_back(std::move(key));
            continue;
        }
        // Takes the spelling of the listing: a reference to "CUSTOMER" becomes "Customer" when the
        // file is Customer.db.
        key.ParentTable = Listing().Tables[parent->second].Name;
        key.ParentFields = reference.ParentFields;
        if (key.ParentFields.empty()) {
            // A table lookup: the lookup table's first field.
            try {
                const std::vector<TFieldDef> parentDefs = OpenTable(key.ParentTable)->FieldDefs();
                if (!parentDefs.empty())
                    key.ParentFields.push_back(parentDefs[0].Name);
            } catch (const EDatabaseError& error) {
                key.LeftOut = std::string("its lookup table cannot be read: ") + error.what();
                keys.push_back(std::move(key));
                continue;
            }
        }
        // Data is compared only for lookups of one field against one field. An empty result leaves
        // LeftOut empty, and the key stands.
        if (reference.Lookup && key.Fields.size() == 1 && key.ParentFields.size() == 1)
            key.LeftOut = LookupConflict(*cursor, key.Fields[0], key.ParentTable);
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::string> TFolderDatabase::SkippedEntries()
{
    return Listing().Skipped;
}

} // namespace tabscribe
