/*
 * Splits the input into pieces of whole rows and takes them through three stages. The calling
 * thread finds the cuts and queues the pieces, workers read and render them in any order, and one
 * writer thread hands the results on in input order. The stages share one mutex and one condition
 * variable. Pieces come from a fixed pool, so a slow writer holds back the cutting. A broken row
 * or a failed write sets m_stopped, after which queued pieces are only drained.
 */
#include "batch/piecerun.h"

#include <algorithm>
#include <string_view>

namespace quorvel::batch {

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
            // A CR that ends the bytes may be half of a CRLF, so the cut waits for the next byte:
            // in a CR b it falls at 2, in a CR LF b at 3.
            if (m_afterCr && c != '\n' && m_crEnds) {
                markCut(i); // a lone CR ended the record
            }
            if (!m_special[c]) {
                m_afterCr = false;
                continue;
            }
            countLine(c);
            if (c == '"') {
                // A doubled quote in a quoted cell flips this twice, which keeps the cutter in
                // step with CsvReader::readRecord().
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
            // The byte after a backslash is passed over whatever it is, even when it comes with
            // the next scan.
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
                // For {"a":[1]} the depth goes 2, 3, 2, 1 and the cut falls after the brace. The
                // array's own closing bracket gives 0 and no cut, so it stays in the last piece.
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

PieceRun::PieceRun(const RowFormat& how, BatchWriter& writer, unsigned workers)
    : m_how(how)
    , m_writer(writer) {
    // Two pieces a worker and two more, 10 for 4 workers, bound the memory and how far the cutting
    // runs ahead.
    for (unsigned i = 0; i < 2 * workers + 2; ++i) {
        m_free.push_back(std::make_unique<Piece>());
    }
    for (unsigned i = 0; i < workers; ++i) {
        m_workers.emplace_back([this] { serve(); });
    }
    m_writerThread = std::thread([this] { write(); });
}

bool PieceRun::cut(ByteSource& source, std::string& held, InputPlace& place, bool& readFailed) {
    RowCutter cutter(m_how.format);
    cutter.scan(held);
    for (;;) {
        if (cutter.cut() > 0 && !dispatch(held, cutter, place)) {
            return true;
        }
        if (m_stopped) {
            return true;
        }
        // Whatever could be cut has gone by now, so this many bytes hold no cut at all.
        if (held.size() > longestRowBytes) {
            return false;
        }
        const std::size_t had = held.size();
        held.resize(had + readBytes);
        const std::ptrdiff_t count = source.read(held.data() + had, readBytes);
        held.resize(had + static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0)));
        // 0 is the end and a negative count a failure; `readFailed` is otherwise left as the
        // caller set it.
        if (count <= 0) {
            readFailed = count < 0;
            break;
        }
        cutter.scan(held);
    }
    // The rest goes out even when empty: the piece marked last is where JsonReader notices a
    // missing closing bracket.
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

// Workers leave once the queue is empty, so pieces already cut are still worked through. The
// destructor calls this again and then finds no thread to join. m_outputFailed needs no lock here,
// as the thread that sets it has ended.
bool PieceRun::stop() {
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

// takeCut() looks at the byte before the cut and then resets the cut, so the cut is copied first
// and the bytes are erased last. When the run has stopped, `held` and `place` stay as they were.
bool PieceRun::dispatch(std::string& held, RowCutter& cutter, InputPlace& place) {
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

// Blocks until the writer gives a piece back. m_held owns it from here; that vector moves its
// pointers but not the pieces, so the plain pointers in the queues hold until the writer recycles
// the piece.
Piece* PieceRun::freePiece() {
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

void PieceRun::submit(Piece* piece) {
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
    // All are woken, because cutter, workers and writer wait on the same condition variable for
    // different things.
    m_changed.notify_all();
}

void PieceRun::serve() {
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

// Counts the rows, waits for the number of rows before them, then renders. Pieces are taken in
// input order and counted before any waiting, so the wait ends. After a stop a piece counts 0 rows
// but still takes each step, or workers on later pieces would wait forever.
void PieceRun::work(Piece& piece, std::vector<ReadRow>& rows, Scratch& scratch) {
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
        // Numbers count within the piece: after 120 earlier rows its third row is rendered as 123.
        renderRow(m_how, rows[i], before + rows[i].number, scratch, piece.out);
    }
    {
        const std::lock_guard lock(m_mutex);
        piece.done = true;
    }
    m_changed.notify_all();
}

// `rows` never shrinks, so its strings are reused; entries past the returned count are stale. A
// broken row is copied to the piece and not counted.
template <class Reader> std::size_t PieceRun::readPiece(Reader& reader, Piece& piece, std::vector<ReadRow>& rows) {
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

void PieceRun::number() {
    while (m_numbered < m_pieces) {
        // The front of m_inOrder is piece m_writtenPieces: with 5 numbered and 3 written, the next
        // is at position 2.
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

void PieceRun::write() {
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
        // The worker is finished with a done piece, so it is written without the lock.
        bool goOn = m_writer.writeRows(piece->out);
        m_outputFailed = !goOn;
        if (goOn && piece->broken) {
            const ReadRow& row = *piece->broken;
            // Number 0 marks a fault outside any row and is passed on as it is. A broken row ends
            // the run, but the output counts as failed only when this write fails.
            m_outputFailed = !m_writer.writeBroken(row, row.number == 0 ? 0 : piece->before + row.number);
            goOn = false;
        }
        {
            const std::lock_guard lock(m_mutex);
            // number() relies on the queue and this count changing together under the lock.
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

} // namespace quorvel::batch
