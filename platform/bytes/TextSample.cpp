/*
 * Until the sample is full, counts the bytes of added texts, keeps those that go beyond ASCII, and
 * tests these as UTF-8 until one fails.
 */
#include "platform/bytes/TextSample.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace tabscribe::bytes {

void TTextSample::Add(std::string_view text)
{
    if (Full())
        return;
    FBytes += text.size();
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    FTexts.emplace_back(text);
    if (FInvalid)
        return;
    if (!IsValidUtf8(text))
        FInvalid = true;
    else
        FMultiByte = true;
}

} // namespace tabscribe::bytes
