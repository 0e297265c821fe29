// libFuzzer target for `rules from-json` and `rules patch`: the input is taken
// as JSON, read as a dump, and applied as a JSON Patch to the sample's dump as
// the tool applies one. Neither may crash or read outside its data; input that
// is no JSON the tool takes, JSON that does not fit or a patch that does not
// apply is refused with the tool's own errors, and only those are caught here,
// so that any other exception stops the run as the fault it is. What is accepted
// must write a file that reads back, and whose dump read through from-json
// writes the same bytes again (`dump F | from-json -` = `resave F`).
#include "rules_json/rules_json.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const rules_json::Json* sampleDump = nullptr;

[[noreturn]] void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "rules JSON check failed: %s: %s\n", what, detail.c_str());
    std::abort();
}

// The document the JSON gave must save as text that reads back (a file the
// writer writes never stops the reader) and round-trips through its dump.
void checkAccepted(const rules::RulesDocument& doc)
{
    const std::string text = rules::rulesText(doc);
    rules::RulesDocument reread;
    try {
        rules::readRules(text, reread);
    } catch (const runtime::Exception& e) {
        fail("the written file does not read back", e.what());
    }
    const std::string resaved = rules::rulesText(reread);
    std::string viaJson;
    try {
        viaJson = rules::rulesText(rules_json::rulesFromJson(rules_json::rulesToJsonValue(reread)));
    } catch (const std::exception& e) {
        fail("the dump of a read file is refused", e.what());
    }
    if (viaJson != resaved)
        fail("dump and from-json do not give the bytes of resave", "");
}

void fromJson(const rules_json::Json& json)
{
    rules::RulesDocument doc;
    try {
        doc = rules_json::rulesFromJson(json);
    } catch (const rules_json::JsonSchemaError&) {
        return;
    }
    checkAccepted(doc);
}

void patch(const rules_json::Json& json)
{
    rules_json::Json patched = *sampleDump;
    try {
        rules_json::applyJsonPatch(patched, json, "patch");
    } catch (const rules_json::JsonPatchError&) {
        return;
    }
    fromJson(patched);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static rules_json::Json dump;
    try {
        rules::RulesDocument sample;
        rules::readRules(runtime::readWholeFile(TRE_SAMPLE_RULES), sample);
        dump = rules_json::rulesToJsonValue(sample, rules_json::UnknownCodes::AsText);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read the sample %s: %s\n", TRE_SAMPLE_RULES, e.what());
        std::abort();
    }
    sampleDump = &dump;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    rules_json::Json json;
    try {
        json = rules_json::parseJson(input, "input");
    } catch (const rules_json::JsonInputError&) {
        return 0;
    }
    fromJson(json);
    patch(json);
    return 0;
}
