#pragma once
// Reads the records of a table cursor on a second thread, a batch at a
// time, while its caller works on the records already read: the source's
// decoding and the script's formatting share the machine's cores.
//
// The reader owns the cursor and its thread: from construction on only the
// reading thread moves the cursor, and the destructor stops and joins the
// thread before the cursor goes. Only the fields named at construction are
// read (a field left out of the INSERTs is never decoded); each value is
// taken into a batch (TTableCursor::TakeValue), so the caller sees the same
// values, in the same order, with the same failures at the same records as
// from the cursor itself:
//   - a value that cannot be read fails when the caller asks for its slot;
//   - a record that cannot be reached fails on the caller's First() or
//     Next() that would reach it.
// A value of 1 MiB or more is not copied: the reader waits at that record
// until the caller has moved past it, and the caller's slot points at the
// cursor's own value. At most four batches of up to 128 KiB of values are
// held, so memory does not grow with the table.
//
// With a preparer, the reader also makes the text the caller will make of
// the values of a batch (TPrepareMode: when the batch before is still
// waiting for the caller, so that both threads share the work whichever
// of them has more of it; always; or never). A value whose text was made
// is handed on as that text alone: its slot holds the text, not the value.

#include "platform/Driver.h"
#include "session/ReadSlot.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tabscribe {

class TReadAhead {
public:
    // fields: the indexes (into the cursor's FieldDefs()) of the fields
    // whose values the caller will ask for; preparer: optional, see above.
    TReadAhead(std::unique_ptr<TTableCursor> cursor, const std::vector<size_t>& fields, TValuePreparer preparer = {},
               TPrepareMode mode = TPrepareMode::WhenBehind);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    void First();
    void Next();
    bool Eof() const;
    // The field's slot in the current record. Throws the failure of a value
    // that could not be read, std::logic_error for a field not named at
    // construction or when there is no current record.
    TReadSlot Slot(size_t fieldIndex) const;
    // What the cursor says of the code page of its texts, once the caller
    // has reached the end of the records (it waits for the reading thread
    // to let go of the cursor); std::logic_error before.
    TTextSource TextSource() const;

private:
    struct TBatch;

    // The reading thread
    void ReadRecords();
    void FillBatch(TBatch& batch, bool prepare);
    bool CopyRecord(TBatch& batch, bool prepare);
    bool PrepareText(TBatch& batch, size_t at, const TFieldValue& value);
    TBatch* TakeFreeBatch();
    bool Publish(TBatch* batch);
    bool WaitWhileHeld();
    // The caller's thread
    void StopReading();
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
    TPrepareMode FMode;

    // Shared under FLock, on cache lines of their own: the caller's record
    // keeping below must not share a line with what the reader looks at
    // for every record.
    alignas(64) mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    std::deque<TBatch*> FFree;
    std::deque<TBatch*> FRead;
    bool FHeld = false;                // the reader waits at a record the caller reads from the cursor
    std::atomic<bool> FStop = false;   // the reader is to stop at once
    bool FReaderDone = false;          // the reading thread has ended
    std::exception_ptr FReaderFailure; // what ended it, when no batch could take it
    std::thread FReader;

    // The caller's own.
    alignas(64) TBatch* FCurrent = nullptr; // the caller's batch
    size_t FPosition = 0;                   // the caller's record in it
    bool FEof = true;
    bool FAtEnd = false; // the caller has reached the batch that ends the records
};

} // namespace tabscribe
