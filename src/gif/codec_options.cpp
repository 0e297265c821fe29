#include "codec_options.h"

#include "cpu_dispatch.h"

#include <cstdlib>

namespace gif {

void ReportProgress(const CodecOptions& options, float fraction)
{
    if (options.progress)
        options.progress(fraction);
}

bool RunsV3Code(const CodecOptions& options)
{
    return options.loops == LoopCopies::Best && ProcessorRunsV3Code();
}

LoopCopies LoopCopiesFromEnvironment()
{
    return std::getenv("TRE_GIF_BASELINE") != nullptr ? LoopCopies::Baseline : LoopCopies::Best;
}

} // namespace gif
