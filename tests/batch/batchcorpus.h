/*
 * Makes up input texts for the batch calculators, as CSV or JSON, and condenses long outputs into
 * one number. Both writers seed a RowDice, take their columns from corpusColumns() and let pick()
 * choose the cells, while further draws decide on quoting, padding and omissions. All draws
 * advance one state, so their order is part of the result: an added or moved draw changes what
 * follows. The two formats draw differently, so a shared seed does not give them the same rows.
 */
#pragma once

// Deterministic batches of varied rows, good and bad, for comparing whole outputs across changes to
// the readers and writers: the same seed always gives the same text.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::batch::test {

// A linear congruential generator modulo 2^64 that relies on unsigned wraparound. Its numbers are
// the same on every platform, which the standard library's distributions do not promise.
class RowDice final {
public:
    explicit RowDice(std::uint64_t seed)
        : m_state(seed) {}

    std::uint64_t next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat in short cycles, the lowest merely alternating,
        // so 33 are dropped. What remains is below 2^31 and fits an int.
        return m_state >> 33;
    }
    // The bound must be positive, as zero would divide by zero.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t m_state;
};

// Both lists need at least one text, because pick() passes their size to below().
struct CorpusColumn {
    const char* name;
    std::vector<const char*> texts; // good values, "" leaves the input out
    std::vector<const char*> bad;   // values a field would refuse, picked now and then
};

// Columns per calculator: mostly good values, a few a field would refuse.
inline std::vector<CorpusColumn> corpusColumns(const std::string& calculator) {
    // Repeating a text raises its odds: two of these ten are empty, so a good pick leaves the
    // amount out about one time in five.
    const std::vector<const char*> amounts{"0", "1", "999", "10000", "12345", "60000", "250000", "", "", "00042"};
    const std::vector<const char*> badAmounts{"7.5", "-1", "100000000", "x"};
    const std::vector<const char*> ages{"40", "65", "70", "", "25"};
    const std::vector<const char*> percent{"", "", "1", "0.5", "1.125", "7.5", "100"};
    const std::vector<const char*> badPercent{"101", "0.0001", "1e400"};
    if (calculator == "monthly") {
        return {{"age", ages, {"1000"}},
                {"salary", amounts, badAmounts},
                {"bonus", amounts, badAmounts},
                {"travelAllowance", amounts, badAmounts},
                {"medicalAid", {"", "0", "500", "1e3"}, {"1500.5"}},
                {"startDate", {"", "", "01/03/2007", "15/03/2007"}, {"28/02/2007", "31/02/2008", "01/02/2008"}},
                {"endDate", {"", "", "31/03/2007", "20/03/2007"}, {"01/04/2007"}},
                {"employeeUIF", percent, badPercent},
                {"uifLimit", {"", "10000", "11662", "0"}, {"1000000"}}};
    }
    if (calculator == "weekly") {
        return {{"age", ages, {"1000"}},
                {"salary", {"2000", "1500.25", "", "9999999.99", "12"}, {"3000.125"}},
                {"commissions", amounts, badAmounts},
                {"normalWeekDays", {"", "5", "7", "6"}, {"8"}},
                {"thisWeekDays", {"", "3", "5"}, {"7", "6"}},
                {"skillLevy", percent, badPercent}};
    }
    if (calculator == "net-to-gross") {
        return {{"period", {"annual", "monthly", ""}, {"weekly"}},
                {"age", ages, {"1000"}},
                {"netRequired", {"120000", "10000", "5000.5", "350000"}, {""}},
                {"pensionCont", percent, badPercent},
                {"employerPenCont", percent, badPercent},
                {"travelAllowance", {"", "0", "2000"}, {"130000"}},
                {"principalMembers", {"", "0", "1", "2"}, {"3"}},
                {"raRequested", {"", "5000", "0"}, {"-5"}},
                {"raDirective", {"", "no", "Yes"}, {"maybe"}}};
    }
    if (calculator == "car-allowance") {
        return {
            {"recKept", {"", "0", "1"}, {"2"}},         {"origVal", {"150000", "", "90000"}, {"x"}},
            {"allRec", {"60000", "12000", ""}, {"-1"}}, {"closeKm", {"40000", "12000", "", "9999999"}, {"10000000"}},
            {"fuelOil", {"", "20000"}, {"1.5"}},        {"wearTear", {"", "", "100"}, {"1e9"}},
            {"leasePay", {"", "", "30000"}, {"30000"}}, {"endDate", {"", "31/05/2007", "29/02/2008"}, {"31/02/2008"}}};
    }
    // Any other name ends up here, a misspelt one included.
    return {{"age", ages, {"1000"}}, {"annualTaxable", {"112500", "112501", "-1000", "1000000", "0.5", ""}, {"0.125"}}};
}

inline std::string pick(RowDice& dice, const std::vector<const char*>& texts) {
    return texts[static_cast<std::size_t>(dice.below(static_cast<int>(texts.size())))];
}

// The first draw chooses the list, the second the text. With nine columns, a monthly row gets at
// least one cell from a bad list about 14 times in 100.
inline std::string pick(RowDice& dice, const CorpusColumn& column) {
    return pick(dice, dice.below(60) == 0 ? column.bad : column.texts);
}

// `rows` rows as CSV, with a few blank lines, quoted cells and padded cells among them.
inline std::string corpusCsv(const std::string& calculator, int rows, std::uint64_t seed) {
    RowDice dice(seed);
    const std::vector<CorpusColumn> columns = corpusColumns(calculator);
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text += (i > 0 ? "," : "") + std::string(columns[i].name);
    }
    text += '\n';
    for (int row = 0; row < rows; ++row) {
        // These lines come on top of the requested rows, so the text can have more lines than rows
        // plus header.
        if (dice.below(50) == 0) {
            text += dice.below(2) == 0 ? "\n" : ",,\n";
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string cell = pick(dice, columns[i]);
            text += i > 0 ? "," : "";
            switch (dice.below(20)) {
            case 0:
                // No text in the tables holds a comma or a quote, so nothing is escaped; a new one
                // that did would break the row.
                text += '"' + cell + '"';
                break;
            case 1:
                text += ' ' + cell + '\t';
                break;
            default:
                text += cell;
            }
        }
        text += dice.below(10) == 0 ? "\r\n" : "\n";
    }
    return text;
}

// The same kind of rows as a JSON array, numbers bare where they are numbers, the rest as texts.
inline std::string corpusJson(const std::string& calculator, int rows, std::uint64_t seed) {
    RowDice dice(seed);
    const std::vector<CorpusColumn> columns = corpusColumns(calculator);
    std::string text = "[";
    for (int row = 0; row < rows; ++row) {
        text += row > 0 ? ",\n {" : "{";
        bool first = true;
        for (const CorpusColumn& column : columns) {
            const std::string cell = pick(dice, column);
            // About half the empty cells lose their key altogether; the others are written as null
            // or as an empty string.
            if (cell.empty() && dice.below(2) == 0) {
                continue;
            }
            text += first ? "" : ", ";
            first = false;
            text += '"' + std::string(column.name) + "\":";
            // JSON allows no leading zeros, so "00042" stays quoted, and so do "0" and "0.5" under
            // this simple test. "12345" qualifies and is bare three times in four. The draw comes
            // last, so only qualifying cells use one up.
            const bool bare = !cell.empty() && cell.find_first_not_of("0123456789.-e") == std::string::npos &&
                              cell.front() != '0' && cell.find('e') == std::string::npos && dice.below(4) != 0;
            text += bare ? cell : (cell.empty() && dice.below(3) == 0 ? "null" : '"' + cell + '"');
        }
        text += '}';
    }
    return text + "]";
}

// A 64-bit FNV-1a digest: a compact stand-in for a whole output.
inline std::uint64_t digest(const std::string& text, std::uint64_t hash = 14695981039346656037ULL) {
    for (const char c : text) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // digest would differ between platforms. Passing an earlier digest as hash continues it,
        // as if both texts were one.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

} // namespace quorvel::batch::test
