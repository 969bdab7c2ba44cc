/*
 * Builds the two texts that explain the program: the general help, with one line for each
 * calculator, and the description of a single calculator. Both are put together from the
 * calculators' own specifications, so names, defaults, ranges and decimals follow the tables that
 * are passed in, while the general prose is fixed text. The functions return strings and print
 * nothing. Columns are lined up with spaces counted from the length of each name.
 */
#include "cli/help.h"

#include "batch/batch.h"
#include "batch/numbertext.h"

#include "calc/taxyear.h"

#include <algorithm>
#include <string_view>

namespace quorvel::cli {
namespace {

using batch::CalcSpec;
using batch::InputKind;
using batch::InputSpec;

// What every run of the program may be asked, before the list of calculators.
constexpr std::string_view usageProse =
    "Usage: quorvel-calc CALCULATOR [--exact] [--explain [--detail] [--language LANG]] [FILE]\n"
    "       quorvel-calc CALCULATOR --csv [--exact] [--explain=STEPS [--detail] [--language LANG]] [FILE]\n"
    "       quorvel-calc CALCULATOR --csv --totals [--rows LIST] [FILE]\n"
    "       quorvel-calc CALCULATOR --csv --pdf FILE [--language LANG] [--rows LIST] [FILE]\n"
    "       quorvel-calc CALCULATOR --csv --payslips FILE [--language LANG] [--rows LIST] [FILE]\n"
    "       quorvel-calc CALCULATOR --describe\n"
    "       quorvel-calc book FILE [--create --employer NAME] [--import LIST [--period START END]\n"
    "                [--calculator CALC]] [--declare PERIOD] [--export PERIOD OUT.csv]\n"
    "                [--net-pay PERIOD OUT.csv] [--certificates-csv OUT.csv] [--reconciliation]\n"
    "\n"
    "Reads one JSON object or an array of them (or with --csv a header row of input names and one\n"
    "row per calculation) from FILE or standard input and writes the figures to standard output.\n"
    "Inputs left out take the window's defaults; the UIF, levy and fund percentages default to\n"
    "the settings the windows use: Settings.mdb beside the program, else the user's copy in\n"
    "~/.local/share/Quorvel/Quorvel2008, else the delivered one. A row that cannot be computed is\n"
    "reported on standard error and gets an error instead of figures; the exit status is then 1.\n"
    "\n"
    "Rows are numbered from 1 after the CSV header or from the start of the JSON array, and the\n"
    "figures of row N are the Nth row written. CSV rows may end in LF, CRLF or CR. A blank CSV row\n"
    "(empty, or nothing but commas and spaces) is skipped and not numbered; every message names\n"
    "its row and the input line the row begins on. A member given twice fails its JSON row. If the\n"
    "input breaks off (an open quote, JSON that is not well formed), that row gets the error, the\n"
    "rest is not read and the exit status is 2; so it is when the output cannot be written.\n"
    "\n"
    "With --explain each row's object gets a \"steps\" array: the working of its figures, one\n"
    "{\"label\", \"formula\", \"value\", \"field\"} a step, as the windows' Explain shows it (value\n"
    "the figure the step states, null for none; field the output it gives, \"\" for a figure on\n"
    "the way). With --csv, --explain=STEPS writes the steps to the file STEPS instead, one line a\n"
    "step under the header row,label,formula,value,field; STEPS is put in place when the run ends\n"
    "with status 0 or 1. An existing STEPS must be a steps file itself (or empty). A row that\n"
    "cannot be computed has no steps. The steps are the working a\n"
    "clerk checks, figures to the cent; --detail gives every step with its exact figures instead.\n"
    "--language af writes the working of monthly, weekly, daily and annual in Afrikaans.\n"
    "Each figure is written as the calculator's window shows it: money to the cent, amounts the\n"
    "window shows in whole rand (and distances in whole km) whole, rates to the places shown;\n"
    "--describe says which. --exact writes each figure in full instead, the shortest decimal\n"
    "that reads back to the same double. Numbers are plain decimals, never in exponent form.\n"
    "\n"
    "A CSV \"name\" column is no input: it goes through as the first output column. A name that\n"
    "a spreadsheet would take for a formula (starting with =, +, -, @, a tab or a carriage\n"
    "return) is written with a ' before it.\n"
    "\n"
    "An output file (STEPS, the PDF) is written beside its place and put there only when complete;\n"
    "an interrupted run (INT, TERM, HUP, QUIT) removes it, and a file left by a killed run is named\n"
    "FILE.quorvel-unfinished.XXXXXX. A pipe or a character device is written as it is. Never\n"
    "replaced: the input (however it is named, also as standard input), a folder, a read-only\n"
    "file, a file of another user.\n"
    "\n"
    "With --totals the CSV is read as a staff list (an optional \"name\" column beside the inputs)\n"
    "and only the totals are written: every money column, and for monthly, weekly and daily what\n"
    "the employer pays over. Refused rows are left out of the totals and named on standard error.\n"
    "\n"
    "With --pdf FILE the staff list is printed to one PDF, without a display: the calculator's own\n"
    "printout for each computed row, each on its own page, then a page of totals (annual, monthly,\n"
    "weekly, daily, net-to-gross and gross-to-net). --language LANG is en (the default) or af for\n"
    "the printouts of annual, monthly, weekly and daily. Refused rows are left out and named on\n"
    "standard error; \"printed N\" and \"refused N\" go to standard output (to standard error when\n"
    "the PDF itself goes there). A list with no computed row gives no PDF. An existing FILE is\n"
    "replaced only when it is a PDF.\n"
    "\n"
    "With --payslips FILE a monthly, weekly or daily staff list is printed as payslips, one page an\n"
    "employee in row order: earnings, deductions, net pay and the employer's own contributions,\n"
    "naming the employer as the staff list window keeps it. --language LANG is en or af. An existing\n"
    "FILE is replaced only when it is a PDF.\n"
    "\n"
    "--rows LIST takes only some rows of the list for --totals, --pdf or --payslips: rows counted\n"
    "from 1 after the header, as 2,5-7.\n"
    "\n"
    "A staff FILE's pay period, as the staff list window keeps it in FILE.period (one line\n"
    "\"period 01/07/2007 31/07/2007\"), gives the dates of the rows without their own; the printouts,\n"
    "payslips and totals page state it. A FILE.period that cannot be read, is no period, or is one\n"
    "the calculator's window refuses stops the run. --describe lists the older names an input is\n"
    "also read as.\n"
    "\n"
    "book FILE works on a payroll book, one employer's tax year in one file, in this order:\n"
    "--create makes it for the employer NAME (--address, --paye-ref, --uif-ref and --sdl-ref give\n"
    "the employer's address and reference numbers); --import reads a staff list into the period of\n"
    "LIST.period or --period (monthly unless --calculator weekly or daily), each row's employee\n"
    "found by an employeeNumber column, else by a name only one employee of the book has; a new\n"
    "employeeNumber adds the employee, and a row no employee fits stops the import, naming the row,\n"
    "with nothing kept. The columns employeeNumber, idNumber, taxNumber and dateOfBirth (dd/mm/yyyy;\n"
    "it then gives the age as at the period's end) are the employee's details, passed over by\n"
    "every calculator as \"name\" is. --declare records what PERIOD pays over as its rows stand;\n"
    "--export writes PERIOD as such a staff list (and OUT.csv.period); --net-pay writes each\n"
    "employee's net pay and bank details with a total; --certificates-csv writes one row per\n"
    "year-end certificate, one column per source code (whole rand, the tax codes in cents);\n"
    "--reconciliation compares each period's declaration with the certificates and names each\n"
    "difference, exit status 1 when the year does not balance. PERIOD is 2007-07 for a month,\n"
    "else the period's dates, 02/07/2007-08/07/2007. Outputs are written as above.\n"
    "\n"
    "Calculators:\n";

// Gives the last column of an input's line in describeText: which values the input takes. The text
// has no line end, which the caller adds.
std::string inputDescription(const InputSpec& inputSpec) {
    switch (inputSpec.kind) {
    case InputKind::Date:
        // The limits come from the tax year's constants, so this text moves with them; the input's
        // own range is not used for a date.
        return "date dd/mm/yyyy, " + formatDayNumber(taxYearFirstDay) + " to " + formatDayNumber(taxYearLastDay);
    case InputKind::Choice: {
        // Each choice brings its own leading space, so the choices a and b give "one of a b" with
        // nothing to trim at the end.
        std::string text = "one of";
        for (const std::string& choice : inputSpec.choices) {
            text += " " + choice;
        }
        return text;
    }
    // Numbers leave the switch and are described below it. The case is written out so that the
    // switch names each kind it handles.
    case InputKind::Number:
        break;
    }
    // An input with 0 decimals reads "whole number" and one with 2 reads "2 decimals"; a comma and
    // the permitted range follow in both cases. The explicit std::string gives both branches of
    // the choice the same type.
    return (inputSpec.decimals == 0 ? std::string("whole number") : std::to_string(inputSpec.decimals) + " decimals") +
           ", " + batch::rangeText(inputSpec);
}

} // namespace

// Lists the calculators in the order they are given. An empty list gives the prose alone, ending
// in its heading.
std::string helpText(const std::vector<CalcSpec>& calculators) {
    // The prose ends with the line "Calculators:", so the loop can add its lines directly. Text
    // added to the end of the prose would come between that heading and the list.
    std::string text(usageProse);
    for (const CalcSpec& calculator : calculators) {
        // Pads the name to 16 characters: "monthly" has 7 and gets 9 spaces. The length is capped
        // at 15, so a longer name still gets one space before its summary, and the unsigned
        // subtraction cannot go below zero and wrap round to a huge count.
        text += "  " + calculator.name + std::string(16 - std::min<std::size_t>(15, calculator.name.size()), ' ') +
                calculator.summary + "\n";
    }
    return text;
}

// Writes a title line, then a table of inputs and a table of outputs, each in the order of the
// specification. The headings name the columns, so a change to a column has to be made in both
// places.
std::string describeText(const CalcSpec& calculator) {
    std::string text = calculator.name + ": " + calculator.summary + "\n\nInputs (name, default, values):\n";
    for (const InputSpec& inputSpec : calculator.inputs) {
        // Name and default are padded in the same way, to 24 and 14 characters. A name of 10 gets
        // 14 spaces and a default of "0" gets 13; a name of 23 or more, or a default of 13 or
        // more, is followed by one space, which pushes the rest of its line to the right. An empty
        // default leaves 14 spaces, so the values still line up.
        text += "  " + inputSpec.name + std::string(24 - std::min<std::size_t>(23, inputSpec.name.size()), ' ') +
                inputSpec.defaultText + std::string(14 - std::min<std::size_t>(13, inputSpec.defaultText.size()), ' ') +
                inputDescription(inputSpec) + "\n";
        // Other names the input is read as go on lines of their own under it, indented further, so
        // they are not mistaken for inputs. An input without aliases adds nothing.
        for (const std::string& alias : inputSpec.aliases) {
            text += "    (also read as " + alias + ")\n";
        }
    }
    // The heading mentions --exact because the places listed below hold for the normal output, not
    // for figures written in full.
    text += "\nOutputs (name, places as the window shows it; --exact writes every figure in full):\n";
    // Runs by index because outputDecimals is asked by the output's position in the list, not by
    // its name.
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        const std::string& name = calculator.outputs[i];
        const int places = outputDecimals(calculator, i);
        // The name column has the same width of 24 as in the inputs' table, so the two tables line
        // up. An output with 0 places is shown as "whole", one with 2 as "2 decimals".
        text += "  " + name + std::string(24 - std::min<std::size_t>(23, name.size()), ' ') +
                (places == 0 ? std::string("whole") : std::to_string(places) + " decimals") + "\n";
    }
    return text;
}

} // namespace quorvel::cli
