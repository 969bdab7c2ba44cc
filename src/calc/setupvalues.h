#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A salary package window's copy of the eight values of the settings store.
// Percentages are percent (1 means 1 %); uifLimit is rand per month.
struct PackageSetup {
    double pensionCont = 0.0;
    double employerPenCont = 0.0;
    double employeeUIF = 0.0;
    double employerUIF = 0.0;
    double skillLevy = 0.0;
    double provCont = 0.0;
    double employerProvCont = 0.0;
    double uifLimit = 0.0;
};

// A period tax window's copy of the four UIF and levy values of the settings store.
struct PeriodSetup {
    double employeeUIF = 0.0;
    double employerUIF = 0.0;
    double skillLevy = 0.0;
    double uifLimit = 0.0;
};

// The values the program is delivered with, held here once: the delivered store carries them,
// and a window works with them when the store cannot be read.
inline constexpr PackageSetup deliveredPackageSetup{0.0, 0.0, 1.0, 1.0, 1.0, 0.0, 0.0, 11662.0};
inline constexpr PeriodSetup deliveredPeriodSetup{deliveredPackageSetup.employeeUIF, deliveredPackageSetup.employerUIF,
                                                  deliveredPackageSetup.skillLevy, deliveredPackageSetup.uifLimit};

// What a Setup frame's fields accept, and so what a stored value must be to be used.
inline constexpr double largestSetupPercentage = 100.0;
inline constexpr int setupPercentageDecimals = 3;
inline constexpr double largestUifLimit = 999999.0;

// The fields of table Setup in the order of the table.
enum class SetupField : std::size_t {
    PensionCont,
    EmployerPenCont,
    EmployeeUIF,
    EmployerUIF,
    SkillLevy,
    ProvCont,
    EmployerProvCont,
    UIFLimit,
};
inline constexpr std::size_t setupFieldCount = 8;
inline constexpr std::array<SetupField, setupFieldCount> allSetupFields{
    SetupField::PensionCont, SetupField::EmployerPenCont, SetupField::EmployeeUIF,      SetupField::EmployerUIF,
    SetupField::SkillLevy,   SetupField::ProvCont,        SetupField::EmployerProvCont, SetupField::UIFLimit};
// The four a period window holds, in the order it reads them.
inline constexpr std::array<SetupField, 4> periodSetupFields{SetupField::EmployeeUIF, SetupField::EmployerUIF,
                                                             SetupField::SkillLevy, SetupField::UIFLimit};

// The field's name in table Setup.
const char* storedName(SetupField field);
double& valueOf(PackageSetup& setup, SetupField field);
double valueOf(const PackageSetup& setup, SetupField field);

// A value of table Setup as the database hands it over, before it is taken as a number.
struct StoredValue {
    enum class Type { Empty, Number, Text, Blob };
    Type type = Type::Empty;
    double number = 0.0; // for Number
    std::string bytes;   // for Text and Blob
};

// Why `value` cannot stand for `field`, as the end of a sentence ("holds 250, not ..."), or nothing
// when it can: each percentage finite, 0 to 100, at most 3 decimals; the UIF limit a whole number of
// rand from 0 to 999 999; text, binary data and an empty field never.
std::optional<std::string> storedValueProblem(SetupField field, const StoredValue& value);

// One value of a settings file that cannot be used, with the message that says so.
struct BadSetupValue {
    SetupField field;
    std::string message; // names the file, the field and the value
};

// The values of one settings file as far as they can be used: a field whose value is bad keeps the
// delivered value and is listed in `bad`.
struct CheckedSetup {
    PackageSetup values = deliveredPackageSetup;
    std::vector<BadSetupValue> bad;

    // Takes `value` for `field` if it passes the check, else records why not; `file` names the
    // settings file in the message.
    void take(SetupField field, const StoredValue& value, std::string_view file);
};

// `text` made safe to show inside a message: control characters escaped (\n, \t, \xNN) and cut to
// about `limit` characters, with "..." where it was cut.
std::string printableValue(std::string_view text, std::size_t limit = 60);

} // namespace quorvel
