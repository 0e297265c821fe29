/*
 * One atomic counter links a decoder that publishes or abandons with followers that block on it.
 */
#include "decode_progress.h"

namespace gif {

void DecodeProgress::Publish(std::int64_t pixels)
{
    ready_.store(pixels, std::memory_order_release);
    ready_.notify_all();
}

void DecodeProgress::Abandon()
{
    ready_.store(kAbandoned, std::memory_order_release);
    ready_.notify_all();
}

std::int64_t DecodeProgress::WaitFor(std::int64_t pixels) const
{
    std::int64_t ready = ready_.load(std::memory_order_acquire);
    // Each wake re-reads the value, since a wake may bring too few pixels.
    while (ready != kAbandoned && ready < pixels) {
        ready_.wait(ready, std::memory_order_acquire);
        ready = ready_.load(std::memory_order_acquire);
    }
    if (ready == kAbandoned)
        throw DecodeAbandoned{};
    return ready;
}

} // namespace gif
