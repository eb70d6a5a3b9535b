#pragma once
// The memo file beside a table: .DBT of dBase III (512-byte blocks, text
// up to a 0x1A mark), .DBT of dBase IV and 7 (block size in the header,
// each memo with an 8-byte head giving its length) and .FPT of FoxPro
// (big-endian block size, each memo with a type and a length).

#include "platform/bytes/ByteFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tabscribe::dbase {

class TMemoFile {
public:
    // `dBase3` says the table is dBase III, whose .DBT has no block size.
    TMemoFile(std::unique_ptr<bytes::TByteFile> source, bool foxPro, bool dBase3);

    const std::string& Name() const { return FSource->FileName(); }
    // The memo that starts at `block` (block 0 is the file's header).
    // `where` names the record and field for messages.
    std::string Read(uint32_t block, const std::string& where) const;

private:
    std::string ReadFoxPro(uint64_t offset, const std::string& where) const;
    std::string ReadDbt(uint64_t offset, const std::string& where) const;
    std::string ReadUpToEndMark(uint64_t offset) const;

    std::unique_ptr<bytes::TByteFile> FSource;
    bool FFoxPro = false;
    uint32_t FBlockSize = 512;
};

} // namespace tabscribe::dbase
