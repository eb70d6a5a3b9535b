#pragma once
// An open file descriptor, closed when it goes.

#include "platform/system/FileSystem.h"

#include <utility>

namespace tabscribe {

class TFileHandle {
public:
    explicit TFileHandle(int fd) : FFd(fd) {}
    ~TFileHandle()
    {
        if (FFd >= 0)
            system::CloseFile(FFd);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;
    int Fd() const { return FFd; }
    // Hands the descriptor over; the handle no longer closes it.
    int Take() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

} // namespace tabscribe
