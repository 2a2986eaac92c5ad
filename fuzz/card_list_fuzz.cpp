// The two card lists and a plain reference driven by the same commands (see list_model.h): the
// fuzzer looks for a sequence of commands after which a list holds, saves or reads back other
// cards than the reference's, on the processor's wide steps and on their plain twins.
#include "list_model.h"

#include "core/text/simd.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One private folder for the files the commands load, made once.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lexorin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same commands with the processor's wide steps and with their plain twins alone.
    for (const bool plain : {false, true}) {
        const lexorin::core::simd::PlainPaths paths(plain);
        lexorin::core::model::ByteStream stream({data, size});
        // Files of a few cards: the reading of long files in pieces is the model test's.
        lexorin::core::model::ListModel lists(scratchFolder(), false);
        const std::string fault = lists.run(stream, 100);
        if (!fault.empty()) {
            std::fprintf(stderr, "%s (%s paths)\n", fault.c_str(), plain ? "plain" : "wide");
            std::abort();
        }
    }
    return 0;
}
