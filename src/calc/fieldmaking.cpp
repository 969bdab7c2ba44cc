/*
 * Builds the input and output field descriptions that calculators put in their tables, so that
 * each kind of field is filled in one consistent way. The makers return fields by value, and
 * labelled can wrap an input maker to add a window label.
 */
#include "calc/fieldmaking.h"

#include "calc/plainnumber.h"
#include "calc/taxyear.h"

#include <utility>

namespace quorvel {

InputField numberInput(std::string name, Caption caption, Unit unit, int decimals, double maximum, double defaultValue,
                       double minimum) {
    // The values are matched to InputField by position, and there the minimum comes before the
    // maximum, the reverse of the parameters. Both are doubles, so a swap would still compile. The
    // default's text and its held value come from the same number and so agree.
    InputField field{std::move(name), InputKind::Number,         decimals, minimum,
                     maximum,         plainNumber(defaultValue), {},       defaultValue};
    field.caption = std::move(caption);
    field.unit = unit;
    return field;
}

InputField wholeInput(std::string name, double maximum, Unit unit, double defaultValue, double minimum) {
    return numberInput(std::move(name), {}, unit, 0, maximum, defaultValue, minimum);
}

InputField dateInput(std::string name, Caption caption, int defaultDay) {
    InputField field{std::move(name),
                     InputKind::Date,
                     0,
                     0.0,
                     0.0,
                     formatDayNumber(defaultDay),
                     {},
                     static_cast<double>(defaultDay)};
    field.caption = std::move(caption);
    return field;
}

InputField choiceInput(std::string name, std::vector<std::string> choices, std::size_t defaultIndex) {
    // The shown text is copied out before choices is moved into the field. The index counts from
    // 0, and at() throws std::out_of_range for an index past the end, which includes any index
    // into an empty list.
    std::string shown = choices.at(defaultIndex);
    return {std::move(name),
            InputKind::Choice,
            0,
            0.0,
            0.0,
            std::move(shown),
            std::move(choices),
            static_cast<double>(defaultIndex)};
}

InputField labelled(InputField field, std::string windowLabel) {
    // With no Afrikaans text, the label reads in English in both languages.
    field.label = {std::move(windowLabel), {}};
    return field;
}

OutputField outputField(std::string name, Caption caption, int decimals, Unit unit, std::string windowLabel) {
    return {std::move(name), std::move(caption), decimals, unit, {std::move(windowLabel), {}}};
}

Caption ageCaption() {
    return {"Age", "Ouderdom"};
}

Caption travelAllowanceCaption() {
    return {"Travel allowance", "Reistoelae"};
}

Caption startDateCaption() {
    return {"Start date", "Begindatum"};
}

Caption endDateCaption() {
    return {"End date", "Einddatum"};
}

Caption uifEmployeeCaption() {
    return {"UIF contribution employee", "WVF-bydrae werknemer"};
}

Caption uifEmployerCaption() {
    return {"UIF contribution employer", "WVF-bydrae werkgewer"};
}

Caption skillsLevyCaption() {
    return {"Skills levy", "Vaardigheidsheffing"};
}

} // namespace quorvel
