#pragma once

#include "batch/calcspec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::batch {

// Where the input's bytes come from: a file descriptor, or text in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; 0 at the end, -1 when the input cannot be read.
    virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;
};

class TextSource final : public ByteSource {
public:
    explicit TextSource(std::string_view text)
        : m_text(text) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override;

private:
    std::string_view m_text;
};

// The bytes of an open file, standard input or a pipe, as they arrive; the descriptor is closed
// at the end when it was handed over.
class FileSource final : public ByteSource {
public:
    FileSource(int fd, bool owned)
        : m_fd(fd)
        , m_owned(owned) {}
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    ~FileSource() override;
    std::ptrdiff_t read(char* buffer, std::size_t size) override;

private:
    int m_fd;
    bool m_owned;
};

// A value longer than this is refused rather than held: no input name or value comes near it.
inline constexpr std::size_t longestText = 4096;
// A CSV header naming more columns than this is not a header of input names.
inline constexpr std::size_t mostColumns = 4096;

// One row as read: its number among the rows the reader read, the input line it begins on, its
// named texts, and the reader's own refusal of it (a duplicate name, too many values, a value too
// long).
struct ReadRow {
    std::size_t number = 0; // 0 for a fault that is no row's
    std::size_t line = 0;
    // Reused from row to row: see `size`. A CSV row leaves the names empty: its cells are the
    // header's columns in order, which the reader's header() names once for every row.
    std::vector<std::pair<std::string, std::string>> cells;
    std::size_t size = 0;
    std::optional<RowError> error;
    // A JSON object's members have no order: of several faults the one of the first name in
    // alphabetical order is reported, so a row always fails the same way.
    bool nameOrder = false;

    void clear();
    // The next cell, its strings cleared but keeping their room.
    std::pair<std::string, std::string>& add();
};

// Where a part of the input begins in the whole: its line, its byte offset, and whether the byte
// before it was a CR (so that an LF first in the part ends no line of its own).
struct InputPlace {
    std::size_t line = 1;
    std::uint64_t offset = 0;
    bool afterCr = false;
};

// Bytes through a buffer, one at a time, counting lines (LF, CRLF and a lone CR each end one).
class ByteReader final {
public:
    // From the start of `source`, a byte-order mark skipped.
    explicit ByteReader(ByteSource& source);
    // The rest of an input from `place` on: from `source`, or only the bytes of `part`.
    ByteReader(ByteSource& source, InputPlace place);
    ByteReader(std::string_view part, InputPlace place);

    int peek() { return m_pos < m_end || refill() ? static_cast<unsigned char>(m_data[m_pos]) : -1; }

    int get() {
        const int c = peek();
        if (c >= 0) {
            ++m_pos;
            if (c == '\n') {
                m_line += m_lastWasCr ? 0 : 1;
                m_lastWasCr = false;
            } else {
                m_line += c == '\r' ? 1 : 0;
                m_lastWasCr = c == '\r';
            }
        }
        return c;
    }

    // Takes the bytes for which `plain` holds (never a line end) straight from the buffer, keeping
    // them in `text` up to `room` bytes; `cut` is set when more were taken than kept.
    template <class Plain> void takePlain(std::string& text, std::size_t room, bool& cut, Plain plain) {
        for (;;) {
            if (m_pos == m_end && !refill()) {
                return;
            }
            const char* const begin = m_data + m_pos;
            const char* const end = m_data + m_end;
            const char* p = begin;
            while (p != end && plain(static_cast<unsigned char>(*p))) {
                ++p;
            }
            const auto count = static_cast<std::size_t>(p - begin);
            const std::size_t kept = text.size() < room ? std::min(count, room - text.size()) : 0;
            text.append(begin, kept);
            cut = cut || kept < count;
            m_pos += count;
            m_lastWasCr = m_lastWasCr && count == 0;
            if (p != end) {
                return;
            }
        }
    }
    // Whether bytes are held that need no read of the source, so rows so far can go out first.
    bool holdsBytes() const { return m_pos < m_end; }
    bool failed() const { return m_failed; }
    std::size_t line() const { return m_line; }
    std::uint64_t offset() const { return m_consumed + m_pos; }
    // What is held and not yet taken, and where it begins: the rest can be read from there on.
    std::string_view held() const { return {m_data + m_pos, m_end - m_pos}; }
    InputPlace place() const { return {m_line, offset(), m_lastWasCr}; }

private:
    bool refill();

    ByteSource* m_source; // none for a part held in memory
    std::string m_buffer;
    const char* m_data;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_consumed = 0;
    std::size_t m_line = 1;
    bool m_lastWasCr = false;
    bool m_failed = false;
};

enum class ReadOutcome {
    Row,    // `row` holds the next row
    End,    // the input ended cleanly
    Broken, // `row` holds the row where the input broke, its error saying so; nothing more is read
};

// CSV: a header row of input names, then one row per calculation. A leading byte-order mark is
// skipped; rows end at LF, CRLF or CR outside quotes; cells are trimmed of spaces and tabs.
// Blank rows (nothing but commas and spaces) are skipped and not counted.
class CsvReader final {
public:
    explicit CsvReader(ByteSource& source);
    // Rows under `header` from `place` on, numbered from 1 again: from `source`, or in `part`.
    CsvReader(ByteSource& source, InputPlace place, std::vector<std::string> header);
    CsvReader(std::string_view part, InputPlace place, std::vector<std::string> header);

    // The header row; false with `problem` set when there is none.
    bool readHeader(std::string& problem);
    const std::vector<std::string>& header() const { return m_header; }
    ReadOutcome next(ReadRow& row);
    bool holdsBytes() const { return m_bytes.holdsBytes(); }
    bool readFailed() const { return m_bytes.failed(); }
    const ByteReader& bytes() const { return m_bytes; }

private:
    enum class Record { Cells, End, OpenQuote };
    Record readRecord();

    ByteReader m_bytes;
    std::vector<std::string> m_header;
    std::vector<std::string> m_cells; // the current record's cells, room kept from row to row
    std::size_t m_cellCount = 0;      // cells in the record, also those beyond what is held
    std::size_t m_longCell = 0;       // 1 + the first cell cut at `longestText`, or 0
    std::size_t m_recordLine = 0;
    std::size_t m_quoteLine = 0;
    std::size_t m_rows = 0;
    std::size_t m_keep = mostColumns;
};

// JSON: one object, or an array of them, read element by element. Numbers keep their text; a
// member given twice fails its row; a value that is not a number, a text or null fails its row.
class JsonReader final {
public:
    explicit JsonReader(ByteSource& source);
    // The elements of an array from `place` on, numbered from 1 again; `afterRow` when an element
    // came before. From `source`, or in `part`: a part that is not `last` ends where an element
    // may follow, and its end is no fault.
    JsonReader(ByteSource& source, InputPlace place, bool afterRow);
    JsonReader(std::string_view part, InputPlace place, bool afterRow, bool last);

    // Reads up to the first row; false with `problem` set when the input is not an object or array.
    bool start(std::string& problem);
    bool single() const { return m_single; }
    ReadOutcome next(ReadRow& row);
    bool holdsBytes() const { return m_bytes.holdsBytes(); }
    bool readFailed() const { return m_bytes.failed(); }
    const ByteReader& bytes() const { return m_bytes; }

private:
    struct Broken {
        std::string why;
    };
    void skipSpace();
    void expect(char wanted, const char* what);
    void readString(std::string& text, bool& tooLong);
    void readNumber(std::string& text);
    void readLiteral(const char* word);
    void skipValue(int depth);
    void readObject(ReadRow& row);
    [[noreturn]] void broken(std::string why) const;
    std::string where() const;
    ReadOutcome finish(ReadRow& row);

    ByteReader m_bytes;
    std::vector<std::string> m_keys; // the current row's member names, room kept from row to row
    std::size_t m_keyCount = 0;
    bool m_single = false;
    bool m_done = false;
    bool m_afterRow = false; // an element was read, so a "," or "]" comes next
    bool m_last = true;      // the bytes end where the input ends
    std::size_t m_rows = 0;
};

} // namespace quorvel::batch
