#include "lzw_encoder.h"

#include "gif_exception.h"
#include "progress.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gif {

TEncodedBytes::TEncodedBytes(std::size_t expectedBytes)
{
    bytes_.resize(std::max<std::size_t>(expectedBytes, 64));
    out_ = bytes_.data();
    end_ = out_ + bytes_.size();
}

std::uint8_t* TEncodedBytes::Cursor(std::size_t bytes)
{
    const std::size_t used = static_cast<std::size_t>(out_ - bytes_.data());
    if (bytes_.size() - used < bytes) {
        bytes_.resize(used + bytes);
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

} // namespace

struct TCodeTable::Index {
    // Codes are read only where the bitmap has a bit, so they need no clearing.
    std::unique_ptr<std::uint16_t[]> codes{new std::uint16_t[kPairs]};
    std::unique_ptr<std::uint64_t[]> present{new std::uint64_t[kPairs / 64]()};
    std::unique_ptr<std::uint32_t[]> added{new std::uint32_t[kMaxCodes]};
};

namespace {

thread_local std::unique_ptr<TCodeTable::Index> cachedIndex;

} // namespace

TCodeTable::TCodeTable()
    : store_(cachedIndex ? std::move(cachedIndex) : std::make_unique<Index>()),
      codes_(store_->codes.get()),
      present_(store_->present.get()),
      added_(store_->added.get())
{
}

TCodeTable::~TCodeTable()
{
    // Hand the arrays back empty.
    for (std::uint32_t i = 0; i < addedCount_; ++i)
        present_[added_[i] >> 6] = 0;
    if (!cachedIndex)
        cachedIndex = std::move(store_);
}

void TCodeTable::ResetTable(int w)
{
    // After many entries one sweep over the bitmap beats scattered clears.
    if (addedCount_ > 1024) {
        std::fill_n(present_, kPairs / 64, std::uint64_t(0));
    } else {
        for (std::uint32_t i = 0; i < addedCount_; ++i)
            present_[added_[i] >> 6] = 0;
    }
    addedCount_ = 0;
    CodeWidth = w;
    FirstFree = NextFree = (1u << (w - 1)) + 2;
    Full = false;
}

TByteBuffer EncodeSequence(const std::uint8_t* p, std::int64_t n, int codeSize)
{
    if (n < 1)
        throw EIndexOutOfBounds();
    const std::uint32_t clear = 1u << codeSize;
    const std::uint32_t end = clear + 1;
    if (clear < 256) {
        // An index with a bit at or above the code size cannot be written.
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
            throw EGifException("Color index " + std::to_string(highest) + " does not fit code size "
                                + std::to_string(codeSize));
        }
    }

    auto table = std::make_unique<TCodeTable>();
    table->ResetTable(codeSize + 1);
    TEncodedBytes packer;

    // The table's counters and the packer's state in locals: stores of output
    // bytes may alias anything reached through a pointer, locals they cannot.
    std::uint16_t* const codes = table->CodeArray();
    std::uint64_t* const present = table->PresentBits();
    std::uint32_t* const added = table->AddedKeys();
    std::uint32_t addedCount = 0;
    const std::uint32_t firstFree = table->FirstFree;
    std::uint32_t nextFree = firstFree;
    int codeWidth = table->CodeWidth;
    bool full = false;

    // Every code takes at least one pixel and at most 12 bits; a clear code
    // comes at most once per 3000 codes.
    std::uint8_t* out = packer.Cursor(static_cast<std::size_t>(n) * 3 / 2 + static_cast<std::size_t>(n) / 1024 + 64);
    std::uint64_t acc = 0;
    int bitCount = 0;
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

    put(clear, codeWidth);
    put(p[0], codeWidth);
    std::uint32_t previous = p[0];
    std::int64_t i = 1; // 0-based index of the next pixel
    ReportProgress(0.0f);
    const bool reporting = static_cast<bool>(ProgressHook);

    const std::uint8_t* const last = p + n;
    while (i < n) {
        std::uint32_t code = p[i++];
        // The entry the decoder adds on receiving this iteration's code
        // (TCodeTable::AddEntry).
        const std::uint32_t key = (code << 12) | previous;
        std::uint64_t& word = present[key >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (key & 63);
        if ((word & bit) == 0) {
            word |= bit;
            codes[key] = static_cast<std::uint16_t>(nextFree);
            added[addedCount++] = key;
        }
        ++nextFree;
        if (nextFree == kMaxCodes)
            full = true;
        else if ((1u << codeWidth) < nextFree)
            ++codeWidth;
        // The longest string in the table (TCodeTable::FindEntry).
        const std::uint8_t* q = p + i;
        while (q < last) {
            const std::uint32_t next = (std::uint32_t(*q) << 12) | code;
            // Loaded before the test so that both loads overlap; a stale code
            // is never used.
            const std::uint32_t candidate = codes[next];
            if (((present[next >> 6] >> (next & 63)) & 1) == 0)
                break;
            code = candidate;
            ++q;
        }
        i = q - p;
        put(code, codeWidth);
        previous = code;
        if (full && i < n) {
            put(clear, codeWidth);
            table->AddedCount() = addedCount;
            table->ResetTable(codeSize + 1);
            addedCount = 0;
            nextFree = firstFree;
            codeWidth = table->CodeWidth;
            full = false;
            put(p[i], codeWidth);
            previous = p[i];
            ++i;
            if (reporting)
                ReportProgress(static_cast<float>(double(i + 1) / double(n)));
        }
    }
    table->AddedCount() = addedCount; // so that the table hands its arrays back clean

    packer.SetCursor(out);
    packer.BitBuffer = acc;
    packer.BitCount = bitCount;
    TByteBuffer data = packer.Finish(end, codeWidth);
    ReportProgress(1.0f);
    return data;
}

} // namespace gif
