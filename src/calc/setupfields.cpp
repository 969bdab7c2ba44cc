/*
 * Turns the stored Setup values into the input fields the calculators read. One table holds the
 * texts of every field and is indexed by SetupField; setupInput joins a row of it to the default
 * taken from the given PackageSetup. The two list functions run setupInput over a fixed order of
 * fields, so a single field and a list describe an input identically.
 */
#include "calc/setupfields.h"

#include "calc/fieldmaking.h"

#include <array>

namespace quorvel {
namespace {

struct SetupInputText {
    std::string name;
    Caption caption;
    std::string windowLabel; // the Setup frame's, where it differs from the caption
};

// In the order of SetupField. The salary package windows print in English only, and their own
// contributions go by their names.
const std::array<SetupInputText, setupFieldCount>& setupTexts() {
    // Rows are found by the enum's number, so a row out of place would give a field another one's
    // name and label.
    static const std::array<SetupInputText, setupFieldCount> texts{{
        {"pensionCont", {}, "Employee pension contribution"},
        {"employerPenCont", {}, "Employer's pension contribution"},
        {"employeeUIF", {"UIF employee %", "WVF werknemer %"}, "Employee UIF portion"},
        {"employerUIF", {"UIF employer %", "WVF werkgewer %"}, "Employer UIF portion"},
        {"skillLevy", {"Skills levy %", "Vaardigheidsheffing %"}, "Skills levy"},
        {"provCont", {}, "Employee provident contribution"},
        {"employerProvCont", {}, "Employer's provident contribution"},
        {"uifLimit", {"UIF monthly limit", "WVF maandelikse limiet"}, ""},
    }};
    return texts;
}

// Sets the order of the list only, as each input is still looked up by its field. A new field
// needs an entry here too: a missing one would be zero and repeat the first field.
constexpr std::array<SetupField, setupFieldCount> packageOrder{
    SetupField::PensionCont, SetupField::EmployerPenCont, SetupField::EmployeeUIF, SetupField::EmployerUIF,
    SetupField::SkillLevy,   SetupField::UIFLimit,        SetupField::ProvCont,    SetupField::EmployerProvCont};

template <std::size_t Count>
std::vector<InputField> inputsOf(const std::array<SetupField, Count>& fields, const PackageSetup& defaults) {
    std::vector<InputField> inputs;
    for (const SetupField field : fields) {
        inputs.push_back(setupInput(field, defaults));
    }
    return inputs;
}

} // namespace

InputField setupInput(SetupField field, const PackageSetup& defaults) {
    const SetupInputText& text = setupTexts().at(static_cast<std::size_t>(field));
    const double value = valueOf(defaults, field);
    // The upper limits are those storedValueProblem checks stored values against, so a value
    // accepted there lies within its field's range.
    InputField input = field == SetupField::UIFLimit
                           ? numberInput(text.name, text.caption, Unit::Rand, 0, largestUifLimit, value)
                           : numberInput(text.name, text.caption, Unit::Percent, setupPercentageDecimals,
                                         largestSetupPercentage, value);
    // Only uifLimit has no window label and goes out as numberInput made it.
    return text.windowLabel.empty() ? input : labelled(std::move(input), text.windowLabel);
}

const std::string& setupInputName(SetupField field) {
    return setupTexts().at(static_cast<std::size_t>(field)).name;
}

std::vector<InputField> periodSetupInputs(const PackageSetup& defaults) {
    return inputsOf(periodSetupFields, defaults);
}

std::vector<InputField> packageSetupInputs(const PackageSetup& defaults) {
    return inputsOf(packageOrder, defaults);
}

} // namespace quorvel
