#include "lzw_encoder.h"

#include "gif_exception.h"
#include "runtime/memory/large_block.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace gif {

TEncodedBytes::TEncodedBytes(std::size_t expectedBytes)
{
    bytes_.resize(std::max<std::size_t>(expectedBytes, 64));
    out_ = bytes_.data();
    end_ = out_ + bytes_.size();
}

TEncodedBytes::TEncodedBytes(ByteVector&& storage) : bytes_(std::move(storage))
{
    bytes_.resize(std::max<std::size_t>(bytes_.capacity(), 64)); // within the capacity: no copy
    out_ = bytes_.data();
    end_ = out_ + bytes_.size();
}

std::uint8_t* TEncodedBytes::Cursor(std::size_t bytes)
{
    const std::size_t used = static_cast<std::size_t>(out_ - bytes_.data());
    if (bytes_.size() - used < bytes) {
        bytes_.resize(std::max(used + bytes, bytes_.size() + bytes_.size() / 2));
        out_ = bytes_.data() + used;
        end_ = bytes_.data() + bytes_.size();
    }
    return out_;
}

void TEncodedBytes::grow()
{
    std::size_t used = static_cast<std::size_t>(out_ - bytes_.data());
    bytes_.resize(bytes_.size() * 2);
    out_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
}

TByteBuffer TEncodedBytes::Finish(std::uint32_t endCode, int width)
{
    PutCode(endCode, width);
    while (BitCount > 0) {
        if (out_ == end_)
            grow();
        *out_++ = static_cast<std::uint8_t>(BitBuffer);
        BitBuffer >>= 8;
        BitCount = std::max(0, BitCount - 8);
    }
    bytes_.resize(static_cast<std::size_t>(out_ - bytes_.data()));
    TByteBuffer buffer;
    buffer.AssignStream(std::move(bytes_));
    bytes_.clear();
    out_ = end_ = nullptr;
    return buffer;
}

namespace {

constexpr std::size_t kPairs = std::size_t(kMaxCodes) * 256;
constexpr std::uint32_t kSweepAfter = 1024;
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

inline std::uint32_t pairKey(std::uint32_t prefix, std::uint32_t suffix)
{
    return (suffix << 12) | prefix;
}

// How many of the first `limit` bytes from `q` equal q[0].
std::size_t runLength(const std::uint8_t* q, std::size_t limit)
{
    std::size_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t pattern = 0x0101010101010101ull * q[0];
        for (; k + 8 <= limit; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, q + k, 8);
            if (const std::uint64_t differ = word ^ pattern; differ != 0)
                return k + static_cast<std::size_t>(std::countr_zero(differ) / 8);
        }
    }
    while (k < limit && q[k] == q[0])
        ++k;
    return k;
}

} // namespace

// All arrays in one block, reached from one register in the encoder's loop.
struct TCodeTable::Index {
    // Read only where `present` has a bit, so never cleared.
    std::uint16_t codes[kPairs];
    std::uint64_t present[kPairs / 64];
    // The pair each code since the last reset was added for, whose bit a
    // reset clears (a pair that was already present clears no other bit).
    std::uint32_t keyOf[kMaxCodes];
    // Row b: the codes of b repeated 1, 2, ... times, as far as lookups have
    // found them since the last reset (runLengths[b] of them). Only those
    // entries are read, so the rows need no clearing either.
    std::uint16_t runCodes[256][kMaxCodes];
    std::uint32_t runLengths[256];

    bool has(std::uint32_t key) const { return ((present[key >> 6] >> (key & 63)) & 1) != 0; }

    // A pair known to be new.
    void addNew(std::uint32_t prefix, std::uint32_t suffix, std::uint32_t code)
    {
        const std::uint32_t key = pairKey(prefix, suffix);
        present[key >> 6] |= std::uint64_t(1) << (key & 63);
        keyOf[code] = key;
        codes[key] = static_cast<std::uint16_t>(code);
    }

    // Any pair: one already present keeps its first code.
    void add(std::uint32_t prefix, std::uint32_t suffix, std::uint32_t code)
    {
        const std::uint32_t key = pairKey(prefix, suffix);
        if (has(key))
            keyOf[code] = key;
        else
            addNew(prefix, suffix, code);
    }

    // Empties the table whose codes firstFree to nextFree - 1 were added.
    void clear(std::uint32_t firstFree, std::uint32_t nextFree)
    {
        // After many entries one sweep over the bitmap beats scattered clears.
        if (nextFree - firstFree > kSweepAfter) {
            clearAll();
        } else {
            for (std::uint32_t code = firstFree; code < nextFree; ++code)
                present[keyOf[code] >> 6] = 0;
            std::fill_n(runLengths, 256, 1u);
        }
    }

    void clearAll()
    {
        std::fill_n(present, kPairs / 64, std::uint64_t(0));
        std::fill_n(runLengths, 256, 1u);
    }
};

namespace {

// Whole huge pages, so that the end of the arrays lies on one too.
constexpr std::size_t kIndexBytes = (sizeof(TCodeTable::Index) + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;

// From this many pixels on, an encode writes most of the table's pages (a
// 1024 x 1024 picture of noise fills the table some hundred times), and
// huge pages spare it their faults.
#ifdef TRE_BENCH_WITHOUT_TABLE_HUGE_PAGES
constexpr std::int64_t kHugePagesFromPixels = std::numeric_limits<std::int64_t>::max(); // a measurement without them
#else
constexpr std::int64_t kHugePagesFromPixels = std::int64_t(1) << 20;
#endif

} // namespace

TCodeTable::TCodeTable(std::int64_t pixels) : onHugePages_(pixels >= kHugePagesFromPixels)
{
    void* block = onHugePages_ ? runtime::allocateLargeBlock(kIndexBytes) : std::malloc(sizeof(Index));
    if (block == nullptr)
        throw std::bad_alloc();
    // Left uninitialised apart from what is read before it is written: the
    // untouched pages of the large arrays cost nothing.
    index_ = ::new (block) Index;
    index_->clearAll();
    for (std::uint32_t b = 0; b < 256; ++b)
        index_->runCodes[b][1] = static_cast<std::uint16_t>(b);
}

TCodeTable::~TCodeTable()
{
    if (onHugePages_)
        runtime::releaseLargeBlock(index_, kIndexBytes);
    else
        std::free(index_);
}

void TCodeTable::ResetTable(int w)
{
    index_->clear(FirstFree, NextFree);
    CodeWidth = w;
    FirstFree = NextFree = (1u << (w - 1)) + 2;
    Full = false;
}

void TCodeTable::StartStream(int w)
{
    if (streaming_) {
        index_->clearAll();
        NextFree = FirstFree;
    }
    ResetTable(w);
    streaming_ = true;
}

void TCodeTable::EndStream(std::uint32_t nextFree)
{
    index_->clear(FirstFree, nextFree);
    NextFree = FirstFree;
    Full = false;
    streaming_ = false;
}

void TCodeTable::AddEntry(std::uint32_t prefix, std::uint8_t suffix)
{
    if (Full)
        return; // a full table takes no more entries until it is reset
    index_->add(prefix, suffix, NextFree);
    ++NextFree;
    if (NextFree == kMaxCodes)
        Full = true;
    else if ((1u << CodeWidth) < NextFree)
        ++CodeWidth;
}

bool TCodeTable::FindEntry(std::uint32_t& code, std::uint8_t suffix) const
{
    const std::uint32_t key = pairKey(code, suffix);
    if (!index_->has(key))
        return false;
    code = index_->codes[key];
    return true;
}

namespace {

// Throws when an index among the `n` from `p` has a bit at or above the code
// size: it cannot be written.
void checkIndicesFit(const std::uint8_t* p, std::int64_t n, int codeSize)
{
    const std::uint32_t clear = 1u << codeSize;
    if (clear >= 256)
        return;
    const std::uint64_t highBits = 0x0101010101010101ull * static_cast<std::uint8_t>(~(clear - 1));
    std::uint64_t seen = 0;
    std::int64_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + k, 8);
        seen |= word;
    }
    for (; k < n; ++k)
        seen |= p[k];
    if (seen & highBits) {
        const std::uint8_t highest = *std::max_element(p, p + n);
        throw EGifException(messages::ColorIndexDoesNotFit(highest, codeSize));
    }
}

// Every code takes at least one pixel and at most 12 bits; a clear code
// comes at most once per 3000 codes. A fresh buffer is sized for that
// worst case (its untouched pages cost nothing); a recycled one is used
// as far as it goes (a picture saved again needs the same) and checked
// for room for a whole generation of codes at every reset.
constexpr std::size_t kGenerationBytes = 8192; // 4096 codes of 12 bits, and the clear code

std::size_t worstCaseBytes(std::int64_t n)
{
    return static_cast<std::size_t>(n) * 3 / 2 + static_cast<std::size_t>(n) / 1024 + 64;
}

} // namespace

TByteBuffer EncodeSequence(TCodeTable& table, const std::uint8_t* sequence, std::int64_t count, int codeSize,
                           TByteBuffer* recycle, const CodecOptions& options)
{
    if (count < 1)
        throw EIndexOutOfBounds();
    const std::uint8_t* const p = sequence;
    const std::int64_t n = count;
    checkIndicesFit(p, n, codeSize);

    table.StartStream(codeSize + 1);
    TCodeTable::Index& ix = table.Arrays();
    // An empty old stream without room says nothing of the size of the new
    // one.
    const bool reusing = recycle != nullptr && recycle->Capacity() > 0;
    TEncodedBytes packer(reusing ? recycle->TakeStorage() : ByteVector{});
    const std::size_t worstCase = worstCaseBytes(n);
    std::uint8_t* out = packer.Cursor(reusing ? std::min(worstCase, kGenerationBytes) : worstCase);
    std::uint8_t* roomEnd = packer.End();
    ReportProgress(options, 0.0f);
    const std::function<void(float)>* const progress = options.progress ? &options.progress : nullptr;

    // The table's counters and the packer's state in locals: stores of
    // output bytes may alias anything reached through a pointer, locals
    // they cannot.
    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t firstFree = table.FirstFree;
    std::uint32_t nextFree = table.FirstFree;
    int codeWidth = table.CodeWidth;
    // The clear code, and the first index as a code of its own: 20 bits at
    // most, which stay in the accumulator.
    std::uint64_t acc = std::uint64_t(clear) | (std::uint64_t(p[0]) << codeWidth);
    int bitCount = 2 * codeWidth;
    std::uint32_t previous = p[0];
    const std::uint8_t* q = p + 1;
    const std::uint8_t* const last = p + n;
    const auto put = [&](std::uint32_t code, int width) {
        acc |= std::uint64_t(code) << bitCount;
        bitCount += width;
        if (bitCount >= 32) {
            out[0] = static_cast<std::uint8_t>(acc);
            out[1] = static_cast<std::uint8_t>(acc >> 8);
            out[2] = static_cast<std::uint8_t>(acc >> 16);
            out[3] = static_cast<std::uint8_t>(acc >> 24);
            out += 4;
            acc >>= 32;
            bitCount -= 32;
        }
    };

    while (q < last) {
        std::uint32_t code = *q++;
        // The entry the decoder adds on receiving this iteration's code
        // (TCodeTable::AddEntry). It is always new: the previous lookup
        // ended because this very pair was not in the table, and nothing
        // was added since.
        ix.addNew(previous, code, nextFree);
        ++nextFree;
        if ((1u << codeWidth) < nextFree)
            ++codeWidth;
        // The longest string in the table (TCodeTable::FindEntry). A run
        // of the first byte goes through the codes of that byte repeated:
        // as far as earlier lookups found them in one step, then by
        // lookups that note what they find.
        if (q < last && *q == code) {
            const std::uint32_t b = code;
            std::uint16_t* const run = ix.runCodes[b];
            std::uint32_t known = ix.runLengths[b];
            const std::size_t length =
                1 + runLength(q, std::min<std::size_t>(known - 1, static_cast<std::size_t>(last - q)));
            q += length - 1;
            code = run[length];
            if (length == known) {
                while (q < last && *q == b) {
                    const std::uint32_t key = pairKey(code, b);
                    if (!ix.has(key))
                        break;
                    code = ix.codes[key];
                    run[++known] = static_cast<std::uint16_t>(code);
                    ++q;
                }
                ix.runLengths[b] = known;
            }
        }
        while (q < last) {
            const std::uint32_t key = pairKey(code, *q);
            // Loaded before the test so that both loads overlap; a stale
            // code is never used.
            if (!ix.has(key))
                break;
            code = ix.codes[key];
            ++q;
        }
        put(code, codeWidth);
        previous = code;
        if (nextFree == kMaxCodes && q < last) [[unlikely]] {
            if (static_cast<std::size_t>(roomEnd - out) < kGenerationBytes) [[unlikely]] {
                packer.SetCursor(out);
                out = packer.Cursor(kGenerationBytes);
                roomEnd = packer.End();
            }
            put(clear, codeWidth);
            table.NextFree = nextFree;
            table.ResetTable(codeSize + 1);
            nextFree = firstFree;
            codeWidth = table.CodeWidth;
            put(*q, codeWidth);
            previous = *q++;
            if (progress)
                (*progress)(static_cast<float>(double(q - p + 1) / double(n)));
        }
    }

    table.EndStream(nextFree);
    packer.SetCursor(out);
    packer.BitBuffer = acc;
    packer.BitCount = bitCount;
    TByteBuffer data = packer.Finish(clear + 1, codeWidth);
    ReportProgress(options, 1.0f);
    return data;
}

TByteBuffer EncodeSequence(const std::uint8_t* sequence, std::int64_t count, int codeSize, TByteBuffer* recycle,
                           const CodecOptions& options)
{
    if (count < 1)
        throw EIndexOutOfBounds(); // before the table is set up
    TCodeTable table(count);
    return EncodeSequence(table, sequence, count, codeSize, recycle, options);
}

} // namespace gif
