/*
 * Reads rows of input values from CSV or JSON, either from a source or from a part of the input
 * already in memory. Bytes go from a ByteSource through ByteReader, which keeps the position for
 * messages, to CsvReader or JsonReader, which fill one ReadRow per call of next(). When reading
 * from the start, readHeader() or start() comes before next(); readers made with a place go on in
 * mid-input. A fault within one row is left in row.error and reading goes on, while one that hides
 * where rows end gives ReadOutcome::Broken.
 */
#include "batch/rowreader.h"

#include "batch/numbertext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace quorvel::batch {
namespace {

constexpr std::size_t bufferBytes = std::size_t{1} << 16;
// A JSON row holds no more members than this; nobody's row comes near it, and it bounds the
// search for a member given twice.
constexpr std::size_t mostMembers = 1024;
// Values nested in a row are refused anyway; this only bounds the reading of them.
constexpr int deepestNesting = 512;

void trim(std::string& cell) {
    const auto first = cell.find_first_not_of(" \t");
    if (first == std::string::npos) {
        cell.clear();
        return;
    }
    cell.erase(cell.find_last_not_of(" \t") + 1);
    cell.erase(0, first);
}

std::string longText() {
    return "is longer than " + std::to_string(longestText) + " characters";
}

// Gives one to four bytes. U+00E9 takes the second branch: 0xe9 >> 6 is 3, giving 0xc3, and the
// low six bits 0x29 give 0xa9. The caller has already replaced halves of surrogate pairs, which
// UTF-8 cannot carry.
void appendUtf8(std::string& text, unsigned codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xc0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3f));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xe0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (codePoint & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (codePoint & 0x3f));
    }
}

} // namespace

std::ptrdiff_t TextSource::read(char* buffer, std::size_t size) {
    const std::size_t count = std::min(size, m_text.size());
    std::memcpy(buffer, m_text.data(), count);
    m_text.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
}

FileSource::~FileSource() {
    if (m_owned) {
        ::close(m_fd);
    }
}

std::ptrdiff_t FileSource::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t count = ::read(m_fd, buffer, size);
        // A signal that interrupts the read before any byte came is no failure, so the read is
        // tried again; other errors go back as the negative count.
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

// The cells stay for reuse, and `size` alone says how many count. The number and line are left for
// the reader to set.
void ReadRow::clear() {
    size = 0;
    error.reset();
    nameOrder = false;
}

// Hands out a used cell with its strings' room kept when there is one. The reference lasts until
// the next add(), which may move the cells.
std::pair<std::string, std::string>& ReadRow::add() {
    if (size == cells.size()) {
        cells.emplace_back();
    }
    auto& cell = cells[size++];
    cell.first.clear();
    cell.second.clear();
    return cell;
}

// ---- bytes

ByteReader::ByteReader(ByteSource& source)
    : m_source(&source)
    , m_buffer(bufferBytes, '\0')
    , m_data(m_buffer.data()) {
    // A byte-order mark says only that the text is UTF-8, which it is taken to be anyway.
    if (refill() && m_end >= 3 && m_buffer.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        m_pos = 3;
    }
}

// `place` carries on the offset and line reached before, so that positions in messages are those
// of the whole input.
ByteReader::ByteReader(ByteSource& source, InputPlace place)
    : m_source(&source)
    , m_buffer(bufferBytes, '\0')
    , m_data(m_buffer.data())
    , m_consumed(place.offset)
    , m_line(place.line)
    , m_lastWasCr(place.afterCr) {}

// `part` is read where it lies, with no copy, so its bytes must outlive the reader. With no
// source, refill() reports the end as soon as they are used up.
ByteReader::ByteReader(std::string_view part, InputPlace place)
    : m_source(nullptr)
    , m_data(part.data())
    , m_end(part.size())
    , m_consumed(place.offset)
    , m_line(place.line)
    , m_lastWasCr(place.afterCr) {}

// False means that no bytes came, at the end as on a failure; m_failed tells the two apart and
// stops further reads. m_consumed takes in the buffer just used before m_end is reset, so it stays
// the offset at which the new buffer begins.
bool ByteReader::refill() {
    if (m_failed || m_source == nullptr) {
        return false;
    }
    m_consumed += m_end;
    m_pos = 0;
    m_end = 0;
    const std::ptrdiff_t count = m_source->read(m_buffer.data(), m_buffer.size());
    if (count < 0) {
        m_failed = true;
        return false;
    }
    m_end = static_cast<std::size_t>(count);
    return m_end > 0;
}

// ---- CSV

CsvReader::CsvReader(ByteSource& source)
    : m_bytes(source) {}

// The header is known already, so readHeader() is not called. m_keep is its width: cells beyond it
// are counted but their text is dropped.
CsvReader::CsvReader(ByteSource& source, InputPlace place, std::vector<std::string> header)
    : m_bytes(source, place)
    , m_header(std::move(header))
    , m_keep(m_header.size()) {}

CsvReader::CsvReader(std::string_view part, InputPlace place, std::vector<std::string> header)
    : m_bytes(part, place)
    , m_header(std::move(header))
    , m_keep(m_header.size()) {}

// Reads one record into m_cells, whose strings are reused from record to record. m_cellCount
// counts cells even past m_keep, so that next() can say how many there were. m_longCell is the
// number, from 1, of the first kept cell that ran over longestText, 0 when none did.
CsvReader::Record CsvReader::readRecord() {
    m_cellCount = 0;
    m_longCell = 0;
    if (m_bytes.peek() < 0) {
        return Record::End;
    }
    m_recordLine = m_bytes.line();
    bool anyText = false;
    const auto startCell = [this] {
        if (m_cellCount < m_keep) {
            if (m_cells.size() <= m_cellCount) {
                m_cells.emplace_back();
            }
            m_cells[m_cellCount].clear();
        }
        ++m_cellCount;
    };
    const auto append = [this, &anyText](int c) {
        anyText = anyText || (c != ' ' && c != '\t');
        if (m_cellCount > m_keep) {
            return;
        }
        std::string& cell = m_cells[m_cellCount - 1];
        if (cell.size() < longestText) {
            cell += static_cast<char>(c);
        } else if (m_longCell == 0) {
            m_longCell = m_cellCount;
        }
    };
    startCell();
    bool quoted = false;
    std::string ignored;
    for (;;) {
        // Runs of ordinary bytes go straight into the cell.
        const bool held = m_cellCount <= m_keep;
        bool cut = false;
        std::string& cell = held ? m_cells[m_cellCount - 1] : ignored;
        // Cells past m_keep get no room, so a row with far too many values takes no memory for
        // them; being cut is then no fault, hence the test of `held` below.
        const std::size_t room = held ? longestText : 0;
        if (quoted) {
            m_bytes.takePlain(cell, room, cut, [&anyText](unsigned char c) {
                const bool plain = c != '"' && c != '\n' && c != '\r';
                anyText = anyText || (plain && c != ' ' && c != '\t');
                return plain;
            });
        } else {
            m_bytes.takePlain(cell, room, cut, [&anyText](unsigned char c) {
                const bool plain = c != '"' && c != ',' && c != '\n' && c != '\r';
                anyText = anyText || (plain && c != ' ' && c != '\t');
                return plain;
            });
        }
        if (cut && held && m_longCell == 0) {
            m_longCell = m_cellCount;
        }
        ignored.clear();
        const int c = m_bytes.get();
        if (c < 0) {
            if (quoted) {
                return Record::OpenQuote;
            }
            break;
        }
        if (quoted) {
            if (c != '"') {
                append(c);
            } else if (m_bytes.peek() == '"') {
                // A doubled quote stands for one: "a""b" reads as a"b.
                append(m_bytes.get());
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            // A quote opens anywhere in a cell, and text after the closing one still joins it:
            // a"b,c"d reads as ab,cd. RowCutter pairs quotes the same way, and the two must agree
            // on where records end.
            quoted = true;
            m_quoteLine = m_bytes.line();
        } else if (c == ',') {
            startCell();
        } else if (c == '\n') {
            break;
        } else if (c == '\r') {
            if (m_bytes.peek() == '\n') {
                m_bytes.get();
            }
            break;
        } else {
            append(c);
        }
    }
    if (!anyText) {
        m_cellCount = 0; // a blank record: nothing but commas, spaces and empty quotes
    }
    // Trimmed after the length check, so blanks at the ends count towards the limit, and cells
    // given in quotes are trimmed too.
    for (std::size_t i = 0; i < std::min(m_cellCount, m_keep); ++i) {
        trim(m_cells[i]);
    }
    return Record::Cells;
}

// Blank records before the header are passed over. Afterwards m_keep shrinks to the header's
// width, which next() relies on when it looks up a name by cell number.
bool CsvReader::readHeader(std::string& problem) {
    Record record = Record::Cells;
    do {
        record = readRecord();
    } while (record == Record::Cells && m_cellCount == 0);
    if (record == Record::End) {
        problem = "the CSV input has no header row of input names";
        return false;
    }
    if (record == Record::OpenQuote) {
        problem = "the quote opened on line " + std::to_string(m_quoteLine) +
                  " of the CSV header is never closed, so the input could not be read";
        return false;
    }
    if (m_cellCount > m_keep) {
        problem = "the CSV header names more than " + std::to_string(mostColumns) + " columns";
        return false;
    }
    if (m_longCell != 0) {
        problem = "a name in the CSV header " + longText();
        return false;
    }
    m_header.assign(m_cells.begin(), m_cells.begin() + static_cast<std::ptrdiff_t>(m_cellCount));
    m_keep = m_header.size();
    return true;
}

ReadOutcome CsvReader::next(ReadRow& row) {
    Record record = Record::Cells;
    do {
        record = readRecord();
    } while (record == Record::Cells && m_cellCount == 0);
    if (record == Record::End) {
        return ReadOutcome::End;
    }
    row.clear();
    row.number = ++m_rows;
    row.line = m_recordLine;
    if (record == Record::OpenQuote) {
        row.error = RowError{"", "the quote opened on line " + std::to_string(m_quoteLine) +
                                     " is never closed, so the rest of the input could not be read"};
        return ReadOutcome::Broken;
    }
    if (m_cellCount > m_header.size()) {
        row.error = RowError{"", "the row has " + std::to_string(m_cellCount) + " values but the header names " +
                                     std::to_string(m_header.size())};
        return ReadOutcome::Row;
    }
    if (m_longCell != 0) {
        row.error = RowError{shownText(m_header[m_longCell - 1]),
                             longText() + ": \"" + shownText(m_cells[m_longCell - 1]) + "\""};
        return ReadOutcome::Row;
    }
    // The cells change places with the row's, so both keep their room and nothing is copied.
    for (std::size_t i = 0; i < m_cellCount; ++i) {
        // The cell's name stays empty; its position says which header column it belongs to.
        row.add().second.swap(m_cells[i]);
    }
    return ReadOutcome::Row;
}

// ---- JSON

JsonReader::JsonReader(ByteSource& source)
    : m_bytes(source) {}

// `afterRow` says that a row came before `place`, so a comma or the closing bracket is due first.
JsonReader::JsonReader(ByteSource& source, InputPlace place, bool afterRow)
    : m_bytes(source, place)
    , m_afterRow(afterRow) {}

// Without `last`, running out of bytes between rows is the ordinary end of a part; with it, the
// closing bracket is still owed.
JsonReader::JsonReader(std::string_view part, InputPlace place, bool afterRow, bool last)
    : m_bytes(part, place)
    , m_afterRow(afterRow)
    , m_last(last) {}

// Never returns: next() catches what is thrown and makes it the row's error. The position is the
// one reached at the throw, so after a get() it lies just past the wrong byte.
void JsonReader::broken(std::string why) const {
    throw Broken{std::move(why) + where()};
}

std::string JsonReader::where() const {
    return " at line " + std::to_string(m_bytes.line()) + " (offset " + std::to_string(m_bytes.offset()) + ")";
}

void JsonReader::skipSpace() {
    for (int c = m_bytes.peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = m_bytes.peek()) {
        m_bytes.get();
    }
}

void JsonReader::expect(char wanted, const char* what) {
    if (m_bytes.get() != static_cast<unsigned char>(wanted)) {
        broken(std::string(what) + " is expected");
    }
}

// Reads to the closing quote even when the text is too long, so that what follows can still be
// read. `tooLong` is raised but never cleared, so the caller starts it at false.
void JsonReader::readString(std::string& text, bool& tooLong) {
    expect('"', "a text");
    text.clear();
    const auto keep = [&text, &tooLong](auto... bytes) {
        if (text.size() + sizeof...(bytes) > longestText) {
            tooLong = true;
        } else {
            (text.push_back(static_cast<char>(bytes)), ...);
        }
    };
    for (;;) {
        bool cut = false;
        m_bytes.takePlain(text, longestText, cut,
                          [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; });
        tooLong = tooLong || cut;
        const int c = m_bytes.get();
        if (c < 0) {
            broken("a text is not closed");
        }
        if (c == '"') {
            return;
        }
        if (c < 0x20) {
            broken("a control character must be escaped in a text");
        }
        if (c == '\\') {
            const int e = m_bytes.get();
            const char* const simple = std::strchr("\"\\/bfnrt", e);
            // strchr() also finds the terminating NUL, so the test of `e` keeps a NUL byte from
            // passing as an escape. The two lists run side by side: n is at 5 in one and the line
            // feed at 5 in the other.
            if (e > 0 && simple != nullptr && e != 'u') {
                static const char* const meaning = "\"\\/\b\f\n\r\t";
                keep(meaning[simple - "\"\\/bfnrt"]);
                continue;
            }
            if (e != 'u') {
                broken("an unknown escape in a text");
            }
            const auto hex4 = [this] {
                unsigned value = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = m_bytes.get();
                    const char* const digits = "0123456789abcdef";
                    const char* const at = h > 0 ? std::strchr(digits, std::tolower(h)) : nullptr;
                    if (at == nullptr || *at == '\0') {
                        broken("a \\u escape needs four hex digits");
                    }
                    value = value * 16 + static_cast<unsigned>(at - digits);
                }
                return value;
            };
            unsigned codePoint = hex4();
            if (codePoint >= 0xd800 && codePoint < 0xdc00 && m_bytes.peek() == '\\') {
                m_bytes.get();
                expect('u', "a \\u escape");
                const unsigned low = hex4();
                // The pair d83d de00 gives 0x10000 + (0x3d << 10) + 0x200, which is 0x1f600. When
                // the second escape is no low half, one U+FFFD stands for both.
                codePoint =
                    low >= 0xdc00 && low < 0xe000 ? 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00) : 0xfffd;
            } else if (codePoint >= 0xd800 && codePoint < 0xe000) {
                codePoint = 0xfffd; // half a pair stands for no character
            }
            std::string encoded;
            appendUtf8(encoded, codePoint);
            for (const char byte : encoded) {
                keep(static_cast<unsigned char>(byte));
            }
            continue;
        }
        if (c < 0x80) {
            keep(c);
            continue;
        }
        // A UTF-8 sequence: its lead byte says how many continuation bytes follow.
        const int more = static_cast<int>(utf8SequenceLength(static_cast<unsigned char>(c))) - 1;
        if (more < 1) {
            broken("a text is not UTF-8");
        }
        unsigned bytes[4] = {static_cast<unsigned>(c), 0, 0, 0};
        for (int i = 1; i <= more; ++i) {
            const int next = m_bytes.get();
            // Being negative, the end of the input fails the first test. Some lead bytes allow
            // fewer second bytes than 0x80 to 0xbf, as 0xe0 needs at least 0xa0, so the second is
            // checked against its lead.
            if (next < 0x80 || next >= 0xc0 ||
                (i == 1 && !utf8SecondByteFits(static_cast<unsigned char>(c), static_cast<unsigned char>(next)))) {
                broken("a text is not UTF-8");
            }
            bytes[i] = static_cast<unsigned>(next);
        }
        // The sequence is kept whole or not at all, so this character is not cut in half at the
        // limit.
        if (text.size() + static_cast<std::size_t>(more) + 1 > longestText) {
            tooLong = true;
        } else {
            for (int i = 0; i <= more; ++i) {
                text.push_back(static_cast<char>(bytes[i]));
            }
        }
    }
}

// Checks the number against JSON's grammar and keeps its text without converting it. After a
// leading 0 no more digits are taken: 012 yields 0, and the caller then finds a 1 where a comma or
// bracket is due.
void JsonReader::readNumber(std::string& text) {
    text.clear();
    const auto take = [this, &text] {
        const int c = m_bytes.get();
        if (text.size() < longestText) {
            text += static_cast<char>(c);
        }
    };
    const auto digits = [this, &text] {
        if (m_bytes.peek() < '0' || m_bytes.peek() > '9') {
            broken("a number is malformed");
        }
        bool cut = false;
        m_bytes.takePlain(text, longestText, cut, [](unsigned char c) { return c >= '0' && c <= '9'; });
    };
    if (m_bytes.peek() == '-') {
        take();
    }
    if (m_bytes.peek() == '0') {
        take();
    } else {
        digits();
    }
    if (m_bytes.peek() == '.') {
        take();
        digits();
    }
    if (m_bytes.peek() == 'e' || m_bytes.peek() == 'E') {
        take();
        if (m_bytes.peek() == '+' || m_bytes.peek() == '-') {
            take();
        }
        digits();
    }
    // A negative zero is read as the zero a field would hold.
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos) {
        text.erase(0, 1);
    }
}

void JsonReader::readLiteral(const char* word) {
    for (const char* c = word; *c != '\0'; ++c) {
        if (m_bytes.get() != *c) {
            broken("a value is expected");
        }
    }
}

// Reads a value nobody needs as strictly as one that is kept, since the place where it ends has to
// be found. Each level of nesting is one call deeper, so the depth limit bounds the stack.
void JsonReader::skipValue(int depth) {
    if (depth > deepestNesting) {
        broken("values are nested too deeply");
    }
    std::string scratch;
    bool tooLong = false;
    const int c = m_bytes.peek();
    if (c == '"') {
        readString(scratch, tooLong);
    } else if (c == '-' || (c >= '0' && c <= '9')) {
        readNumber(scratch);
    } else if (c == 't') {
        readLiteral("true");
    } else if (c == 'f') {
        readLiteral("false");
    } else if (c == 'n') {
        readLiteral("null");
    } else if (c == '[' || c == '{') {
        const bool object = c == '{';
        m_bytes.get();
        skipSpace();
        // Only an empty list or object closes here. After a comma a value or name must follow, so
        // [1,] fails.
        if (m_bytes.peek() == (object ? '}' : ']')) {
            m_bytes.get();
            return;
        }
        for (;;) {
            if (object) {
                readString(scratch, tooLong);
                skipSpace();
                expect(':', "\":\"");
                skipSpace();
            }
            skipValue(depth + 1);
            skipSpace();
            const int after = m_bytes.get();
            if (after == (object ? '}' : ']')) {
                return;
            }
            if (after != ',') {
                broken(object ? "\",\" or \"}\" is expected" : "\",\" or \"]\" is expected");
            }
            skipSpace();
        }
    } else {
        broken("a value is expected");
    }
}

// Reads all members even after the first error, which is the one kept, so that the next row starts
// where this one ends. A number or text becomes a cell; null and other types leave just their name
// in m_keys.
void JsonReader::readObject(ReadRow& row) {
    expect('{', "an object");
    skipSpace();
    if (m_bytes.peek() == '}') {
        m_bytes.get();
        return;
    }
    // Names of members with a value are in the row's cells; those of the others (null, or a value
    // no field takes) here, so a name given twice is found whatever its values.
    m_keyCount = 0;
    const auto given = [this, &row](const std::string& name) {
        const auto cellsEnd = row.cells.begin() + static_cast<std::ptrdiff_t>(row.size);
        const auto keysEnd = m_keys.begin() + static_cast<std::ptrdiff_t>(m_keyCount);
        return std::find_if(row.cells.begin(), cellsEnd, [&name](const auto& cell) { return cell.first == name; }) !=
                   cellsEnd ||
               std::find(m_keys.begin(), keysEnd, name) != keysEnd;
    };
    std::optional<std::string> wrongType;
    std::string key;
    for (;;) {
        bool tooLong = false;
        readString(key, tooLong);
        skipSpace();
        expect(':', "\":\"");
        skipSpace();
        if (!row.error && tooLong) {
            row.error = RowError{shownText(key), "is a name that " + longText()};
        }
        if (!row.error && given(key)) {
            row.error = RowError{shownText(key), "given twice"};
        }
        // Tested before the member is stored, so 1024 members pass and the next one is refused.
        if (!row.error && row.size + m_keyCount == mostMembers) {
            row.error = RowError{"", "a row has more than " + std::to_string(mostMembers) + " members"};
        }
        const int c = m_bytes.peek();
        if (c == '"' || c == '-' || (c >= '0' && c <= '9')) {
            auto& cell = row.add();
            if (c == '"') {
                readString(cell.second, tooLong);
            } else {
                readNumber(cell.second);
            }
            if (!row.error && tooLong) {
                row.error = RowError{shownText(key), longText() + ": \"" + shownText(cell.second) + "\""};
            }
            if (row.error) {
                // After an error a value is read just to get past it, so its cell is given back.
                --row.size;
            } else {
                cell.first.swap(key);
            }
        } else {
            skipValue(1);
            // A null leaves the input out; any other value is no field's.
            if (c != 'n' && (!wrongType || key < *wrongType)) {
                // The name first in byte order is reported, so the message does not depend on the
                // order of the members: with b and a both lists, a is named.
                wrongType = key;
            }
            if (!row.error) {
                if (m_keyCount == m_keys.size()) {
                    m_keys.emplace_back();
                }
                m_keys[m_keyCount++] = key;
            }
        }
        skipSpace();
        const int after = m_bytes.get();
        if (after == '}') {
            break;
        }
        if (after != ',') {
            broken("\",\" or \"}\" is expected");
        }
        skipSpace();
    }
    if (!row.error && wrongType) {
        row.error = RowError{shownText(*wrongType), "must be a number or a text"};
    }
}

// Consumes the opening bracket of an array, so a place taken afterwards lies inside it, which is
// what RowCutter's starting depth of 1 stands for. A single object is left unread for next().
bool JsonReader::start(std::string& problem) {
    skipSpace();
    const int c = m_bytes.peek();
    if (c == '{') {
        m_single = true;
        return true;
    }
    if (c == '[') {
        m_bytes.get();
        return true;
    }
    problem = std::string("the input is not JSON: ") +
              (c < 0 ? "it is empty" : "it must be an object or an array of objects") + where();
    return false;
}

// Runs once the array or single object is closed, where only white space may follow. Row number 0
// says that the fault belongs to no row; PieceRun::write() passes it on unchanged.
ReadOutcome JsonReader::finish(ReadRow& row) {
    m_done = true;
    skipSpace();
    if (m_bytes.peek() >= 0) {
        row.clear();
        row.number = 0;
        row.error = RowError{"", "the input is not JSON: something follows its end" + where()};
        return ReadOutcome::Broken;
    }
    return ReadOutcome::End;
}

ReadOutcome JsonReader::next(ReadRow& row) {
    if (m_done) {
        return ReadOutcome::End;
    }
    bool inRow = false;
    try {
        if (m_single) {
            row.clear();
            row.number = ++m_rows;
            row.line = m_bytes.line();
            row.nameOrder = true;
            inRow = true;
            readObject(row);
            // The end is checked before the object is handed out, so one followed by anything else
            // is reported as broken and its values are dropped.
            if (finish(row) == ReadOutcome::Broken) {
                return ReadOutcome::Broken;
            }
            return ReadOutcome::Row;
        }
        skipSpace();
        if (!m_last && m_bytes.peek() < 0) {
            return ReadOutcome::End; // the part ends where the next one goes on
        }
        // Only an array without rows closes here; a bracket right after a comma is refused by
        // skipValue() below.
        if (!m_afterRow && m_bytes.peek() == ']') {
            m_bytes.get();
            return finish(row);
        }
        if (m_afterRow) {
            const int after = m_bytes.get();
            if (after == ']') {
                return finish(row);
            }
            if (after != ',') {
                broken("\",\" or \"]\" is expected");
            }
            skipSpace();
        }
        m_afterRow = true;
        row.clear();
        row.number = ++m_rows;
        row.line = m_bytes.line();
        row.nameOrder = true;
        inRow = true;
        if (m_bytes.peek() == '{') {
            readObject(row);
        } else {
            // The value is read through even though it is refused, so that reading can go on with
            // the next row. clear() keeps the number and line set above.
            skipValue(1);
            row.clear();
            row.error = RowError{"", "a row must be a JSON object of input names and values"};
        }
        return ReadOutcome::Row;
    } catch (const Broken& failure) {
        m_done = true;
        row.clear();
        // A fault between rows is charged to the row that was due next; inside a row m_rows has
        // counted it already. The line is that of the fault, not of the row's start.
        row.number = inRow ? m_rows : m_rows + 1;
        row.line = m_bytes.line();
        row.error = RowError{"", "the input is not JSON: " + failure.why + ", so the rest of it could not be read"};
        return ReadOutcome::Broken;
    }
}

} // namespace quorvel::batch
