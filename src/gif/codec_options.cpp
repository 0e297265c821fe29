/*
 * Passes a fraction to the options' progress callback, only when one is set.
 */
#include "codec_options.h"

namespace gif {

void ReportProgress(const CodecOptions& options, float fraction)
{
    if (options.progress)
        options.progress(fraction);
}

} // namespace gif
