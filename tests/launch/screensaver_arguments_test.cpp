#include "launch/screensaver_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using launch::ScreensaverArguments;
using Mode = ScreensaverArguments::Mode;

struct Given {
    std::vector<std::string> arguments;
    Mode mode;
    uintptr_t window;
    std::vector<std::string> rest;
};

// Every form Windows writes: the letter in either case, "/" or "-", the
// window attached after ':' or as the next argument.
TEST(ScreensaverArguments, TakesEveryFormWindowsWrites) {
    const Given cases[] = {
        {{}, Mode::Settings, 0, {}},
        {{"/c"}, Mode::Settings, 0, {}},
        {{"/C:4242"}, Mode::Settings, 4242, {}},
        {{"/c", "4242"}, Mode::Settings, 4242, {}},
        {{"/s"}, Mode::Screensaver, 0, {}},
        {{"/S"}, Mode::Screensaver, 0, {}},
        {{"-s"}, Mode::Screensaver, 0, {}},
        {{"/p", "1234"}, Mode::Preview, 1234, {}},
        {{"/p:1234"}, Mode::Preview, 1234, {}},
        {{"/P", "1234"}, Mode::Preview, 1234, {}},
        {{"/a", "99"}, Mode::SetPassword, 99, {}},
        {{"/a"}, Mode::SetPassword, 0, {}},
        // What follows is the program's: options kept in order.
        {{"/s", "--seed=7", "-F60"}, Mode::Screensaver, 0, {"--seed=7", "-F60"}},
        {{"/p", "77", "--seed=7"}, Mode::Preview, 77, {"--seed=7"}},
        // A "--" option first is no screensaver argument: the dialog, as
        // without one.
        {{"--settings=x.INI"}, Mode::Settings, 0, {"--settings=x.INI"}},
    };
    for (const Given& c : cases) {
        ScreensaverArguments read;
        std::string why;
        ASSERT_TRUE(launch::readScreensaverArguments(c.arguments, read, why)) << why;
        EXPECT_EQ(read.mode, c.mode) << c.arguments.size();
        EXPECT_EQ(read.window, c.window);
        EXPECT_EQ(read.rest, c.rest);
    }
}

TEST(ScreensaverArguments, RefusesWhatIsNoneOfThem) {
    const std::vector<std::vector<std::string>> refused = {
        {"/x"}, {"/p"}, {"/p:"}, {"/p:0"}, {"/p:abc"}, {"/sx"}, {"/c:12z"}, {"/p", "--seed=7"},
    };
    for (const std::vector<std::string>& arguments : refused) {
        ScreensaverArguments read;
        std::string why;
        EXPECT_FALSE(launch::readScreensaverArguments(arguments, read, why)) << arguments[0];
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
