#include "platform/access/AccessColumnDescriptor.h"

#include "platform/Errors.h"

namespace tabscribe {

namespace {

constexpr size_t kPrecisionOffset = 11;
constexpr size_t kScaleOffset = 12;
constexpr size_t kExtraFlagsOffset = 16; // ACE only
constexpr unsigned char kCalculatedFlags = 0xC0;
constexpr unsigned char kTableDefinitionPage = 0x02;
constexpr size_t kNextPageOffset = 4;
constexpr size_t kContinuationStart = 8; // a continuation page's bytes follow its header

unsigned Byte(const std::string& bytes, size_t offset)
{
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0u;
}

uint32_t Word32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

// The table definition as one run of bytes, its continuation pages joined
// on without their headers (as libmdb reads across them), read as far as
// it is asked for.
class TDefinitionBytes {
public:
    explicit TDefinitionBytes(const MdbCatalogEntry& entry)
        : FMdb(entry.mdb)
        , FPage(static_cast<uint32_t>(entry.table_pg))
    {
    }

    const std::string& Upto(size_t length)
    {
        const auto pageSize = static_cast<size_t>(FMdb->fmt->pg_size);
        // Each page adds to the bytes, so a chain that loops still ends.
        while (FBytes.size() < length) {
            if (FPage == 0 || mdb_read_pg(FMdb, FPage) != static_cast<ssize_t>(pageSize)
                || FMdb->pg_buf[0] != kTableDefinitionPage)
                throw EDatabaseError("its table definition ends before its column definitions");
            const size_t start = FBytes.empty() ? 0 : kContinuationStart;
            FBytes.append(reinterpret_cast<const char*>(FMdb->pg_buf) + start, pageSize - start);
            FPage = Word32(FMdb->pg_buf + kNextPageOffset);
        }
        return FBytes;
    }

private:
    MdbHandle* FMdb;
    uint32_t FPage;
    std::string FBytes;
};

} // namespace

TAccessColumnDescriptor ParseAccessColumnDescriptor(const std::string& bytes, const MdbFormatConstants& fmt, bool jet3)
{
    TAccessColumnDescriptor descriptor;
    descriptor.Number = static_cast<int>(Byte(bytes, fmt.col_num_offset) | Byte(bytes, fmt.col_num_offset + 1u) << 8);
    descriptor.Precision = static_cast<int>(Byte(bytes, kPrecisionOffset));
    descriptor.Scale = static_cast<int>(Byte(bytes, kScaleOffset));
    descriptor.Calculated = !jet3 && (Byte(bytes, kExtraFlagsOffset) & kCalculatedFlags) != 0;
    return descriptor;
}

std::vector<TAccessColumnDescriptor> ReadAccessColumnDescriptors(MdbTableDef* table, bool jet3)
{
    const MdbFormatConstants& fmt = *table->entry->mdb->fmt;
    TDefinitionBytes definition(*table->entry);
    // The count of index entries before the column descriptors comes from
    // the definition itself: libmdb's num_real_idxs changes as it reads the
    // indexes.
    const size_t indexes
        = Word32(reinterpret_cast<const unsigned char*>(definition.Upto(fmt.tab_num_ridxs_offset + 4u).data())
                 + fmt.tab_num_ridxs_offset);
    const size_t start = fmt.tab_cols_start_offset + indexes * fmt.tab_ridx_entry_size;
    const size_t entry = fmt.tab_col_entry_size;
    const std::string& bytes = definition.Upto(start + entry * table->num_cols);
    std::vector<TAccessColumnDescriptor> descriptors;
    for (size_t i = 0; i < table->num_cols; ++i)
        descriptors.push_back(ParseAccessColumnDescriptor(bytes.substr(start + i * entry, entry), fmt, jet3));
    return descriptors;
}

} // namespace tabscribe
