// Reading a file front to back through a window: every piece is the file's
// bytes, wherever it lies against the window's edges, a piece past the end
// is refused as Slice refuses it, and a mapped file is read without
// bringing its pages into memory.

#include "platform/Errors.h"
#include "platform/bytes/ByteFile.h"
#include "platform/bytes/ReadWindow.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tabscribe::test {
namespace {

// Bytes that differ from their neighbours, so that a piece read from the
// wrong offset shows.
std::string PatternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The process's resident memory in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:"))
            return std::atol(line.c_str() + 6);
    return -1;
}

struct TPiece {
    uint64_t Offset;
    size_t Length;
};

TEST(ReadWindow, EveryPieceIsTheFilesBytes)
{
    TempDir dir;
    const std::string content = PatternBytes(10'000);
    WriteFile(dir / "t.dat", content);
    const bytes::TByteFile mapped(dir / "t.dat");
    const bytes::TByteFile held("t.dat", content);
    // Forward inside the window and across its edge, a piece longer than the
    // window, backwards, a far jump, the last byte, empty pieces.
    const std::vector<TPiece> pieces = {{0, 6},    {6, 100},   {900, 200},  {1100, 2500}, {50, 10},  {7000, 6},
                                        {7006, 994}, {9999, 1}, {10'000, 0}, {3000, 0},    {2990, 20}};
    for (const bytes::TByteFile* file : {&mapped, &held}) {
        bytes::TReadWindow window(*file, 1000);
        for (const TPiece& piece : pieces)
            EXPECT_EQ(window.Read(piece.Offset, piece.Length), std::string_view(content).substr(piece.Offset, piece.Length))
                << "offset " << piece.Offset << ", " << piece.Length << " bytes";
    }
}

TEST(ReadWindow, APiecePastTheEndIsRefusedAsBySlice)
{
    TempDir dir;
    WriteFile(dir / "t.dat", PatternBytes(3000));
    const bytes::TByteFile mapped(dir / "t.dat");
    for (const TPiece piece : {TPiece{2990, 11}, TPiece{3001, 1}, TPiece{0, 3001}}) {
        std::string expected;
        try {
            mapped.Slice(piece.Offset, piece.Length, "record 4");
        } catch (const EDatabaseError& error) {
            expected = error.what();
        }
        ASSERT_FALSE(expected.empty());
        bytes::TReadWindow window(mapped, 1000);
        window.Read(2000, 10, "record 3");
        try {
            window.Read(piece.Offset, piece.Length, "record 4");
            ADD_FAILURE() << "offset " << piece.Offset << ": no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

// A table read through the mapping would keep its pages resident: 48 MiB
// here, where the window needs 64 KiB.
TEST(ReadWindow, AMappedFileIsReadWithoutItsPagesInMemory)
{
    TempDir dir;
    constexpr size_t kSize = 48u << 20;
    WriteFile(dir / "big.dat", PatternBytes(kSize));
    const bytes::TByteFile mapped(dir / "big.dat");
    const long before = ResidentKiB();
    bytes::TReadWindow window(mapped);
    uint64_t sum = 0;
    for (uint64_t offset = 0; offset < kSize; offset += 2048)
        sum += static_cast<unsigned char>(window.Read(offset, 2048)[100]);
    const long after = ResidentKiB();
    EXPECT_GT(sum, 0u);
    EXPECT_LT(after - before, 8 * 1024) << "resident memory grew from " << before << " to " << after << " KiB";
}

} // namespace
} // namespace tabscribe::test
