#pragma once

#include "batch/batch.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reading one row's cells into its calculator's inputs, shared by the batch's reading, rendering
// and runner; not for use outside the batch.
namespace quorvel::batch {

using Cell = std::pair<std::string, std::string>;

// Room one thread reuses from row to row.
struct Scratch {
    std::vector<std::size_t> hints;
    std::vector<double> values;
    std::vector<char> given;
    Trace trace; // the row's working, when it is explained
};

inline constexpr std::size_t noInput = static_cast<std::size_t>(-1);

// The CSV header's names and the input each one gives, found once for all the rows under it.
struct Columns {
    std::vector<std::string> names;
    std::vector<std::size_t> inputs; // noInput for a name that is no input

    Columns(const CalcSpec& calculator, std::vector<std::string> header);
};

// The row's values over the defaults into the scratch's values, or the fault that refuses it. Cells
// are read in their order and the first fault fails the row, or with `nameOrder` the fault of the
// first name alphabetically. With `columns` the cells are the header's columns, their names and
// inputs found already; without, each cell names its input.
//
// The scratch's hints remember which input each cell position named last time: rows of a batch
// name their inputs in the same places, so one comparison usually finds it.
std::optional<RowError> readValues(const CalcSpec& calculator, const Cell* cells, std::size_t count,
                                   const Columns* columns, bool nameOrder, Scratch& scratch, bool skipName = false);

// The row's values, then its figures.
Figures evaluate(const CalcSpec& calculator, const Cell* cells, std::size_t count, const Columns* columns,
                 bool nameOrder, Scratch& scratch, Trace* trace, bool skipName = false);

} // namespace quorvel::batch
