#include "cli/option_parsing.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* text;
    uint64_t max;
    int base;
    std::optional<uint64_t> expected;
};

class OptionNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(OptionNumber, ReadsTheWholeTextOrNothing) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(cli::parseNumber(c.text, c.max, c.base), c.expected) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionNumber,
    testing::Values(NumberCase{"0", 10, 10, 0}, NumberCase{"10", 10, 10, 10},
                    NumberCase{"11", 10, 10, std::nullopt}, NumberCase{"", 10, 10, std::nullopt},
                    NumberCase{"-1", 10, 10, std::nullopt}, NumberCase{"+1", 10, 10, std::nullopt},
                    NumberCase{" 1", 10, 10, std::nullopt}, NumberCase{"1 ", 10, 10, std::nullopt},
                    NumberCase{"1x", 10, 10, std::nullopt},
                    NumberCase{"18446744073709551615", UINT64_MAX, 10, UINT64_MAX},
                    NumberCase{"18446744073709551616", UINT64_MAX, 10, std::nullopt},
                    NumberCase{"3f8", 0xFFFF, 16, 0x3F8}, NumberCase{"3F8", 0xFFFF, 16, 0x3F8},
                    NumberCase{"0x3f8", 0xFFFF, 16, std::nullopt},
                    NumberCase{"10000", 0xFFFF, 16, std::nullopt}));

}  // namespace
