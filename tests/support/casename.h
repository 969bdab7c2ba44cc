#pragma once

#include <string>

namespace quorvel::test {

// Names each row of a parameterised suite after its `name` field.
struct CaseName {
    template <class ParamInfo> std::string operator()(const ParamInfo& row) const { return row.param.name; }
};

} // namespace quorvel::test
