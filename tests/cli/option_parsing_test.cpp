/*
 * Checks the number parser, the option matcher and the usage text of the command line against
 * tables of cases. Number cases go straight to cli::parseNumber. Option cases go through
 * cli::takeOption with a small option table whose readers store into a Picked or return a refusal;
 * the result is compared first, and it decides whether the error or the stored value is compared
 * too. The usage test reads the same option table.
 */
#include "cli/option_parsing.h"

#include <gtest/gtest.h>

namespace {

// The limit max is inclusive: with 10, "10" is read and "11" is refused. An empty expected stands
// for a refusal of the whole text, so "1x" must not yield 1.
struct NumberCase {
    const char* text;
    uint64_t max;
    int base;
    std::optional<uint64_t> expected;
};

class OptionNumber : public testing::TestWithParam<NumberCase> {};

TEST_P(OptionNumber, ReadsTheWholeTextOrNothing) {
    const NumberCase& c = GetParam();
    // The quotes in the message make an empty text or a blank at either end visible when a case
    // fails.
    EXPECT_EQ(cli::parseNumber(c.text, c.max, c.base), c.expected) << '"' << c.text << '"';
}

// 18446744073709551616 is one past UINT64_MAX and must be refused, not wrapped to 0. Base 16 takes
// letters of either case but no 0x prefix, and "10000" there is 65536, one above the limit 0xFFFF.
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

// A parser's table with one option of each value kind.
struct Picked {
    bool flag = false;
    std::string value;
};

std::optional<cli::Refusal> readFlag(std::string_view, Picked& picked) {
    picked.flag = true;
    return std::nullopt;
}
std::optional<cli::Refusal> readValue(std::string_view value, Picked& picked) {
    // The one value refused, so that a case can follow a refusal into the message: with --attached
    // it must come out as "--attached: not good: 'bad'".
    if (value == "bad") return cli::Refusal{"not good", std::string(value)};
    picked.value = value;
    return std::nullopt;
}

// Three rows share readValue, so where their results differ for the same form of argument, the
// value kind is the cause.
constexpr cli::Option<Picked> kPickedOptions[] = {
    {"flag", cli::ValueKind::NoValue, "  --flag\n", readFlag},
    {"attached", cli::ValueKind::Attached, "  --attached=V\n", readValue},
    {"next", cli::ValueKind::AttachedOrNext, "  --next=V\n", readValue},
    {"pair", cli::ValueKind::KeyAndValue, "  --pair=K=V\n", readValue},
};

struct TakeCase {
    const char* argument;
    cli::OptionResult result;
    const char* error;  // for Invalid
    std::string value;  // for Taken
};

class TakeOption : public testing::TestWithParam<TakeCase> {};

TEST_P(TakeOption, SplitsOnceAndGivesOneErrorShape) {
    const TakeCase& c = GetParam();
    Picked picked;
    std::string error;
    EXPECT_EQ(cli::takeOption<Picked>(kPickedOptions, c.argument, picked, error), c.result)
        << c.argument;
    // NeedsValue and NotOurs are checked by the result alone; the empty strings in their cases are
    // not compared.
    if (c.result == cli::OptionResult::Invalid) {
        EXPECT_EQ(error, c.error) << c.argument;
    }
    if (c.result == cli::OptionResult::Taken) {
        EXPECT_EQ(picked.value, c.value) << c.argument;
    }
}

using cli::OptionResult;

// Only the first '=' ends the name, so --attached=a=b stores "a=b". A pair needs a second one:
// --pair=k gives NeedsValue, while --pair=k= is taken with nothing after it. --next alone gives
// NeedsValue, but --next= is an error. --flags must not match --flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TakeOption,
    testing::Values(TakeCase{"--flag", OptionResult::Taken, "", ""},
                    TakeCase{"--flag=", OptionResult::Invalid, "--flag: takes no value: ''", ""},
                    TakeCase{"--flag=1", OptionResult::Invalid, "--flag: takes no value: '1'", ""},
                    TakeCase{"--attached=a=b", OptionResult::Taken, "", "a=b"},
                    TakeCase{"--attached", OptionResult::Invalid, "--attached: needs a value", ""},
                    TakeCase{"--attached=", OptionResult::Invalid, "--attached: needs a value", ""},
                    TakeCase{"--attached=bad", OptionResult::Invalid, "--attached: not good: 'bad'",
                             ""},
                    TakeCase{"--next=x", OptionResult::Taken, "", "x"},
                    TakeCase{"--next", OptionResult::NeedsValue, "", ""},
                    TakeCase{"--next=", OptionResult::Invalid, "--next: needs a value", ""},
                    TakeCase{"--pair=k=v", OptionResult::Taken, "", "k=v"},
                    TakeCase{"--pair=k=", OptionResult::Taken, "", "k="},
                    TakeCase{"--pair=k", OptionResult::NeedsValue, "", ""},
                    TakeCase{"--pair", OptionResult::Invalid, "--pair: needs a value", ""},
                    TakeCase{"--pair=", OptionResult::Invalid, "--pair: needs a value", ""},
                    TakeCase{"--flags", OptionResult::NotOurs, "", ""},
                    TakeCase{"--", OptionResult::NotOurs, "", ""},
                    TakeCase{"flag", OptionResult::NotOurs, "", ""},
                    TakeCase{"-flag", OptionResult::NotOurs, "", ""}));

TEST(OptionTable, UsageLinesInTableOrder) {
    EXPECT_EQ(cli::usageLines<Picked>(kPickedOptions),
              "  --flag\n  --attached=V\n  --next=V\n  --pair=K=V\n");
}

}  // namespace
