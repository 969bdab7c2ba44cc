/*
 * Checks the Setup values read from a settings file and gives access to them by field. Two tables
 * indexed by SetupField tie each field to its stored name and its PackageSetup member.
 * CheckedSetup::take passes a stored value to storedValueProblem, then keeps it, or puts the
 * delivered value in its place and records a message. Text from the file goes through
 * printableValue before it enters a message.
 */
#include "calc/setupvalues.h"

#include <charconv>
#include <cmath>

namespace quorvel {
namespace {

constexpr std::array<const char*, setupFieldCount> storedNames{"PensionCont",      "EmployerPenCont", "EmployeeUIF",
                                                               "EmployerUIF",      "SkillLevy",       "ProvCont",
                                                               "EmployerProvCont", "UIFLimit"};

// Must keep the same order as storedNames: a swapped pair would compile, since all members are
// doubles, and store one field's value under another.
constexpr std::array<double PackageSetup::*, setupFieldCount> members{
    &PackageSetup::pensionCont,      &PackageSetup::employerPenCont, &PackageSetup::employeeUIF,
    &PackageSetup::employerUIF,      &PackageSetup::skillLevy,       &PackageSetup::provCont,
    &PackageSetup::employerProvCont, &PackageSetup::uifLimit};

std::size_t indexOf(SetupField field) {
    return static_cast<std::size_t>(field);
}

// The shortest text that reads back as `number`, in plain digits where that stays short:
// 250, 1000000, 0.0005, 1e+300, inf.
std::string numberText(double number) {
    std::array<char, 64> buffer{};
    const double size = std::fabs(number);
    // Infinity and NaN fail these comparisons and take the general form, as do very large and very
    // small numbers; this also keeps the plain digits well within the buffer.
    const bool plain = size == 0.0 || (size >= 1e-6 && size < 1e16);
    const auto [end, error] =
        plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed)
              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string("?");
}

// True when `number` is the double nearest some decimal with at most `decimals` places, which is
// what a field of that many decimals stores; no exact test on the scaled value, as 1.005 * 1000
// need not be whole.
bool hasAtMostDecimals(double number, int decimals) {
    // With 3 decimals, 1.005 scales to just under 1005, rounds to 1005 and divides back to 1.005,
    // so it passes; 12.3456 comes back as 12.346 and fails.
    const double scale = std::pow(10.0, decimals);
    return std::round(number * scale) / scale == number;
}

bool isPercentage(double number) {
    return std::isfinite(number) && number >= 0.0 && number <= largestSetupPercentage &&
           hasAtMostDecimals(number, setupPercentageDecimals);
}

bool isUifLimit(double number) {
    return std::isfinite(number) && number >= 0.0 && number <= largestUifLimit && std::trunc(number) == number;
}

} // namespace

const char* storedName(SetupField field) {
    return storedNames.at(indexOf(field));
}

double& valueOf(PackageSetup& setup, SetupField field) {
    return setup.*members.at(indexOf(field));
}

double valueOf(const PackageSetup& setup, SetupField field) {
    return setup.*members.at(indexOf(field));
}

// Returns the end of a sentence that take begins with the field and file names, so each text
// starts with a verb. Nothing is returned only for a number within its field's range.
std::optional<std::string> storedValueProblem(SetupField field, const StoredValue& value) {
    switch (value.type) {
    case StoredValue::Type::Empty:
        return "is empty";
    case StoredValue::Type::Text:
        return "holds the text \"" + printableValue(value.bytes) + "\", not a number";
    case StoredValue::Type::Blob:
        return "holds binary data (" + std::to_string(value.bytes.size()) + " bytes), not a number";
    case StoredValue::Type::Number:
        break;
    }
    if (field == SetupField::UIFLimit) {
        if (isUifLimit(value.number)) {
            return std::nullopt;
        }
        return "holds " + numberText(value.number) + ", not a whole number of rand from 0 to 999 999";
    }
    if (isPercentage(value.number)) {
        return std::nullopt;
    }
    return "holds " + numberText(value.number) + ", not a percentage from 0 to 100 with at most 3 decimals";
}

void CheckedSetup::take(SetupField field, const StoredValue& value, std::string_view file) {
    if (const std::optional<std::string> problem = storedValueProblem(field, value)) {
        // The field still gets a usable value, so a calculation can go on while `bad` tells what
        // was replaced.
        valueOf(values, field) = valueOf(deliveredPackageSetup, field);
        bad.push_back({field, "field " + std::string(storedName(field)) + " of the settings file \"" +
                                  printableValue(file, 4096) + "\" " + *problem});
        return;
    }
    // Reached only for a value of type Number, so `number` is what the file held.
    valueOf(values, field) = value.number;
}

std::string printableValue(std::string_view text, std::size_t limit) {
    static constexpr const char* hex = "0123456789abcdef";
    const auto escaped = [](std::string& out, unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xf];
    };
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool continuesCharacter = (c & 0xc0) == 0x80;
        // The limit counts bytes of the escaped output. The cut waits for a byte that starts a
        // character, so a UTF-8 sequence is not split and the result can run past the limit: "ab",
        // a newline and "cd" with limit 4 give "ab\n...".
        if (shown.size() >= limit && !continuesCharacter) {
            shown += "...";
            break;
        }
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\\') {
            // Doubled so that a backslash in the text can't be taken for the start of an escape
            // written here.
            shown += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            escaped(shown, c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80) {
            // U+0080 to U+009F: control characters a terminal may act on, as ESC.
            escaped(shown, c);
            // Takes the second byte along with the first, so the loop doesn't meet it again:
            // U+009B shows as \xc2\x9b.
            escaped(shown, static_cast<unsigned char>(text[++i]));
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

} // namespace quorvel
