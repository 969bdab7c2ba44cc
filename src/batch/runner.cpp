#include "batch/batch.h"

#include "batch/piecerun.h"
#include "batch/rowreader.h"
#include "batch/rowrender.h"
#include "batch/rowvalues.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Runs a batch: the rows read, computed and rendered in turn on this thread, or handed to the
// pieces run on several threads, and written in input order.
namespace quorvel::batch {
namespace {

// Rows are taken a batch at a time: at most this many, and no more than the bytes already read
// hold, so a row typed at a terminal is answered before the next is awaited.
constexpr std::size_t batchRows = 1024;

enum class Ending { Done, Failed };

// Reads, computes and writes the rest of the rows on this thread, the rows numbered on from the
// `before` already written.
template <class Reader>
Ending runInTurn(const RowFormat& how, Reader& reader, BatchWriter& writer, std::size_t before) {
    std::vector<ReadRow> rows(1);
    Scratch scratch;
    Rendered part;
    for (;;) {
        std::size_t count = 0;
        ReadOutcome outcome = ReadOutcome::Row;
        while (count < batchRows) {
            if (count == rows.size()) {
                rows.emplace_back(); // room grows with the batches the input gives
            }
            outcome = reader.next(rows[count]);
            if (outcome != ReadOutcome::Row) {
                break;
            }
            ++count;
            if (!reader.holdsBytes()) {
                break;
            }
        }
        part.clear();
        for (std::size_t i = 0; i < count; ++i) {
            renderRow(how, rows[i], before + rows[i].number, scratch, part);
        }
        if (!writer.writeRows(part)) {
            return Ending::Failed;
        }
        if (outcome == ReadOutcome::Broken) {
            const ReadRow& row = rows[count];
            return writer.writeBroken(row, row.number == 0 ? 0 : before + row.number) ? Ending::Done : Ending::Failed;
        }
        if (outcome == ReadOutcome::End) {
            return Ending::Done;
        }
    }
}

// Prefers the bytes already taken from `source`, then goes on with it.
class PrefixedSource final : public ByteSource {
public:
    PrefixedSource(std::string_view prefix, ByteSource& source)
        : m_prefix(prefix)
        , m_source(source) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (m_prefix.empty()) {
            return m_source.read(buffer, size);
        }
        const std::size_t count = std::min(size, m_prefix.size());
        std::copy_n(m_prefix.data(), count, buffer);
        m_prefix.remove_prefix(count);
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::string_view m_prefix;
    ByteSource& m_source;
};

// The rows after the CSV header or the start of the JSON: in turn on this thread, or cut into
// pieces for `threads` workers. `resume` gives a reader of the rest of the input from a place on,
// for a row too long to cut.
template <class Reader, class Resume>
int runRows(const RowFormat& how, Reader& reader, ByteSource& input, BatchWriter& writer, unsigned threads,
            const Resume& resume) {
    if (threads < 2 || how.single || reader.readFailed()) {
        return runInTurn(how, reader, writer, 0) == Ending::Failed ? writer.failedOutput()
                                                                   : writer.finish(reader.readFailed());
    }
    std::string held(reader.bytes().held());
    InputPlace place = reader.bytes().place();
    bool readFailed = false;
    PieceRun run(how, writer, threads);
    const bool whole = run.cut(input, held, place, readFailed);
    if (!run.stop()) {
        return writer.failedOutput();
    }
    if (!whole && !run.stopped()) {
        PrefixedSource rest(held, input);
        auto tail = resume(rest, place, run.rows());
        if (runInTurn(how, *tail, writer, run.rows()) == Ending::Failed) {
            return writer.failedOutput();
        }
        readFailed = tail->readFailed();
    }
    return writer.finish(readFailed);
}

} // namespace

int streamBatch(const CalcSpec& calculator, Format format, ByteSource& input, OutputSink& output,
                const MessageSink& message, unsigned threads, const Explain& explain, FigureStyle style) {
    std::string problem;
    if (format == Format::Csv) {
        CsvReader reader(input);
        if (!reader.readHeader(problem)) {
            message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
            return 2;
        }
        const std::vector<std::string>& names = reader.header();
        const auto isInput = [&calculator](const std::string& name) {
            return std::any_of(calculator.inputs.begin(), calculator.inputs.end(),
                               [&name](const InputSpec& each) { return each.name == name; });
        };
        // A header that names no input at all is some other file, not rows that all take defaults.
        if (std::none_of(names.begin(), names.end(), isInput)) {
            message("quorvel-calc: the CSV header names no input of the " + calculator.name +
                    " calculator (--describe lists them)");
            return 2;
        }
        // Two name columns leave every employee unknown: refused as the staff list refuses them.
        const auto firstName = std::find(names.begin(), names.end(), nameColumn);
        if (const auto secondName =
                firstName == names.end() ? names.end() : std::find(firstName + 1, names.end(), nameColumn);
            secondName != names.end()) {
            message("quorvel-calc: row 1 (the header), column " + std::to_string(secondName - names.begin() + 1) +
                    ": \"name\" is given twice");
            return 2;
        }
        const Columns columns(calculator, reader.header());
        const bool withName = firstName != names.end();
        const RowFormat how{calculator, {},           format,           false, explain.wanted, &columns,
                            withName,   explain.view, explain.language, style};
        BatchWriter writer(how, output, message, explain);
        std::string header = withName ? std::string(nameColumn) + ',' : std::string();
        for (const std::string& name : calculator.outputs) {
            header += name + ',';
        }
        if (!writer.writeHeaders(header + "error\n")) {
            return writer.failedOutput();
        }
        return runRows(how, reader, input, writer, threads,
                       [&columns](ByteSource& rest, InputPlace place, std::size_t) {
                           return std::make_unique<CsvReader>(rest, place, columns.names);
                       });
    }
    JsonReader reader(input);
    if (!reader.start(problem)) {
        message("quorvel-calc: " + (reader.readFailed() ? std::string("the input could not be read") : problem));
        return 2;
    }
    const RowFormat how{calculator,   jsonKeys(calculator), format, reader.single(), explain.wanted, nullptr, false,
                        explain.view, explain.language,     style};
    BatchWriter writer(how, output, message, explain);
    return runRows(how, reader, input, writer, threads, [](ByteSource& rest, InputPlace place, std::size_t before) {
        return std::make_unique<JsonReader>(rest, place, before > 0);
    });
}

BatchResult runBatch(const CalcSpec& calculator, Format format, std::string_view input, bool explain, unsigned threads,
                     TraceView view, PrintLanguage language, FigureStyle style) {
    BatchResult result;
    TextSource source(input);
    TextSink sink;
    TextSink steps;
    result.exitStatus = streamBatch(
        calculator, format, source, sink, [&result](const std::string& line) { result.messages.push_back(line); },
        threads, Explain{explain, &steps, "the steps file", view, language}, style);
    result.output = std::move(sink.text());
    result.steps = std::move(steps.text());
    return result;
}

} // namespace quorvel::batch
