#include "batch/batch.h"

#include "batch/rowreader.h"
#include "batch/rowrender.h"
#include "batch/rowvalues.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Runs a batch: the rows read, computed and rendered in turn, or in pieces on several threads, and
// written in input order.
namespace quorvel::batch {
namespace {

// What goes out, in input order, and the exit status that makes.
class BatchWriter final {
public:
    BatchWriter(const RowFormat& how, OutputSink& output, const MessageSink& message, const Explain& explain)
        : m_how(how)
        , m_output(output)
        , m_message(message)
        , m_explain(explain)
        , m_steps(how.format == Format::Csv && explain.wanted ? explain.csvSteps : nullptr) {}

    // The CSV headers: the figures' to the output, the steps' to their file.
    bool writeHeaders(std::string_view figures) {
        if (m_steps != nullptr && !(m_steps->write(csvStepsHeader) && m_steps->flush())) {
            return false;
        }
        return m_output.write(figures) && m_output.flush();
    }

    // Rendered rows, handed on at once.
    bool writeRows(const Rendered& part) {
        if (part.rows == 0) {
            return true;
        }
        if (m_how.format == Format::Json && !m_how.single && m_written == 0 && !m_output.write("[\n")) {
            return false;
        }
        m_written += part.rows;
        for (const std::string& line : part.messages) {
            m_message(line);
        }
        if (!part.messages.empty()) {
            m_status = std::max(m_status, 1);
        }
        if (m_steps != nullptr && !m_steps->write(part.steps)) {
            return false;
        }
        return m_output.write(part.text) && (m_steps == nullptr || m_steps->flush()) && m_output.flush();
    }

    // The row the input broke in gets its error in place when rows went out before it, so the
    // output still lines up; the message says the rest could not be read. `number` is the row's
    // among all rows, 0 for a fault that is no row's.
    bool writeBroken(const ReadRow& row, std::size_t number) {
        m_status = 2;
        m_message(number == 0 ? "quorvel-calc " + m_how.calculator.name + ": " + row.error->message
                              : rowMessage(m_how.calculator, number, row.line, *row.error));
        if (number == 0 || (m_how.format == Format::Json && m_written == 0)) {
            return true;
        }
        m_broken = m_how.format == Format::Json;
        std::string text;
        const Figures figures{{}, row.error};
        if (m_how.format == Format::Csv) {
            if (m_how.withName) {
                appendRowName(text, row, m_how.columns);
            }
            appendCsvFigures(text, m_how.calculator, m_how.style, figures);
        } else {
            text += ",\n";
            appendJsonFigures(text, m_how.calculator, m_how.style, m_how.jsonKeys, figures);
            text += "\n]\n";
        }
        return m_output.write(text) && m_output.flush();
    }

    // Closes the output once every row is written.
    int finish(bool readFailed) {
        if (m_how.format == Format::Json && !m_how.single && !m_broken) {
            if (!m_output.write(m_written > 0 ? "\n]\n" : "[\n]\n") || !m_output.flush()) {
                return failedOutput();
            }
        }
        if (m_steps != nullptr && !m_steps->flush()) {
            return failedOutput();
        }
        if (readFailed) {
            m_message("quorvel-calc: the input could not be read to its end");
            m_status = 2;
        }
        return m_status;
    }

    int failedOutput() {
        if (m_steps != nullptr && !m_steps->failure().empty()) {
            m_message("quorvel-calc: cannot write the steps to " + m_explain.csvStepsName + ": " + m_steps->failure());
        } else {
            m_message("quorvel-calc: cannot write the output: " + m_output.failure());
        }
        return 2;
    }

    std::size_t written() const { return m_written; }

private:
    const RowFormat& m_how;
    OutputSink& m_output;
    const MessageSink& m_message;
    const Explain& m_explain;
    OutputSink* m_steps; // the CSV steps file, when there is one
    std::size_t m_written = 0;
    bool m_broken = false;
    int m_status = 0;
};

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

// ---- rows on several threads

// Whole rows of the input, cut where a row ends, and what they render to.
struct Piece {
    std::string bytes;
    InputPlace place;
    bool last = false; // ends where the input ends
    std::size_t index = 0;
    // Set by the worker that takes it.
    std::size_t rows = 0;
    bool counted = false;
    std::size_t before = 0; // rows of the pieces before it, once those are counted
    bool numbered = false;
    Rendered out;
    std::optional<ReadRow> broken;
    bool done = false;
};

// Finds where rows end in the bytes as they come, without reading the rows: outside quotes for
// CSV, after a top-level element for a JSON array. Counts the lines on the way, so each piece
// knows where it begins.
class RowCutter final {
public:
    explicit RowCutter(Format format)
        : m_format(format) {
        for (const unsigned char c : std::string_view(format == Format::Csv ? "\"\n\r" : "\"{}[]\n\r")) {
            m_special[c] = true;
        }
        for (const unsigned char c : std::string_view("\"\\\n\r")) {
            m_inText[c] = true;
        }
    }

    // Scans `bytes` from where the last scan stopped; the cut is the end of the last whole row.
    void scan(std::string_view bytes) {
        if (m_format == Format::Csv) {
            scanCsv(bytes.data(), bytes.size());
        } else {
            scanJson(bytes.data(), bytes.size());
        }
        m_scanned = bytes.size();
    }

    // Where the bytes scanned so far may be cut, 0 for nowhere yet.
    std::size_t cut() const { return m_cut; }

    // The bytes before the cut are taken: the place of the rest, counted on from `place`.
    InputPlace takeCut(const InputPlace& place, std::string_view bytes) {
        const InputPlace rest{place.line + m_linesAtCut, place.offset + m_cut, m_cut > 0 && bytes[m_cut - 1] == '\r'};
        m_scanned -= m_cut;
        m_lines -= m_linesAtCut;
        m_cut = 0;
        m_linesAtCut = 0;
        return rest;
    }

private:
    void scanCsv(const char* data, std::size_t end) {
        for (std::size_t i = m_scanned; i < end; ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (m_afterCr && c != '\n' && m_crEnds) {
                markCut(i); // a lone CR ended the record
            }
            if (!m_special[c]) {
                m_afterCr = false;
                continue;
            }
            countLine(c);
            if (c == '"') {
                m_quoted = !m_quoted;
            } else if (!m_quoted) {
                if (c == '\n') {
                    markCut(i + 1);
                } else {
                    m_crEnds = true; // unless an LF follows, which is not known yet
                }
            }
        }
    }

    // Outside texts only quotes and brackets count, inside only quotes and escapes; lines count
    // everywhere.
    void scanJson(const char* data, std::size_t end) {
        std::size_t i = m_scanned;
        while (i < end) {
            if (m_escaped) {
                m_escaped = false;
                countLine(static_cast<unsigned char>(data[i++]));
                continue;
            }
            const bool* const special = m_quoted ? m_inText : m_special;
            const std::size_t from = i;
            while (i < end && !special[static_cast<unsigned char>(data[i])]) {
                ++i;
            }
            m_afterCr = m_afterCr && i == from;
            if (i == end) {
                return;
            }
            const auto c = static_cast<unsigned char>(data[i++]);
            countLine(c);
            if (c == '\n' || c == '\r') {
                continue;
            }
            if (m_quoted) {
                m_escaped = c == '\\';
                m_quoted = c != '"';
            } else if (c == '"') {
                m_quoted = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if (--m_depth == 1) {
                markCut(i);
            }
        }
    }

    void countLine(unsigned char c) {
        if (c == '\n') {
            m_lines += m_afterCr ? 0 : 1;
            m_afterCr = false;
        } else if (c == '\r') {
            ++m_lines;
            m_afterCr = true;
            m_crEnds = false;
        } else {
            m_afterCr = false;
        }
    }

    void markCut(std::size_t at) {
        m_cut = at;
        m_linesAtCut = m_lines;
    }

    Format m_format;
    bool m_special[256] = {}; // the bytes that may change where rows end
    bool m_inText[256] = {};  // the same inside a JSON text
    std::size_t m_scanned = 0;
    std::size_t m_cut = 0;
    std::size_t m_lines = 0; // line ends in the bytes scanned
    std::size_t m_linesAtCut = 0;
    bool m_afterCr = false;
    bool m_crEnds = false; // the CR just seen ends a CSV record unless an LF follows
    bool m_quoted = false;
    bool m_escaped = false;
    int m_depth = 1; // inside the array
};

// The input's bytes are cut into pieces of whole rows on this thread; workers read, compute and
// render the pieces, any number at once; one writer hands them on in input order.
class PieceRun final {
public:
    PieceRun(const RowFormat& how, BatchWriter& writer, unsigned workers)
        : m_how(how)
        , m_writer(writer) {
        for (unsigned i = 0; i < 2 * workers + 2; ++i) {
            m_free.push_back(std::make_unique<Piece>());
        }
        for (unsigned i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { serve(); });
        }
        m_writerThread = std::thread([this] { write(); });
    }
    PieceRun(const PieceRun&) = delete;
    PieceRun& operator=(const PieceRun&) = delete;
    ~PieceRun() { stop(); }

    // Cuts what `source` gives after `held` (which begins at `place`) into pieces. Returns false
    // when a row runs on so long that the rest is better read in turn: then `held` and `place`
    // are where that row begins, and nothing after it has been read.
    bool cut(ByteSource& source, std::string& held, InputPlace& place, bool& readFailed) {
        RowCutter cutter(m_how.format);
        cutter.scan(held);
        for (;;) {
            if (cutter.cut() > 0 && !dispatch(held, cutter, place)) {
                return true;
            }
            if (m_stopped) {
                return true;
            }
            if (held.size() > longestRowBytes) {
                return false;
            }
            const std::size_t had = held.size();
            held.resize(had + readBytes);
            const std::ptrdiff_t count = source.read(held.data() + had, readBytes);
            held.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)));
            if (count <= 0) {
                readFailed = count < 0;
                break;
            }
            cutter.scan(held);
        }
        Piece* const piece = freePiece();
        if (piece != nullptr) {
            piece->bytes.assign(held);
            piece->place = place;
            piece->last = true;
            submit(piece);
        }
        held.clear();
        return true;
    }

    // Waits for every piece to be written; false when the output failed.
    bool stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_inputEnded = true;
        }
        m_changed.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
        m_workers.clear();
        if (m_writerThread.joinable()) {
            m_writerThread.join();
        }
        return !m_outputFailed;
    }

    bool stopped() const { return m_stopped; }
    std::size_t rows() const { return m_rowsBefore; }

private:
    // Bytes asked of the source at a time: a piece holds at least this many when they hold a row.
    static constexpr std::size_t readBytes = std::size_t{1} << 16;
    // A row longer than this is read in turn, so memory does not grow with it.
    static constexpr std::size_t longestRowBytes = std::size_t{1} << 22;

    // Hands on the whole rows held; false when the run has stopped.
    bool dispatch(std::string& held, RowCutter& cutter, InputPlace& place) {
        Piece* const piece = freePiece();
        if (piece == nullptr) {
            return false;
        }
        const std::size_t cut = cutter.cut();
        piece->bytes.assign(held, 0, cut);
        piece->place = place;
        piece->last = false;
        place = cutter.takeCut(place, held);
        held.erase(0, cut);
        submit(piece);
        return true;
    }

    Piece* freePiece() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
        if (m_stopped) {
            return nullptr;
        }
        std::unique_ptr<Piece> piece = std::move(m_free.back());
        m_free.pop_back();
        m_held.push_back(std::move(piece));
        return m_held.back().get();
    }

    void submit(Piece* piece) {
        {
            const std::lock_guard lock(m_mutex);
            piece->index = m_pieces++;
            piece->rows = 0;
            piece->counted = false;
            piece->numbered = false;
            piece->done = false;
            piece->broken.reset();
            m_queued.push_back(piece);
            m_inOrder.push_back(piece);
        }
        m_changed.notify_all();
    }

    void serve() {
        std::vector<ReadRow> rows;
        Scratch scratch;
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_inputEnded || !m_queued.empty(); });
                if (m_queued.empty()) {
                    return;
                }
                piece = m_queued.front();
                m_queued.pop_front();
            }
            work(*piece, rows, scratch);
        }
    }

    void work(Piece& piece, std::vector<ReadRow>& rows, Scratch& scratch) {
        std::size_t count = 0;
        if (!m_stopped) {
            if (m_how.format == Format::Csv) {
                CsvReader reader(piece.bytes, piece.place, m_how.columns->names);
                count = readPiece(reader, piece, rows);
            } else {
                JsonReader reader(piece.bytes, piece.place, piece.index > 0, piece.last);
                count = readPiece(reader, piece, rows);
            }
        }
        std::size_t before = 0;
        {
            std::unique_lock lock(m_mutex);
            piece.rows = count;
            piece.counted = true;
            number();
            m_changed.notify_all();
            m_changed.wait(lock, [&piece] { return piece.numbered; });
            before = piece.before;
        }
        piece.out.clear();
        for (std::size_t i = 0; i < count; ++i) {
            renderRow(m_how, rows[i], before + rows[i].number, scratch, piece.out);
        }
        {
            const std::lock_guard lock(m_mutex);
            piece.done = true;
        }
        m_changed.notify_all();
    }

    template <class Reader> std::size_t readPiece(Reader& reader, Piece& piece, std::vector<ReadRow>& rows) {
        std::size_t count = 0;
        for (;;) {
            if (count == rows.size()) {
                rows.emplace_back();
            }
            const ReadOutcome outcome = reader.next(rows[count]);
            if (outcome == ReadOutcome::End) {
                return count;
            }
            if (outcome == ReadOutcome::Broken) {
                piece.broken = rows[count];
                return count;
            }
            ++count;
        }
    }

    // Gives each counted piece the number of rows before it, in order. Under the lock.
    void number() {
        while (m_numbered < m_pieces) {
            Piece& piece = *m_inOrder[m_numbered - m_writtenPieces];
            if (!piece.counted) {
                return;
            }
            piece.before = m_rowsBefore;
            piece.numbered = true;
            m_rowsBefore += piece.rows;
            ++m_numbered;
        }
    }

    void write() {
        for (;;) {
            Piece* piece = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] {
                    return (!m_inOrder.empty() && m_inOrder.front()->done) || (m_inputEnded && m_inOrder.empty());
                });
                if (m_inOrder.empty()) {
                    return;
                }
                piece = m_inOrder.front();
            }
            bool goOn = m_writer.writeRows(piece->out);
            m_outputFailed = !goOn;
            if (goOn && piece->broken) {
                const ReadRow& row = *piece->broken;
                m_outputFailed = !m_writer.writeBroken(row, row.number == 0 ? 0 : piece->before + row.number);
                goOn = false;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_inOrder.pop_front();
                ++m_writtenPieces;
                const auto held = std::find_if(m_held.begin(), m_held.end(),
                                               [piece](const std::unique_ptr<Piece>& p) { return p.get() == piece; });
                m_free.push_back(std::move(*held));
                m_held.erase(held);
                m_stopped = m_stopped || !goOn;
            }
            m_changed.notify_all();
            if (!goOn) {
                return;
            }
        }
    }

    const RowFormat& m_how;
    BatchWriter& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Piece>> m_free;
    std::vector<std::unique_ptr<Piece>> m_held; // cut and not yet written
    std::deque<Piece*> m_queued;                // cut and not yet taken by a worker
    std::deque<Piece*> m_inOrder;               // cut and not yet written, in input order
    std::size_t m_pieces = 0;                   // pieces cut
    std::size_t m_numbered = 0;                 // pieces numbered, in order
    std::size_t m_writtenPieces = 0;
    std::size_t m_rowsBefore = 0; // rows of the pieces numbered
    bool m_inputEnded = false;
    std::atomic<bool> m_stopped = false; // a fault ended the run: cut no more, render no more
    bool m_outputFailed = false;
    std::vector<std::thread> m_workers;
    std::thread m_writerThread;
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
