/*
 * Opens a Paradox table and hands back a cursor over its records. OpenParadoxTable maps the .DB
 * file and the family files it needs, describes them in a TParadoxBuffers and passes that to
 * OpenParadoxBuffers, which also works on plain memory. There the header comes first, then the
 * code page, since names, indexes and validity checks are all decoded with it; the results move
 * into the cursor. The buffers hold views only, so the mapped files are tied to the cursor's
 * lifetime at the end.
 */
#include "platform/paradox/ParadoxTable.h"

#include "platform/Errors.h"
#include "platform/system/Utf8Path.h"
#include "platform/Text.h"
#include "platform/bytes/FileBundle.h"
#include "platform/paradox/IndexFiles.h"
#include "platform/bytes/MappedFile.h"
#include "platform/bytes/CodePageGuess.h"
#include "platform/bytes/TextSample.h"
#include "platform/paradox/ParadoxCursor.h"

namespace tabscribe::paradox {

namespace {

// Every message about a Paradox file starts with its name.
bytes::TByteView ParadoxView(std::string_view bytes, const std::string& name)
{
    return bytes::TByteView(bytes, name, "Paradox file \"" + name + "\": ");
}

// Field names and the Alpha fields of the first records
// (platform/bytes/TextSample.h).
// A broken block chain is reported where the table reads its records; the
// sample then holds the names only.
bytes::TTextSample SampleTexts(const bytes::TByteView& db, const TParadoxHeader& header)
{
    bytes::TTextSample sample;
    for (const TParadoxField& field : header.Fields)
        sample.Add(field.Name);
    std::vector<TDataBlock> blocks;
    try {
        blocks = ReadBlockChain(db, header);
    } catch (const EDatabaseError&) {
        return sample;
    }
    // Counts across blocks, so MaxRecords limits the whole sample and not each block.
    size_t records = 0;
    for (const TDataBlock& block : blocks)
        for (size_t i = 0; i < block.RecordCount && records < bytes::TTextSample::MaxRecords && !sample.Full();
             ++i, ++records) {
            const std::string_view record = db.Slice(block.FirstRecord + i * header.RecordSize, header.RecordSize);
            // A field that would reach past the record is passed over, so odd offsets in a header
            // do not stop the sampling.
            for (const TParadoxField& field : header.Fields)
                if (field.TypeCode == pxAlpha && field.Offset + field.Length <= record.size()) {
                    const std::string_view bytes = record.substr(field.Offset, field.Length);
                    sample.Add(bytes.substr(0, bytes.find('\0')));
                }
        }
    return sample;
}

// The code page for a table: the alias's when it forces one; else the
// header's when it has one ("CP" and the number); else the alias's default;
// else UTF-8 when the texts are UTF-8; else CP437, or the Windows or
// Cyrillic code page the texts turn out to be in (platform/bytes/CodePageGuess.h).
TTextSource ChooseCodePage(const bytes::TByteView& db, const TParadoxHeader& header, const TParadoxBuffers& buffers)
{
    TTextSource source;
    // Holds for the three choices made by the alias or the header; the branch that looks at the
    // texts takes it back.
    source.Named = true;
    if (buffers.ForceCodePage) {
        source.CodePage = buffers.DefaultCodePage;
        source.Reason = "forced by the alias";
    } else if (header.CodePage != 0) {
        source.CodePage = "CP" + std::to_string(header.CodePage);
    } else if (!buffers.DefaultCodePage.empty()) {
        source.CodePage = buffers.DefaultCodePage;
    } else {
        source.Named = false;
        // The sample needs the field names as stored, so this has to run before ConvertFieldNames
        // replaces them in the header.
        const bytes::TTextSample sample = SampleTexts(db, header);
        if (sample.IsUtf8()) {
            source.Detected = true;
            source.CodePage = "UTF-8";
            return source;
        }
        const bytes::TCodePageGuess guess = bytes::GuessCodePage(sample, {"CP437", "CP1252", "CP866", "CP1251"});
        source.CodePage = guess.CodePage;
        // Detected and Reason both follow Changed: an unchanged guess leaves the source neither
        // named nor detected, and without a reason.
        source.Detected = guess.Changed;
        if (guess.Changed)
            source.Reason = guess.Reason();
    }
    return source;
}

// Decodes the names in place and also returns them as a list in field order. It must run just once
// per header, as a second pass would decode text that is already converted. Field definitions,
// index definitions and lookups built afterwards all carry the converted names.
std::vector<std::string> ConvertFieldNames(TParadoxHeader& header, const bytes::TCodePageDecoder& codePage)
{
    std::vector<std::string> names;
    for (TParadoxField& field : header.Fields) {
        field.Name = codePage.Decode(field.Name);
        names.push_back(field.Name);
    }
    return names;
}

// The primary index, if there is one, comes first, then the secondary ones in the order of
// buffers.IndexFiles. An error in an index file is not caught here, so it stops the opening of the
// table, unlike one in the .VAL file.
std::vector<TIndexDef> ReadIndexDefs(const TParadoxBuffers& buffers, const TParadoxHeader& header,
                                     const std::vector<std::string>& names, const bytes::TCodePageDecoder& codePage)
{
    std::vector<TIndexDef> defs = PrimaryIndexDefs(header, names);
    for (const auto& [name, bytes] : buffers.IndexFiles)
        defs.push_back(ReadSecondaryIndex(ParadoxView(bytes, name), header, names, codePage));
    return defs;
}

std::optional<bytes::TByteView> BlobView(const TParadoxBuffers& buffers)
{
    if (!buffers.Mb)
        return std::nullopt;
    return ParadoxView(*buffers.Mb, buffers.MbName);
}

// The .VAL file's checks onto the field definitions: Required, the default
// and the range. A file that cannot be read leaves every check out, with a
// remark for the report; the table is read all the same.
std::vector<TParadoxReference> ApplyValidityChecks(const TParadoxBuffers& buffers, const TParadoxHeader& header,
                                                   const bytes::TCodePageDecoder& codePage,
                                                   std::vector<TFieldDef>& fieldDefs, std::vector<std::string>& remarks)
{
    if (!buffers.Val)
        return {};
    TParadoxValidity validity;
    // The definitions are touched only after the whole file has been read, so an error in a late
    // entry cannot leave the checks of earlier fields applied.
    try {
        validity = ReadValidityChecks(ParadoxView(*buffers.Val, buffers.ValName), header, codePage);
    } catch (const EDatabaseError& error) {
        remarks.push_back(std::string(error.what()) + "; its validity checks are left out");
        return {};
    }
    for (const TParadoxFieldCheck& check : validity.Fields) {
        // ReadValidityChecks refuses field numbers the header does not have, and fieldDefs holds
        // one entry per header field in the same order, so the subscript is in range.
        TFieldDef& def = fieldDefs[check.Field];
        def.Required = def.Required || check.Required;
        // A null default leaves the definition's own default as it was, whereas the two limits
        // below are copied even when null.
        if (!IsNullValue(check.Default)) {
            def.Default.Kind = TFieldDefault::TKind::Constant;
            def.Default.Value = check.Default;
        }
        def.MinValue = check.Minimum;
        def.MaxValue = check.Maximum;
    }
    // A member of a local is not moved implicitly on return; without std::move the list would be
    // copied.
    return std::move(validity.References);
}

// Reads the header just for its field types, ahead of the full opening, so that an .MB file is
// mapped only for a table with a blob field.
bool NeedsBlobFile(const bytes::TByteView& db)
{
    const TParadoxHeader header = ReadParadoxHeader(db);
    for (const TParadoxField& field : header.Fields)
        if (IsParadoxBlobType(field.TypeCode))
            return true;
    return false;
}

} // namespace

std::unique_ptr<TTableCursor> OpenParadoxBuffers(const TParadoxBuffers& buffers)
{
    bytes::TByteView db = ParadoxView(buffers.Db, buffers.DbName);
    // Must happen before db is copied into the parts below, because the cursor sets up its read
    // window from that copy. With the default of -1 the bytes are treated as plain memory.
    if (buffers.DbFile >= 0)
        db.MarkMapped(buffers.DbFile);
    TParadoxHeader header = ReadParadoxHeader(db);
    if (!IsTableFileType(header.FileType))
        db.Fail("not a Paradox table (file type " + std::to_string(header.FileType) + ")");
    TTextSource textSource = ChooseCodePage(db, header, buffers);
    std::unique_ptr<bytes::TCodePageDecoder> codePage;
    try {
        codePage = std::make_unique<bytes::TCodePageDecoder>(textSource.CodePage);
    } catch (const EDatabaseError& error) {
        // Reported again through the view so that the message starts with the table's file name.
        db.Fail(error.what());
    }
    const std::vector<std::string> names = ConvertFieldNames(header, *codePage);
    std::vector<TIndexDef> indexDefs = ReadIndexDefs(buffers, header, names, *codePage);
    // SampleTexts may have walked this chain already and swallowed its error; here a broken chain
    // does stop the opening.
    std::vector<TDataBlock> blocks = ReadBlockChain(db, header);
    std::vector<TFieldDef> fieldDefs;
    for (const TParadoxField& field : header.Fields) {
        fieldDefs.push_back(ParadoxFieldDef(field));
        // The header holds the last number given out: 41 makes the next value 42. Widening to 64
        // bits before adding keeps the largest stored number from wrapping, and 0 leaves NextValue
        // unset.
        if (fieldDefs.back().DataType == ftAutoInc && header.AutoIncrement > 0)
            fieldDefs.back().NextValue = int64_t{header.AutoIncrement} + 1;
    }
    std::vector<std::string> remarks;
    std::vector<TParadoxReference> references = ApplyValidityChecks(buffers, header, *codePage, fieldDefs, remarks);
    // The initialisers follow the member order of TParadoxTableParts. The header and the lists are
    // moved from here, so everything that reads them has to be done above.
    TParadoxTableParts parts{db,
                             std::move(header),
                             std::move(textSource),
                             std::move(codePage),
                             TBlobFile(BlobView(buffers), buffers.MbName),
                             std::move(blocks),
                             std::move(fieldDefs),
                             std::move(indexDefs),
                             std::move(references),
                             std::move(remarks)};
    return std::make_unique<TParadoxCursor>(std::move(parts));
}

TParadoxBuffers BuffersFromBundle(std::string_view bundle)
{
    const bytes::TFileBundle parts = bytes::SplitBundle(bundle);
    TParadoxBuffers buffers;
    // These names serve messages only, and no file is opened under them; DbFile stays -1, so
    // records come from the given bytes.
    buffers.DbName = "fuzz.db";
    buffers.Db = parts.Table;
    buffers.MbName = "fuzz.mb";
    buffers.Mb = parts.Memo;
    if (parts.Index)
        buffers.IndexFiles.emplace_back("fuzz.x02", *parts.Index);
    return buffers;
}

} // namespace tabscribe::paradox

namespace tabscribe {

namespace {

// The mapped files of one table; the cursor keeps them alive.
struct TMappedTableFiles {
    // Views into these files are kept while the vector grows, so moving a TMappedFile must leave
    // its mapping at the same address.
    std::vector<bytes::TMappedFile> Files;
};

} // namespace

std::unique_ptr<TTableCursor> OpenParadoxTable(const std::filesystem::path& dbFile, const TTableFileOptions& options)
{
    using namespace paradox;
    auto mapped = std::make_shared<TMappedTableFiles>();
    TParadoxBuffers buffers;
    buffers.DbName = Utf8OfPath(dbFile);
    buffers.DefaultCodePage = options.DefaultCodePage;
    buffers.ForceCodePage = options.ForceCodePage;
    // The reference is good only until the next emplace_back, so the bytes and the descriptor are
    // taken from it at once.
    const bytes::TMappedFile& db = mapped->Files.emplace_back(dbFile);
    buffers.Db = db.Bytes();
    buffers.DbFile = db.Fd();
    // A fallback name on a copy of the path, "a.db" giving "a.MB", so that messages can name the
    // blob file even when none is found.
    std::filesystem::path mbFile = dbFile;
    buffers.MbName = Utf8OfPath(mbFile.replace_extension(".MB"));
    const std::vector<std::filesystem::path> family = TableFamily(dbFile, options);
    if (NeedsBlobFile(ParadoxView(buffers.Db, buffers.DbName))) {
        if (const std::filesystem::path found = FamilyMember(family, dbFile, ".MB"); !found.empty()) {
            buffers.MbName = Utf8OfPath(found);
            buffers.Mb = mapped->Files.emplace_back(found).Bytes();
        }
    }
    if (const std::filesystem::path found = FamilyMember(family, dbFile, ".VAL"); !found.empty()) {
        buffers.ValName = Utf8OfPath(found);
        buffers.Val = mapped->Files.emplace_back(found).Bytes();
    }
    for (const std::filesystem::path& index : SecondaryIndexFiles(family))
        buffers.IndexFiles.emplace_back(Utf8OfPath(index), mapped->Files.emplace_back(index).Bytes());
    auto cursor = OpenParadoxBuffers(buffers);
    // The cast holds because OpenParadoxBuffers creates nothing but a TParadoxCursor. Without Keep
    // the mappings would end with this function and leave the cursor's views dangling.
    static_cast<TParadoxCursor&>(*cursor).Keep(std::move(mapped));
    return cursor;
}

} // namespace tabscribe
