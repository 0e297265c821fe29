// How far a decoder has come through an image's pixels, for an encoder that
// follows it on another thread. The decoder writes each pixel once, in order,
// so the pixels before the published count are final.
#pragma once

#include <atomic>
#include <cstdint>

namespace gif {

// Thrown to the follower when the decoder gave up: there is nothing to encode.
struct DecodeAbandoned {};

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

} // namespace gif
