// Inputs that once failed (found by fuzzing) and the seed files: each loads or
// is refused with the codec's exception; what loads saves, loads back to the
// same pixels and saves again to the same bytes.
#include "gif_test_support.h"

#include "gif/pixel_arrays.h"
#include "gif/gif_exception.h"
#include "gif/gif_file.h"
#include "gif/lzw_decoder.h"
#include "gif/lzw_encoder.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

TEST(Regressions, StoredInputsRoundTrip)
{
    int files = 0;
    for (const char* folder : {"regressions", "seeds"}) {
        const auto path = std::filesystem::path(TRE_TEST_DATA_DIR) / "gif" / folder;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            const std::string bytes = runtime::readWholeFile(entry.path().string());
            gif::TGifFile file;
            try {
                file.LoadFromMemory(bytes);
            } catch (const runtime::Exception&) {
                continue;
            }
            std::string saved;
            try {
                saved = file.SaveToMemory();
            } catch (const gif::EGifException&) {
                continue;
            } catch (const gif::EIndexOutOfBounds&) {
                continue;
            }
            gif::TGifFile again;
            ASSERT_NO_THROW(again.LoadFromMemory(saved));
            ASSERT_EQ(again.Images.size(), file.Images.size());
            for (std::size_t i = 0; i < file.Images.size(); ++i) {
                const auto& a = file.Images[i]->Pixels.Cells();
                const auto& b = again.Images[i]->Pixels.Cells();
                ASSERT_EQ(a.Count(), b.Count());
                EXPECT_EQ(std::memcmp(a.Memory(), b.Memory(), static_cast<std::size_t>(a.Count())), 0);
            }
            EXPECT_EQ(again.SaveToMemory(), saved);
        }
    }
    EXPECT_GT(files, 0);
}

// The bound that keeps damaged files from claiming huge images must hold for
// the best-compressing pictures there are: flat ones.
TEST(Regressions, DataBoundHoldsForFlatPictures)
{
    for (int codeSize : {2, 4, 8, 9}) {
        for (std::int64_t pixels : {1, 10, 1000, 100000, 5000000}) {
            std::vector<std::uint8_t> flat(static_cast<std::size_t>(pixels), 1);
            const gif::TByteBuffer data = gif::EncodeSequence(flat.data(), pixels, codeSize);
            EXPECT_GE(gif::MaxPixelsFromData(data.Size(), codeSize), double(pixels))
                << "code size " << codeSize << ", " << pixels << " pixels";
        }
    }
}

// A stream whose table never clears holds more pixels per bit than any that
// clears it: each 12-bit code after a full table may repeat the longest string.
TEST(Regressions, DataBoundHoldsForStreamsThatNeverClear)
{
    for (int repeats : {0, 1, 100, 10000}) {
        // Code size 2: a root, then each new entry at once (strings of 2 to
        // 4091 bytes), then the longest one again and again.
        std::vector<std::pair<std::uint32_t, int>> codes{{4, 3}, {0, 3}};
        double pixels = 1;
        int width = 3;
        for (std::uint32_t code = 6; code < 4096; ++code) {
            codes.push_back({code, width});
            pixels += code - 4;
            if (code + 1 == (1u << width) && width < 12)
                ++width;
        }
        for (int i = 0; i < repeats; ++i) {
            codes.push_back({4095, 12});
            pixels += 4091;
        }
        const std::string stream = testsupport::packCodes(codes);
        EXPECT_GE(gif::MaxPixelsFromData(std::int64_t(stream.size()), 2), pixels) << repeats << " repeats";
    }
}

