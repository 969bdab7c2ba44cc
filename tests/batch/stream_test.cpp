/*
 * Runs generated and hand-written CSV and JSON batches and holds the results to fixed digests, to
 * literal messages or to another run of the same input. runBatch returns a whole result, while
 * streamBatch draws from a ByteSource, writes to an OutputSink and hands messages to a callback;
 * both must agree in bytes, messages and exit status. The sources and sinks defined here decide
 * how the input is cut, when it arrives and when writing fails. Exit status 1 goes with failed
 * rows in an input read to its end, 2 with a run that had to stop early.
 */
#include "batch/batch.h"
#include "batch/rowreader.h"

#include "batch/batchcorpus.h" // from the tests folder
#include "support/casename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace quorvel::batch {
namespace {

// The list is static because a reference into it is returned and must outlive the call. The name
// has to be one the list holds, as the result is dereferenced unchecked.
const CalcSpec& calculator(const std::string& name) {
    static const std::vector<CalcSpec> all = allCalculators(deliveredPackageSetup);
    return *findCalculator(all, name);
}

// Hands the text over in pieces of a few bytes, as a pipe may, so rows straddle reads.
class TricklingSource final : public ByteSource {
public:
    // Only a view is kept, so the text must outlive the source.
    explicit TricklingSource(std::string_view text)
        : m_text(text) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        // The smallest of the buffer, what is left and a draw from 1 to 700 decides the piece. The
        // draw is at least 1, so with room in the buffer a count of 0 comes only when the text is
        // used up, which is how the end of input is told.
        const std::size_t count = std::min({size, m_text.size(), std::size_t{1} + m_dice.next() % 700});
        std::memcpy(buffer, m_text.data(), count);
        m_text.remove_prefix(count);
        return static_cast<std::ptrdiff_t>(count);
    }

private:
    std::string_view m_text;
    // The seed is fixed, so each source starts from the same draws and a failure can be run again.
    test::RowDice m_dice{7};
};

// The messages as they were before they named the input line a row begins on.
std::string withoutLines(const std::vector<std::string>& messages) {
    static const std::regex line(" \\(line [0-9]+\\)$");
    std::string text;
    for (const std::string& message : messages) {
        // The line feed keeps the bounds between messages in the digest: "ab" alone gives other
        // text than "a" followed by "b".
        text += std::regex_replace(message, line, "") + '\n';
    }
    return text;
}

// The size stands beside each digest so that a failure tells a change of length from a change of
// content.
struct CorpusCase {
    const char* calculator;
    Format format;
    int rows;
    std::size_t outputSize;
    std::uint64_t outputDigest;
    std::size_t messageCount;
    // Taken over the messages joined by withoutLines, not over them as they are given out.
    std::uint64_t messageDigest;
    int exitStatus;
};

// Digests of what the whole-input reader and writer gave for these batches, before rows streamed;
// written in full (--exact), those bytes are still today's.
constexpr CorpusCase corpusCases[] = {
    {"monthly", Format::Csv, 1500, 56835, 0x69b05e93ce40eb81ULL, 211, 0xcfbd33121ca37cf2ULL, 1},
    {"monthly", Format::Json, 1500, 170923, 0x3b01564340c99b3bULL, 209, 0x365c996c05ae6859ULL, 1},
    // Weekly figures of a few cents a week once came out in exponent form; now plain decimals.
    {"weekly", Format::Csv, 800, 32520, 0xab56e2ff6b0c755bULL, 170, 0xdb12cff54fde1886ULL, 1},
    {"weekly", Format::Json, 800, 76059, 0x95c6e56650f4ff48ULL, 186, 0xa9277d832faf22c3ULL, 1},
    {"net-to-gross", Format::Csv, 300, 33180, 0x8d2c9d69223edd1aULL, 90, 0x689ffe32679241c9ULL, 1},
    {"net-to-gross", Format::Json, 300, 86605, 0x60d0647422a06560ULL, 80, 0x293c5feb491a4cb8ULL, 1},
    {"car-allowance", Format::Csv, 400, 23950, 0x9609d935a45343b4ULL, 88, 0x1a3c827b146d03d4ULL, 1},
    {"car-allowance", Format::Json, 400, 81990, 0x5bef6ee4e419f6d0ULL, 87, 0x5b30190996fea693ULL, 1},
    {"tax-table", Format::Csv, 500, 6264, 0x60f643534170569dULL, 15, 0x0b4e7e8037b25c31ULL, 1},
    {"tax-table", Format::Json, 500, 17789, 0x296cea7e18ebb014ULL, 14, 0x9199fd51ae550718ULL, 1},
};

TEST(Streaming, GivesTheSameBytesAsTheWholeInputReaderDid) {
    int index = 0;
    for (const CorpusCase& c : corpusCases) {
        SCOPED_TRACE(std::string(c.calculator) + (c.format == Format::Csv ? " CSV" : " JSON"));
        // The table goes in CSV and JSON pairs, so index / 2 is the pair's number: monthly gets
        // seeds 17 and 29, weekly 18 and 30, tax-table 21 and 33. A pair put in anywhere but at
        // the end shifts the seeds of those after it, and their digests no longer fit.
        const auto seed = static_cast<std::uint64_t>(index / 2 + (c.format == Format::Csv ? 17 : 29));
        ++index;
        const std::string input = c.format == Format::Csv ? test::corpusCsv(c.calculator, c.rows, seed)
                                                          : test::corpusJson(c.calculator, c.rows, seed);
        const BatchResult result = runBatch(calculator(c.calculator), c.format, input, false, 1, TraceView::Working,
                                            PrintLanguage::English, FigureStyle::Exact);
        EXPECT_EQ(result.output.size(), c.outputSize);
        EXPECT_EQ(test::digest(result.output), c.outputDigest);
        EXPECT_EQ(result.messages.size(), c.messageCount);
        EXPECT_EQ(test::digest(withoutLines(result.messages)), c.messageDigest);
        EXPECT_EQ(result.exitStatus, c.exitStatus);

        // In small pieces and on two threads, the batches fall differently: the bytes must not.
        TricklingSource trickle(input);
        TextSink sink;
        std::vector<std::string> messages;
        const int status = streamBatch(
            calculator(c.calculator), c.format, trickle, sink,
            [&messages](const std::string& line) { messages.push_back(line); }, 2, {}, FigureStyle::Exact);
        EXPECT_EQ(sink.text(), result.output);
        // Compared whole, so the line suffixes left out of the digest must agree here too.
        EXPECT_EQ(messages, result.messages);
        EXPECT_EQ(status, c.exitStatus);
    }
}

// Takes `room` bytes, then fails as a full disk does.
class FullSink final : public OutputSink {
public:
    explicit FullSink(std::size_t room)
        : m_room(room) {}
    bool write(std::string_view text) override {
        // The failure sticks: with room for 10, a write of 8 is taken, one of 5 is refused whole,
        // and a later one of 1 is refused as well though it would fit.
        m_failed = m_failed || text.size() > m_room;
        // Nothing is taken off once failed; the room is unsigned and would wrap round to a huge
        // number.
        m_room -= m_failed ? 0 : text.size();
        return !m_failed;
    }
    bool flush() override { return !m_failed; }
    std::string failure() const override { return m_failed ? "No space left on device" : ""; }

private:
    std::size_t m_room;
    bool m_failed = false;
};

// Checks that asking for the steps leaves the CSV figures as they were, then that two threads fed
// small pieces give the same output, steps and messages as runBatch.
TEST(Streaming, ExplainedRowsGiveTheSameFiguresAndStepsHoweverTheBatchesFall) {
    for (const Format format : {Format::Csv, Format::Json}) {
        SCOPED_TRACE(format == Format::Csv ? "CSV" : "JSON");
        const std::string input = format == Format::Csv ? test::corpusCsv("net-to-gross", 300, 17)
                                                        : test::corpusJson("net-to-gross", 300, 29);
        const BatchResult explained = runBatch(calculator("net-to-gross"), format, input, true);
        if (format == Format::Csv) {
            EXPECT_EQ(explained.output, runBatch(calculator("net-to-gross"), format, input).output);
            // With 300 rows, more than 300 line ends means that the steps are more than one line a
            // row on average.
            EXPECT_GT(std::count(explained.steps.begin(), explained.steps.end(), '\n'), 300);
        }
        TricklingSource trickle(input);
        TextSink sink;
        TextSink steps;
        std::vector<std::string> messages;
        const int status = streamBatch(
            calculator("net-to-gross"), format, trickle, sink,
            [&messages](const std::string& line) { messages.push_back(line); }, 2, Explain{true, &steps, "steps.csv"});
        EXPECT_EQ(sink.text(), explained.output);
        EXPECT_EQ(steps.text(), explained.steps);
        EXPECT_EQ(messages, explained.messages);
        EXPECT_EQ(status, explained.exitStatus);
    }
}

TEST(Streaming, StepsFileThatFillsUpStopsTheRunAndIsNamed) {
    const std::string input = test::corpusCsv("monthly", 1500, 17);
    TextSource source(input);
    TextSink sink;
    // The room has to be less than the steps of these 1500 rows take, or nothing would fail.
    FullSink steps(100000);
    std::vector<std::string> messages;
    const int status = streamBatch(
        calculator("monthly"), Format::Csv, source, sink,
        [&messages](const std::string& line) { messages.push_back(line); }, 2, Explain{true, &steps, "steps.csv"});
    EXPECT_EQ(status, 2);
    ASSERT_FALSE(messages.empty());
    // The message joins the name given in Explain with the sink's own failure text. It is looked
    // for at the back because messages about rows may come before it.
    EXPECT_EQ(messages.back(), "quorvel-calc: cannot write the steps to steps.csv: No space left on device");
    // The measure is the full output of the same input without steps; a shorter one shows that the
    // run stopped instead of finishing the rows.
    EXPECT_LT(sink.text().size(), runBatch(calculator("monthly"), Format::Csv, input).output.size())
        << "rows went on after the steps could not be written";
}

// The batch from `source` as streamBatch gives it, the steps beside it.
BatchResult streamed(const CalcSpec& calc, Format format, ByteSource& source, unsigned threads, bool explain) {
    BatchResult result;
    TextSink sink;
    TextSink steps;
    // The callback fills the messages while the run goes on; the output and steps can be taken
    // from their sinks only after it returns.
    result.exitStatus = streamBatch(
        calc, format, source, sink, [&result](const std::string& line) { result.messages.push_back(line); }, threads,
        Explain{explain, &steps, "steps.csv"});
    result.output = std::move(sink.text());
    result.steps = std::move(steps.text());
    return result;
}

// EXPECT rather than ASSERT, so one failure shows everything that differs: figures, steps,
// messages and status.
void expectSame(const BatchResult& actual, const BatchResult& expected) {
    EXPECT_EQ(actual.output, expected.output);
    EXPECT_EQ(actual.steps, expected.steps);
    EXPECT_EQ(actual.messages, expected.messages);
    EXPECT_EQ(actual.exitStatus, expected.exitStatus);
}

// The ways an input is spoilt, each where the pieces may be cut: stray quotes, brackets and escapes
// change what is a row's end; other line ends change where the cutter may cut; a cut-off end.
enum class Spoil { None, CrOnly, CrLf, Truncated, Quote, Bracket, Backslash, LoneCrAtEnd };

std::string spoilt(std::string text, Spoil spoil, std::uint64_t seed) {
    test::RowDice dice(seed);
    // Gives a place from 0 to size - 1, so the text must not be empty. An insertion therefore
    // lands before an existing character, and a truncation loses at least one byte and may leave
    // nothing.
    const auto somewhere = [&] { return static_cast<std::size_t>(dice.next() % text.size()); };
    switch (spoil) {
    case Spoil::None:
        break;
    case Spoil::CrOnly:
    case Spoil::CrLf:
        // The optional \r takes an existing CRLF as one line end; matching \n alone would turn it
        // into \r\r\n.
        text = std::regex_replace(text, std::regex("\r?\n"), spoil == Spoil::CrOnly ? "\r" : "\r\n");
        break;
    case Spoil::Truncated:
        text.resize(somewhere());
        break;
    case Spoil::Quote:
        text.insert(somewhere(), "\"");
        break;
    case Spoil::Bracket:
        // Where brackets count as structure, the first closes a level too many and the second
        // opens two that nothing closes.
        text.insert(somewhere(), dice.below(2) == 0 ? "}" : "{[");
        break;
    case Spoil::Backslash:
        text.insert(somewhere(), "\\");
        break;
    case Spoil::LoneCrAtEnd:
        // A final \r leaves open whether a \n follows, which a reader knows only once it has
        // reached the end of the input.
        text += "\r";
        break;
    }
    return text;
}

// Takes 2 calculators, 2 formats, 8 spoils and 3 seeds, so 96 inputs, each read three times. No
// right answer is written down for spoilt input: the one-thread run sets it, and both two-thread
// runs must match it, errors included.
TEST(Pieces, GiveWhatReadingInTurnGivesWhereverTheInputIsCut) {
    const Spoil spoils[] = {Spoil::None,  Spoil::CrOnly,  Spoil::CrLf,      Spoil::Truncated,
                            Spoil::Quote, Spoil::Bracket, Spoil::Backslash, Spoil::LoneCrAtEnd};
    for (const char* name : {"monthly", "net-to-gross"}) {
        for (const Format format : {Format::Csv, Format::Json}) {
            for (const Spoil spoil : spoils) {
                for (std::uint64_t seed = 1; seed <= 3; ++seed) {
                    // The spoil is shown by its place in the enum, so "spoilt 4" is Quote.
                    SCOPED_TRACE(std::string(name) + (format == Format::Csv ? " CSV" : " JSON") + ", spoilt " +
                                 std::to_string(static_cast<int>(spoil)) + ", seed " + std::to_string(seed));
                    const std::string clean =
                        format == Format::Csv ? test::corpusCsv(name, 300, seed) : test::corpusJson(name, 300, seed);
                    const std::string input = spoilt(clean, spoil, seed);
                    // One seed in three runs with steps, so both ways are covered for every spoil.
                    const bool explain = seed == 2;
                    TextSource whole(input);
                    const BatchResult inTurn = streamed(calculator(name), format, whole, 1, explain);
                    TricklingSource trickle(input);
                    expectSame(streamed(calculator(name), format, trickle, 2, explain), inTurn);
                    // Reading uses a source up, so each run needs a fresh one over the same input.
                    TextSource again(input);
                    expectSame(streamed(calculator(name), format, again, 2, explain), inTurn);
                }
            }
        }
    }
}

TEST(Pieces, RowTooLongToCutIsReadInTurnAndTheRowsAfterItGoOn) {
    // 5 << 20 is 5 242 880 digits, meant to be more than the cutter will hold while it looks for a
    // row's end. A shorter value could let this test pass without reaching the reading in turn.
    const std::string longValue(5 << 20, '7');
    const std::string csv = "salary,bonus\n1,2\n\"" + longValue + "\",1\n3,4\nx,5\n";
    const std::string json = "[{\"salary\":1},{\"salary\":\"" + longValue + "\"},{\"salary\":3},{\"salary\":\"x\"}]";
    for (const Format format : {Format::Csv, Format::Json}) {
        SCOPED_TRACE(format == Format::Csv ? "CSV" : "JSON");
        const std::string& input = format == Format::Csv ? csv : json;
        TextSource whole(input);
        const BatchResult inTurn = streamed(calculator("daily"), format, whole, 1, false);
        // One message is for the long value in row 2, the other for the "x" in row 4; row 3
        // between them passes. ASSERT guards the index used next.
        ASSERT_EQ(inTurn.messages.size(), 2U);
        EXPECT_NE(inTurn.messages[1].find("row 4, salary: not a number"), std::string::npos) << inTurn.messages[1];
        TricklingSource trickle(input);
        expectSame(streamed(calculator("daily"), format, trickle, 2, false), inTurn);
    }
}

// Holds what is written for another thread to look at as it comes.
class WatchedSink final : public OutputSink {
public:
    bool write(std::string_view text) override {
        // The text is written by the batch and searched from the reading side, so both hold the
        // mutex while they touch it.
        const std::lock_guard lock(m_mutex);
        m_text += text;
        m_changed.notify_all();
        return true;
    }
    bool flush() override { return true; }
    std::string failure() const override { return {}; }

    // Whether `wanted` is written within a few seconds.
    bool awaits(const std::string& wanted) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before the first sleep as well, so an answer written earlier is
        // not missed. The ten seconds are spent in full only when the answer fails to come.
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_text.find(wanted) != std::string::npos; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
};

// Gives one row, and the next only once the first has its answer, as someone at a terminal does.
class TypingSource final : public ByteSource {
public:
    // The sink is held by reference and must outlive the source.
    TypingSource(std::vector<std::string> lines, WatchedSink& sink, std::string answer)
        : m_lines(std::move(lines))
        , m_sink(sink)
        , m_answer(std::move(answer)) {}
    std::ptrdiff_t read(char* buffer, std::size_t size) override {
        if (m_next == m_lines.size()) {
            return 0;
        }
        // The first two pieces go out freely: the header and row "x", or "[" and the first object.
        // The third waits until the answer to that row is in the sink.
        if (m_next == 2 && !m_sink.awaits(m_answer)) {
            // Noted rather than failed here, so that the remaining input is still handed over and
            // the run can end; the test looks at the flag afterwards.
            unanswered = true;
        }
        const std::string& line = m_lines[m_next++];
        // Each call moves on to the next piece whatever was copied, so a piece must fit the
        // buffer.
        const std::size_t count = std::min(size, line.size());
        std::memcpy(buffer, line.data(), count);
        return static_cast<std::ptrdiff_t>(count);
    }

    bool unanswered = false;

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    WatchedSink& m_sink;
    std::string m_answer;
};

TEST(Pieces, RowTypedAtATerminalIsAnsweredBeforeTheNextIsAwaited) {
    for (const Format format : {Format::Csv, Format::Json}) {
        SCOPED_TRACE(format == Format::Csv ? "CSV" : "JSON");
        WatchedSink sink;
        // The "x" makes the first row fail, so its answer is known text in the output. In JSON the
        // row must be answered at its closing brace, since the comma comes only with the next
        // piece.
        TypingSource typing(format == Format::Csv ? std::vector<std::string>{"salary\n", "x\n", "600\n"}
                                                  : std::vector<std::string>{"[", "{\"salary\":\"x\"}", ",{}]"},
                            sink, "not a number");
        std::vector<std::string> messages;
        const int status = streamBatch(
            calculator("daily"), format, typing, sink,
            [&messages](const std::string& line) { messages.push_back(line); }, 2);
        EXPECT_FALSE(typing.unanswered);
        EXPECT_EQ(status, 1);
        // Only the "x" row gives a message; the row after it passes.
        EXPECT_EQ(messages.size(), 1U);
    }
}

// The messages are written without the "quorvel-calc daily: " that the test puts before each.
struct ShapeCase {
    const char* name;
    const char* input;
    const char* sameAs; // LF-ended input that must give the same output
    std::vector<const char*> messages;
    int exitStatus;
};

const ShapeCase shapeCases[] = {
    {"CrLf", "salary\r\n500\r\n600\r\n", "salary\n500\n600\n", {}, 0},
    {"CrOnly", "salary\r500\r600", "salary\n500\n600\n", {}, 0},
    {"ByteOrderMark", "\xEF\xBB\xBFsalary,bonus\n500,1\n", "salary,bonus\n500,1\n", {}, 0},
    {"BlankRowIsSkippedButItsLineCounted",
     "salary\n500\n\nx\n",
     "salary\n500\nx\n",
     {"row 2, salary: not a number: \"x\" (line 4)"},
     1},
    {"OnlyCommasIsBlank",
     "age,salary\r\n40,500\r\n,\r\n , \"\"\r\n40,x\r\n",
     "age,salary\n40,500\n40,x\n",
     {"row 2, salary: not a number: \"x\" (line 5)"},
     1},
    {"QuotedLineEndsStayInTheCell",
     "salary,bonus\n\"5\n00\",1\nx\n",
     "salary,bonus\n\"5\n00\",1\nx\n",
     {"row 1, salary: not a number: \"5\\x0a00\" (line 2)", "row 2, salary: not a number: \"x\" (line 4)"},
     1},
    {"NameGivenTwice", "salary,salary\n1,2\n", "salary,salary\n1,2\n", {"row 1, salary: given twice (line 2)"}, 1},
};

// The parameterised cases are registered as Rows/CsvShape and the plain TEST further down as
// CsvShape, so the shared name does not clash; that TEST does not use this fixture.
class CsvShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CsvShape, KeepsEveryRowInItsPlaceAndNamesItsLine) {
    const ShapeCase& c = GetParam();
    const BatchResult result = runBatch(calculator("daily"), Format::Csv, c.input);
    // Only the output is compared with the LF-ended twin; the messages may differ, as skipped
    // blank lines move the line numbers.
    EXPECT_EQ(result.output, runBatch(calculator("daily"), Format::Csv, c.sameAs).output);
    ASSERT_EQ(result.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(result.messages[i], std::string("quorvel-calc daily: ") + c.messages[i]);
    }
    EXPECT_EQ(result.exitStatus, c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Rows, CsvShape, ::testing::ValuesIn(shapeCases), quorvel::test::CaseName());

TEST(CsvShape, OpenQuoteFailsItsRowAndSaysTheRestIsUnread) {
    const BatchResult result = runBatch(calculator("daily"), Format::Csv, "salary\n500\n\n\"600\n700\n800\n");
    EXPECT_EQ(result.exitStatus, 2);
    // Drops the header, so that what is left begins with the first row's figures.
    const std::string lines = result.output.substr(result.output.find('\n') + 1);
    EXPECT_EQ(lines.substr(0, 5), "0.00,");
    // This is all that follows the first row: five empty cells and the error. The 700 and 800
    // after the open quote get no rows of their own.
    EXPECT_EQ(lines.substr(lines.find('\n') + 1),
              ",,,,,\"the quote opened on line 4 is never closed, so the rest of the input could not be read\"\n");
    ASSERT_EQ(result.messages.size(), 1U);
    EXPECT_EQ(result.messages.front(), "quorvel-calc daily: row 2: the quote opened on line 4 is never closed, so "
                                       "the rest of the input could not be read (line 4)");
}

struct JsonCase {
    const char* name;
    const char* input;
    std::vector<const char*> messages;
    int exitStatus;
};

const JsonCase jsonCases[] = {
    {"DuplicateKey", R"([{"salary":1},{"salary":120000,"salary":0}])", {"row 2, salary: given twice (line 1)"}, 1},
    {"DuplicateNull", R"({"salary":null,"salary":5})", {"row 1, salary: given twice (line 1)"}, 1},
    {"DuplicateUnknown", R"({"x":1,"x":2})", {"row 1, x: given twice (line 1)"}, 1},
    {"DuplicateByEscape", R"({"salary":1,"\u0073alary":2})", {"row 1, salary: given twice (line 1)"}, 1},
    {"RowsAndLines",
     "[\n{\"salary\":1},\n\n{\"salary\":\"x\"},\n5, {}\n]",
     {"row 2, salary: not a number: \"x\" (line 4)",
      "row 3: a row must be a JSON object of input names and values (line 5)"},
     1},
    {"ByteOrderMark", "\xEF\xBB\xBF{\"salary\":1}", {}, 0},
    {"BrokenAfterRows",
     "[{\"salary\":1},\n{\"salary\":",
     {"row 2: the input is not JSON: a value is expected at line 2 (offset 25), so the rest of it could not be "
      "read (line 2)"},
     2},
    {"GarbageAfterTheEnd",
     "[{\"salary\":1}] x",
     {"the input is not JSON: something follows its end at line 1 (offset 15)"},
     2},
};

class JsonRows : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonRows, NameTheirRowAndLine) {
    const JsonCase& c = GetParam();
    const BatchResult result = runBatch(calculator("daily"), Format::Json, c.input);
    // A wrong count stops the test before the loop indexes past the end, and prints the output to
    // show why.
    ASSERT_EQ(result.messages.size(), c.messages.size()) << result.output;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(result.messages[i], std::string("quorvel-calc daily: ") + c.messages[i]);
    }
    EXPECT_EQ(result.exitStatus, c.exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonRows, ::testing::ValuesIn(jsonCases), quorvel::test::CaseName());

// The input breaks off inside its second row. The output must still be a closed array: the first
// row's figures, then an object with the error, then the bracket.
TEST(JsonRows, BrokenArrayStillClosesWithTheRowsItHad) {
    const BatchResult result = runBatch(calculator("daily"), Format::Json, "[{\"salary\":500},\n{\"salary\":");
    EXPECT_EQ(result.output.substr(0, 15), "[\n{\"taxableTrav");
    EXPECT_NE(result.output.find("},\n{\"error\":\"the input is not JSON: a value is expected"), std::string::npos);
    EXPECT_EQ(result.output.substr(result.output.size() - 3), "\n]\n");
}

TEST(Echo, IsCutAndHasNoControlCharacters) {
    // One value below the length a value may have, one beyond it.
    for (const std::size_t length : {200, 50000}) {
        for (const Format format : {Format::Csv, Format::Json}) {
            SCOPED_TRACE(length);
            // CSV carries the control bytes raw inside a quoted cell, JSON carries them as
            // escapes, and both must lead to the same echo.
            const std::string input = format == Format::Csv
                                          ? "salary\n\"\x1b[31m\x07" + std::string(length, '7') + "\n\"\n"
                                          : "{\"salary\":\"\\u001b[31m\\u0007" + std::string(length, '7') + "\\n\"}";
            const BatchResult result = runBatch(calculator("daily"), format, input);
            ASSERT_EQ(result.messages.size(), 1U);
            const std::string& message = result.messages.front();
            // Even the shorter value has 200 sevens, so a message under 180 characters shows that
            // it was cut.
            EXPECT_LT(message.size(), 180U) << message;
            // Where char is signed, bytes from 0x80 up are negative; c >= 0 keeps them from being
            // taken for control characters.
            EXPECT_TRUE(std::none_of(message.begin(), message.end(), [](char c) { return c >= 0 && c < 0x20; }))
                << message;
            // The control bytes appear spelled out as \x1b and \x07, followed by the start of the
            // sevens.
            EXPECT_NE(message.find("\"\\x1b[31m\\x077777"), std::string::npos) << message;
            EXPECT_LT(result.output.size(), 400U) << "the value is not echoed whole in the output either";
        }
    }
}

} // namespace
} // namespace quorvel::batch
