#pragma once

#include "batch/calcspec.h"
#include "batch/stafflist.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The options that print or total a staff list, checked alike by quorvel-calc and by the PDF
// program it starts, so both refuse the same things in the same words.
namespace quorvel::batch {

// The rows of a staff list that --rows chooses, counted as they are read, so a list of any length
// is filtered without being kept.
class RowFilter final {
public:
    explicit RowFilter(std::optional<RowRanges> ranges)
        : m_ranges(std::move(ranges)) {}

    // Counts the next row; whether it is chosen (every row is without --rows).
    bool next();
    // The rows counted so far, which is the number of the last one.
    std::size_t rows() const { return m_rows; }
    std::size_t chosen() const { return m_chosen; }
    // Why --rows does not fit the rows counted, as "--rows: row 9 is beyond the list's 3 rows";
    // empty when it fits or no rows were named.
    std::string beyond() const;

private:
    std::optional<RowRanges> m_ranges;
    std::size_t m_rows = 0;
    std::size_t m_chosen = 0;
};

// The rows --rows names; nothing, with `problem` set as "--rows: ...", when it names none.
std::optional<RowRanges> readRowsOption(std::string_view list, std::string& problem);

// Why a staff list of `calculator` cannot be printed as payslips (or as its printouts); empty when
// it can.
std::string printRefusal(const CalcSpec& calculator, bool payslips);

// Why --language `language` does not go with `calculator`'s printouts, payslips or working; empty
// when it does.
std::string languageRefusal(const CalcSpec& calculator, std::string_view language, bool payslips);

} // namespace quorvel::batch
