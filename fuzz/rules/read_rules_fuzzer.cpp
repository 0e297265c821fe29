// libFuzzer target for the rules reader: any bytes at all are read into a
// fresh document and over the sample document (as the editor loads a second
// file over the first). The reader must never crash, hang or read outside its
// data, and must stop only with its own errors; what it reads must save, read
// back and save again to the same bytes (see round_trip_check.h).
#include "round_trip_check.h"

#include "runtime/file_io.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const rules::RulesDocument* sampleDocument = nullptr;

void check(std::string_view input, const rules::RulesDocument& base, const char* startingFrom)
{
    const rulesfuzz::Result result = rulesfuzz::checkRoundTrip(input, base);
    if (result.outcome == rulesfuzz::Outcome::Failed) {
        std::fprintf(stderr, "rules round trip failed (read into %s): %s\n", startingFrom, result.problem.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static rules::RulesDocument sample;
    try {
        rules::readRules(runtime::readWholeFile(TRE_SAMPLE_RULES), sample);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read the sample %s: %s\n", TRE_SAMPLE_RULES, e.what());
        std::abort();
    }
    sampleDocument = &sample;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check(input, rules::RulesDocument{}, "a fresh document");
    check(input, *sampleDocument, "the sample document");
    return 0;
}
