#pragma once

#include "calc/printrecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

// A caption in the two languages, as the calculator's window and printout word it.
struct Caption {
    std::string english;
    std::string afrikaans;

    const std::string& in(PrintLanguage language) const {
        return language == PrintLanguage::Afrikaans && !afrikaans.empty() ? afrikaans : english;
    }
    bool empty() const { return english.empty(); }
};

// How an input's text is read, as the window field it stands for takes it.
enum class InputKind {
    Number, // a whole or decimal field: `decimals` places at most, from `minimum` to `maximum`
    Date,   // "dd/mm/yyyy", within the tax year; held as a day number
    Choice, // one of `choices`, case-insensitive; held as its index
};

// What a figure counts, for the help and for the unit a window shows beside its field.
enum class Unit { None, Rand, Km, Months, Days, Years, Percent, Count };

// One input of a calculator, told once: the window's field, the command line's column and the
// help all read it from here.
struct InputField {
    std::string name;
    InputKind kind = InputKind::Number;
    int decimals = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::string defaultText;
    std::vector<std::string> choices;
    double defaultValue = 0.0; // as held: a day number for a date, an index for a choice; NaN when
                               // there is no usable default and a row must give the input
    Caption caption = {};      // what a table, a total or a page calls it
    // Names an older file may use for the input; a file is read with either.
    std::vector<std::string> aliases = {};
    Unit unit = Unit::None;
    // The window's label, '&' before its access key; empty where the window shows no label of its
    // own (a choice of buttons) or where it is the caption itself.
    Caption label = {};
    // What the field says when it refuses a figure beyond its range, where a rule words it; empty
    // for the command line's own wording.
    std::string outOfRange = {};
};

// One figure a calculator gives, and how its window shows it.
struct OutputField {
    std::string name;
    Caption caption = {};
    int decimals = 2; // the places shown: cents 2, whole rand and km 0, rates as the window shows them
    Unit unit = Unit::Rand;
    Caption label = {}; // the window's label where it differs from the caption
};

struct FieldTable {
    std::vector<InputField> inputs;
    std::vector<OutputField> outputs;

    // The field of that name; throws std::out_of_range for a name the table does not hold, so a
    // window bound to a misspelt field fails the moment it opens.
    const InputField& input(std::string_view name) const;
    const OutputField& output(std::string_view name) const;
};

// The label a window shows for the field: its own label, else its caption.
const std::string& windowLabel(const InputField& field, PrintLanguage language);
const std::string& windowLabel(const OutputField& field, PrintLanguage language);

} // namespace quorvel
