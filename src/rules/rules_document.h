// The in-memory form of one rules file: the twelve section tables.
// The reader fills it, the section editors change it, the writer saves it.
// Record n of a table is element n - 1 of its arrays. The record names of a
// table are its `names` list; the list's size is the table's record count,
// which the writer and the editors use. Fixed-capacity arrays keep their
// values beyond that count, as a second, shorter file leaves them.
#pragma once

#include "codes.h"
#include "short_string.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

constexpr int kCosmicCount = 22;
constexpr int kAdvanceCapacity = 100;
constexpr int kImprovementCapacity = 75;
constexpr int kWonderCapacity = 100;
constexpr int kUnitCount = 54;
constexpr int kTerrainCount = 33;
constexpr int kBaseTerrainCount = 11;
constexpr int kGovernmentCount = 7;
constexpr int kLeaderCount = 21;
constexpr int kCaravanCount = 16;
constexpr int kOrderCount = 11;
constexpr int kDifficultyCount = 6;
constexpr int kAttitudeCount = 9;
constexpr int kFlagCount = 15;
constexpr int kTitleWidth = 23;

using Title = ShortString<kTitleWidth>;
using UnitFlags = ShortString<kFlagCount>;

// The 22 cosmic principles, in file order (value n is element n - 1).
using CosmicTable = std::array<std::int32_t, kCosmicCount>;

struct Advance {
    std::int32_t aiValue = 0;
    std::int32_t modifier = 0;
    AdvanceRef preq1 = 0;
    AdvanceRef preq2 = 0;
    std::int32_t epoch = 0;
    std::int32_t category = 0;
    friend bool operator==(const Advance&, const Advance&) = default;
};

struct AdvanceTable {
    std::vector<std::string> names;
    std::array<Advance, kAdvanceCapacity> records{};
    friend bool operator==(const AdvanceTable&, const AdvanceTable&) = default;
};

struct Improvement {
    std::int32_t cost = 0;
    std::int32_t upkeep = 0;
    AdvanceRef preq = 0;
    friend bool operator==(const Improvement&, const Improvement&) = default;
};

struct ImprovementTable {
    std::vector<std::string> names;
    std::array<Improvement, kImprovementCapacity> records{};
    friend bool operator==(const ImprovementTable&, const ImprovementTable&) = default;
};

// Entry w is the advance that makes wonder w expire; 1..28 are used.
using WonderExpiryTable = std::array<AdvanceRef, kWonderCapacity>;

struct UnitType {
    AdvanceRef until = 0;
    std::int32_t domain = 0;
    std::int32_t move = 0;
    std::int32_t rng = 0;
    std::int32_t att = 0;
    std::int32_t def = 0;
    std::int32_t hit = 0;
    std::int32_t firepwr = 0;
    std::int32_t cost = 0;
    std::int32_t hold = 0;
    std::int32_t role = 0;
    AdvanceRef preq = 0;
    UnitFlags flags;
    friend bool operator==(const UnitType&, const UnitType&) = default;
};

struct UnitTypeTable {
    std::vector<std::string> names;
    std::array<UnitType, kUnitCount> records{};
    friend bool operator==(const UnitTypeTable&, const UnitTypeTable&) = default;
};

// Records 1..11 are the base terrain types and use every field; records 12..33
// use only the first five numbers, the others stay 0.
struct Terrain {
    std::int32_t movecost = 0;
    std::int32_t defense = 0;
    std::int32_t food = 0;
    std::int32_t shields = 0;
    std::int32_t trade = 0;
    std::int32_t irrigate = 0;      // terrain effect: 0 yes, 1 no, 2..12 becomes that type
    std::int32_t irrigateBonus = 0;
    std::int32_t irrigateTurns = 0;
    std::int32_t aiIrrigate = 0;    // 0 Never .. 6 Democracy
    std::int32_t mine = 0;          // terrain effect
    std::int32_t mineBonus = 0;
    std::int32_t mineTurns = 0;
    std::int32_t aiMine = 0;
    std::int32_t transform = 0;     // 0 none, 1..11 Drt..Oce
    friend bool operator==(const Terrain&, const Terrain&) = default;
};

struct TerrainTable {
    std::vector<std::string> names;
    std::array<Terrain, kTerrainCount> records{};
    friend bool operator==(const TerrainTable&, const TerrainTable&) = default;
};

struct Government {
    Title maleTitle;
    Title femaleTitle;
    friend bool operator==(const Government&, const Government&) = default;
};

struct GovernmentTable {
    std::vector<std::string> names;
    std::array<Government, kGovernmentCount> records{};
    friend bool operator==(const GovernmentTable&, const GovernmentTable&) = default;
};

struct TitlePair {
    Title male;     // the pair is in use when this is not empty
    Title female;
    friend bool operator==(const TitlePair&, const TitlePair&) = default;
};

struct Leader {
    Title leader;
    Title leaderFemale;
    bool isMale = false;
    std::int32_t color = 0;   // colour set, one lower than the file's 1..7
    std::int32_t style = 0;
    Title adjective;
    std::int32_t attack = 0;
    std::int32_t expand = 0;
    std::int32_t civilize = 0;
    std::array<TitlePair, kGovernmentCount> titles{};
    friend bool operator==(const Leader&, const Leader&) = default;
};

// The file holds a leader's colour set one higher than the table does. Both
// directions stay within 32 bits, so neither overflows and the writer never
// writes a number the reader refuses: a file value of -2147483648 is stored as
// -2147483648 (written back as -2147483647), and a stored 2147483647 is
// written as 2147483647 (read back as 2147483646). Every other value goes
// both ways unchanged.
inline std::int32_t leaderColorFromFile(std::int32_t fileValue)
{
    return fileValue == std::numeric_limits<std::int32_t>::min() ? fileValue : fileValue - 1;
}

inline std::int32_t leaderColorInFile(std::int32_t color)
{
    return color == std::numeric_limits<std::int32_t>::max() ? color : color + 1;
}

// Leaders are listed by their plural, which is the record name.
struct LeaderTable {
    std::vector<std::string> names;
    std::array<Leader, kLeaderCount> records{};
    friend bool operator==(const LeaderTable&, const LeaderTable&) = default;
};

struct UnitOrders {
    std::vector<std::string> names;
    std::array<char, kOrderCount> keys{};   // '\0' when the order has no key letter
    friend bool operator==(const UnitOrders&, const UnitOrders&) = default;
};

struct RulesDocument {
    CosmicTable cosmic{};
    AdvanceTable advances;
    ImprovementTable improvements;
    WonderExpiryTable wonderExpiry{};
    UnitTypeTable units;
    TerrainTable terrain;
    GovernmentTable governments;
    LeaderTable leaders;
    std::vector<std::string> caravan;
    UnitOrders orders;
    std::vector<std::string> difficulty;
    std::vector<std::string> attitudes;
    // Advance codes that the file used but the game's code table lacks (typing
    // errors, codes of another version). AdvanceRef kFirstUnknownAdvance + i
    // stands for entry i, so such a code is written back exactly as it was read.
    std::vector<std::string> unknownAdvanceCodes;
    friend bool operator==(const RulesDocument&, const RulesDocument&) = default;
};

constexpr AdvanceRef kFirstUnknownAdvance = kAdvanceCodeSlots;

// The text form of an advance reference: its slot of AdvanceCodes, the kept
// unknown code, or an empty text for a reference that stands for nothing.
inline std::string_view advanceCode(const RulesDocument& doc, AdvanceRef ref)
{
    if (ref >= 0 && ref < kAdvanceCodeSlots)
        return AdvanceCodes[static_cast<std::size_t>(ref)];
    const auto unknown = static_cast<std::size_t>(ref) - kFirstUnknownAdvance;
    if (ref >= kFirstUnknownAdvance && unknown < doc.unknownAdvanceCodes.size())
        return doc.unknownAdvanceCodes[unknown];
    return {};
}

} // namespace rules
