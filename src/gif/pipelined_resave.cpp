#include "pipelined_resave.h"

#include "gif_blocks.h"
#include "lzw_decoder.h"
#include "runtime/exceptions.h"
#include "runtime/file_backups.h"
#include "runtime/file_io.h"

#include <exception>
#include <limits>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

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
    while (ready != kAbandoned && ready < pixels) {
        ready_.wait(ready, std::memory_order_acquire);
        ready = ready_.load(std::memory_order_acquire);
    }
    if (ready == kAbandoned)
        throw DecodeAbandoned{};
    return ready;
}

void DecodePublishing(TGifSubImage& image, DecodeProgress& progress, const CodecOptions& options)
{
    CodecOptions decoding;
    decoding.allocator = options.allocator;
    decoding.loops = options.loops;
    // The rows an image decoded in place has completed hold their final
    // pixels; other images reach their matrix only at the end.
    if (!image.Interlaced && image.Pixels.Cells().HasFront()) {
        const std::int64_t width = image.Pixels.Columns();
        decoding.rowDecoded = [&progress, width](std::int32_t rows) { progress.Publish(rows * width); };
    }
    try {
        image.Decode(decoding);
    } catch (...) {
        progress.Abandon();
        throw;
    }
    progress.Publish(image.Pixels.Cells().Count());
}

TByteBuffer EncodeFollowing(TCodeTable& table, const std::uint8_t* sequence, std::int64_t count, int codeSize,
                            const DecodeProgress& progress, const CodecOptions& options, TByteBuffer* room)
{
    SequenceEncoder encoder(table, sequence, count, codeSize, options, room);
    std::int64_t ready = 0;
    do {
        ready = progress.WaitFor(encoder.FinalWanted());
        encoder.Encode(ready);
    } while (ready < count);
    return encoder.Finish();
}

namespace {

// Images at least this large are worth a thread that decodes them while the
// caller's thread encodes them anew: starting one costs about as much as
// encoding a few thousand pixels.
#ifdef TRE_BENCH_WITHOUT_PIPELINE
constexpr std::int64_t kPixelsWorthAThread = std::numeric_limits<std::int64_t>::max();   // a measurement without the second thread
#else
constexpr std::int64_t kPixelsWorthAThread = std::int64_t(1) << 18;
#endif

// Decodes the images of a file that is read to be saved again, and encodes
// each large one on the way. Only images decoded straight into their matrix
// can be followed (not interlaced ones, which are decoded out of order); the
// others are encoded as usual at save. The decoder gets the thread of its own
// because it takes no memory from the heap: a thread that does would add a
// heap of its own to the process.
class ImageReencoder {
public:
    ImageReencoder(CodeTableForOneSave& table, const CodecOptions& options) : table_(table), options_(options) {}

    void decode(TGifSubImage& image)
    {
        streams_.emplace_back();
        const TBigByteArray& cells = image.Pixels.Cells();
        if (image.Interlaced || !cells.HasFront() || cells.Count() < kPixelsWorthAThread) {
            image.Decode(options_);
            return;
        }
        DecodeProgress progress;
        std::exception_ptr decodeFailure;
        std::thread decoder;
        try {
            decoder = std::thread([&] {
                try {
                    DecodePublishing(image, progress, options_);
                } catch (...) {
                    decodeFailure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            image.Decode(options_); // no thread to be had
            return;
        }
        std::optional<TByteBuffer> stream;
        try {
            // Room for about as many bytes as the stream read (the new one is
            // seldom much longer, and grows when it is): room for the worst
            // case would be half as large again as the pixels.
            TByteBuffer room;
            room.Reserve(static_cast<std::size_t>(image.Data.Size()) + kRoomBeyondOldStream);
            stream = EncodeFollowing(table_.get(), cells.Memory(), cells.Count(), image.CodeSize, progress, options_,
                                     &room);
        } catch (...) {
            // The decoder gave up, or the encoder did: either way the save, if
            // it comes to one, encodes the image as usual and reports what
            // goes wrong then.
        }
        decoder.join();
        if (decodeFailure)
            std::rethrow_exception(decodeFailure);
        streams_.back() = std::move(stream);
    }

    // Gives image `k` the stream made for it while it loaded; false when
    // there is none.
    bool takeStream(std::size_t k, TGifSubImage& image)
    {
        if (k >= streams_.size() || !streams_[k])
            return false;
        image.Data = std::move(*streams_[k]);
        streams_[k].reset();
        return true;
    }

private:
    static constexpr std::size_t kRoomBeyondOldStream = 64 * 1024;
    CodeTableForOneSave& table_;
    const CodecOptions& options_;
    std::vector<std::optional<TByteBuffer>> streams_; // one for each image, in order
};

} // namespace

runtime::SaveOutcome ResaveFile(TGifFile& file, const std::string& source, const std::string& target,
                                const CodecOptions& options)
{
    CodeTableForOneSave table;
    ImageReencoder reencoder(table, options);
    runtime::readNoticingBackup(source, [&] {
        const runtime::ByteBlock bytes = runtime::readWholeFileBlock(source);
        ReadGifBlocks(file, bytes.view(), options, [&](TGifSubImage& image) { reencoder.decode(image); });
    });
    // Whose failure it is could not be told from the message alone: the
    // target's are named, the source's are those of LoadFromFile.
    return runtime::namingFile(target, [&] {
        return runtime::writeFileAtomically(target, [&](std::ostream& out) {
            WriteGifBlocks(file, out, [&](std::size_t k, TGifSubImage& image) {
                if (!reencoder.takeStream(k, image))
                    image.Encode(table.get(), options);
            });
        });
    });
}

} // namespace gif
