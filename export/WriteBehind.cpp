#include "export/WriteBehind.h"

#include "platform/system/FileSystem.h"

namespace tabscribe {

namespace {

constexpr size_t kMostPending = 4;
// Below the other threads: it runs when they wait or the queue is full.
constexpr int kWriteNice = 10;

} // namespace

TWriteBehind::TWriteBehind(std::function<void(const char*, size_t)> write)
    : FWrite(std::move(write))
    , FThread(&TWriteBehind::WriteBuffers, this)
{
}

TWriteBehind::~TWriteBehind()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
        FChanged.notify_all();
    }
    FThread.join();
}

void TWriteBehind::Hand(std::vector<char>& buffer)
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FFailure || FPending.size() < kMostPending; });
    ThrowFailure();
    std::vector<char> empty;
    if (!FSpare.empty()) {
        empty = std::move(FSpare.back());
        FSpare.pop_back();
    }
    empty.clear();
    FPending.push_back(std::move(buffer));
    buffer = std::move(empty);
    FChanged.notify_all();
}

void TWriteBehind::Drain()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FFailure || (FPending.empty() && !FWriting); });
    ThrowFailure();
}

void TWriteBehind::ThrowFailure()
{
    if (FFailure)
        std::rethrow_exception(FFailure);
}

// Until told to stop, and then until nothing is left: one buffer at a time,
// written outside the lock. After a failure, the rest is dropped.
void TWriteBehind::WriteBuffers()
{
    system::NameThread("tabscribe-write");
    // The copies into the file need no haste while the queue has room:
    // the threads that read and format come first.
    system::LowerThreadPriority(kWriteNice);
    std::unique_lock lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FStop || !FPending.empty(); });
        if (FPending.empty())
            return;
        std::vector<char> buffer = std::move(FPending.front());
        FPending.pop_front();
        if (FFailure)
            continue;
        FWriting = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            FWrite(buffer.data(), buffer.size());
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        FWriting = false;
        FFailure = failure;
        FSpare.push_back(std::move(buffer));
        FChanged.notify_all();
    }
}

} // namespace tabscribe
