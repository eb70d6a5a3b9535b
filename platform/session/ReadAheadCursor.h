#pragma once
// A cursor that reads the records of another cursor on a second thread, a
// batch at a time, while its caller works on the records already read: the
// source's decoding and the script's formatting share the machine's cores.
//
// Only the fields named at construction are read (a field left out of the
// INSERTs is never decoded, as before); each value is taken into a batch
// (TTableCursor::TakeValue), so the caller sees the same values, in the same order, with the same
// failures at the same records as from the cursor itself:
//   - a value that cannot be read fails when the caller asks for it;
//   - a record that cannot be reached fails on the caller's First() or
//     Next() that would reach it.
// A value of 1 MiB or more is not copied: the reader waits at that record
// until the caller has moved past it, and the caller reads the value from
// the cursor itself. At most a few batches of about 1 MiB are held, so
// memory does not grow with the table.
//
// When the caller falls behind (a batch is waiting for it), the reader
// also prepares the text the caller will make of each value of the next
// batch, with the caller's own preparer, so that both threads share the
// work whichever of them has more of it. A value whose text was prepared
// is handed on as that text alone: the caller asks PreparedText first.

#include "platform/Driver.h"

#include <atomic>
#include <functional>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tabscribe {

// Makes the text of a value of a field (by index) into `text`, or says it
// cannot (false), in which case the caller makes it itself. It runs on the
// reading thread, so it must read nothing that another thread changes.
using TValuePreparer = std::function<bool(size_t field, const TFieldValue& value, std::string& text)>;

class TReadAheadCursor final : public TTableCursor {
public:
    // fields: the indexes (into FieldDefs()) of the fields whose values the
    // caller will ask for; preparer: optional, see above.
    TReadAheadCursor(std::unique_ptr<TTableCursor> cursor, const std::vector<size_t>& fields,
                     TValuePreparer preparer = {});
    ~TReadAheadCursor() override;
    TReadAheadCursor(const TReadAheadCursor&) = delete;
    TReadAheadCursor& operator=(const TReadAheadCursor&) = delete;

    // The definitions and the count are the cursor's: ask for them before First().
    std::vector<TFieldDef> FieldDefs() override;
    std::vector<TIndexDef> IndexDefs() override;
    int64_t RecordCount() override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    // Throws std::logic_error for a field not named at construction, and
    // for a value handed on as its prepared text.
    const TFieldValue& Value(size_t fieldIndex) const override;
    // The preparer's text of the current value of the field, when the
    // reader made it (the value was no null); nullptr when the caller is to
    // make it from Value().
    const std::string* PreparedText(size_t fieldIndex) const;
    // Ends the reading ahead: ask for it once the records are read.
    TTextSource TextSource() const override;

private:
    struct TBatch;

    // Both threads
    void StopReading() const;
    // The reading thread
    void ReadRecords();
    void FillBatch(TBatch& batch, bool prepare);
    bool CopyRecord(TBatch& batch, bool prepare);
    bool PrepareText(TBatch& batch, size_t at, const TFieldValue& value);
    TBatch* TakeFreeBatch();
    bool Publish(TBatch* batch);
    bool WaitWhileHeld();
    // The caller's thread
    TBatch* TakeReadBatch();
    void Settle();
    bool OnHeldRecord() const;

    // Set before the reading thread starts; both threads read them.
    std::unique_ptr<TTableCursor> FCursor;
    std::vector<size_t> FFields; // the fields read, in slot order
    std::vector<size_t> FSlotOf; // field index -> slot, or none
    std::vector<std::unique_ptr<TBatch>> FBatches;
    size_t FBatchRecords = 1;
    TValuePreparer FPreparer;

    // Shared under FLock, on cache lines of their own: the caller's record
    // keeping below must not share a line with what the reader looks at
    // for every record.
    alignas(64) mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    std::deque<TBatch*> FFree;
    std::deque<TBatch*> FRead;
    bool FHeld = false;                      // the reader waits at a record the caller reads from the cursor
    mutable std::atomic<bool> FStop = false; // the reader is to stop at once
    bool FReaderDone = false;                // the reading thread has ended
    std::exception_ptr FReaderFailure;       // what ended it, when no batch could take it
    mutable std::thread FReader;

    // The caller's own.
    alignas(64) TBatch* FCurrent = nullptr; // the caller's batch
    size_t FPosition = 0;                   // the caller's record in it
    bool FEof = true;
};

} // namespace tabscribe
