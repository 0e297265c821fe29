/*
 * Reads a GIF file's blocks into a TGifFile and writes them back, decoding each image's data into
 * a pixel matrix on load and encoding every image anew on each save. Reading walks the header,
 * screen descriptor and global table, then gathers extension blocks until an image separator,
 * whose descriptor, local table and data sub-blocks are read before its matrix is made and
 * decoded. One Budget per read bounds images, pixels, extensions and the pixels that data cannot
 * fill, across the whole file. Writing goes through a sink, a string or a stream, and encodes all
 * images with one code table. Each image points at its owning file for the global table, so copies
 * and moves repoint it.
 */
#include "gif_file.h"

#include "gif_blocks.h"
#include "gif_exception.h"
#include "gif_format.h"
#include "interlace.h"
#include "lzw_decoder.h"
#include "lzw_encoder.h"
#include "lzw_limits.h"
#include "runtime/file_backups.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <array>
#include <cstring>
#include <optional>
#include <ostream>

namespace gif {

namespace {

// Images whose data cannot fill them end early and leave zero rows. Such rows
// cost memory without bytes in the file, so one file may claim at most this
// many of them in all; beyond it the image is refused.
constexpr double kUnfilledPixelBudget = 4.0 * 1024 * 1024;

// Turns a count that is not a power of two from 2 to 256, such as 3 or 512, into the message the
// user sees.
int bitsForColorCount(std::int32_t count)
{
    const int bits = TableBitsForCount(count);
    if (bits == 0)
        throw EGifException(messages::kBadColorCount);
    return bits;
}

// What the file has claimed so far, against the limits of TGifFile.
struct Budget {
    // Counts down as images claim unfilled pixels, while the other fields count up toward
    // TGifFile's limits; one Budget spans all images of a read.
    double unfilledPixels = kUnfilledPixelBudget;
    std::int64_t images = 0;
    std::int64_t pixels = 0;
    std::int64_t extensions = 0;
    std::int64_t extensionBytes = 0;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t byte()
    {
        need(1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint16_t word()
    {
        need(2);
        auto lo = static_cast<std::uint8_t>(bytes_[pos_]);
        auto hi = static_cast<std::uint8_t>(bytes_[pos_ + 1]);
        pos_ += 2;
        // Low byte first: 0x34 then 0x12 give 0x1234.
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::string_view take(std::size_t n)
    {
        need(n);
        // The view points into the caller's bytes, so it is valid only as long as they are.
        std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }
    void colorTable(TColorTable& table, int entries)
    {
        // All 3 × entries bytes are taken first, so a short file throws before any entry changes;
        // entries from `entries` on keep what they held.
        std::string_view raw = take(std::size_t(entries) * 3);
        for (int i = 0; i < entries; ++i) {
            table.Entries[i] = {static_cast<std::uint8_t>(raw[3 * i]), static_cast<std::uint8_t>(raw[3 * i + 1]),
                                static_cast<std::uint8_t>(raw[3 * i + 2])};
        }
    }

    // The data sub-blocks ahead, without their terminator, which is passed.
    std::string_view subBlockChain()
    {
        const std::size_t begin = pos_;
        for (;;) {
            // The length bytes stand a block apart; fetching the ones ahead
            // keeps this walk from waiting on memory for each.
            __builtin_prefetch(bytes_.data() + pos_ + 8 * 256);
            const std::uint8_t n = byte();
            // pos_ now stands past the zero length byte, so pos_ - 1 - begin leaves it out; a
            // chain of just the terminator gives an empty view.
            if (n == 0)
                return bytes_.substr(begin, pos_ - 1 - begin);
            // A length that runs past the end throws through need.
            take(n);
        }
    }

private:
    void need(std::size_t n)
    {
        // Comparing the remainder rather than pos_ + n cannot overflow, and pos_ never exceeds the
        // size, since it only moves after need succeeds.
        if (bytes_.size() - pos_ < n)
            throw runtime::EInOutError("Read beyond end of file");
    }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

TExtension readExtension(ByteReader& in, Budget& budget)
{
    // One Budget lives for the whole read, so this limit covers the extensions of every image and
    // the trailing ones together.
    if (++budget.extensions > TGifFile::kMaxExtensions)
        throw EGifException(messages::TooMany("extension blocks", TGifFile::kMaxExtensions));
    std::uint8_t label = in.byte();
    TExtension extension;
    std::size_t fixedBytes = 0;
    switch (label) {
    case kGraphicControlLabel: extension.ExtensionKind = ekGraphicControl; fixedBytes = kGraphicControlBytes; break;
    case kPlainTextLabel: extension.ExtensionKind = ekPlainText; fixedBytes = kPlainTextBytes; break;
    case kApplicationLabel: extension.ExtensionKind = ekApplication; fixedBytes = kApplicationBytes; break;
    case kCommentLabel: extension.ExtensionKind = ekComment; break;
    default: throw EGifException(messages::UnrecognizedExtension(label));
    }
    // Comment extensions take zero fixed bytes, so their RawBytes stays empty.
    extension.RawBytes = std::string(in.take(fixedBytes));
    // A graphic control extension's terminator is among its fixed bytes, so no chain is read for
    // it.
    if (extension.ExtensionKind != ekGraphicControl) {
        const std::string_view chain = in.subBlockChain();
        // The total is checked before the chain is copied, so the reader never holds more chain
        // bytes than the limit.
        budget.extensionBytes += static_cast<std::int64_t>(chain.size());
        if (budget.extensionBytes > TGifFile::kMaxExtensionBytes)
            throw EGifException(messages::TooMany("bytes of extension data", TGifFile::kMaxExtensionBytes));
        extension.SubBlockChain = std::string(chain);
    }
    return extension;
}

void readImage(ByteReader& in, TGifSubImage& image, const TGifFile& file, Budget& budget, ByteAllocator allocator)
{
    image.Left = in.word();
    image.Top = in.word();
    image.Width = in.word();
    image.Height = in.word();
    image.ImageFlags = in.byte();
    image.HasLocalColorTable = (image.ImageFlags & kLocalTableFlag) != 0;
    image.Interlaced = (image.ImageFlags & kInterlacedFlag) != 0;
    // Bits is taken from the flags' size field, replacing the value the constructor derived from
    // the global count.
    image.Bits = static_cast<std::uint8_t>(TableBits(image.ImageFlags));
    if (image.HasLocalColorTable) {
        // Entries beyond the table's size keep the defaults of the file's
        // table size, as an image created with that count has them.
        TColorTable table;
        InitColorTable(table, file.GlobalColorTable.Count);
        table.Count = 1 << image.Bits;
        in.colorTable(table, table.Count);
        image.LocalColorTable = table;
    }

    // The data comes before the matrix, so that the matrix is never much
    // larger than what the data could fill, nor beyond the limits.
    image.CodeSize = in.byte();
    // The whole data chain is taken before the code size is checked, so a refused image has still
    // consumed its block.
    image.Data.AddSubBlocks(in.subBlockChain());
    if (!IsValidCodeSize(image.CodeSize))
        throw EGifException(messages::kBadCodeSize);
    // In 64 bits: 65535 × 65535 is about 4.3 billion, beyond 32 bits.
    budget.pixels += std::int64_t(image.Width) * image.Height;
    if (budget.pixels > TGifFile::kMaxPixels)
        throw EGifException(messages::TooMany("pixels in its images", TGifFile::kMaxPixels));
    const double cells = double(image.Width) * double(image.Height);
    // MaxPixelsFromData bounds how many pixels the data could produce at this code size; the
    // shortfall is the part that would stay unfilled.
    const double unfilled = cells - MaxPixelsFromData(image.Data.Size(), image.CodeSize);
    if (unfilled > 0) {
        if (unfilled > budget.unfilledPixels)
            throw EGifException(messages::DataTooShort(image.Width, image.Height));
        // A 1000 × 1000 image whose data can fill at most 400000 pixels claims 600000, leaving
        // 4194304 - 600000 = 3594304 for later images.
        budget.unfilledPixels -= unfilled;
    }
    // Made only after every check passes, so a refused image never allocates its matrix.
    image.Pixels = TByteArray2D::Uninitialised(image.Width, image.Height, allocator);
}

} // namespace

TGifSubImage::TGifSubImage(std::int32_t colorCount, TGifFile* owner) : Owner(owner)
{
    // Throws unless colorCount is a power of two from 2 to 256; with 2 colours Bits is 1 and
    // CodeSize is raised to kMinCodeSize if that is larger.
    Bits = static_cast<std::uint8_t>(bitsForColorCount(colorCount));
    CodeSize = static_cast<std::uint8_t>(std::max<int>(Bits, kMinCodeSize));
    PackImageFlags();
}

TGifSubImage::TGifSubImage(const TGifSubImage& other, TGifFile* owner) : TGifSubImage(other)
{
    // Every field comes from the plain copy; only Owner is set, so ColorTable reads the new file's
    // global table.
    Owner = owner;
}

const TColorTable& TGifSubImage::ColorTable() const
{
    // The global table is used when the flag is clear or no local table is held, and that path
    // needs Owner set.
    return HasLocalColorTable && LocalColorTable ? *LocalColorTable : Owner->GlobalColorTable;
}

void TGifSubImage::Decode(const CodecOptions& options)
{
    DecodeImage(Data, CodeSize, Interlaced, Pixels, options);
}

void TGifSubImage::Encode(const CodecOptions& options)
{
    // An empty matrix throws here rather than building a code table of size zero.
    if (Pixels.Cells().Count() < 1)
        throw EIndexOutOfBounds(); // before a table is set up for nothing
    TCodeTable table(Pixels.Cells().Count());
    Encode(table, options);
}

void TGifSubImage::Encode(TCodeTable& table, const CodecOptions& options)
{
    // The new stream goes into the memory of the one it replaces.
    if (Interlaced) {
        // Interlaced images are encoded from a separate sequence PixelsToSequence builds from the
        // pixels; the others straight from the matrix cells.
        TBigByteArray sequence = PixelsToSequence(Pixels, true);
        Data = EncodeSequence(table, sequence.Memory(), sequence.Count(), CodeSize, &Data, options);
    } else {
        Data = EncodeSequence(table, Pixels.Cells().Memory(), Pixels.Cells().Count(), CodeSize, &Data, options);
    }
}

void TGifSubImage::PackImageFlags()
{
    std::uint8_t flags = 0;
    if (HasLocalColorTable)
        flags |= kLocalTableFlag;
    if (Interlaced)
        flags |= kInterlacedFlag;
    // The size field holds Bits - 1, so 256 colours (Bits 8) store 7; without a local table it
    // stays 0.
    if (HasLocalColorTable)
        flags |= static_cast<std::uint8_t>((Bits - 1) & kTableSizeBits);
    ImageFlags = flags;
}

TGifFile::TGifFile()
{
    // A new file starts with a two-entry table of black and white.
    InitColorTable(GlobalColorTable, 2);
}

TGifFile::TGifFile(const TGifFile& other)
    : Signature(other.Signature), Version(other.Version), ScreenWidth(other.ScreenWidth),
      ScreenHeight(other.ScreenHeight), ScreenFlags(other.ScreenFlags), BackgroundIndex(other.BackgroundIndex),
      AspectRatio(other.AspectRatio), HasGlobalColorTable(other.HasGlobalColorTable),
      GlobalColorTable(other.GlobalColorTable), GlobalBits(other.GlobalBits),
      TrailingExtensions(other.TrailingExtensions)
{
    // Every field of an image is copied by its own copy operation; only the
    // owner changes.
    Images.reserve(other.Images.size());
    for (const auto& image : other.Images)
        Images.push_back(std::make_unique<TGifSubImage>(*image, this));
}

TGifFile& TGifFile::operator=(const TGifFile& other)
{
    if (this != &other) {
        // Copy, then move: if copying an image throws, this file is left unchanged.
        TGifFile copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TGifFile& TGifFile::operator=(TGifFile&& other) noexcept
{
    Signature = std::move(other.Signature);
    Version = std::move(other.Version);
    ScreenWidth = other.ScreenWidth;
    ScreenHeight = other.ScreenHeight;
    ScreenFlags = other.ScreenFlags;
    BackgroundIndex = other.BackgroundIndex;
    AspectRatio = other.AspectRatio;
    HasGlobalColorTable = other.HasGlobalColorTable;
    GlobalColorTable = other.GlobalColorTable;
    GlobalBits = other.GlobalBits;
    Images = std::move(other.Images);
    TrailingExtensions = std::move(other.TrailingExtensions);
    // The moved images still point at `other`; repointing them keeps ColorTable reading this
    // file's global table.
    for (auto& image : Images)
        image->Owner = this;
    return *this;
}

void ReadGifBlocks(TGifFile& file, std::string_view bytes, const CodecOptions& options,
                   const std::function<void(TGifSubImage&)>& decode)
{
    // Clearing first means a failure partway leaves only the images finished before it.
    file.Images.clear();
    file.TrailingExtensions.clear();
    ByteReader in(bytes);
    // Three bytes of signature and three of version; only the version is checked.
    std::string_view header = in.take(6);
    file.Signature = std::string(header.substr(0, 3));
    file.Version = std::string(header.substr(3, 3));
    if (!IsKnownVersion(file.Version))
        throw EGifException(messages::kBadVersion);

    file.ScreenWidth = in.word();
    file.ScreenHeight = in.word();
    file.ScreenFlags = in.byte();
    file.BackgroundIndex = in.byte();
    file.AspectRatio = in.byte();
    file.HasGlobalColorTable = (file.ScreenFlags & kGlobalTableFlag) != 0;
    file.GlobalBits = static_cast<std::uint8_t>(TableBits(file.ScreenFlags));
    // Count is set from the flags even when no global table follows; each image's constructor
    // takes it.
    file.GlobalColorTable.Count = 1 << file.GlobalBits;
    if (file.HasGlobalColorTable)
        in.colorTable(file.GlobalColorTable, file.GlobalColorTable.Count);

    Budget budget;
    // Each pass gathers the extensions before one image and gives them to it; those before the
    // trailer become TrailingExtensions.
    std::uint8_t introducer = in.byte();
    while (introducer != kTrailer) {
        std::vector<TExtension> extensions;
        while (introducer == kExtensionIntroducer) {
            extensions.push_back(readExtension(in, budget));
            introducer = in.byte();
        }
        if (introducer == kImageSeparator) {
            if (++budget.images > TGifFile::kMaxImages)
                throw EGifException(messages::TooMany("images", TGifFile::kMaxImages));
            // Constructed with the global count, which sets Bits and CodeSize until readImage
            // replaces them from the file.
            auto image = std::make_unique<TGifSubImage>(file.GlobalColorTable.Count, &file);
            image->Extensions = std::move(extensions);
            readImage(in, *image, file, budget, options.allocator);
            // Decoded before it joins the list, so an image whose decoding throws is not kept.
            decode(*image);
            file.Images.push_back(std::move(image));
            introducer = in.byte();
        } else if (introducer != kTrailer) {
            // Without a known block there is no telling where the next one starts.
            throw EGifException(messages::UnrecognizedBlock(introducer));
        } else {
            file.TrailingExtensions = std::move(extensions);
        }
    }
}

void TGifFile::LoadFromFile(const std::string& fileName, const CodecOptions& options)
{
    runtime::readNoticingBackup(fileName, [&] {
        // The file is read into one block that is released when the lambda returns; extension
        // chains and image data are copied out of it while reading.
        const runtime::ByteBlock bytes = runtime::readWholeFileBlock(fileName);
        LoadFromMemory(bytes.view(), options);
    });
}

void TGifFile::LoadFromMemory(std::string_view bytes, const CodecOptions& options)
{
    // Each image is decoded as soon as its block is read, with the same options.
    ReadGifBlocks(*this, bytes, options, [&](TGifSubImage& image) { image.Decode(options); });
}

namespace {

// Where a file's bytes go: a string in memory, or a stream (a file on disk
// without the whole file built in memory first).
struct StringSink {
    std::string& out;
    void put(std::uint8_t byte) { out.push_back(static_cast<char>(byte)); }
    void write(std::string_view bytes) { out.append(bytes); }
    // Reserves ahead so that appending many blocks does not reallocate again and again; the stream
    // sink ignores the hint.
    void expect(std::size_t bytes) { out.reserve(out.size() + bytes); }
};

struct StreamSink {
    std::ostream& out;
    void put(std::uint8_t byte) { out.put(static_cast<char>(byte)); }
    void write(std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }
    void expect(std::size_t) {}
};

template <typename Sink>
void putWord(Sink& out, std::uint16_t value)
{
    // Low byte first, as the file stores words.
    out.put(static_cast<std::uint8_t>(value & 0xFF));
    out.put(static_cast<std::uint8_t>(value >> 8));
}

template <typename Sink>
void putColorTable(Sink& out, const TColorTable& table, int entries)
{
    for (int i = 0; i < entries; ++i) {
        out.put(table.Entries[i].Red);
        out.put(table.Entries[i].Green);
        out.put(table.Entries[i].Blue);
    }
}

// Writes the blocks of `data`, each after its length byte, in large pieces:
// a call to the sink for each of the thousands of blocks of a large image
// costs more than copying them once.
template <typename Sink>
void putSubBlocks(Sink& out, const TByteBuffer& data)
{
    // Room for the data, one length byte per block and a little more for the bytes that follow.
    out.expect(static_cast<std::size_t>(data.Size()) + static_cast<std::size_t>(data.BlockCount()) + 16);
    // A 64 KiB piece; a block with its length byte needs at most 256 bytes, so it always fits
    // after a flush.
    std::array<char, 1 << 16> piece;
    std::size_t used = 0;
    for (int b = 1; b <= data.BlockCount(); ++b) {
        const std::string_view block = data.BlockView(b);
        // With 65400 bytes used, a 255-byte block needs 256 more, which would pass 65536, so the
        // piece is written out first.
        if (used + 1 + block.size() > piece.size()) {
            out.write(std::string_view(piece.data(), used));
            used = 0;
        }
        piece[used++] = static_cast<char>(block.size());
        std::memcpy(piece.data() + used, block.data(), block.size());
        used += block.size();
    }
    // Writes the rest; with no blocks, used is 0 and an empty view is written.
    out.write(std::string_view(piece.data(), used));
}

// Writes `file` to `out`; `encode(k, image)` gives image k its data first.
template <typename Sink>
void writeGif(TGifFile& file, Sink& out, const std::function<void(std::size_t, TGifSubImage&)>& encode)
{
    // Writes exactly three bytes: a longer text is cut and a shorter one padded with zero bytes,
    // so "89" gives 8, 9 and 0.
    auto fixed = [&](const std::string& text) {
        out.write(std::string_view(text).substr(0, 3));
        for (std::size_t k = std::min<std::size_t>(3, text.size()); k < 3; ++k)
            out.put(0);
    };
    fixed(file.Signature);
    fixed(file.Version);
    // Recomputes ScreenFlags from the table fields before they are written; throws if the global
    // count is not a power of two from 2 to 256.
    file.PackScreenFlags();
    putWord(out, file.ScreenWidth);
    putWord(out, file.ScreenHeight);
    out.put(file.ScreenFlags);
    out.put(file.BackgroundIndex);
    out.put(file.AspectRatio);
    // As many entries as the flags announce, so that the file stays readable
    // even when Count and GlobalBits disagree.
    if (file.HasGlobalColorTable)
        putColorTable(out, file.GlobalColorTable, 1 << TableBits(file.ScreenFlags));

    for (std::size_t k = 0; k < file.Images.size(); ++k) {
        TGifSubImage* const image = file.Images[k].get();
        out.put(kImageSeparator);
        // The image's data is made here, after its separator is already in the sink and before its
        // descriptor.
        encode(k, *image);
        // Repacked from HasLocalColorTable, Interlaced and Bits, so edits to those fields reach
        // the file.
        image->PackImageFlags();
        putWord(out, image->Left);
        putWord(out, image->Top);
        putWord(out, image->Width);
        putWord(out, image->Height);
        out.put(image->ImageFlags);
        if (image->HasLocalColorTable)
            putColorTable(out, image->ColorTable(), 1 << TableBits(image->ImageFlags));
        out.put(image->CodeSize);
        putSubBlocks(out, image->Data);
        // The zero-length block ends the image's data chain.
        out.put(0);
    }
    out.put(kTrailer);
}

// The pixels of all the images of `file`.
std::int64_t pixelsOf(const TGifFile& file)
{
    // The total over all images, from which the save's one code table is built.
    std::int64_t pixels = 0;
    for (const auto& image : file.Images)
        pixels += image->Pixels.Cells().Count();
    return pixels;
}

// Every image encoded anew, all with one table.
class EncodeEveryImage {
public:
    // One table for every image of one save, built from their total pixel count and used for one
    // image after another.
    EncodeEveryImage(const TGifFile& file, const CodecOptions& options) : options_(options), table_(pixelsOf(file)) {}
    void operator()(std::size_t, TGifSubImage& image) { image.Encode(table_.get(), options_); }

private:
    // A reference: the options must outlive this object, which lives within one save call.
    const CodecOptions& options_;
    CodeTableForOneSave table_;
};

} // namespace

void WriteGifBlocks(TGifFile& file, std::ostream& out,
                    const std::function<void(std::size_t, TGifSubImage&)>& encode)
{
    StreamSink sink{out};
    writeGif(file, sink, encode);
}

void TGifFile::SaveToStream(std::ostream& out, const CodecOptions& options)
{
    EncodeEveryImage encode(*this, options);
    // std::ref keeps the std::function from copying the encoder and its table.
    WriteGifBlocks(*this, out, std::ref(encode));
}

std::string TGifFile::SaveToMemory(const CodecOptions& options)
{
    std::string bytes;
    StringSink sink{bytes};
    EncodeEveryImage encode(*this, options);
    // Writes to the string sink directly rather than through WriteGifBlocks, which takes a stream.
    writeGif(*this, sink, std::ref(encode));
    return bytes;
}

runtime::SaveOutcome TGifFile::SaveToFile(const std::string& fileName, const CodecOptions& options)
{
    return runtime::writeFileAtomically(fileName, [&](std::ostream& out) { SaveToStream(out, options); });
}

void TGifFile::ReplaceFirstImage(const TColorTable& table, TByteArray2D pixels)
{
    // Constructing with table.Count throws before anything changes when the count is not a power
    // of two from 2 to 256.
    auto image = std::make_unique<TGifSubImage>(table.Count, this);
    // Width and Height are 16-bit, so a matrix above 65535 either way cannot be stored.
    if (pixels.Columns() > 0xFFFF || pixels.Rows() > 0xFFFF)
        throw EGifException(messages::ImageTooLarge(pixels.Columns(), pixels.Rows()));
    // Bits is set to 8 whatever the table's count; CodeSize keeps the value the constructor
    // derived from table.Count.
    image->Bits = 8;
    image->HasLocalColorTable = false;
    image->Interlaced = false;
    image->PackImageFlags();
    image->Width = static_cast<std::uint16_t>(pixels.Columns());
    image->Height = static_cast<std::uint16_t>(pixels.Rows());
    image->Pixels = std::move(pixels);
    // Checked after the new image is built, so an empty list throws EListError(0) with the file
    // unchanged.
    if (Images.empty())
        throw runtime::EListError(0);
    // Stored in LocalColorTable while HasLocalColorTable stays false; ColorTable() returns the
    // local table only when both are set.
    image->LocalColorTable = table;
    Images[0] = std::move(image);
    // The screen grows to hold the new image but never shrinks.
    if (ScreenWidth < Images[0]->Width)
        ScreenWidth = Images[0]->Width;
    if (ScreenHeight < Images[0]->Height)
        ScreenHeight = Images[0]->Height;
    // Throws if the global count is not a power of two from 2 to 256, by which time the first
    // image has already been replaced.
    PackScreenFlags();
}

void TGifFile::PackScreenFlags()
{
    // The colour resolution follows the table's size: 2 entries give 1 bit,
    // 16 give 4, 256 give 8, and every other size its own number of bits.
    const int resolution = TableBitsForCount(GlobalColorTable.Count);
    if (resolution == 0)
        throw EGifException(messages::kUnexpectedColorCount);
    std::uint8_t flags = 0;
    if (HasGlobalColorTable)
        flags |= kGlobalTableFlag;
    // The resolution is stored minus one, so 8 bits store 7, shifted by kColorResolutionShift.
    flags |= static_cast<std::uint8_t>((resolution - 1) << kColorResolutionShift);
    // The size field holds GlobalBits - 1, so GlobalBits 8 stores 7; the mask keeps the value
    // inside that field.
    flags = static_cast<std::uint8_t>(flags + ((GlobalBits - 1) & kTableSizeBits));
    ScreenFlags = flags;
}

} // namespace gif
