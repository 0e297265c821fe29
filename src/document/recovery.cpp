/*
 * Builds, writes, reads and applies the recovery record of unsaved work. recoveryOf compares each
 * open document with its saved form and keeps only the differences: field changes for the rules,
 * and the icon cells that differ for the picture. recoveryText and parseRecovery turn that into
 * JSON and back, with byte texts carried as Latin-1 and cells as hex. readRecoveryFile and
 * writeRecoveryFile wrap those two around whole-file I/O. restoreRules and restoreIcons later put
 * the recovered differences onto whatever is on disk at restart.
 */
#include "recovery.h"

#include "gif/icon_sheet.h"
#include "runtime/exceptions.h"
#include "runtime/file_io.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace document {

namespace {

// parseRecovery rejects any file whose program tag or version differs from these, so changing
// either makes older recovery files unreadable.
constexpr const char* kProgram = "tarvenor-rules-editor recovery";
constexpr int kVersion = 1;

// JSON text is UTF-8; the fields and file names are bytes. Taking the bytes
// as Latin-1 maps each to one character and back, whatever they hold.
std::string latin1FromUtf8(std::string_view text)
{
    // Each Latin-1 byte becomes one or two UTF-8 bytes, so the result is never longer than the
    // text. Example: "é" arrives as C3 A9; ((0xC3 & 0x03) << 6) | (0xA9 & 0x3F) gives 0xC0 | 0x29
    // = 0xE9.
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size()) {
            // Only the lead bytes C2 and C3 are accepted: they encode exactly the code points 0x80
            // to 0xFF, the upper half of Latin-1.
            bytes += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            // Any other lead byte, or a lead at the very end of the text, means a character that
            // no single byte can hold.
            throw RecoveryError("a text outside Latin-1");
        }
    }
    return bytes;
}

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    // Lower-case digits, two for each byte, high nibble first: 0xA7 becomes "a7".
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> bytesOfHex(std::string_view text)
{
    // Two digits make one byte, so an odd count cannot be split into bytes.
    if (text.size() % 2 != 0)
        throw RecoveryError("an odd number of hexadecimal digits");
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* first = text.data() + 2 * i;
        // from_chars reads exactly two characters in base 16 into one byte; a sign, a space or a
        // non-hex character leaves end short of first + 2 or sets an error.
        const auto [end, error] = std::from_chars(first, first + 2, bytes[i], 16);
        if (error != std::errc() || end != first + 2)
            throw RecoveryError("not a hexadecimal byte");
    }
    return bytes;
}

} // namespace

Recovery recoveryOf(const Workspace& workspace)
{
    Recovery recovery;
    const RulesDoc& rulesDoc = workspace.rules();
    // modified() comes first, so a document at its saved state produces no part at all, and the
    // file stays empty when nothing else has changed.
    if (rulesDoc.isOpen() && rulesDoc.modified()) {
        auto changes = rules::fieldChanges(rulesDoc.savedContent(), rulesDoc.content());
        if (!changes.empty())
            recovery.rules = RecoveredRules{rulesDoc.fileName(), std::move(changes)};
    }
    const PictureDoc& pictureDoc = workspace.picture();
    const Bitmap& saved = pictureDoc.savedBitmap();
    const Bitmap& now = pictureDoc.bitmap();
    // A picture whose size, pixel format or palette changed since loading is skipped: its cells
    // would not fit the picture on disk.
    if (pictureDoc.isOpen() && pictureDoc.modified() && now.sameLayout(saved)) {
        RecoveredPicture picture{pictureDoc.fileName(), now.width, now.height, now.bytesPerPixel, now.palette, {}};
        // Every icon cell is compared, so the record holds only cells that now differ from the
        // saved picture, keyed by their unit number counted from 1.
        for (int number = 1; number <= gif::kIconCount; ++number) {
            auto bytes = cellBytes(now, number);
            if (bytes != cellBytes(saved, number))
                picture.icons.push_back(RecoveredIcon{number, std::move(bytes)});
        }
        if (!picture.icons.empty())
            recovery.picture = std::move(picture);
    }
    return recovery;
}

std::string recoveryText(const Recovery& recovery)
{
    nlohmann::json json{{"program", kProgram}, {"version", kVersion}, {"pid", recovery.pid}, {"time", recovery.time}};
    if (recovery.rules) {
        auto changes = nlohmann::json::array();
        for (const rules::FieldChange& change : recovery.rules->changes)
            changes.push_back({{"path", change.path},
                               {"before", latin1ToUtf8(change.before)},
                               {"after", latin1ToUtf8(change.after)}});
        json["rules"] = {{"file", latin1ToUtf8(recovery.rules->fileName)}, {"changes", std::move(changes)}};
    }
    if (recovery.picture) {
        const RecoveredPicture& picture = *recovery.picture;
        auto icons = nlohmann::json::array();
        for (const RecoveredIcon& icon : picture.icons)
            icons.push_back({{"number", icon.number}, {"bytes", hexOf(icon.bytes)}});
        json["picture"] = {{"file", latin1ToUtf8(picture.fileName)},
                           {"width", picture.width},
                           {"height", picture.height},
                           {"bytesPerPixel", picture.bytesPerPixel},
                           {"palette", picture.palette},
                           {"icons", std::move(icons)}};
    }
    // dump(1) indents by one space, keeping the file readable while staying small; the trailing
    // newline ends the last line.
    return json.dump(1) + "\n";
}

Recovery parseRecovery(std::string_view text)
{
    try {
        const nlohmann::json json = nlohmann::json::parse(text);
        // at() throws a json exception for a missing key, and get() throws one for a wrong type;
        // the catch below turns both into RecoveryError.
        if (json.at("program").get<std::string>() != kProgram || json.at("version").get<int>() != kVersion)
            throw RecoveryError("not a recovery file of this program");
        Recovery recovery;
        recovery.pid = json.at("pid").get<std::int64_t>();
        recovery.time = json.at("time").get<std::int64_t>();
        // Both parts are optional: an absent "rules" or "picture" key leaves that part empty, as
        // recoveryText writes only the parts that hold changes.
        if (const auto found = json.find("rules"); found != json.end()) {
            RecoveredRules rulesPart{latin1FromUtf8(found->at("file").get<std::string>()), {}};
            for (const auto& change : found->at("changes"))
                rulesPart.changes.push_back({change.at("path").get<std::string>(),
                                             latin1FromUtf8(change.at("before").get<std::string>()),
                                             latin1FromUtf8(change.at("after").get<std::string>())});
            recovery.rules = std::move(rulesPart);
        }
        if (const auto found = json.find("picture"); found != json.end()) {
            RecoveredPicture picture{latin1FromUtf8(found->at("file").get<std::string>()),
                                     found->at("width").get<int>(), found->at("height").get<int>(),
                                     found->at("bytesPerPixel").get<int>(),
                                     found->at("palette").get<std::vector<std::uint32_t>>(), {}};
            for (const auto& icon : found->at("icons"))
                picture.icons.push_back(
                    {icon.at("number").get<int>(), bytesOfHex(icon.at("bytes").get<std::string>())});
            recovery.picture = std::move(picture);
        }
        return recovery;
    } catch (const nlohmann::json::exception& e) {
        throw RecoveryError(std::string("not a recovery file: ") + e.what());
    }
}

void writeRecoveryFile(const std::string& path, const Recovery& recovery)
{
    // The text is built before writing starts, so a failure while building it leaves any existing
    // file untouched.
    const std::string text = recoveryText(recovery);
    runtime::writeFileAtomically(path, [&](std::ostream& out) { out << text; });
}

Recovery readRecoveryFile(const std::string& path)
{
    // A recovery file holds changes, not documents: anything this large is not one.
    constexpr std::uint64_t kMostBytes = 256u << 20;
    return parseRecovery(runtime::readWholeFile(path, kMostBytes));
}

std::string recoveryFileName(std::int64_t pid)
{
    return "recovery-" + std::to_string(pid) + ".json";
}

std::optional<std::int64_t> pidOfRecoveryFileName(std::string_view name)
{
    constexpr std::string_view kPrefix = "recovery-";
    constexpr std::string_view kSuffix = ".json";
    // The name must have at least one character between prefix and suffix, so "recovery-.json" is
    // rejected here.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    std::int64_t pid = 0;
    // from_chars must consume every digit: "recovery-12x.json" stops at the x and is rejected; a
    // leading minus parses, but pid <= 0 then rejects it, as it does 0.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

rules::MergeResult restoreRules(const rules::RulesDocument& onDisk, const std::vector<rules::FieldChange>& changes)
{
    // base is the file with each change's before value and ours the file with its after value; the
    // merge then takes ours where disk still equals base and reports a conflict where disk has
    // moved on.
    rules::RulesDocument base = onDisk;
    rules::applyChanges(base, changes, rules::Direction::Backward);
    rules::RulesDocument ours = onDisk;
    rules::applyChanges(ours, changes, rules::Direction::Forward);
    return rules::mergeRules(base, ours, onDisk);
}

bool restoreIcons(Bitmap& bitmap, const RecoveredPicture& picture)
{
    // The layout check makes the palette indices and cell sizes mean the same thing as when the
    // cells were taken.
    if (bitmap.width != picture.width || bitmap.height != picture.height
        || bitmap.bytesPerPixel != picture.bytesPerPixel || bitmap.palette != picture.palette)
        return false;
    // Every icon is checked before any is written, so a bad number or wrong byte count leaves the
    // bitmap unchanged.
    for (const RecoveredIcon& icon : picture.icons) {
        if (icon.number < 1 || icon.number > gif::kIconCount || icon.bytes.size() != cellBytes(bitmap, icon.number).size())
            return false;
    }
    for (const RecoveredIcon& icon : picture.icons)
        putCellBytes(bitmap, icon.number, icon.bytes);
    return true;
}

} // namespace document
