/*
 * Holds the fixed text tables of the rules format as constant arrays: advance references, terrain
 * keywords, and the display names of advances and wonders. Each array is indexed by the number the
 * rest of the code stores. AdvanceCodes and AdvanceNames run parallel, offset by one, so the code
 * and the name of one advance are both found from the same AdvanceRef.
 */
#include "codes.h"

namespace rules {

// The index is the AdvanceRef: 0 is "nil" and 94 is "no". AdvanceRef 1 is written "AFl", while
// AdvanceNames[0] gives its name. The five entries after "no" are empty strings, AdvanceRef 95
// among them.
const std::array<std::string_view, kAdvanceCodeSlots> AdvanceCodes = {
    "nil", "AFl", "Alp", "Amp", "Ast", "Ato", "Aut", "Ban", "Bri", "Bro",
    "Cer", "Che", "Chi", "CoL", "CA",  "Cmb", "Cmn", "Cmp", "Csc", "Cst",
    "Cor", "Cur", "Dem", "Eco", "E1",  "E2",  "Eng", "Env", "Esp", "Exp",
    "Feu", "Fli", "Fun", "FP",  "Gen", "Gue", "Gun", "Hor", "Ind", "Inv",
    "Iro", "Lab", "Las", "Ldr", "Lit", "Too", "Mag", "Map", "Mas", "MP",
    "Mat", "Med", "Met", "Min", "Mob", "Mon", "MT",  "Mys", "Nav", "NF",
    "NP",  "Phi", "Phy", "Pla", "Plu", "PT",  "Pot", "Rad", "RR",  "Rec",
    "Ref", "Rfg", "Rep", "Rob", "Roc", "San", "Sea", "SFl", "Sth", "SE",
    "Stl", "Sup", "Tac", "The", "ToG", "Tra", "Uni", "War", "Whe", "Wri",
    "...", "U1",  "U2",  "U3",  "no",  "",    "",    "",    "",    "",
};

// The count in the array type must match the list. An extra entry fails to compile, and a missing
// one would leave an empty keyword at the end.
const std::array<std::string_view, kTerrainKeywordCount> TerrainKeywords = {
    "yes", "no", "Drt", "Pln", "Grs", "For", "Hil", "Mou", "Tun", "Gla", "Swa", "Jun", "Oce",
};

// The list runs from AdvanceRef 1 to 93, so the last four names pair with the codes "...", "U1",
// "U2" and "U3".
const std::array<std::string_view, kNamedAdvances> AdvanceNames = {
    "Advanced Flight", "Alphabet", "Amphibious Warfare", "Astronomy", "Atomic Theory",
    "Automobile", "Banking", "Bridge Building", "Bronze Working", "Ceremonial Burial",
    "Chemistry", "Chivalry", "Code of Laws", "Combined Arms", "Combustion",
    "Communism", "Computers", "Conscription", "Construction", "The Corporation",
    "Currency", "Democracy", "Economics", "Electricity", "Electronics",
    "Engineering", "Environmentalism", "Espionage", "Explosives", "Feudalism",
    "Flight", "Fundamentalism", "Fusion Power", "Genetic Engineering", "Guerrilla Warfare",
    "Gunpowder", "Horseback Riding", "Industrialization", "Invention", "Iron Working",
    "Labor Union", "The Laser", "Leadership", "Literacy", "Machine Tools",
    "Magnetism", "Map Making", "Masonry", "Mass Production", "Mathematics",
    "Medicine", "Metallurgy", "Miniaturization", "Mobile Warfare", "Monarchy",
    "Monotheism", "Mysticism", "Navigation", "Nuclear Fission", "Nuclear Power",
    "Philosophy", "Physics", "Plastics", "Plumbing", "Polytheism",
    "Pottery", "Radio", "Railroad", "Recycling", "Refining",
    "Refrigeration", "The Republic", "Robotics", "Rocketry", "Sanitation",
    "Seafaring", "Space Flight", "Stealth", "Steam Engine", "Steel",
    "Superconductor", "Tactics", "Theology", "Theory of Gravity", "Trade",
    "University", "Warrior Code", "The Wheel", "Writing", "Future Technology",
    "User Def Tech A", "User Def Tech B", "User Def Tech C",
};

// Wonders 8 to 24 carry names of our own making.
const std::array<std::string_view, kWonderCount> WonderNames = {
    "Pyramids", "Hanging Gardens", "Colossus", "Lighthouse", "Great Library",
    "Oracle", "Great Wall", "Aldren's Academy", "Queen Sera's Court", "Mirel's Observatory",
    "Toval's Voyage", "Kandor's Workshop", "Brother Osric's Abbey", "Lady Venn's Gardens", "Hasko's Forge",
    "Ilmar's Beacon", "Varro's Aqueduct", "Temple of Tides", "Orsin's Codex", "Grand Exchange",
    "Pell's Engine", "Dara's Clinic", "Sky Cathedral", "Wenlock's Dam", "United Nations",
    "Apollo Program", "SETI", "Cure for Cancer",
};

} // namespace rules
