// Bounds of the byte arrays and the pixel matrix, and the allocation failure.
#include "gif_test_support.h"

#include "gif/codec_options.h"
#include "gif/gif_file.h"
#include "gif/pixel_arrays.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <typeinfo>

namespace {

// The exception class and message of `action`, or "" when it succeeds.
template <typename F>
std::string outcome(F action)
{
    try {
        action();
        return "";
    } catch (const gif::EIndexOutOfBounds& e) {
        return std::string("EIndexOutOfBounds: ") + e.what();
    } catch (const gif::ENotEnoughMemory& e) {
        return std::string("ENotEnoughMemory: ") + e.what();
    } catch (const runtime::Exception& e) {
        // Only the general class itself counts here, not some other subclass.
        return std::string(typeid(e) == typeid(runtime::Exception) ? "Exception: " : "other: ") + e.what();
    }
}

const std::string kIndexError = "EIndexOutOfBounds: Dynamic array index out of bounds";

} // namespace

TEST(PixelArrays, BoundsOfByteArrayAndMatrix)
{
    gif::TBigByteArray bytes(5);
    gif::TByteArray2D matrix(3, 2);
    gif::TBigByteArray three(3), two(2);
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"GetByte(0)", [&] { bytes.GetByte(0); }, kIndexError},
        {"GetByte(1)", [&] { bytes.GetByte(1); }, ""},
        {"GetByte(Count)", [&] { bytes.GetByte(5); }, ""},
        {"GetByte(Count + 1)", [&] { bytes.GetByte(6); }, kIndexError},
        {"SetByte(-1)", [&] { bytes.SetByte(-1, 1); }, kIndexError},
        {"SetByte(Count + 1)", [&] { bytes.SetByte(6, 1); }, kIndexError},
        {"GetCell(3, 2)", [&] { matrix.GetCell(3, 2); }, ""},
        {"GetCell(4, 2) reaches past the end", [&] { matrix.GetCell(4, 2); }, kIndexError},
        {"GetCell(1, 3)", [&] { matrix.GetCell(1, 3); }, kIndexError},
        {"GetCell(0, 1)", [&] { matrix.GetCell(0, 1); }, kIndexError},
        {"GetRow(2)", [&] { matrix.GetRow(2); }, ""},
        {"GetRow(3)", [&] { matrix.GetRow(3); }, kIndexError},
        {"GetRow(0)", [&] { matrix.GetRow(0); }, kIndexError},
        {"SetRow(2, 3 bytes)", [&] { matrix.SetRow(2, three); }, ""},
        {"SetRow(0) with the wrong length too", [&] { matrix.SetRow(0, two); }, kIndexError},
        {"SetRow(3)", [&] { matrix.SetRow(3, three); }, kIndexError},
        {"SetRow(1, 2 bytes)", [&] { matrix.SetRow(1, two); },
         "Exception: Row doesn't have equal number of elements as Matrix row"},
        {"a 0 x 0 matrix", [&] { gif::TByteArray2D empty(0, 0); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.action), c.expected) << c.name;
}

TEST(PixelArrays, CellsAreRowAfterRow)
{
    gif::TByteArray2D matrix(3, 2);
    // A column beyond Columns reaches into the next row.
    matrix.SetCell(4, 1, 42);
    EXPECT_EQ(matrix.GetCell(1, 2), 42);
    EXPECT_EQ(matrix.Cells().GetByte(4), 42);

    gif::TBigByteArray row(3);
    for (int i = 1; i <= 3; ++i)
        row.SetByte(i, static_cast<std::uint8_t>(10 * i));
    matrix.SetRow(1, row);
    gif::TBigByteArray back = matrix.GetRow(1);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(back.GetByte(i), 10 * i);
    EXPECT_EQ(matrix.GetCell(1, 2), 42); // row 2 untouched

    // A failed SetRow leaves the matrix as it was.
    gif::TBigByteArray shortRow(2);
    EXPECT_THROW(matrix.SetRow(2, shortRow), runtime::Exception);
    EXPECT_EQ(matrix.GetCell(1, 2), 42);
}

TEST(PixelArrays, AllocationFailureReportsTheRequestedSize)
{
    const gif::ByteAllocator failing = [](std::size_t) -> void* { return nullptr; };
    EXPECT_EQ(outcome([&] { gif::TBigByteArray bytes(1000, failing); }),
              "ENotEnoughMemory: error in TBigByteArray.create: Not enough contiguous memory available\r\n"
              " requested memory block: 1000 bytes");
    EXPECT_EQ(outcome([&] { gif::TByteArray2D matrix(40, 25, failing); }),
              "ENotEnoughMemory: error in TBigByteArray.create: Not enough contiguous memory available\r\n"
              " requested memory block: 1000 bytes");
    // The codec makes its arrays with the allocator it is given: a picture
    // whose matrix cannot be had is refused with the same message.
    gif::CodecOptions options;
    options.allocator = failing;
    gif::TGifFile file;
    EXPECT_EQ(outcome([&] { file.LoadFromMemory(testsupport::oneImageFile(40, 25, 8, 8, {}), options); }),
              "ENotEnoughMemory: error in TBigByteArray.create: Not enough contiguous memory available\r\n"
              " requested memory block: 1000 bytes");
    // Far more than any machine has is refused without trying.
    EXPECT_THROW(gif::TBigByteArray(std::int64_t(1) << 50), gif::ENotEnoughMemory);
    EXPECT_NO_THROW(gif::TBigByteArray(1000));
}
