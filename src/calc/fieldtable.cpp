/*
 * Finds a calculator's fields by name and picks the text a window puts beside them. Lookups return
 * references into the table's vectors, which changing those vectors can invalidate; the first of
 * two equal names wins.
 */
#include "calc/fieldtable.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {
namespace {

template <class Field> const Field& named(const std::vector<Field>& fields, std::string_view name) {
    const auto found =
        std::find_if(fields.begin(), fields.end(), [name](const Field& field) { return field.name == name; });
    if (found == fields.end()) {
        throw std::out_of_range("no field named " + std::string(name));
    }
    return *found;
}

} // namespace

const InputField& FieldTable::input(std::string_view name) const {
    return named(inputs, name);
}

const OutputField& FieldTable::output(std::string_view name) const {
    return named(outputs, name);
}

const std::string& windowLabel(const InputField& field, PrintLanguage language) {
    // The English text alone decides: a label with only English wins over a caption that has
    // Afrikaans.
    return field.label.empty() ? field.caption.in(language) : field.label.in(language);
}

const std::string& windowLabel(const OutputField& field, PrintLanguage language) {
    return field.label.empty() ? field.caption.in(language) : field.label.in(language);
}

} // namespace quorvel
