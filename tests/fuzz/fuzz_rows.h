#pragma once

// What both row-reader harnesses share: the first byte picks a calculator, the rest is the input,
// and every message must come out fit for a terminal.

#include "batch/batch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::batch::fuzz {

inline void runRows(Format format, const std::uint8_t* data, std::size_t size) {
    static const std::vector<CalcSpec> calculators = allCalculators(deliveredPackageSetup);
    if (size == 0) {
        return;
    }
    const CalcSpec& calculator = calculators[data[0] % calculators.size()];
    TextSource input(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    TextSink output;
    std::size_t messageBytes = 0;
    const int status = streamBatch(
        calculator, format, input, output,
        [&messageBytes](const std::string& line) {
            for (const char c : line) {
                if (static_cast<unsigned char>(c) < 0x20) {
                    __builtin_trap(); // a control character would reach the terminal raw
                }
            }
            messageBytes += line.size();
        },
        (data[0] & 0x80) != 0 ? 2 : 1);
    if (status < 0 || status > 2) {
        __builtin_trap();
    }
    // The output may not grow out of proportion to the input: no value is echoed whole.
    const std::size_t perRow = 64 + 40 * calculator.outputs.size();
    if (output.text().size() > 512 + perRow * (size + 1) || messageBytes > 512 + 400 * (size + 1)) {
        __builtin_trap();
    }
}

} // namespace quorvel::batch::fuzz
