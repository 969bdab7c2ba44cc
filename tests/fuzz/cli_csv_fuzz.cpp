// libFuzzer harness over the command line's CSV row reader, computing every row it reads.
#include "fuzz_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvel::batch::fuzz::runRows(quorvel::batch::Format::Csv, data, size);
    return 0;
}
