/*
 * Turns a rules document into its JSON dump: one top-level key per section, each an array of
 * objects whose keys appear in insertion order, because ordered_json keeps them. Every piece of
 * Latin-1 text passes through latin1ToUtf8. Advances and improvements give one entry per name
 * held. Units, terrain, governments, leaders and orders give a fixed count of entries, and a
 * missing name becomes "". Caravan, difficulty and attitudes are plain lists of names, also of
 * fixed length.
 */
#include "rules_json.h"

#include <nlohmann/json.hpp>

namespace cli {

using Json = nlohmann::ordered_json;

// Each byte is taken as the code point of the same value. Bytes below 0x80 are copied unchanged,
// and the others become two bytes. Example: 0xE9 gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 |
// (0xE9 & 0x3F) = 0xA9. The result is between n and 2n bytes long, so reserving n covers the ASCII
// case.
std::string latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

Json text(std::string_view s)
{
    return latin1ToUtf8(s);
}

// Record n's name, or "" for a record the list does not hold.
Json nameOf(const std::vector<std::string>& names, size_t index)
{
    return index < names.size() ? text(names[index]) : Json("");
}

// Always exactly fixedCount entries. Example: fixedCount 3 with names {"a", "b"} gives ["a", "b",
// ""]; names beyond fixedCount are dropped.
Json nameList(const std::vector<std::string>& names, size_t fixedCount)
{
    Json list = Json::array();
    for (size_t i = 0; i < fixedCount; ++i)
        list.push_back(nameOf(names, i));
    return list;
}

} // namespace

std::string rulesToJson(const rules::RulesDocument& doc)
{
    using namespace rules;
    // Keys appear in the order they are set here, so the dump order is cosmic, advances,
    // improvements, wonderExpiry and so on.
    Json root;
    root["cosmic"] = doc.cosmic;

    Json advances = Json::array();
    // The count comes from names, and records is indexed by the same i, so records must hold at
    // least as many entries as names.
    for (size_t i = 0; i < doc.advances.names.size(); ++i) {
        const Advance& a = doc.advances.records[i];
        advances.push_back(Json{{"name", text(doc.advances.names[i])}, {"aiValue", a.aiValue},
            {"modifier", a.modifier}, {"preq1", a.preq1}, {"preq2", a.preq2}, {"epoch", a.epoch},
            {"category", a.category}});
    }
    root["advances"] = advances;

    Json improvements = Json::array();
    for (size_t i = 0; i < doc.improvements.names.size(); ++i) {
        const Improvement& im = doc.improvements.records[i];
        improvements.push_back(Json{{"name", text(doc.improvements.names[i])}, {"cost", im.cost},
            {"upkeep", im.upkeep}, {"preq", im.preq}});
    }
    root["improvements"] = improvements;

    // Takes the first kWonderCount entries; wonderExpiry must hold at least that many.
    root["wonderExpiry"] = std::vector<AdvanceRef>(doc.wonderExpiry.begin(), doc.wonderExpiry.begin() + kWonderCount);

    Json units = Json::array();
    // A fixed kUnitCount entries whatever names holds; records must hold that many.
    for (size_t i = 0; i < kUnitCount; ++i) {
        const UnitType& u = doc.units.records[i];
        units.push_back(Json{{"name", nameOf(doc.units.names, i)}, {"until", u.until}, {"domain", u.domain},
            {"move", u.move}, {"rng", u.rng}, {"att", u.att}, {"def", u.def}, {"hit", u.hit},
            {"firepwr", u.firepwr}, {"cost", u.cost}, {"hold", u.hold}, {"role", u.role}, {"preq", u.preq},
            {"flags", text(u.flags.str())}});
    }
    root["units"] = units;

    Json terrain = Json::array();
    for (size_t i = 0; i < kTerrainCount; ++i) {
        const Terrain& t = doc.terrain.records[i];
        terrain.push_back(Json{{"name", nameOf(doc.terrain.names, i)}, {"movecost", t.movecost},
            {"defense", t.defense}, {"food", t.food}, {"shields", t.shields}, {"trade", t.trade},
            {"irrigate", t.irrigate}, {"irrigateBonus", t.irrigateBonus}, {"irrigateTurns", t.irrigateTurns},
            {"aiIrrigate", t.aiIrrigate}, {"mine", t.mine}, {"mineBonus", t.mineBonus},
            {"mineTurns", t.mineTurns}, {"aiMine", t.aiMine}, {"transform", t.transform}});
    }
    root["terrain"] = terrain;

    Json governments = Json::array();
    for (size_t i = 0; i < kGovernmentCount; ++i) {
        const Government& g = doc.governments.records[i];
        governments.push_back(Json{{"name", nameOf(doc.governments.names, i)},
            {"maleTitle", text(g.maleTitle.str())}, {"femaleTitle", text(g.femaleTitle.str())}});
    }
    root["governments"] = governments;

    Json leaders = Json::array();
    for (size_t i = 0; i < kLeaderCount; ++i) {
        const Leader& l = doc.leaders.records[i];
        Json titles = Json::array();
        // Each title pair becomes a two-element array, [male, female].
        for (const TitlePair& pair : l.titles)
            titles.push_back(Json::array({text(pair.male.str()), text(pair.female.str())}));
        // The leaders' name list supplies "plural"; the other text fields come from the record
        // itself.
        leaders.push_back(Json{{"leader", text(l.leader.str())}, {"leaderFemale", text(l.leaderFemale.str())},
            {"isMale", l.isMale}, {"color", l.color}, {"style", l.style}, {"plural", nameOf(doc.leaders.names, i)},
            {"adjective", text(l.adjective.str())}, {"attack", l.attack}, {"expand", l.expand},
            {"civilize", l.civilize}, {"titles", titles}});
    }
    root["leaders"] = leaders;

    root["caravan"] = nameList(doc.caravan, kCaravanCount);
    Json orders = Json::array();
    for (size_t i = 0; i < kOrderCount; ++i) {
        const char key = doc.orders.keys[i];
        orders.push_back(Json{{"name", nameOf(doc.orders.names, i)},
            {"key", key == '\0' ? Json("") : text(std::string_view(&key, 1))}});
    }
    root["orders"] = orders;
    root["difficulty"] = nameList(doc.difficulty, kDifficultyCount);
    root["attitudes"] = nameList(doc.attitudes, kAttitudeCount);
    // dump() with no indent gives the whole document on one line.
    return root.dump();
}

} // namespace cli
