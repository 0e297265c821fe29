// The limits of GIF's LZW code stream, shared by the decoder and the encoder.
#pragma once

namespace gif {

constexpr int kMaxCodeWidth = 12;                 // codes are at most 12 bits wide
constexpr int kMaxCodes = 1 << kMaxCodeWidth;     // so there are at most 4096 codes, 0 to 4095
constexpr int kMinCodeSize = 2;                   // the smallest minimum code size a file may give
constexpr int kMaxCodeSize = 9;                   // the largest one we read (the format asks for at most 8)

inline bool IsValidCodeSize(int codeSize)
{
    return codeSize >= kMinCodeSize && codeSize <= kMaxCodeSize;
}

} // namespace gif
