#include "session/ReadAhead.h"

#include "platform/system/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace tabscribe {

namespace {

constexpr size_t kNoSlot = SIZE_MAX;
constexpr size_t kBatchCount = 4;
// A batch closes at this many values or this many bytes of text and bytes.
constexpr size_t kBatchValues = 8 * 1024;
constexpr size_t kBatchBytes = 128 * 1024;
constexpr size_t kMaxBatchRecords = 1024;
// A value this big is read by the caller from the cursor itself.
constexpr size_t kHeldValueBytes = 1024 * 1024;
// A batch's value that grew beyond this gives its memory back once read.
constexpr size_t kKeptCapacity = 64 * 1024;

size_t HeldBytes(const TFieldValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value))
        return text->size();
    if (const auto* decimal = std::get_if<TBcdValue>(&value))
        return decimal->Text.size();
    if (const auto* unparsed = std::get_if<TUnparsedDateTime>(&value))
        return unparsed->Text.size();
    return 0;
}

// Bytes of a record's texts fetched ahead, per value.
constexpr size_t kFetchedAhead = 256;

// Asks the processor for a value's text before it is needed: the reading
// thread wrote it on another core, and the wait for it is otherwise paid
// where the text is first looked at.
void FetchAhead(const TFieldValue& value)
{
    const auto* text = std::get_if<std::string>(&value);
    if (!text)
        return;
    const char* data = text->data();
    const size_t bytes = std::min(text->size(), kFetchedAhead);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(data + at);
}

} // namespace

struct TReadAhead::TBatch {
    explicit TBatch(size_t values) : Values(values) {}

    std::vector<TFieldValue> Values; // record by record, a slot per field read
    // The values that could not be read: (record * fields + slot, failure).
    std::vector<std::pair<size_t, std::exception_ptr>> Failures;
    size_t Records = 0;
    size_t Bytes = 0;
    bool LastHeld = false; // the last record's HeldSlots are read from the cursor itself
    std::vector<size_t> HeldSlots;
    bool End = false;              // no record follows these
    std::exception_ptr EndFailure; // moving past these records fails with this
    bool BigValues = false;
    // The preparer's texts, slot by slot, where Prepared says so.
    std::vector<std::string> Texts;
    std::vector<unsigned char> Prepared;
    bool AnyPrepared = false;

    void Clear()
    {
        if (BigValues) {
            for (TFieldValue& value : Values)
                if (const auto* text = std::get_if<std::string>(&value); text && text->capacity() > kKeptCapacity)
                    value = std::monostate{};
            for (std::string& text : Texts)
                if (text.capacity() > kKeptCapacity)
                    std::string().swap(text);
        }
        Failures.clear();
        Records = 0;
        Bytes = 0;
        LastHeld = false;
        HeldSlots.clear();
        End = false;
        EndFailure = nullptr;
        BigValues = false;
        if (AnyPrepared)
            std::fill(Prepared.begin(), Prepared.end(), 0);
        AnyPrepared = false;
    }
};

TReadAhead::TReadAhead(std::unique_ptr<TTableCursor> cursor, const std::vector<size_t>& fields, TValuePreparer preparer,
                       TPrepareMode mode)
    : FCursor(std::move(cursor))
    , FFields(fields)
    , FPreparer(std::move(preparer))
    , FMode(FPreparer ? mode : TPrepareMode::Never)
{
    for (size_t slot = 0; slot < FFields.size(); ++slot) {
        if (FFields[slot] >= FSlotOf.size())
            FSlotOf.resize(FFields[slot] + 1, kNoSlot);
        if (FSlotOf[FFields[slot]] != kNoSlot)
            throw std::logic_error("Field " + std::to_string(FFields[slot] + 1) + " is read ahead twice");
        FSlotOf[FFields[slot]] = slot;
    }
    FBatchRecords = std::clamp<size_t>(kBatchValues / std::max<size_t>(FFields.size(), 1), 1, kMaxBatchRecords);
    for (size_t i = 0; i < kBatchCount; ++i) {
        FBatches.push_back(std::make_unique<TBatch>(FBatchRecords * FFields.size()));
        if (FMode != TPrepareMode::Never) {
            FBatches.back()->Texts.resize(FBatchRecords * FFields.size());
            FBatches.back()->Prepared.resize(FBatchRecords * FFields.size());
        }
    }
}

TReadAhead::~TReadAhead()
{
    StopReading();
}

TTextSource TReadAhead::TextSource() const
{
    if (!FAtEnd)
        throw std::logic_error("The code page of a table read ahead is known once its records are read");
    // The batch that ends the records is out: the reading thread is about
    // to end and no longer moves the cursor.
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FReaderDone; });
    return FCursor->TextSource();
}

// ---- the caller's side ----

void TReadAhead::First()
{
    StopReading();
    FFree.clear();
    FRead.clear();
    for (const auto& batch : FBatches)
        FFree.push_back(batch.get());
    FHeld = false;
    FStop = false;
    FReaderDone = false;
    FReaderFailure = nullptr;
    FCurrent = nullptr;
    FEof = true;
    FAtEnd = false;
    FReader = std::thread(&TReadAhead::ReadRecords, this);
    FCurrent = TakeReadBatch();
    FPosition = 0;
    FEof = false;
    Settle();
}

void TReadAhead::Next()
{
    if (FEof)
        return;
    if (OnHeldRecord()) {
        std::lock_guard lock(FLock);
        FHeld = false;
        FChanged.notify_all();
    }
    ++FPosition;
    Settle();
    if (!FEof && FPosition + 1 < FCurrent->Records) {
        const size_t next = (FPosition + 1) * FFields.size();
        for (size_t slot = 0; slot < FFields.size(); ++slot)
            FetchAhead(FCurrent->Values[next + slot]);
    }
}

bool TReadAhead::Eof() const
{
    return FEof;
}

TReadSlot TReadAhead::Slot(size_t fieldIndex) const
{
    const size_t slot = fieldIndex < FSlotOf.size() ? FSlotOf[fieldIndex] : kNoSlot;
    if (slot == kNoSlot)
        throw std::logic_error("The value of field " + std::to_string(fieldIndex + 1) + " was not read ahead");
    if (FEof)
        throw std::logic_error("No current record to read a value of");
    const size_t at = FPosition * FFields.size() + slot;
    for (const auto& [where, failure] : FCurrent->Failures)
        if (where == at)
            std::rethrow_exception(failure);
    if (OnHeldRecord() && std::ranges::find(FCurrent->HeldSlots, at) != FCurrent->HeldSlots.end())
        return {.Value = &FCursor->Value(fieldIndex)};
    if (FCurrent->AnyPrepared && FCurrent->Prepared[at])
        return {.Text = &FCurrent->Texts[at]};
    return {.Value = &FCurrent->Values[at]};
}

bool TReadAhead::OnHeldRecord() const
{
    return FCurrent->LastHeld && FPosition + 1 == FCurrent->Records;
}

// Moves past the batches whose records are all read, to the current record
// or to the end; a failure on the way to the next record leaves here.
void TReadAhead::Settle()
{
    while (FPosition >= FCurrent->Records) {
        if (FCurrent->End) {
            FEof = true;
            FAtEnd = true;
            if (FCurrent->EndFailure)
                std::rethrow_exception(FCurrent->EndFailure);
            return;
        }
        {
            std::lock_guard lock(FLock);
            FFree.push_back(FCurrent);
            FChanged.notify_all();
        }
        FCurrent = nullptr;
        FEof = true; // until the next batch is there
        FCurrent = TakeReadBatch();
        FEof = false;
        FPosition = 0;
    }
}

TReadAhead::TBatch* TReadAhead::TakeReadBatch()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return !FRead.empty() || FReaderDone; });
    if (FRead.empty()) {
        if (FReaderFailure)
            std::rethrow_exception(FReaderFailure);
        throw std::logic_error("The records were no longer read ahead");
    }
    TBatch* batch = FRead.front();
    FRead.pop_front();
    return batch;
}

void TReadAhead::StopReading()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
        FChanged.notify_all();
    }
    if (FReader.joinable())
        FReader.join();
}

// ---- the reading thread ----

void TReadAhead::ReadRecords()
{
    system::NameThread("tabscribe-read");
    try {
        std::exception_ptr failure;
        try {
            FCursor->First();
        } catch (...) {
            failure = std::current_exception();
        }
        // The next batch's values are handed on as their texts.
        bool prepare = FMode == TPrepareMode::Always;
        for (;;) {
            TBatch* batch = TakeFreeBatch();
            if (!batch)
                break;
            batch->Clear();
            if (failure) {
                batch->End = true;
                batch->EndFailure = failure;
            } else {
                FillBatch(*batch, prepare);
            }
            const bool end = batch->End, held = batch->LastHeld;
            const bool callerIsBehind = Publish(batch);
            prepare = FMode == TPrepareMode::Always || (FMode == TPrepareMode::WhenBehind && callerIsBehind);
            if (end)
                break;
            if (held) {
                if (!WaitWhileHeld())
                    break;
                try {
                    FCursor->Next();
                } catch (...) {
                    failure = std::current_exception();
                }
            }
        }
    } catch (...) {
        std::lock_guard lock(FLock);
        FReaderFailure = std::current_exception();
    }
    std::lock_guard lock(FLock);
    FReaderDone = true;
    FChanged.notify_all();
}

// Copies records until the batch is full, the table ends, a record cannot
// be reached or a record's value is too big to copy; with prepare, the
// values whose text the preparer makes are kept as that text alone.
void TReadAhead::FillBatch(TBatch& batch, bool prepare)
{
    while (!FCursor->Eof()) {
        if (FStop.load(std::memory_order_relaxed))
            return;
        const bool held = CopyRecord(batch, prepare);
        ++batch.Records;
        if (held) {
            batch.LastHeld = true;
            return;
        }
        try {
            FCursor->Next();
        } catch (...) {
            batch.End = true;
            batch.EndFailure = std::current_exception();
            return;
        }
        if (batch.Records == FBatchRecords || batch.Bytes >= kBatchBytes)
            break;
    }
    batch.End = FCursor->Eof();
}

// The current record's values into the batch's next slots, taken from the
// cursor without a copy where it can; true when one of them is too big to
// copy, so that value is to be read where it lies.
bool TReadAhead::CopyRecord(TBatch& batch, bool prepare)
{
    const size_t base = batch.Records * FFields.size();
    bool held = false;
    for (size_t slot = 0; slot < FFields.size(); ++slot) {
        try {
            const TFieldValue& value = FCursor->Value(FFields[slot]);
            const size_t bytes = HeldBytes(value);
            if (bytes >= kHeldValueBytes) {
                held = true;
                batch.HeldSlots.push_back(base + slot);
                continue;
            }
            if (prepare && PrepareText(batch, base + slot, value))
                continue;
            FCursor->TakeValue(FFields[slot], batch.Values[base + slot]);
            batch.Bytes += bytes;
            batch.BigValues = batch.BigValues || bytes > kKeptCapacity;
        } catch (...) {
            batch.Failures.emplace_back(base + slot, std::current_exception());
        }
    }
    return held;
}

// The preparer's text of a value that was read, in the value's place; false
// when the preparer leaves it to the caller.
bool TReadAhead::PrepareText(TBatch& batch, size_t at, const TFieldValue& value)
{
    if (IsNullValue(value))
        return false;
    std::string& text = batch.Texts[at];
    text.clear();
    bool made = false;
    try {
        made = FPreparer(FFields[at % FFields.size()], value, text);
    } catch (...) {
        made = false; // the caller makes it, and meets the failure itself
    }
    if (!made)
        return false;
    batch.Prepared[at] = 1;
    batch.AnyPrepared = true;
    batch.Bytes += text.size();
    batch.BigValues = batch.BigValues || text.size() > kKeptCapacity;
    return true;
}

TReadAhead::TBatch* TReadAhead::TakeFreeBatch()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FStop || !FFree.empty(); });
    if (FStop)
        return nullptr;
    TBatch* batch = FFree.front();
    FFree.pop_front();
    return batch;
}

// True when the batch before it still waits for the caller: the caller
// has more work than this thread.
bool TReadAhead::Publish(TBatch* batch)
{
    std::lock_guard lock(FLock);
    const bool callerIsBehind = !FRead.empty();
    FRead.push_back(batch);
    FHeld = batch->LastHeld;
    FChanged.notify_all();
    return callerIsBehind;
}

// Waits while the caller reads the held record; false when told to stop.
bool TReadAhead::WaitWhileHeld()
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [this] { return FStop || !FHeld; });
    return !FStop;
}

} // namespace tabscribe
