// libFuzzer target for the Paradox table reader: the input is a bundle of a
// .DB, its .MB and one secondary index file (platform/bytes/FileBundle.h).
// Every input must end in a table read to its end or in EDatabaseError; a
// crash, a sanitizer report, another exception or a hang is a finding.
// fuzz/README-paradox.txt gives the build and run commands.

#include "platform/Errors.h"
#include "platform/paradox/ParadoxTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tabscribe;
    try {
        const std::string_view bundle(reinterpret_cast<const char*>(data), size);
        ReadEverything(*paradox::OpenParadoxBuffers(paradox::BuffersFromBundle(bundle)));
    } catch (const EDatabaseError&) {
        // a clear refusal is the expected outcome for damaged input
    }
    return 0;
}
