#pragma once
// The bytes of one file, owned: mapped from disk or held in memory (tests
// and fuzzing), read through the TByteView it is. The bytes stay at one
// address for the object's life, so the object is neither copied nor moved.

#include "platform/bytes/ByteView.h"
#include "platform/bytes/MappedFile.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tabscribe::bytes {

namespace detail {
struct TOwnedBytes {
    std::optional<TMappedFile> Mapped;
    std::string Held;
    std::string_view Bytes() const { return Mapped ? Mapped->Bytes() : std::string_view(Held); }
};
} // namespace detail

class TByteFile : private detail::TOwnedBytes, public TByteView {
public:
    // Maps the file; throws EDatabaseError when it cannot be opened.
    explicit TByteFile(const std::filesystem::path& path);
    // Holds a copy of `bytes`, named `name` in messages.
    TByteFile(std::string name, std::string bytes);
    TByteFile(const TByteFile&) = delete;
    TByteFile& operator=(const TByteFile&) = delete;
};

} // namespace tabscribe::bytes
