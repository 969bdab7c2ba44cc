#pragma once

#include "batch/batch.h"
#include "batch/rowvalues.h"

#include <cstddef>
#include <string>
#include <vector>

// The figures and the working of rows as CSV or JSON text, shared by the batch's runner; not for
// use outside the batch.
namespace quorvel::batch {

// What a run of rows writes: their figures in order and their messages.
struct Rendered {
    std::string text;
    std::string steps; // the CSV lines of their working, when explained
    std::vector<std::string> messages;
    std::size_t rows = 0;

    void clear() {
        text.clear();
        steps.clear();
        messages.clear();
        rows = 0;
    }
};

// How the rows are read and written, the same for every row of a batch.
struct RowFormat {
    const CalcSpec& calculator;
    std::vector<std::string> jsonKeys;
    Format format;
    bool single = false; // one JSON object rather than an array
    bool explain = false;
    const Columns* columns = nullptr; // the CSV header's
    bool withName = false;            // a CSV name column goes through first
    TraceView view = TraceView::Working;
    PrintLanguage language = PrintLanguage::English;
    FigureStyle style = FigureStyle::Shown;
};

// Each output's name as a JSON member begins, written once for all the rows.
std::vector<std::string> jsonKeys(const CalcSpec& calculator);

// A row's figures (or its error) as one JSON object, with its working when `steps` is given.
void appendJsonFigures(std::string& out, const CalcSpec& calculator, FigureStyle style,
                       const std::vector<std::string>& keys, const Figures& figures, const Trace* steps = nullptr,
                       TraceView view = TraceView::Working);

// A row's figures (or its error) as one CSV line.
void appendCsvFigures(std::string& out, const CalcSpec& calculator, FigureStyle style, const Figures& figures);

// A CSV row's name, when the header has a name column: it leads the row's output line.
void appendRowName(std::string& out, const ReadRow& row, const Columns* columns);

// The standard error line for a refused row.
std::string rowMessage(const CalcSpec& calculator, std::size_t number, std::size_t line, const RowError& error);

// Renders `row`, numbered `number` among all the rows of the input.
void renderRow(const RowFormat& how, const ReadRow& row, std::size_t number, Scratch& scratch, Rendered& out);

} // namespace quorvel::batch
