#pragma once
// What a table definition stores of each column beyond what libmdb hands
// on, read from the column descriptors themselves: a Decimal's precision
// and scale (descriptor bytes 11 and 12; libmdb's col_prec and col_scale
// hold them the other way round) and the flag of an Access 2010 calculated
// column (the extra flags byte 16 of ACE descriptors, bits 0xC0).

#include "platform/access/Mdb.h"

#include <string>
#include <vector>

namespace tabscribe {

struct TAccessColumnDescriptor {
    int Number = 0; // libmdb's col_num
    int Precision = 0;
    int Scale = 0;
    bool Calculated = false;
};

// One descriptor of fmt.tab_col_entry_size bytes. Jet 3 descriptors have no
// extra flags: their columns are never calculated.
TAccessColumnDescriptor ParseAccessColumnDescriptor(const std::string& bytes, const MdbFormatConstants& fmt, bool jet3);

// The descriptors of every column of a table whose definition libmdb has
// read, in the order they are stored. Reads the definition's pages again
// through the table's handle (its page buffer changes). Throws
// EDatabaseError when the definition ends before them.
std::vector<TAccessColumnDescriptor> ReadAccessColumnDescriptors(MdbTableDef* table, bool jet3);

} // namespace tabscribe
