// The block structure of a GIF file, read and written with the coding of each
// image's data left to the caller: TGifFile's loads and saves decode and
// encode each image in turn.
#pragma once

#include "codec_options.h"
#include "gif_file.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace gif {

// Reads `bytes` into `file`, starting a new, empty image list; `decode`
// fills the pixels of each image once its fields and data are read (its
// matrix is made, uninitialised, with options.allocator). On failure the
// file keeps the whole images read before it.
void ReadGifBlocks(TGifFile& file, std::string_view bytes, const CodecOptions& options,
                   const std::function<void(TGifSubImage&)>& decode);

// Writes `file` to `out`; `encode(k, image)` gives image k (from 0) its data
// just before it is written.
void WriteGifBlocks(TGifFile& file, std::ostream& out,
                    const std::function<void(std::size_t, TGifSubImage&)>& encode);

} // namespace gif
