// libFuzzer harness over the command line's JSON row reader, computing every row it reads.
#include "fuzz_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvel::batch::fuzz::runRows(quorvel::batch::Format::Json, data, size);
    return 0;
}
