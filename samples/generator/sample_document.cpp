/*
 * Builds the sample rules document from constant tables, one per section; both the rules generator
 * and the picture generator call makeSampleDocument. Advance references are written as short codes
 * and turned into slot indexes by adv, which throws std::logic_error on any code it cannot find.
 * static_asserts tie the length of each table except kImprovements and kCosmic to the document's
 * count for that section, so a row added or removed without changing that count fails to compile.
 * makeSampleDocument copies the tables into a fresh RulesDocument section by section, giving each
 * record the same index as the name pushed for it.
 */
#include "sample_document.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace samples {

namespace {

using namespace rules;

// The reference written as `code`; a typo in the tables below stops the generator.
AdvanceRef adv(std::string_view code)
{
    // The search covers only the slots below kAdvanceEmpty, so a code in a later slot is reported
    // as unknown. The returned reference is the slot index, and if a code appears twice the first
    // slot wins.
    auto it = std::find(AdvanceCodes.begin(), AdvanceCodes.begin() + kAdvanceEmpty, code);
    if (it == AdvanceCodes.begin() + kAdvanceEmpty)
        throw std::logic_error("unknown advance code " + std::string(code));
    return static_cast<AdvanceRef>(it - AdvanceCodes.begin());
}

// Rows follow the order of the advance code slots. preq1 and preq2 go through adv, so every code
// written here, "nil" and "no" included, must be one that adv finds.
struct AdvanceRow {
    int aiValue, modifier;
    const char* preq1;
    const char* preq2;
    int epoch, category;
};

// Record k is the advance with code slot k; its name is AdvanceNames[k - 1].
constexpr AdvanceRow kAdvances[] = {
    {4, -1, "Fli", "Rad", 3, 0},   // AFl
    {5, 1, "nil", "nil", 0, 3},    // Alp
    {3, -1, "Nav", "Tac", 3, 0},   // Amp
    {4, 1, "Mys", "Mat", 1, 3},    // Ast
    {3, 1, "ToG", "Phy", 2, 3},    // Ato
    {5, -1, "Cmb", "Stl", 3, 4},   // Aut
    {5, 0, "Tra", "Rep", 1, 1},    // Ban
    {4, 0, "Iro", "Cst", 0, 4},    // Bri
    {6, 0, "nil", "nil", 0, 4},    // Bro
    {6, 1, "nil", "nil", 0, 2},    // Cer
    {4, 1, "Uni", "Med", 1, 3},    // Che
    {4, -2, "Feu", "Hor", 1, 0},   // Chi
    {5, 1, "Alp", "nil", 0, 2},    // CoL
    {3, -2, "Mob", "AFl", 3, 0},   // CA
    {4, -1, "Ref", "Exp", 2, 4},   // Cmb
    {3, -1, "Phi", "Ind", 2, 2},   // Cmn
    {5, 1, "Min", "MP", 3, 3},     // Cmp
    {4, -2, "Dem", "Met", 2, 0},   // Csc
    {5, 0, "Pot", "Cur", 0, 1},    // Cst
    {4, 0, "Eco", "Ind", 2, 1},    // Cor
    {6, 0, "Bro", "nil", 0, 1},    // Cur
    {5, 2, "Ban", "Inv", 1, 2},    // Dem
    {5, 1, "Ban", "Uni", 1, 1},    // Eco
    {5, 0, "Met", "Mag", 2, 3},    // E1
    {5, 1, "E1", "Eng", 2, 4},     // E2
    {5, 0, "Whe", "Cst", 0, 4},    // Eng
    {3, 2, "Rec", "SFl", 3, 2},    // Env
    {3, -1, "Dem", "Tac", 3, 2},   // Esp
    {4, -1, "Gun", "Che", 1, 4},   // Exp
    {4, -2, "Mon", "War", 0, 0},   // Feu
    {4, -1, "Cmb", "ToG", 2, 4},   // Fli
    {2, -2, "MT", "Csc", 3, 2},    // Fun
    {3, 1, "NP", "Sup", 3, 3},     // FP
    {4, 2, "Med", "Cor", 3, 3},    // Gen
    {3, -2, "Cmn", "Tac", 3, 0},   // Gue
    {6, -2, "Inv", "Iro", 1, 0},   // Gun
    {5, -1, "nil", "nil", 0, 0},   // Hor
    {5, 0, "RR", "Ban", 2, 1},     // Ind
    {6, 1, "Lit", "Bri", 1, 4},    // Inv
    {5, -1, "Bro", "War", 0, 0},   // Iro
    {3, 1, "MP", "Cmn", 3, 2},     // Lab
    {4, 0, "NP", "MP", 3, 3},      // Las
    {4, -2, "Chi", "Gun", 1, 0},   // Ldr
    {5, 2, "Wri", "CoL", 0, 3},    // Lit
    {4, -1, "Stl", "Tac", 3, 0},   // Too
    {4, 0, "Iro", "Phy", 1, 3},    // Mag
    {5, 0, "Alp", "nil", 0, 1},    // Map
    {6, 0, "nil", "nil", 0, 4},    // Mas
    {4, 0, "Aut", "Cor", 3, 1},    // MP
    {5, 1, "Alp", "Mas", 0, 3},    // Mat
    {4, 2, "Phi", "Tra", 1, 2},    // Med
    {4, -1, "Gun", "Uni", 1, 0},   // Met
    {4, 1, "Too", "E2", 3, 4},     // Min
    {4, -2, "Aut", "Tac", 3, 0},   // Mob
    {5, -1, "Cer", "CoL", 0, 2},   // Mon
    {4, 1, "Phi", "PT", 1, 2},     // MT
    {4, 1, "Cer", "Alp", 0, 2},    // Mys
    {5, 0, "Sea", "Ast", 1, 1},    // Nav
    {3, -1, "Ato", "MP", 3, 3},    // NF
    {4, 0, "NF", "E2", 3, 4},      // NP
    {5, 2, "Mys", "Lit", 0, 3},    // Phi
    {4, 1, "Lit", "Nav", 1, 3},    // Phy
    {4, 1, "Ref", "SFl", 3, 4},    // Pla
    {4, 1, "Bri", "Med", 1, 2},    // Plu
    {4, -1, "Hor", "Cer", 0, 2},   // PT
    {5, 0, "nil", "nil", 0, 1},    // Pot
    {4, -1, "Fli", "E1", 2, 4},    // Rad
    {6, 0, "SE", "Bri", 2, 1},     // RR
    {3, 2, "MP", "Dem", 3, 2},     // Rec
    {4, 0, "Che", "Cor", 2, 4},    // Ref
    {4, 1, "E1", "San", 2, 1},     // Rfg
    {5, 2, "CoL", "Lit", 0, 2},    // Rep
    {4, -1, "Cmp", "Mob", 3, 4},   // Rob
    {4, -2, "AFl", "Stl", 3, 0},   // Roc
    {4, 2, "Eng", "Med", 2, 2},    // San
    {5, 0, "Pot", "Map", 0, 1},    // Sea
    {4, 1, "Cmp", "Roc", 3, 3},    // SFl
    {3, -2, "Sup", "Rob", 3, 0},   // Sth
    {5, 0, "Phy", "Inv", 1, 4},    // SE
    {5, -1, "E1", "Ind", 2, 4},    // Stl
    {3, 1, "NP", "Las", 3, 3},     // Sup
    {4, -2, "Csc", "Ldr", 2, 0},   // Tac
    {4, 1, "Feu", "MT", 1, 2},     // The
    {4, 1, "Ast", "Uni", 1, 3},    // ToG
    {6, 1, "CoL", "Wri", 0, 1},    // Tra
    {5, 2, "Ast", "Phi", 1, 3},    // Uni
    {5, -2, "nil", "nil", 0, 0},   // War
    {5, -1, "Hor", "nil", 0, 4},   // Whe
    {6, 1, "Alp", "nil", 0, 3},    // Wri
    {1, 0, "FP", "Gen", 3, 3},     // ...
    {1, 0, "no", "nil", 0, 3},     // U1
    {1, 0, "no", "nil", 1, 3},     // U2
    {1, 0, "no", "nil", 2, 3},     // U3
};
// An extra or missing row fails the build here instead of shifting the records against
// AdvanceNames, which the loop reads by the same index.
static_assert(std::size(kAdvances) == kNamedAdvances);

struct ImprovementRow {
    const char* name;
    int cost, upkeep;
    const char* preq;
};

// Written into records 0 to 38 in this order. No static_assert checks this table, and its length
// of 39 rows is the record index where the wonders start.
constexpr ImprovementRow kImprovements[] = {
    {"Chieftain's Hall", 10, 0, "nil"},
    {"Drill Yard", 3, 1, "nil"},
    {"Grain Store", 5, 1, "Pot"},
    {"Shrine", 3, 1, "Cer"},
    {"Palisade", 5, 0, "Mas"},
    {"Market Square", 7, 1, "Cur"},
    {"Scriptorium", 8, 1, "Wri"},
    {"Magistrate's Court", 6, 1, "CoL"},
    {"Amphitheatre", 7, 3, "Cst"},
    {"Water Channel", 8, 2, "Bri"},
    {"Counting House", 9, 2, "Ban"},
    {"Great Chapel", 10, 2, "MT"},
    {"Lecture Hall", 14, 3, "Uni"},
    {"Dockyard", 6, 1, "Sea"},
    {"Sea Fort", 6, 1, "Met"},
    {"Breakwater", 7, 1, "Eng"},
    {"Trading Floor", 12, 3, "Cor"},
    {"Foundry", 14, 3, "Ind"},
    {"Coal Plant", 15, 4, "Ref"},
    {"River Dam Works", 22, 4, "E2"},
    {"Atomic Plant", 17, 2, "NP"},
    {"Sun Collector", 30, 4, "Env"},
    {"Assembly Plant", 20, 4, "Rob"},
    {"Tram Network", 12, 2, "MP"},
    {"Recycling Centre", 18, 2, "Rec"},
    {"Sewer Tunnels", 11, 2, "San"},
    {"Watch House", 6, 2, "Cmn"},
    {"Radio Mast", 10, 2, "Rad"},
    {"Airfield", 12, 3, "AFl"},
    {"Flak Battery", 9, 2, "Roc"},
    {"Missile Shield", 15, 4, "Las"},
    {"Cold Store", 8, 2, "Rfg"},
    {"Research Institute", 16, 3, "Cmp"},
    {"Orbital Frame", 8, 0, "SFl"},
    {"Orbital Module", 16, 0, "Sup"},
    {"Orbital Thruster", 16, 0, "Pla"},
    {"Regional Seat", 12, 1, "Feu"},
    {"Fishing Quay", 5, 1, "Sea"},
    {"Bastion", 8, 1, "Gun"},
};

// The wonders, in the order of WonderNames: building cost, prerequisite, expiry.
struct WonderRow {
    int cost;
    const char* preq;
    const char* expiry;
};

// The wonders are written after the 39 improvements, so the first row becomes record 39 and the
// 28th becomes record 66. Upkeep is written as 0, and the expiry is stored in wonderExpiry by
// wonder index, not by record index.
constexpr WonderRow kWonders[] = {
    {22, "Bro", "nil"}, {20, "Pot", "RR"},  {21, "Bro", "Fli"}, {20, "Map", "Mag"},
    {28, "Lit", "Uni"}, {18, "Mys", "The"}, {26, "Cst", "Met"}, {30, "Phi", "nil"},
    {30, "Mon", "Dem"}, {32, "Ast", "nil"}, {40, "Nav", "nil"}, {40, "Inv", "Aut"},
    {36, "MT", "nil"},  {34, "Plu", "Ind"}, {40, "Met", "E1"},  {34, "Mag", "Rad"},
    {38, "Eng", "nil"}, {30, "Sea", "Nav"}, {36, "The", "nil"}, {44, "Eco", "nil"},
    {48, "SE", "Cmp"},  {46, "Med", "nil"}, {50, "ToG", "nil"}, {56, "E2", "nil"},
    {60, "Cmp", "nil"}, {60, "SFl", "nil"}, {60, "Cmp", "nil"}, {60, "Gen", "nil"},
};
static_assert(std::size(kWonders) == kWonderCount);

// Fields are listed in the order makeSampleDocument copies them into UnitType. until and preq are
// codes for adv, and flags is a 15-character string passed to UnitFlags.
struct UnitRow {
    const char* name;
    const char* until;
    int domain, move, rng, att, def, hit, firepwr, cost, hold, role;
    const char* preq;
    const char* flags;
};

// Row i becomes units.records[i]. Its domain (0 ground, 1 air, 2 sea) is read back by
// make_sample_picture to pick the drawing, so these 54 rows also decide the 54 cells of the icon
// sheet.
constexpr UnitRow kUnits[] = {
    {"Pioneers", "nil", 0, 1, 0, 0, 1, 2, 1, 3, 0, 5, "nil", "000000000000000"},
    {"Sappers", "nil", 0, 2, 0, 0, 2, 2, 1, 4, 0, 5, "Exp", "000000000000000"},
    {"Clubmen", "Feu", 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, "nil", "000000000000000"},
    {"Shieldbearers", "Gun", 0, 1, 0, 1, 2, 1, 1, 2, 0, 1, "Bro", "000000000000000"},
    {"Slingers", "Iro", 0, 1, 0, 2, 1, 1, 1, 2, 0, 0, "War", "000000000000000"},
    {"Horse Scouts", "Chi", 0, 2, 0, 2, 1, 1, 1, 2, 0, 0, "Hor", "000000000000000"},
    {"Chariots", "Chi", 0, 2, 0, 3, 1, 1, 1, 3, 0, 0, "Whe", "000000000000000"},
    {"Iron Legion", "Gun", 0, 1, 0, 4, 2, 1, 1, 4, 0, 0, "Iro", "000000000000000"},
    {"Pike Square", "Csc", 0, 1, 0, 1, 2, 1, 1, 2, 0, 1, "Feu", "000010000000000"},
    {"Stone Thrower", "Met", 0, 1, 0, 6, 1, 1, 1, 4, 0, 0, "Mat", "000000000000000"},
    {"Lancers", "Ldr", 0, 2, 0, 4, 1, 1, 1, 4, 0, 0, "Chi", "000000000000000"},
    {"Crossbowmen", "Gun", 0, 1, 0, 3, 2, 1, 1, 3, 0, 1, "Mat", "000000000000000"},
    {"Musket Guard", "Csc", 0, 1, 0, 3, 3, 2, 1, 3, 0, 1, "Gun", "000000000000000"},
    {"Field Cannon", "MP", 0, 1, 0, 8, 1, 2, 1, 4, 0, 0, "Met", "000000000000000"},
    {"Dragoons", "Tac", 0, 2, 0, 5, 2, 2, 1, 5, 0, 0, "Ldr", "000000000000000"},
    {"Line Infantry", "Lab", 0, 1, 0, 6, 4, 2, 1, 5, 0, 1, "Csc", "000000000000000"},
    {"Rifle Cavalry", "Mob", 0, 2, 0, 8, 3, 2, 1, 6, 0, 0, "Tac", "000000000000000"},
    {"Alpine Corps", "nil", 0, 1, 0, 5, 5, 2, 1, 5, 0, 1, "Tac", "000001000000000"},
    {"Partisans", "nil", 0, 1, 0, 4, 4, 2, 1, 5, 0, 1, "Gue", "000001000000010"},
    {"Paratroopers", "nil", 0, 1, 0, 6, 4, 2, 1, 6, 0, 1, "CA", "000000100000000"},
    {"Marines", "nil", 0, 1, 0, 8, 5, 2, 1, 6, 0, 0, "Amp", "000000000000100"},
    {"Mech Infantry", "nil", 0, 3, 0, 6, 6, 3, 1, 5, 0, 1, "Lab", "000000000000000"},
    {"Armour", "nil", 0, 3, 0, 10, 5, 3, 1, 8, 0, 0, "Mob", "000000000000000"},
    {"Artillery", "Rob", 0, 1, 0, 10, 1, 2, 2, 5, 0, 0, "MP", "000000000000000"},
    {"Howitzer", "nil", 0, 2, 0, 12, 2, 3, 2, 7, 0, 0, "Rob", "000000001000000"},
    {"Scout Plane", "Rad", 1, 4, 1, 4, 2, 1, 1, 6, 0, 3, "Fli", "000000000010000"},
    {"Interceptor", "Sth", 1, 10, 1, 8, 4, 2, 2, 7, 0, 3, "Rad", "000000000010000"},
    {"Shadow Wing", "nil", 1, 14, 1, 8, 4, 2, 2, 8, 0, 3, "Sth", "000000000010000"},
    {"Heavy Bomber", "Sth", 1, 8, 2, 12, 1, 2, 2, 12, 0, 0, "AFl", "000000000000000"},
    {"Shadow Bomber", "nil", 1, 12, 2, 14, 5, 2, 2, 16, 0, 0, "Sth", "000000000000000"},
    {"Gunship Rotor", "nil", 1, 6, 0, 10, 3, 2, 2, 10, 0, 0, "CA", "000000000000000"},
    {"Guided Rocket", "nil", 1, 12, 1, 18, 0, 1, 3, 6, 0, 0, "Roc", "001000000010000"},
    {"Atom Rocket", "nil", 1, 16, 1, 99, 0, 1, 1, 16, 0, 0, "Roc", "001000000000000"},
    {"Oared Galley", "Nav", 2, 3, 0, 1, 0, 1, 1, 4, 2, 4, "Map", "000000000100000"},
    {"Merchant Cog", "Mag", 2, 3, 0, 0, 1, 1, 1, 4, 3, 4, "Nav", "000000000000000"},
    {"Ram Ship", "Mag", 2, 4, 0, 2, 1, 1, 1, 4, 0, 2, "Sea", "000000000100000"},
    {"Carrack", "Ind", 2, 4, 0, 1, 1, 1, 1, 4, 3, 4, "Nav", "000000000000000"},
    {"Gun Brig", "E1", 2, 4, 0, 4, 2, 2, 1, 5, 2, 2, "Mag", "000000000000000"},
    {"Iron Steamer", "E2", 2, 4, 0, 4, 4, 3, 1, 6, 0, 2, "SE", "000000000000000"},
    {"Escort Ship", "nil", 2, 8, 0, 4, 4, 3, 1, 6, 0, 2, "E1", "100000000000001"},
    {"Battlecruiser", "nil", 2, 6, 0, 6, 6, 3, 2, 8, 0, 2, "Stl", "000000000000001"},
    {"Dreadnought", "nil", 2, 4, 0, 12, 12, 4, 2, 16, 0, 2, "Aut", "000000000000001"},
    {"Submersible", "nil", 2, 3, 0, 8, 2, 3, 2, 6, 8, 2, "Cmb", "000000000001000"},
    {"Flat Top", "nil", 2, 5, 0, 1, 9, 4, 2, 16, 8, 2, "AFl", "000000010000001"},
    {"Troop Ship", "nil", 2, 5, 0, 0, 3, 3, 1, 5, 8, 4, "Ind", "000000000000000"},
    {"Envoy", "Esp", 0, 2, 0, 0, 0, 1, 1, 3, 0, 6, "Wri", "000000000000010"},
    {"Secret Agent", "nil", 0, 3, 0, 0, 0, 1, 1, 3, 0, 6, "Esp", "000000000000010"},
    {"Trade Wagon", "Cor", 0, 1, 0, 0, 1, 1, 1, 5, 0, 7, "Tra", "000000000000000"},
    {"Cargo Truck", "nil", 0, 2, 0, 0, 1, 1, 1, 7, 0, 7, "Cor", "000000000000000"},
    {"Pathfinder", "Gue", 0, 1, 0, 0, 1, 1, 1, 3, 0, 0, "Sea", "000001000000010"},
    {"Zealots", "nil", 0, 1, 0, 4, 4, 2, 1, 2, 0, 1, "Fun", "000100000000000"},
    {"Extra Land", "nil", 0, 1, 0, 1, 1, 1, 1, 3, 0, 0, "no", "000000000000000"},
    {"Extra Sea", "nil", 2, 3, 0, 1, 1, 1, 1, 4, 0, 2, "no", "000000000000000"},
    {"Extra Air", "nil", 1, 6, 1, 2, 1, 1, 1, 6, 0, 3, "no", "000000000000000"},
};
static_assert(std::size(kUnits) == kUnitCount);

struct TerrainRow {
    const char* name;
    // The base rows give all 14 values. The special-resource rows give only the first five and
    // leave the other members of Terrain at their defaults.
    Terrain values;
};

// Terrain effects: 0 yes, 1 no, 2 Drt .. 12 Oce. Transform: 0 none, 1 Drt .. 11 Oce.
constexpr TerrainRow kTerrain[] = {
    {"Desert", {1, 2, 0, 1, 0, 0, 1, 5, 1, 0, 1, 10, 0, 2}},
    {"Plains", {1, 2, 1, 1, 0, 0, 1, 5, 1, 5, 0, 15, 0, 3}},
    {"Grassland", {1, 2, 2, 0, 0, 0, 1, 5, 1, 5, 0, 15, 0, 5}},
    {"Forest", {2, 3, 1, 2, 0, 3, 0, 5, 0, 10, 0, 15, 0, 3}},
    {"Hills", {2, 4, 1, 0, 0, 0, 1, 10, 1, 0, 3, 10, 0, 2}},
    {"Mountains", {3, 6, 0, 1, 0, 1, 0, 0, 0, 0, 2, 10, 0, 5}},
    {"Tundra", {1, 2, 1, 0, 0, 0, 1, 5, 1, 1, 0, 0, 0, 1}},
    {"Glacier", {2, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 15, 0, 7}},
    {"Swamp", {2, 2, 1, 0, 0, 4, 0, 15, 0, 5, 0, 15, 0, 2}},
    {"Jungle", {2, 2, 1, 0, 0, 4, 0, 15, 0, 5, 0, 15, 0, 2}},
    {"Ocean", {1, 2, 1, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
    // The first special resource of each base type, Desert to Ocean ...
    {"Oasis", {1, 2, 3, 1, 0}},
    {"Wild Horses", {1, 2, 1, 3, 0}},
    {"Clover", {1, 2, 3, 0, 1}},
    {"Deer", {2, 3, 3, 2, 0}},
    {"Copper", {2, 4, 1, 2, 2}},
    {"Silver", {3, 6, 0, 1, 5}},
    {"Caribou", {1, 2, 3, 0, 0}},
    {"Ice Crystals", {2, 2, 0, 0, 3}},
    {"Peat", {2, 2, 1, 3, 0}},
    {"Cocoa", {2, 2, 1, 0, 3}},
    {"Pearls", {1, 2, 1, 0, 4}},
    // ... and the second.
    {"Salt Flats", {1, 2, 0, 1, 3}},
    {"Flax", {1, 2, 1, 1, 2}},
    {"Cattle", {1, 2, 3, 1, 0}},
    {"Honey", {2, 3, 2, 1, 1}},
    {"Vineyard", {2, 4, 2, 0, 3}},
    {"Iron", {3, 6, 0, 4, 0}},
    {"Amber", {1, 2, 1, 0, 3}},
    {"Seal Colony", {2, 2, 2, 0, 1}},
    {"Spices", {2, 2, 2, 0, 3}},
    {"Gemstones", {2, 2, 1, 0, 4}},
    {"Tuna Shoal", {1, 2, 3, 1, 1}},
};
// The 33 rows come in three runs of 11. Base type i (Desert 0 to Ocean 10) has its first special
// at i + 11 and its second at i + 22, so Desert's are Oasis at 11 and Salt Flats at 22.
static_assert(std::size(kTerrain) == kTerrainCount);

struct GovernmentRow {
    const char* name;
    const char* male;
    const char* female;
};

constexpr GovernmentRow kGovernments[] = {
    {"Anarchy", "Strongman", "Strongwoman"},
    {"Despotism", "Tyrant", "Tyranness"},
    {"Monarchy", "King", "Queen"},
    {"Communism", "Chairman", "Chairwoman"},
    {"Fundamentalism", "High Prophet", "High Prophetess"},
    {"Republic", "First Consul", "First Consul"},
    {"Democracy", "President", "President"},
};
static_assert(std::size(kGovernments) == kGovernmentCount);

// government is the index written into leader.titles. For example, {2, "Sky Lord", "Sky Lady"}
// sets titles[2] for that leader and nothing else.
struct TitleRow {
    int government;
    const char* male;
    const char* female;
};

// plural becomes the leader's entry in leaders.names. The other text fields become Title values on
// the record.
struct LeaderRow {
    const char* leader;
    const char* leaderFemale;
    bool isMale;
    int color, style;
    const char* plural;
    const char* adjective;
    int attack, expand, civilize;
    std::initializer_list<TitleRow> titles;
};

// Row i fills leaders.records[i]. The colour field cycles through 0 to 6 three times across the 21
// rows.
const LeaderRow kLeaders[] = {
    {"Aldric", "Brenna", true, 0, 1, "Varanians", "Varanian", 1, 1, -1, {}},
    {"Temuk", "Saya", true, 1, 2, "Khesh", "Kheshi", 1, 1, -1, {{2, "Sky Lord", "Sky Lady"}}},
    {"Osmar", "Ilka", true, 2, 3, "Norrim", "Norric", 0, 1, 0, {}},
    {"Corvin", "Heliane", false, 3, 1, "Thessarians", "Thessarian", -1, 0, 1, {{5, "Archon", "Archontess"}}},
    {"Kaidar", "Amira", true, 4, 0, "Suhrans", "Suhran", 1, -1, -1, {}},
    {"Bodrik", "Valka", true, 5, 3, "Grenlanders", "Grenland", 1, 0, -1, {}},
    {"Jian Tao", "Mei Lin", true, 6, 2, "Shaolans", "Shaolan", -1, -1, 1,
     {{2, "Celestial Lord", "Celestial Lady"}, {6, "Premier", "Premier"}}},
    {"Ezrin", "Tovah", true, 0, 0, "Qadirites", "Qadirite", -1, 1, 1, {}},
    {"Olveno", "Ines", true, 1, 3, "Castrians", "Castrian", 1, 1, 0, {}},
    {"Yaotl", "Xochi", true, 2, 0, "Tlacans", "Tlacan", 1, -1, -1, {}},
    {"Ruarc", "Aislin", true, 3, 3, "Eirans", "Eiran", 0, -1, 1, {}},
    {"Sigvar", "Runa", true, 4, 3, "Fjordmen", "Fjord", 1, 1, -1, {{0, "Sea King", "Sea Queen"}}},
    {"Nkosi", "Thandi", true, 5, 0, "Amazwe", "Amazwe", -1, 1, 0, {}},
    {"Pachac", "Killa", true, 6, 0, "Andeans", "Andean", -1, 1, 1, {}},
    {"Hiroku", "Sayo", true, 0, 2, "Kaizans", "Kaizan", 1, -1, -1, {}},
    {"Arshan", "Roxan", true, 1, 0, "Parsans", "Parsan", 0, 1, 1, {}},
    {"Wolfram", "Hedda", true, 2, 3, "Teutars", "Teutar", 1, 0, -1, {}},
    {"Kanuk", "Sihu", true, 3, 0, "Plainsfolk", "Plainsfolk", -1, 1, 0, {}},
    {"Lucan", "Livia", true, 4, 1, "Aurelians", "Aurelian", 1, 1, 1,
     {{3, "Prefect", "Prefecta"}, {5, "Tribune", "Tribuness"}}},
    {"Marek", "Zofia", true, 5, 3, "Vistulans", "Vistulan", 0, -1, 1, {}},
    {"Ngata", "Aroha", true, 6, 0, "Wakans", "Wakan", -1, -1, 0, {}},
};
static_assert(std::size(kLeaders) == kLeaderCount);

constexpr const char* kCaravan[] = {
    "Hides", "Timber", "Wool",  "Salt",    "Copper", "Glassware",  "Dyes",    "Wine",
    "Spices", "Silk",  "Ivory", "Incense", "Jade",   "Silverware", "Perfume", "Gold",
};
static_assert(std::size(kCaravan) == kCaravanCount);

struct OrderRow {
    const char* name;
    char key;
};

// key is stored in orders.keys at the order's own index. The 11 keys listed here are all
// different.
constexpr OrderRow kOrders[] = {
    {"Fortify", 'F'},  {"Sentry", 'S'},         {"Build Road", 'R'}, {"Irrigate", 'I'},
    {"Dig Mine", 'M'}, {"Transform", 'O'},      {"Build Stockade", 'K'}, {"Pillage", 'P'},
    {"Return Home", 'H'}, {"Wait", 'W'},        {"Clean Up", 'C'},
};
static_assert(std::size(kOrders) == kOrderCount);

constexpr const char* kDifficulty[] = {"Novice", "Apprentice", "Journeyman", "Veteran", "Master", "Legend"};
static_assert(std::size(kDifficulty) == kDifficultyCount);

constexpr const char* kAttitudes[] = {"Furious", "Hostile", "Wary",     "Cool",   "Neutral",
                                      "Cordial", "Friendly", "Warm",    "Devoted"};
static_assert(std::size(kAttitudes) == kAttitudeCount);

// The array's bound is kCosmicCount, so more values than that fail to compile and fewer would
// leave the remaining entries zero. The values are copied into doc.cosmic in this order.
constexpr std::int32_t kCosmic[kCosmicCount] = {3, 3, 2, 9, 9, 1, 2, 5, 12, 9, 15, 11, 8, 4, 4, 9, 18, 40, 40, 9, 5, 6};

} // namespace

// Each call returns a new document. A code that adv cannot find throws std::logic_error out of
// this function before any document is returned.
RulesDocument makeSampleDocument()
{
    RulesDocument doc;
    // std::copy writes kCosmicCount values from the start of doc.cosmic, so doc.cosmic must hold
    // at least that many.
    std::copy(std::begin(kCosmic), std::end(kCosmic), doc.cosmic.begin());

    for (std::size_t i = 0; i < std::size(kAdvances); ++i) {
        const AdvanceRow& row = kAdvances[i];
        // Names are pushed in row order, so name i and records[i] describe the same advance.
        doc.advances.names.emplace_back(AdvanceNames[i]);
        doc.advances.records[i] =
            Advance{row.aiValue, row.modifier, adv(row.preq1), adv(row.preq2), row.epoch, row.category};
    }

    for (const ImprovementRow& row : kImprovements) {
        // The index comes from names.size() before the name is pushed, so the record and its name
        // share that index. Pushing the name first would put every record one slot later. The
        // first row writes records[0] and Bastion writes records[38].
        doc.improvements.records[doc.improvements.names.size()] = Improvement{row.cost, row.upkeep, adv(row.preq)};
        doc.improvements.names.emplace_back(row.name);
    }
    for (std::size_t w = 0; w < std::size(kWonders); ++w) {
        const WonderRow& row = kWonders[w];
        // The same count carries on from the improvements, so wonder w lands at record 39 + w
        // while w alone indexes wonderExpiry.
        doc.improvements.records[doc.improvements.names.size()] = Improvement{row.cost, 0, adv(row.preq)};
        doc.improvements.names.emplace_back(WonderNames[w]);
        doc.wonderExpiry[w] = adv(row.expiry);
    }

    for (std::size_t i = 0; i < std::size(kUnits); ++i) {
        const UnitRow& row = kUnits[i];
        UnitType& unit = doc.units.records[i];
        // until is resolved through adv in the same way as the advance prerequisites, so a bad
        // code stops the build here.
        unit.until = adv(row.until);
        unit.domain = row.domain;
        unit.move = row.move;
        unit.rng = row.rng;
        unit.att = row.att;
        unit.def = row.def;
        unit.hit = row.hit;
        unit.firepwr = row.firepwr;
        unit.cost = row.cost;
        unit.hold = row.hold;
        unit.role = row.role;
        unit.preq = adv(row.preq);
        unit.flags = UnitFlags(row.flags);
        doc.units.names.emplace_back(row.name);
    }

    for (std::size_t i = 0; i < std::size(kTerrain); ++i) {
        doc.terrain.names.emplace_back(kTerrain[i].name);
        // The whole Terrain value is copied, including the members that the short rows left at
        // their defaults.
        doc.terrain.records[i] = kTerrain[i].values;
    }

    for (std::size_t i = 0; i < std::size(kGovernments); ++i) {
        doc.governments.names.emplace_back(kGovernments[i].name);
        // Each record holds the male title first and then the female one.
        doc.governments.records[i] =
            Government{Title(kGovernments[i].male), Title(kGovernments[i].female)};
    }

    for (std::size_t i = 0; i < std::size(kLeaders); ++i) {
        const LeaderRow& row = kLeaders[i];
        Leader& leader = doc.leaders.records[i];
        leader.leader = Title(row.leader);
        leader.leaderFemale = Title(row.leaderFemale);
        leader.isMale = row.isMale;
        leader.color = row.color;
        leader.style = row.style;
        leader.adjective = Title(row.adjective);
        leader.attack = row.attack;
        leader.expand = row.expand;
        leader.civilize = row.civilize;
        // Only the governments listed in the row get titles. The Shaolans row sets titles[2] and
        // titles[6], while Aldric's empty list sets none.
        for (const TitleRow& title : row.titles)
            leader.titles[static_cast<std::size_t>(title.government)] = TitlePair{Title(title.male), Title(title.female)};
        // The plural, not the leader's name, is what is pushed as the record's name.
        doc.leaders.names.emplace_back(row.plural);
    }

    // assign replaces the section's contents with the 16 goods in table order.
    doc.caravan.assign(std::begin(kCaravan), std::end(kCaravan));
    for (std::size_t i = 0; i < std::size(kOrders); ++i) {
        doc.orders.names.emplace_back(kOrders[i].name);
        // orders.names and orders.keys share index i, so each name is paired with its key by
        // position.
        doc.orders.keys[i] = kOrders[i].key;
    }
    doc.difficulty.assign(std::begin(kDifficulty), std::end(kDifficulty));
    doc.attitudes.assign(std::begin(kAttitudes), std::end(kAttitudes));
    return doc;
}

} // namespace samples
