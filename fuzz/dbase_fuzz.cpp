// libFuzzer target for the dBase reader: the input is a bundle of a .DBF,
// its memo file and its index file (platform/bytes/FileBundle.h). Every
// input must end in a table read to its end or in EDatabaseError; a crash,
// a sanitizer report, a hang or a huge allocation is a finding.
// fuzz/README-dbase.txt gives the build and run commands.

#include "platform/Errors.h"
#include "platform/dbase/DbaseBundle.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tabscribe;
    try {
        const std::string_view bundle(reinterpret_cast<const char*>(data), size);
        TTableFileOptions options;
        options.TableName = "FUZZ";
        const auto cursor = dbase::OpenDbaseSources(dbase::SourcesFromBundle(bundle), options);
        ReadEverything(*cursor);
    } catch (const EDatabaseError&) {
        // a clear refusal is the expected outcome for damaged input
    }
    return 0;
}
