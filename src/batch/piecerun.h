#pragma once

#include "batch/batch.h"
#include "batch/rowreader.h"
#include "batch/rowrender.h"
#include "batch/rowvalues.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The batch's rows on several threads; not for use outside the batch.
namespace quorvel::batch {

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

class RowCutter;

// The input's bytes are cut into pieces of whole rows on this thread; workers read, compute and
// render the pieces, any number at once; one writer hands them on in input order.
class PieceRun final {
public:
    // Starts `workers` workers and the writer, which wait for the pieces cut.
    PieceRun(const RowFormat& how, BatchWriter& writer, unsigned workers);
    PieceRun(const PieceRun&) = delete;
    PieceRun& operator=(const PieceRun&) = delete;
    ~PieceRun() { stop(); }

    // Cuts what `source` gives after `held` (which begins at `place`) into pieces. Returns false
    // when a row runs on so long that the rest is better read in turn: then `held` and `place`
    // are where that row begins, and nothing after it has been read.
    bool cut(ByteSource& source, std::string& held, InputPlace& place, bool& readFailed);

    // Waits for every piece to be written; false when the output failed.
    bool stop();

    bool stopped() const { return m_stopped; }
    std::size_t rows() const { return m_rowsBefore; }

private:
    // Bytes asked of the source at a time: a piece holds at least this many when they hold a row.
    static constexpr std::size_t readBytes = std::size_t{1} << 16;
    // A row longer than this is read in turn, so memory does not grow with it.
    static constexpr std::size_t longestRowBytes = std::size_t{1} << 22;

    // Hands on the whole rows held; false when the run has stopped.
    bool dispatch(std::string& held, RowCutter& cutter, InputPlace& place);

    Piece* freePiece();

    void submit(Piece* piece);

    void serve();

    void work(Piece& piece, std::vector<ReadRow>& rows, Scratch& scratch);

    template <class Reader> std::size_t readPiece(Reader& reader, Piece& piece, std::vector<ReadRow>& rows);

    // Gives each counted piece the number of rows before it, in order. Under the lock.
    void number();

    void write();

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

} // namespace quorvel::batch
