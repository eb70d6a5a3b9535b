#pragma once
// Writes filled buffers out on a thread of its own, so that the thread that
// fills them goes on while the system copies the last one into the file.
// At most a few buffers wait at a time; the one who hands a buffer over
// waits while they do, so memory stays bounded. A write that fails stops
// the writing: the failure leaves from the next Hand() or Drain(), and
// what was handed over after it is not written.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tabscribe {

class TWriteBehind {
public:
    // write: writes a buffer whole or throws; it runs on the writing thread.
    explicit TWriteBehind(std::function<void(const char* data, size_t size)> write);
    // Writes what was handed over (a failure is dropped) and ends the thread.
    ~TWriteBehind();
    TWriteBehind(const TWriteBehind&) = delete;
    TWriteBehind& operator=(const TWriteBehind&) = delete;

    // Takes the buffer's bytes to be written and leaves an empty buffer in
    // its place (one written before, its memory kept). Throws the failure
    // of an earlier write.
    void Hand(std::vector<char>& buffer);
    // Returns once everything handed over is written; throws the failure of
    // a write.
    void Drain();

private:
    void WriteBuffers();
    void ThrowFailure();

    std::function<void(const char*, size_t)> FWrite;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::vector<char>> FPending;
    std::vector<std::vector<char>> FSpare;
    bool FWriting = false; // the thread holds a buffer it is writing
    bool FStop = false;
    std::exception_ptr FFailure;
    std::thread FThread;
};

} // namespace tabscribe
