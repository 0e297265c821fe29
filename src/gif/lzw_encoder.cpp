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
    // Every code takes at least one pixel and at most 12 bits.
    TEncodedBytes packer(static_cast<std::size_t>(n) * 3 / 2 + static_cast<std::size_t>(n) / 1024 + 64);
    packer.PutCode(clear, table->CodeWidth);
    packer.PutCode(p[0], table->CodeWidth);
    std::uint32_t previous = p[0];
    std::int64_t i = 1; // 0-based index of the next pixel
    ReportProgress(0.0f);
    const bool reporting = static_cast<bool>(ProgressHook);

    while (i < n) {
        std::uint32_t code = p[i++];
        table->AddEntry(previous, static_cast<std::uint8_t>(code));
        while (i < n && table->FindEntry(code, p[i]))
            ++i;
        packer.PutCode(code, table->CodeWidth);
        previous = code;
        if (table->Full && i < n) {
            packer.PutCode(clear, table->CodeWidth);
            table->ResetTable(codeSize + 1);
            packer.PutCode(p[i], table->CodeWidth);
            previous = p[i];
            ++i;
            if (reporting)
                ReportProgress(static_cast<float>(double(i + 1) / double(n)));
        }
    }
    TByteBuffer data = packer.Finish(end, table->CodeWidth);
    ReportProgress(1.0f);
    return data;
}

} // namespace gif
