/*
 * Constructs the owned bytes, mapped or held, before the view that points into them: the base list
 * in the header puts TOwnedBytes first, and the view's constructor is given its Bytes().
 */
#include "platform/bytes/ByteFile.h"
#include "platform/system/Utf8Path.h"

namespace tabscribe::bytes {

namespace {

detail::TOwnedBytes MapBytes(const std::filesystem::path& path)
{
    detail::TOwnedBytes owned;
    owned.Mapped.emplace(path);
    return owned;
}

} // namespace

TByteFile::TByteFile(const std::filesystem::path& path)
    : detail::TOwnedBytes(MapBytes(path))
    , TByteView(detail::TOwnedBytes::Bytes(), Utf8OfPath(path))
{
    MarkMapped(Mapped->Fd());
}

TByteFile::TByteFile(std::string name, std::string bytes)
    : detail::TOwnedBytes{std::nullopt, std::move(bytes)}
    , TByteView(detail::TOwnedBytes::Bytes(), std::move(name))
{
}

} // namespace tabscribe::bytes
