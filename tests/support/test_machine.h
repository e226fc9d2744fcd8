// A machine of the test's own, the current one while it lives, on a host of
// HostType: by default one that shows nothing and feeds nothing. A fixture
// takes it in as a base, so that host, machine and scope are its members.
#pragma once

#include "pc/bare_host.h"
#include "pc/machine.h"

namespace test_support {

template <typename HostType = pc::BareHost>
struct TestMachine {
    HostType host;
    pc::Machine machine{host};
    pc::MachineScope scope{machine};
};

}  // namespace test_support
