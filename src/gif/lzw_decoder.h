// The LZW decoder of image data. It reads the data sub-blocks as one
// continuous bit stream and writes each code's string straight into the pixel
// matrix, copying it from where that string already stands in the output.
#pragma once

#include "byte_buffer.h"
#include "codec_options.h"
#include "pixel_arrays.h"

#include <cstdint>

namespace gif {

// Decodes `data` at minimum code size `codeSize` into `pixels`, whose Columns
// and Rows are the image's width and height, de-interlacing when asked. Every
// cell is written, the ones the stream does not reach with 0, so `pixels` may
// come uninitialised.
//
// Tolerated: a stream that does not begin with a clear code (read as if it
// did); repeated clear codes; a first code after a clear above the end code
// (taken as 0); an end code before the image is full (the rows not reached,
// and a partly filled last row, stay zero), also right after the code that
// filled the table; codes after a full table that is not cleared (read at
// 12 bits, adding no entry, until the next clear code); data that ends once
// every pixel has arrived. Refused: a code size outside 2..9 ("Bad code
// Size"), the end code right after a clear code or a code above the next free
// code ("Bad code"), data running out
// before the end code (runtime::EListError), more rows than the matrix holds
// (EIndexOutOfBounds).
// A failed decode leaves the rows completed so far in `pixels`, the others 0.
//
// options.rowDecoded is called once for each completed row. An image that is
// not interlaced and whose matrix has room in front of its cells
// (TBigByteArray::HasFront) is decoded straight into the matrix; other images
// are decoded through a buffer of their own and reach the matrix only at the
// end.
void DecodeImage(const TByteBuffer& data, int codeSize, bool interlaced, TByteArray2D& pixels,
                 const CodecOptions& options = {});

// The most pixels that `dataBytes` bytes of image data at `codeSize` can hold,
// counting every code at its narrowest width and its longest possible string.
double MaxPixelsFromData(std::int64_t dataBytes, int codeSize);

} // namespace gif
