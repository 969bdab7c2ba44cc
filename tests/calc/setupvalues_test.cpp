/*
 * Checks which stored settings are accepted and what happens to those that are not. Each case goes
 * first through storedValueProblem, which gives either nothing or a text describing the fault, and
 * then through CheckedSetup::take, which must store the value or record that same text with the
 * field and file. The last test covers printableValue, which makes arbitrary text fit for a
 * message.
 */
#include "calc/setupvalues.h"

#include "support/casename.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

StoredValue number(double value) {
    return {StoredValue::Type::Number, value, {}};
}

struct ValueCase {
    const char* name;
    SetupField field;
    StoredValue value;
    const char* problem; // a part of the expected problem; nullptr when the value is used
};

// Percentages run from 0 to 100 with at most three decimals, and UIFLimit takes whole numbers from
// 0 to 999999. 1.005 has no exact binary form yet must pass, so the check on decimals has to allow
// for storage error, while 1.0005 must still fail. The blob is given an explicit length because
// its first byte is zero and would end a plain C string.
const ValueCase valueCases[] = {
    {"PercentageZero", SetupField::EmployeeUIF, number(0), nullptr},
    {"PercentageHundred", SetupField::PensionCont, number(100), nullptr},
    {"ThreeDecimals", SetupField::SkillLevy, number(12.345), nullptr},
    {"ThreeDecimalsNotExactInBinary", SetupField::ProvCont, number(1.005), nullptr},
    {"FourDecimals", SetupField::EmployerUIF, number(1.0005), "holds 1.0005, not a percentage from 0 to 100"},
    {"NegativePercentage", SetupField::EmployeeUIF, number(-50), "holds -50, not a percentage"},
    {"PercentageOverHundred", SetupField::EmployeeUIF, number(250), "holds 250, not a percentage"},
    {"JustOverHundred", SetupField::EmployerProvCont, number(100.001), "holds 100.001"},
    {"HugePercentage", SetupField::EmployerPenCont, number(1e300), "holds 1e+300"},
    {"InfinitePercentage", SetupField::EmployeeUIF, number(infinity), "holds inf"},
    {"NegativeInfinity", SetupField::SkillLevy, number(-infinity), "holds -inf"},
    {"NaNPercentage", SetupField::EmployeeUIF, number(notANumber), "holds nan"},
    {"LimitZero", SetupField::UIFLimit, number(0), nullptr},
    {"LimitLargest", SetupField::UIFLimit, number(999999), nullptr},
    {"LimitTooLarge", SetupField::UIFLimit, number(1000000),
     "holds 1000000, not a whole number of rand from 0 to 999 999"},
    {"LimitWithCents", SetupField::UIFLimit, number(11662.5), "holds 11662.5, not a whole number"},
    {"LimitNegative", SetupField::UIFLimit, number(-1), "holds -1"},
    {"LimitInfinite", SetupField::UIFLimit, number(infinity), "holds inf"},
    {"LimitNaN", SetupField::UIFLimit, number(notANumber), "holds nan"},
    {"Text", SetupField::EmployeeUIF, {StoredValue::Type::Text, 0, "abc"}, "holds the text \"abc\", not a number"},
    {"TextWithANumberFirst", SetupField::EmployeeUIF, {StoredValue::Type::Text, 0, "5abc"}, "the text \"5abc\""},
    {"NumberAsText", SetupField::UIFLimit, {StoredValue::Type::Text, 0, "5"}, "the text \"5\", not a number"},
    {"Blob",
     SetupField::EmployerUIF,
     {StoredValue::Type::Blob, 0, std::string("\x00\x01", 2)},
     "binary data (2 bytes), not a number"},
    {"Empty", SetupField::SkillLevy, {}, "is empty"},
};

class StoredValueCheck : public testing::TestWithParam<ValueCase> {};

TEST_P(StoredValueCheck, UsesAValueOnlyWhereTheSetupFrameWouldTakeIt) {
    const ValueCase& c = GetParam();
    const std::optional<std::string> problem = storedValueProblem(c.field, c.value);
    if (c.problem == nullptr) {
        // The streamed part is evaluated only when the expectation fails, which is when problem
        // holds a text, so the dereference is valid.
        EXPECT_FALSE(problem) << *problem;
    } else {
        // Ends the test here if there is no problem text, since the lines below dereference it.
        ASSERT_TRUE(problem);
        EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }

    // A bad value leaves its field at the delivered value and is named with the file; no other
    // field changes.
    CheckedSetup checked;
    // A good limit is taken first as a marker: after a bad percentage it must still be 5000. For
    // the limit cases the second take hits the same field, and a bad value must then give the
    // delivered value although 5000 was taken before.
    checked.take(SetupField::UIFLimit, number(5000), "/x/Settings.mdb");
    checked.take(c.field, c.value, "/x/Settings.mdb");
    if (c.problem == nullptr) {
        EXPECT_TRUE(checked.bad.empty());
        EXPECT_EQ(valueOf(checked.values, c.field), c.value.number);
    } else {
        ASSERT_EQ(checked.bad.size(), 1U);
        EXPECT_EQ(checked.bad[0].field, c.field);
        // The problem text is appended as the end of a sentence, so it has to start with a verb,
        // as in "holds -1" or "is empty".
        const std::string expected =
            std::string("field ") + storedName(c.field) + " of the settings file \"/x/Settings.mdb\" " + *problem;
        EXPECT_EQ(checked.bad[0].message, expected);
        EXPECT_EQ(valueOf(checked.values, c.field), valueOf(deliveredPackageSetup, c.field));
        if (c.field != SetupField::UIFLimit) {
            EXPECT_EQ(checked.values.uifLimit, 5000);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, StoredValueCheck, testing::ValuesIn(valueCases), test::CaseName());

TEST(PrintableValue, EscapesControlCharactersAndCutsLongText) {
    EXPECT_EQ(printableValue("plain 1,5 %"), "plain 1,5 %");
    // The length 15 is passed because the text contains a zero byte near its end, which must come
    // out as \x00 instead of cutting the text.
    EXPECT_EQ(printableValue(std::string("a\x1b[2Jb\nc\td\\e\x7f\0f", 15)), "a\\x1b[2Jb\\nc\\td\\\\e\\x7f\\x00f");
    // The literal is split in two because a hex escape takes every hex digit that follows, so the
    // 31 would otherwise join the escape.
    EXPECT_EQ(printableValue("\xc2\x9b"
                             "31m \xc3\xa9"),
              "\\xc2\\x9b31m \xc3\xa9")
        << "C1 controls escaped, é kept";
    EXPECT_EQ(printableValue(std::string(100, 'x')), std::string(60, 'x') + "...");
    // Never cut inside a character.
    const std::string accents = std::string(59, 'x') + "\xc3\xa9\xc3\xa9";
    // The input has 61 characters in 63 bytes. The result keeps 60 characters in 61 bytes, whereas
    // a cut after 60 bytes would split the first accented letter.
    EXPECT_EQ(printableValue(accents), std::string(59, 'x') + "\xc3\xa9...");
}

} // namespace
} // namespace quorvel
