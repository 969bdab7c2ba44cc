/*
 * Reads print records for tests: one helper lists field names in record order, the other finds a
 * value by name.
 */
#pragma once

#include "calc/printrecord.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::test {

inline std::vector<std::string> fieldNames(const PrintRecord& record) {
    std::vector<std::string> names;
    for (const PrintField& field : record) {
        names.push_back(field.name);
    }
    return names;
}

// Takes the first match; an absent name throws, carrying that name.
inline const PrintValue& valueOf(const PrintRecord& record, const std::string& name) {
    for (const PrintField& field : record) {
        if (field.name == name) {
            return field.value;
        }
    }
    throw std::out_of_range(name);
}

} // namespace quorvel::test
