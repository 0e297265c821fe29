// A picture read to be saved again at once (`tarvenor-tool gif resave`),
// decoded and encoded at the same time: a second thread decodes each large
// image while the caller's thread encodes its pixels anew as they are
// finished, so that the two take about as long as the slower of them.
#pragma once

#include "byte_buffer.h"
#include "codec_options.h"
#include "gif_file.h"
#include "lzw_encoder.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace gif {

// file.LoadFromFile(source, options) and then file.SaveToFile(target,
// options), with the same result and the same failures, in less time. The
// save's failures are runtime::EFileError naming the target, so that they
// are not taken for the source's. Images decoded on the second thread do not
// call options.rowDecoded (it belongs to the caller's thread).
runtime::SaveOutcome ResaveFile(TGifFile& file, const std::string& source, const std::string& target,
                                const CodecOptions& options = {});

// The pieces of the pipeline, for its tests.

// Thrown to the follower when the decoder gave up: there is nothing to encode.
struct DecodeAbandoned {};

// How far a decoder has come through an image's pixels, for an encoder that
// follows it on another thread. The decoder writes each pixel once, in order,
// so the pixels before the published count are final.
class DecodeProgress {
public:
    // The decoder: the first `pixels` pixels are final.
    void Publish(std::int64_t pixels);
    // The decoder failed; a follower that waits now or later stops.
    void Abandon();

    // The follower: waits until at least `pixels` pixels are final and returns
    // how many are (it may be more). Throws DecodeAbandoned.
    std::int64_t WaitFor(std::int64_t pixels) const;

private:
    static constexpr std::int64_t kAbandoned = -1;
    std::atomic<std::int64_t> ready_{0};
};

// Decodes `image` (see TGifSubImage::Decode) and publishes its pixels to
// `progress`: row by row when the image is decoded straight into its matrix
// (not interlaced, room in front of the cells), else all at the end. A
// failure abandons `progress` before it is thrown. Runs on any thread: it
// calls none of the caller's hooks.
void DecodePublishing(TGifSubImage& image, DecodeProgress& progress, const CodecOptions& options);

// Encodes the `count` colour indices at `sequence` as EncodeSequence does,
// reading only indices that `progress` has published and waiting for more as
// it needs them; throws DecodeAbandoned when the decoder gives up. `room` is
// memory for the new stream, as EncodeSequence's `recycle`; it must not be
// the stream being decoded.
TByteBuffer EncodeFollowing(TCodeTable& table, const std::uint8_t* sequence, std::int64_t count, int codeSize,
                            const DecodeProgress& progress, const CodecOptions& options, TByteBuffer* room = nullptr);

} // namespace gif
