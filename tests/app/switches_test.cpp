/*
 * Runs the command-line switches over a settings record and a run state filled with marker values,
 * then checks each field a switch can set and that the rest of the record is unchanged. Arguments
 * are handled in order, so a later one can replace the effect of an earlier one. The list holds no
 * program name: its first element is already read as a switch.
 */
#include "app/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int16_t kUntouched = 7;  // no switch sets this

// The expected values after the arguments are read; kUntouched, or 33 for the frame rate, means
// that no argument changed the field.
struct SwitchCase {
    std::vector<std::string> args;
    int16_t title, frameRate, updown, autoOrbit, autoColor, watchMouse, watchPorts;
    bool portDump;
};

// Lets the test framework print the arguments of a failing case; it must stay in the namespace of
// SwitchCase to be found.
std::ostream& operator<<(std::ostream& out, const SwitchCase& c) {
    for (const std::string& a : c.args) out << '"' << a << "\" ";
    return out;
}

class Switches : public testing::TestWithParam<SwitchCase> {};

TEST_P(Switches, ChangeTheSettingsAndTheRunState) {
    const SwitchCase& c = GetParam();
    settings::Settings s;
    s.title = s.updown_enabled = s.auto_orbit = s.auto_color = kUntouched;
    // The frame rate can take any 16-bit number, so its marker is simply a value that no case
    // passes with -F.
    s.frame_rate = 33;
    app::RunState run;
    run.watchMouse = run.watchPorts = kUntouched;
    // readSwitches changes the characters in place, so it gets pointers into a copy. storage must
    // not grow once they are taken, or they would dangle.
    std::vector<std::string> storage = c.args;
    std::vector<char*> args;
    for (std::string& a : storage) args.push_back(a.data());

    bool portDump = app::readSwitches(args, s, run);

    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.frame_rate, c.frameRate);
    EXPECT_EQ(s.updown_enabled, c.updown);
    EXPECT_EQ(s.auto_orbit, c.autoOrbit);
    EXPECT_EQ(s.auto_color, c.autoColor);
    EXPECT_EQ(run.watchMouse, c.watchMouse);
    EXPECT_EQ(run.watchPorts, c.watchPorts);
    EXPECT_EQ(portDump, c.portDump);
    // Everything else stays as it was.
    settings::Settings others = s, defaults;
    // The fields checked above are set alike on both sides, so the comparison fails only for a
    // change in some other field. A new switch that sets a settings field needs its field added to
    // both lists.
    others.title = others.updown_enabled = others.auto_orbit = others.auto_color = kUntouched;
    others.frame_rate = 33;
    defaults.title = defaults.updown_enabled = defaults.auto_orbit = defaults.auto_color =
        kUntouched;
    defaults.frame_rate = 33;
    EXPECT_EQ(others, defaults);
}

// Short form that keeps the table below readable.
constexpr int16_t U = kUntouched;

// Columns after the arguments: title, frame rate, up-down, auto orbit, auto colour, mouse, ports,
// port dump. "-F70000" keeps the low 16 bits, 70000 - 65536 = 4464. "-F" without a number changes
// nothing, so "-F10", "-F" stays at 10, while "-FX" gives 0. "-Ax0" switches on because only the
// third character counts.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Switches,
    testing::Values(SwitchCase{{}, U, 33, U, U, U, U, U, false},
                    // the title: a third character 0 turns it off, anything else on
                    SwitchCase{{"-t0"}, 0, 33, U, U, U, U, U, false},
                    SwitchCase{{"-T"}, 1, 33, U, U, U, U, U, false},
                    SwitchCase{{"-TX"}, 1, 33, U, U, U, U, U, false},
                    SwitchCase{{"-T1"}, 1, 33, U, U, U, U, U, false},
                    SwitchCase{{"-T0X"}, 0, 33, U, U, U, U, U, false},
                    // the frame rate: the number after -F, in 16 bits
                    SwitchCase{{"-F"}, U, 33, U, U, U, U, U, false},
                    SwitchCase{{"-F30"}, U, 30, U, U, U, U, U, false},
                    SwitchCase{{"-FX"}, U, 0, U, U, U, U, U, false},
                    SwitchCase{{"-f12x"}, U, 12, U, U, U, U, U, false},
                    SwitchCase{{"-F70000"}, U, 4464, U, U, U, U, U, false},
                    SwitchCase{{"-F-5"}, U, -5, U, U, U, U, U, false},
                    SwitchCase{{"-F 8"}, U, 8, U, U, U, U, U, false},
                    // -TEST is also -T; only the whole argument asks for the port dump
                    SwitchCase{{"-TEST"}, 1, 33, U, U, U, U, U, true},
                    SwitchCase{{"-test"}, 1, 33, U, U, U, U, U, true},
                    SwitchCase{{"-TEST1"}, 1, 33, U, U, U, U, U, false},
                    SwitchCase{{"-T0EST"}, 0, 33, U, U, U, U, U, false},
                    SwitchCase{{"-P", "-TEST"}, 1, 33, U, U, U, U, 1, true},
                    SwitchCase{{"-TEST", "-p"}, 1, 33, U, U, U, U, 1, true},
                    // the later argument wins
                    SwitchCase{{"-M", "-M0"}, U, 33, U, U, U, 0, U, false},
                    SwitchCase{{"-M0", "-m"}, U, 33, U, U, U, 1, U, false},
                    SwitchCase{{"-F10", "-F"}, U, 10, U, U, U, U, U, false},
                    SwitchCase{{"-p0"}, U, 33, U, U, U, U, 0, false},
                    SwitchCase{{"-U0", "-A0", "-C0"}, U, 33, 0, 0, 0, U, U, false},
                    SwitchCase{{"-u", "-Ax0", "-CC"}, U, 33, 1, 1, 1, U, U, false},
                    // arguments that match nothing are ignored
                    SwitchCase{
                        {"X", "/P", "-", "", "T", "--T", "-Z0"}, U, 33, U, U, U, U, U, false}));

// The conversion also reaches arguments that are no switches, so a caller that needs the original
// spelling must copy it first.
TEST(Switches, ConvertTheArgumentsToUpperCaseInPlace) {
    std::string arg = "-t0x", other = "hello";
    std::vector<char*> args{arg.data(), other.data()};
    settings::Settings s;
    app::RunState run;
    app::readSwitches(args, s, run);
    EXPECT_EQ(arg, "-T0X");
    EXPECT_EQ(other, "HELLO");
}

}  // namespace
