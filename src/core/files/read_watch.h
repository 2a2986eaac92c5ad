#pragma once

#include <cstdint>
#include <exception>

namespace lexorin::core {

// Thrown out of a read that its watch stopped (ReadWatch::read); the read leaves its list as it
// was.
struct ReadCancelled : std::exception {
    const char* what() const noexcept override { return "the read was cancelled"; }
};

// Looks over the shoulder of a long read (a file read into a list, off the window's thread): told
// after every piece of the file taken in how many bytes are in so far and how many the file
// holds, it may keep a count for a progress bar, or stop the read there by throwing
// ReadCancelled. A read passes the same piece of a file again when it starts over in another
// encoding, so `done` may go back. Called on the thread that reads.
class ReadWatch {
public:
    virtual ~ReadWatch() = default;
    virtual void read(std::uint64_t done, std::uint64_t total) = 0;
};

} // namespace lexorin::core
