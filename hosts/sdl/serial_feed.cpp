/*
 * Reads bytes from the opened connections and passes each on with its COM number. The constructor
 * keeps what opens and the text of the first failure, poll makes one read per source, and the
 * destructor restores terminals and closes descriptors.
 */
#include "hosts/sdl/serial_feed.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace hosts {

// Holds a bare descriptor that SerialFeed closes, so copying a Source into the vector closes
// nothing.
struct SerialFeed::Source {
    int port;
    int fd;
    std::optional<termios> savedTerminal;
};

SerialFeed::SerialFeed(const std::vector<SerialConnection>& connections) {
    for (const SerialConnection& connection : connections) {
        // O_NONBLOCK lets a FIFO open before it has a writer and keeps later reads from waiting;
        // O_NOCTTY stops a terminal from becoming the controlling one.
        int fd = ::open(connection.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (error_.empty())
                error_ = "cannot open " + connection.path + " for COM" +
                         std::to_string(connection.port) + ": " + std::strerror(errno);
            continue;
        }
        Source source{connection.port, fd, std::nullopt};
        termios terminal{};
        if (::isatty(fd) && ::tcgetattr(fd, &terminal) == 0) {
            source.savedTerminal = terminal;
            ::cfmakeraw(&terminal);
            ::tcsetattr(fd, TCSANOW, &terminal);
        }
        sources_.push_back(source);
    }
}

SerialFeed::~SerialFeed() {
    for (Source& source : sources_) {
        // Restored before the close, as tcsetattr needs the open descriptor.
        if (source.savedTerminal) ::tcsetattr(source.fd, TCSANOW, &*source.savedTerminal);
        ::close(source.fd);
    }
}

void SerialFeed::poll(const std::function<void(int port, uint8_t byte)>& deliver) {
    std::array<uint8_t, 256> buffer;
    for (Source& source : sources_) {
        // One read a poll, so that a line that never stops cannot hold the
        // program here; a FIFO without a writer reads as end of file.
        ssize_t count = ::read(source.fd, buffer.data(), buffer.size());
        // A count of 0 or -1, as when nothing is waiting, skips the loop.
        for (ssize_t i = 0; i < count; ++i) deliver(source.port, buffer[size_t(i)]);
    }
}

}  // namespace hosts
