/*
 * Checks how two command lines are parsed: that of the calculators by parseOptions and that after
 * "book" by parseBookOptions. Both return the options together with a message, which is empty when
 * the arguments are accepted. Tables of misuses check the messages by their beginnings, and
 * further tests check that values arrive in the right option whatever the order of the arguments.
 * No input file has to exist, because nothing here opens one.
 */
#include "cli/book.h"
#include "cli/options.h"

#include "calc/setupvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel::cli {
namespace {

const std::vector<batch::CalcSpec>& calculators() {
    // Static because the parsed options hold a pointer to the calculator they found in this list,
    // so the list has to outlive them.
    static const std::vector<batch::CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
    return all;
}

// The arguments as one line for failure messages, which would otherwise not say which case of a
// table failed.
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += arg + ' ';
    }
    return text;
}

// Each misuse is refused before any input is read: with the help (a usage error) or alone, and
// the first misuse in the order the arguments are checked is the one said.
TEST(Options, MisuseIsRefusedWithItsOwnMessage) {
    // One of the two texts is filled in each case and the other is empty. An empty text means that
    // this kind of message must not be given at all.
    const struct {
        std::vector<std::string> args;
        const char* usage; // said with the help
        const char* error; // said alone
    } cases[] = {
        {{}, "no calculator named", ""},
        {{"nope", "--csv"}, "unknown calculator \"nope\"", ""},
        {{"monthly", "--bogus", "--describe"}, "unexpected argument \"--bogus\"", ""},
        {{"monthly", "a.csv", "b.csv"}, "unexpected argument \"b.csv\"", ""},
        {{"monthly", "--csv", "--pdf", "--totals"}, "--pdf needs a value before --totals", ""},
        {{"monthly", "--csv", "--pdf", "a.pdf", "--pdf", "b.pdf"}, "--pdf given twice", ""},
        {{"monthly", "--explain", "--explain"}, "--explain given twice", ""},
        {{"monthly", "--csv", "--totals", "--explain=s"}, "--explain does not go with --totals", ""},
        {{"monthly", "--explain=s"}, "--explain takes no file without --csv", ""},
        {{"monthly", "--csv", "--explain=-"}, "--explain with --csv names the file for the steps", ""},
        {{"monthly", "--csv", "--pdf", "a", "--payslips", "b"}, "--pdf and --payslips each write a file", ""},
        {{"monthly", "--csv", "--totals", "--exact"}, "--exact writes the rows' figures in full", ""},
        {{"monthly", "--detail"}, "--detail goes with --explain", ""},
        {{"monthly", "--language", "af"}, "--language chooses the language of --pdf", ""},
        {{"monthly", "--explain", "--language", "de"}, "--language takes en or af", ""},
        {{"net-to-gross", "--csv", "--pdf", "a.pdf", "--language", "af"},
         "the net-to-gross calculator speaks English only",
         ""},
        {{"monthly", "--rows", "1"}, "--rows chooses the rows of --pdf, --payslips or --totals", ""},
        {{"monthly", "--csv", "--totals", "--rows", "3-2"}, "", "--rows: \"3-2\" is no row or range of rows"},
        {{"monthly", "--pdf", "a.pdf"}, "--pdf prints a staff list: give --csv", ""},
        {{"monthly", "--csv", "--payslips", "a.pdf", "--explain=s"}, "--payslips prints a staff list", ""},
        {{"annual", "--csv", "--payslips", "a.pdf"}, "the annual calculator gives no payslips", ""},
        {{"car-allowance", "--csv", "--pdf", "a.pdf"}, "the car-allowance calculator has no printout", ""},
        {{"monthly", "--csv", "--payslips", "-"}, "--payslips needs a file name", ""},
        {{"monthly", "--csv", "--pdf", ""}, "--pdf needs a file name", ""},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = parseOptions(c.args, calculators());
        // Only the beginning is compared, so the rest of a message may change. An empty
        // expectation matches any beginning, which is why the next line also checks that the
        // message is there exactly when one is expected.
        EXPECT_EQ(parsed.usageError.substr(0, std::string(c.usage).size()), c.usage) << joined(c.args);
        EXPECT_EQ(parsed.usageError.empty(), *c.usage == '\0') << joined(c.args) << parsed.usageError;
        EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << joined(c.args);
        EXPECT_EQ(parsed.error.empty(), *c.error == '\0') << joined(c.args) << parsed.error;
    }
}

TEST(Options, ChooseTheModeAndCarryTheirValues) {
    // The order of arguments decides some of these: --help wins even after an unknown option, and
    // --describe wins over a --bogus that follows it, whereas the table above refuses --bogus when
    // it comes before --describe.
    const struct {
        std::vector<std::string> args;
        Mode mode;
    } cases[] = {
        {{"monthly", "--bogus", "--help"}, Mode::Help},
        {{"nope", "-h"}, Mode::Help},
        {{"monthly", "--describe", "--bogus"}, Mode::Describe},
        {{"monthly", "staff.csv"}, Mode::Figures},
        {{"monthly", "--totals", "staff.csv"}, Mode::Totals}, // --csv is asked for once the input is open
        {{"monthly", "--csv", "--pdf", "out.pdf", "staff.csv"}, Mode::Pdf},
        {{"monthly", "--csv", "--payslips", "out.pdf", "staff.csv"}, Mode::Payslips},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = parseOptions(c.args, calculators());
        EXPECT_TRUE(parsed.usageError.empty() && parsed.error.empty()) << joined(c.args);
        EXPECT_EQ(parsed.options.mode, c.mode) << joined(c.args);
    }

    // Options stand before and after one another and the file comes last, to show that position
    // does not matter once the calculator is named.
    const Options payslips =
        parseOptions({"weekly", "--payslips", "out.pdf", "--rows", "2,5-7", "--language", "af", "--csv", "list.csv"},
                     calculators())
            .options;
    ASSERT_NE(payslips.calculator, nullptr);
    EXPECT_EQ(payslips.calculator->name, "weekly");
    EXPECT_EQ(payslips.format, batch::Format::Csv) << "--csv counts wherever it is given";
    // The payslips' file is kept in the same member as that of --pdf; the mode tells the two
    // apart.
    EXPECT_EQ(payslips.pdf, "out.pdf");
    EXPECT_EQ(payslips.rowList, "2,5-7") << "handed on to the PDF program as given";
    // The row list is kept twice, as text and parsed. "2,5-7" gives two ranges, and the second
    // runs from 5 to 7 with both ends included.
    ASSERT_TRUE(payslips.rows.has_value());
    ASSERT_EQ(payslips.rows->size(), 2U);
    EXPECT_EQ((*payslips.rows)[1].first, 5U);
    EXPECT_EQ((*payslips.rows)[1].last, 7U);
    EXPECT_EQ(payslips.language, "af");
    EXPECT_EQ(payslips.file, "list.csv");

    // --explain takes its file after an equals sign, so "steps.csv" is the steps' file and the
    // input file stays empty.
    const Options steps =
        parseOptions({"monthly", "--json", "--explain=steps.csv", "--detail", "--exact", "--csv"}, calculators())
            .options;
    EXPECT_EQ(steps.format, batch::Format::Csv) << "the last of --csv and --json counts";
    EXPECT_TRUE(steps.explain && steps.detail && steps.exact);
    EXPECT_EQ(steps.stepsFile, "steps.csv");
    EXPECT_TRUE(steps.file.empty());
}

// The arguments after "book": each misuse said with the help, before the book is opened.
TEST(BookOptions, MisuseIsRefusedWithItsOwnMessage) {
    // --period, --export and --net-pay take two values each. If the arguments run out, the message
    // says that 2 values are needed; if another option stands where a value should be, the message
    // names that option, as for --export before --reconciliation.
    const struct {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
        {{}, "book needs the book's FILE"},
        {{"--reconciliation"}, "book needs the book's FILE"},
        {{"a.qvbook"}, "book needs something to do"},
        {{"a.qvbook", "b.qvbook", "--reconciliation"}, "book: unexpected argument \"b.qvbook\""},
        {{"a.qvbook", "--create"}, "--create needs the employer: --employer NAME"},
        {{"a.qvbook", "--employer", "Karoo", "--reconciliation"}, "--employer, --address and the reference numbers"},
        {{"a.qvbook", "--paye-ref", "7010101010", "--reconciliation"}, "--employer, --address and the reference"},
        {{"a.qvbook", "--create", "--paye-ref", "7010101010"}, "--create needs the employer"},
        {{"a.qvbook", "--period", "01/03/2007", "31/03/2007", "--reconciliation"}, "--period and --calculator go"},
        {{"a.qvbook", "--import", "x.csv", "--period", "01/03/2007"}, "--period needs 2 values"},
        {{"a.qvbook", "--export", "2007-03", "--reconciliation"}, "--export needs a value before --reconciliation"},
        {{"a.qvbook", "--net-pay", "2007-03"}, "--net-pay needs 2 values"},
        {{"a.qvbook", "--declare", "2007-03", "--declare", "2007-04"}, "--declare given twice"},
        {{"a.qvbook", "--reconciliation", "--reconciliation"}, "--reconciliation given twice"},
    };
    for (const auto& c : cases) {
        const ParsedBook parsed = parseBookOptions(c.args);
        // The beginning must match, and no expectation here is empty, so an accepted command line
        // fails this check too.
        EXPECT_TRUE(parsed.usageError.starts_with(c.usage)) << joined(c.args) << ": " << parsed.usageError;
    }
}

TEST(BookOptions, CarryTheirValuesWhereverGiven) {
    // The book's file stands in the middle, after the two values of --net-pay: a parser that took
    // one value too few would mistake net.csv for the book.
    const ParsedBook parsed = parseBookOptions({"--net-pay", "2007-04", "net.csv", "y.qvbook", "--import", "april.csv",
                                                "--period", "01/04/2007", "30/04/2007", "--calculator", "weekly",
                                                "--export", "2007-03", "out.csv", "--certificates-csv", "c.csv"});
    // Comparing with "" and not just testing for empty prints the message when the arguments are
    // refused.
    ASSERT_EQ(parsed.usageError, "");
    const BookOptions& options = parsed.options;
    EXPECT_EQ(options.file, "y.qvbook");
    EXPECT_EQ(options.import, "april.csv");
    // The two dates of --period are kept as one text with a space between them.
    EXPECT_EQ(options.period, "01/04/2007 30/04/2007");
    EXPECT_EQ(options.calculator, "weekly");
    // Both are checked before they are dereferenced below, and the test ends here if either is
    // missing.
    ASSERT_TRUE(options.netPay && options.exported);
    EXPECT_EQ(options.netPay->period, "2007-04");
    EXPECT_EQ(options.netPay->file, "net.csv");
    EXPECT_EQ(options.exported->period, "2007-03");
    EXPECT_EQ(options.exported->file, "out.csv");
    EXPECT_EQ(options.certificates, "c.csv");
    // What was not asked for must stay unset, so that values meant for one action do not start
    // another.
    EXPECT_FALSE(options.create || options.reconciliation || options.declare);

    const ParsedBook created =
        parseBookOptions({"y.qvbook", "--sdl-ref", "L701010101", "--create", "--employer", "Karoo Kettles", "--uif-ref",
                          "U123456789", "--paye-ref", "7010101010", "--address", "12 Dorp Street"});
    ASSERT_EQ(created.usageError, "");
    EXPECT_TRUE(created.options.create);
    // The references are given as SDL, UIF, PAYE but stored as PAYE, UIF, SDL after the name and
    // address, so a value put in by order of arrival would fail here.
    EXPECT_EQ(created.options.employer,
              (batch::BookEmployer{"Karoo Kettles", "12 Dorp Street", "7010101010", "U123456789", "L701010101"}));
}

} // namespace
} // namespace quorvel::cli
