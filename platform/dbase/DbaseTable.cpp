// OpenDbaseTable: finds the memo, index and .cpg files beside a .DBF (their
// extensions in any letter case) and opens the table over them.

#include "platform/dbase/DbaseTable.h"
#include "platform/system/Utf8Path.h"

#include "platform/TableFileOptions.h"
#include "platform/Text.h"
#include "platform/dbase/DbaseHeader.h"
#include "platform/dbase/DbaseSources.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <algorithm>

namespace tabscribe {

namespace {

namespace fs = std::filesystem;

void AddMemo(dbase::TDbaseSources& sources, const fs::path& dbfFile, const std::vector<fs::path>& family,
             const dbase::TDbaseHeader& header)
{
    const std::string extension = header.IsFoxPro() ? ".FPT" : ".DBT";
    const fs::path memo = FamilyMember(family, dbfFile, extension);
    if (!memo.empty()) {
        sources.Memo = std::make_unique<bytes::TByteFile>(memo);
        return;
    }
    // The family holds regular files only: something else in the memo
    // file's place (a FIFO, a folder, a device) is read as little as a
    // missing file, but the message says which it is.
    fs::path expected = dbfFile;
    std::error_code error;
    std::string lower = extension;
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const std::string& spelling : {extension, lower}) {
        expected.replace_extension(spelling);
        if (fs::exists(fs::symlink_status(expected, error))) {
            sources.MissingMemoFile = "\"" + Utf8OfPath(expected) + "\" is not a regular file";
            return;
        }
    }
    expected.replace_extension(extension);
    sources.MissingMemoFile = "\"" + Utf8OfPath(expected) + "\" is missing";
}

void AddIndex(dbase::TDbaseSources& sources, const fs::path& dbfFile, const std::vector<fs::path>& family,
              const dbase::TDbaseHeader& header)
{
    if (!header.HasIndexFile())
        return;
    const fs::path index = FamilyMember(family, dbfFile, header.IsFoxPro() ? ".CDX" : ".MDX");
    if (!index.empty())
        sources.Index = std::make_unique<bytes::TByteFile>(index);
}

// A .cpg file names its code page in a few bytes; more is not looked at.
constexpr std::streamsize CpgBytes = 256;

void AddCodePageFile(dbase::TDbaseSources& sources, const fs::path& dbfFile, const std::vector<fs::path>& family)
{
    const fs::path cpg = FamilyMember(family, dbfFile, ".CPG");
    if (cpg.empty())
        return;
    dbase::TCodePageFile& file = sources.CodePageFile.emplace();
    file.Name = Utf8OfPath(cpg.filename());
    std::ifstream in(cpg, std::ios::binary);
    if (!in) {
        file.Unreadable = std::strerror(errno);
        return;
    }
    char bytes[CpgBytes];
    in.read(bytes, CpgBytes);
    if (in.bad())
        file.Unreadable = "read error";
    else
        file.Text.assign(bytes, static_cast<size_t>(in.gcount()));
}

// Clipper keeps one index per .NTX file, named as the program chose; the
// folder counts those whose name starts with the table's stem as its own.
void AddClipperIndexes(dbase::TDbaseSources& sources, const std::vector<fs::path>& family)
{
    std::vector<fs::path> found;
    for (const fs::path& file : family)
        if (UpperCaseAtoZ(Utf8OfPath(file.extension())) == ".NTX")
            found.push_back(file);
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    for (const fs::path& file : found)
        sources.ClipperIndexes.push_back(std::make_unique<bytes::TByteFile>(file));
}

} // namespace

std::unique_ptr<TTableCursor> OpenDbaseTable(const std::filesystem::path& dbfFile, const TTableFileOptions& options)
{
    dbase::TDbaseSources sources;
    sources.Data = std::make_unique<bytes::TByteFile>(dbfFile);
    const dbase::TDbaseHeader header = dbase::ReadDbaseHeader(*sources.Data);
    const std::vector<fs::path> family = TableFamily(dbfFile, options);
    AddMemo(sources, dbfFile, family, header);
    AddIndex(sources, dbfFile, family, header);
    AddCodePageFile(sources, dbfFile, family);
    AddClipperIndexes(sources, family);
    return dbase::OpenDbaseSources(std::move(sources), options);
}

} // namespace tabscribe
