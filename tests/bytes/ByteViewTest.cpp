// Bounds-checked reads: every integer form at its offset, and every read
// past the end refused with a message that names the file and the offset.

#include "platform/Errors.h"
#include "platform/bytes/ByteFile.h"
#include "platform/bytes/Endian.h"
#include "platform/bytes/FileBundle.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>

namespace tabscribe::test {
namespace {

// The length is given explicitly, so the string does not depend on a terminating NUL. Offsets 0 to
// 7 hold 1 to 8, offset 8 holds FF and offset 9 FE, which makes each expected number below
// readable as a position.
const std::string kBytes("\x01\x02\x03\x04\x05\x06\x07\x08\xFF\xFE", 10);

TEST(Endian, ReadsEachWidthInBothOrders)
{
    // Offset 1 holds 02 03; with the low byte first that is 0x0302.
    EXPECT_EQ(bytes::LittleEndian16(kBytes, 1), 0x0302u);
    EXPECT_EQ(bytes::LittleEndian32(kBytes, 0), 0x04030201u);
    EXPECT_EQ(bytes::LittleEndian64(kBytes, 0), 0x0807060504030201u);
    EXPECT_EQ(bytes::BigEndian16(kBytes, 8), 0xFFFEu);
    EXPECT_EQ(bytes::BigEndian32(kBytes, 0), 0x01020304u);
    // Eight bytes from offset 2 reach exactly to the end, the last place where this read is
    // allowed.
    EXPECT_EQ(bytes::BigEndian64(kBytes, 2), 0x030405060708FFFEu);
    // This form takes its width from the view it is given, here the three bytes 08 FF FE.
    EXPECT_EQ(bytes::BigEndian(std::string_view(kBytes).substr(7, 3)), 0x08FFFEu);
    // Writing pads to the width asked for: the zero goes last in little-endian order and first in
    // big-endian order. The expected strings need their length because they contain a NUL.
    EXPECT_EQ(bytes::LittleEndianBytes(0x0403, 3), std::string("\x03\x04\x00", 3));
    EXPECT_EQ(bytes::BigEndianBytes(0x0403, 3), std::string("\x00\x04\x03", 3));
}

TEST(ByteView, ReadsInsideAndRefusesPastTheEnd)
{
    const bytes::TByteView view(kBytes, "T.DB");
    EXPECT_EQ(view.U8(9), 0xFEu);
    EXPECT_EQ(view.U16(8), 0xFEFFu);
    // The same two bytes read as signed: 0xFEFF is 65279, less 65536 gives -257.
    EXPECT_EQ(view.I16(8), -257);
    EXPECT_EQ(view.U32(6), 0xFEFF0807u);
    // An empty slice exactly at the end is allowed; only a read that needs a byte beyond it is
    // refused.
    EXPECT_EQ(view.Slice(10, 0), "");
    EXPECT_EQ(view.SliceUpTo(8, 100), "\xFF\xFE");
    // SliceUpTo shortens instead of throwing, even when its start lies past the end.
    EXPECT_EQ(view.SliceUpTo(11, 4), "");

    struct TCase {
        const char* What;
        std::function<void()> Read;
        std::string Message;
    };
    // The last offsets and lengths test the arithmetic. In 64 bits 2 plus the largest length wraps
    // to 1, so a check that merely compared offset plus length with the size of 10 would let that
    // read through.
    const TCase cases[] = {
        {"byte at the end", [&] { view.U8(10); }, "data at offset 10 needs 1 bytes, but the file ends at 10"},
        {"integer across the end", [&] { view.U32(7); }, "at offset 7 needs 4 bytes"},
        {"slice past the end", [&] { view.Slice(4, 7, "the record"); }, "the record at offset 4 needs 7"},
        {"huge offset", [&] { view.Slice(~uint64_t{0}, 1); }, "needs 1 bytes"},
        {"length that wraps", [&] { view.Slice(2, ~size_t{0}); }, "at offset 2"},
        {"name without NUL", [&] { view.CString(0, 10); }, "not terminated (offset 0)"},
    };
    for (const TCase& c : cases) {
        try {
            c.Read();
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EDatabaseError& error) {
            const std::string message = error.what();
            // Matching at position 0 only makes this a test of how the message begins; the next
            // check looks for the detail anywhere in it.
            EXPECT_EQ(message.rfind("Cannot read \"T.DB\": ", 0), 0u) << c.What << ": " << message;
            EXPECT_NE(message.find(c.Message), std::string::npos) << c.What << ": " << message;
        }
    }
}

TEST(ByteView, MessagesStartWithTheReadersLead)
{
    // The third argument replaces the usual lead "Cannot read ...", and FailAt appends the offset
    // to the text it is given.
    const bytes::TByteView view(kBytes, "T.DB", "Paradox file \"T.DB\": ");
    try {
        view.FailAt(7, "bad block");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "Paradox file \"T.DB\": bad block (offset 7)");
    }
}

TEST(ByteFile, MapsAFileOrHoldsBytes)
{
    const auto path = std::filesystem::path(testing::TempDir()) / "byte-file-test.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is mapped. Binary mode keeps the bytes unaltered.
    std::ofstream(path, std::ios::binary) << kBytes;
    {
        const bytes::TByteFile mapped(path);
        EXPECT_EQ(mapped.Slice(0, mapped.Size()), kBytes);
        EXPECT_EQ(mapped.FileName(), path.string());
    } // Windows removes no file that is mapped
    // Built from a name and bytes, it reads like a mapped file, though no such file is created
    // here.
    const bytes::TByteFile held("held.dbf", kBytes);
    EXPECT_EQ(held.U32(0), 0x04030201u);
    EXPECT_THROW(bytes::TByteFile(path.string() + ".missing"), EDatabaseError);
    std::filesystem::remove(path);
}

TEST(FileBundle, SplitsWhatItPacked)
{
    // An empty memo is not the same as no memo: it must come back as a present but empty part.
    const std::string all = bytes::MakeBundle("table", "", "index");
    const bytes::TFileBundle parts = bytes::SplitBundle(all);
    EXPECT_EQ(parts.Table, "table");
    ASSERT_TRUE(parts.Memo);
    EXPECT_EQ(*parts.Memo, "");
    ASSERT_TRUE(parts.Index);
    EXPECT_EQ(*parts.Index, "index");

    // The parts are views into the bundle, which must outlive them.
    const std::string tableOnly = bytes::MakeBundle("table", std::nullopt, std::nullopt);
    const bytes::TFileBundle alone = bytes::SplitBundle(tableOnly);
    EXPECT_EQ(alone.Table, "table");
    EXPECT_FALSE(alone.Memo);
    EXPECT_FALSE(alone.Index);

    // A length beyond the buffer is cut to what is there; a short buffer is a table alone.
    std::string cut = bytes::MakeBundle("table", "memo", std::nullopt);
    // The memo is the last part here, so dropping three bytes leaves "m" of "memo", while the
    // recorded length still says four.
    cut.resize(cut.size() - 3);
    EXPECT_EQ(*bytes::SplitBundle(cut).Memo, "m");
    EXPECT_EQ(bytes::SplitBundle("short").Table, "short");
}

} // namespace
} // namespace tabscribe::test
