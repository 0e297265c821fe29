#include "rules_merge.h"

#include "rules_schema.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace rules {

namespace {

using Counts = std::array<std::optional<std::size_t>, kSectionCount>;

// The record count of every section whose length varies; none for the others.
Counts variableCounts(const RulesDocument& doc)
{
    const schema::Node root = schema::describe(doc);
    Counts counts{};
    for (std::size_t s = 0; s < counts.size(); ++s) {
        const schema::Node& list = root.children[s];
        if (list.kind == schema::Kind::VariableList)
            counts[s] = std::min(list.count(), list.capacity);
    }
    return counts;
}

struct PlacedChange {
    FieldChange change;
    FieldPlace place;
};

bool isCount(const FieldPlace& place)
{
    return !place.record.has_value();
}

bool beyond(const FieldPlace& place, const Counts& counts)
{
    const std::optional<std::size_t>& count = counts[sectionIndex(place.section)];
    return place.record && count && *place.record >= *count;
}

// A side's changes from the base. The fields of records the side removed are
// left out: their "change" is only the count's, and a removed record's name
// reading as empty must not reach a merge that keeps the record.
std::vector<PlacedChange> sideChanges(const RulesDocument& base, const RulesDocument& side, const Counts& sideCounts)
{
    std::vector<PlacedChange> placed;
    for (FieldChange& change : fieldChanges(base, side)) {
        FieldPlace place = placeOf(change.path);
        if (!beyond(place, sideCounts))
            placed.push_back({std::move(change), std::move(place)});
    }
    return placed;
}

std::string countText(const Counts& counts, std::size_t s)
{
    return std::to_string(counts[s].value_or(0));
}

class Merger {
public:
    Merger(const RulesDocument& base, const RulesDocument& ours, const RulesDocument& theirs)
        : m_base(base), m_theirs(theirs), m_baseCounts(variableCounts(base)), m_ourCounts(variableCounts(ours)),
          m_theirCounts(variableCounts(theirs)), m_ourChanges(sideChanges(base, ours, m_ourCounts)),
          m_theirChanges(sideChanges(base, theirs, m_theirCounts))
    {
    }

    MergeResult run()
    {
        mergeFields();
        for (std::size_t s = 0; s < kSectionCount; ++s) {
            if (m_baseCounts[s])
                mergeCount(s);
        }
        // Records beyond the merge's count are not in it: their fields
        // neither change nor conflict; a count conflict brings them back.
        std::erase_if(m_chosen, [&](const PlacedChange& c) { return beyond(c.place, m_mergedCounts); });
        std::erase_if(m_conflicts, [&](const PlacedConflict& c) { return beyond(c.place, m_mergedCounts); });

        MergeResult result{m_base, {}};
        std::vector<FieldChange> chosen;
        chosen.reserve(m_chosen.size());
        for (const PlacedChange& c : m_chosen)
            chosen.push_back(c.change);
        applyChanges(result.merged, chosen);

        for (PlacedConflict& c : m_conflicts) {
            if (isCount(c.place))
                c.conflict.toTheirs = recordsOfTheirs(result.merged, c.place.section);
        }
        std::stable_sort(m_conflicts.begin(), m_conflicts.end(), [](const PlacedConflict& a, const PlacedConflict& b) {
            auto key = [](const FieldPlace& p) {
                return std::pair(sectionIndex(p.section), p.record ? *p.record + 1 : 0);
            };
            return key(a.place) < key(b.place);
        });
        for (PlacedConflict& c : m_conflicts)
            result.conflicts.push_back(std::move(c.conflict));
        return result;
    }

private:
    struct PlacedConflict {
        MergeConflict conflict;
        FieldPlace place;
    };

    void mergeFields()
    {
        std::unordered_map<std::string_view, const PlacedChange*> theirsByPath;
        for (const PlacedChange& t : m_theirChanges)
            theirsByPath.emplace(t.change.path, &t);
        std::unordered_set<std::string_view> ourPaths;
        for (const PlacedChange& o : m_ourChanges) {
            ourPaths.insert(o.change.path);
            m_chosen.push_back(o);
            const auto t = theirsByPath.find(o.change.path);
            if (t != theirsByPath.end() && t->second->change.after != o.change.after) {
                const FieldChange& c = o.change;
                const std::string& theirs = t->second->change.after;
                m_conflicts.push_back({{c.path, c.before, c.after, theirs, {{c.path, c.after, theirs}}}, o.place});
            }
        }
        for (const PlacedChange& t : m_theirChanges) {
            if (!ourPaths.contains(t.change.path))
                m_chosen.push_back(t);
        }
    }

    // The count of section `s`, merged as a field, conflicts too when it would
    // drop a record that a side keeps and changed. In a conflict the count
    // stays ours.
    void mergeCount(std::size_t s)
    {
        const Section section = static_cast<Section>(s);
        const std::string path = pathOf(section, std::nullopt);
        std::size_t merged = *m_baseCounts[s];
        for (const PlacedChange& c : m_chosen) {
            if (c.change.path == path)
                merged = *m_ourCounts[s] != *m_baseCounts[s] ? *m_ourCounts[s] : *m_theirCounts[s];
        }
        const bool conflicted = std::any_of(m_conflicts.begin(), m_conflicts.end(),
                                            [&](const PlacedConflict& c) { return c.conflict.path == path; });
        auto changedBeyond = [&](const std::vector<PlacedChange>& changes) {
            return std::any_of(changes.begin(), changes.end(), [&](const PlacedChange& c) {
                return c.place.section == section && c.place.record && *c.place.record >= merged;
            });
        };
        if (!conflicted && (changedBeyond(m_ourChanges) || changedBeyond(m_theirChanges))) {
            m_conflicts.push_back({{path, countText(m_baseCounts, s), countText(m_ourCounts, s),
                                    countText(m_theirCounts, s), {}},
                                   placeOf(path)});
            // The count stays ours: whichever side's change was chosen, ours
            // replaces it.
            std::erase_if(m_chosen, [&](const PlacedChange& c) { return c.change.path == path; });
            if (*m_ourCounts[s] != *m_baseCounts[s])
                m_chosen.push_back({{path, countText(m_baseCounts, s), countText(m_ourCounts, s)}, placeOf(path)});
            merged = *m_ourCounts[s];
        } else if (conflicted) {
            merged = *m_ourCounts[s];
        }
        m_mergedCounts[s] = merged;
    }

    // Their count, and every field of the records between the merge's count
    // and theirs: those their count adds, or those it drops, so that going
    // back brings their names back too.
    std::vector<FieldChange> recordsOfTheirs(const RulesDocument& merged, Section section) const
    {
        const std::size_t from = std::min(*m_mergedCounts[sectionIndex(section)], *m_theirCounts[sectionIndex(section)]);
        const std::size_t to = std::max(*m_mergedCounts[sectionIndex(section)], *m_theirCounts[sectionIndex(section)]);
        const std::string countPath = pathOf(section, std::nullopt);
        std::vector<FieldChange> changes;
        for (FieldChange& c : fieldChanges(merged, m_theirs)) {
            if (c.path.compare(0, countPath.size(), countPath) != 0)
                continue;
            const FieldPlace place = placeOf(c.path);
            if (place.section == section && (!place.record || (*place.record >= from && *place.record < to)))
                changes.push_back(std::move(c));
        }
        return changes;
    }

    const RulesDocument& m_base;
    const RulesDocument& m_theirs;
    Counts m_baseCounts;
    Counts m_ourCounts;
    Counts m_theirCounts;
    Counts m_mergedCounts{};
    std::vector<PlacedChange> m_ourChanges;
    std::vector<PlacedChange> m_theirChanges;
    std::vector<PlacedChange> m_chosen;
    std::vector<PlacedConflict> m_conflicts;
};

} // namespace

MergeResult mergeRules(const RulesDocument& base, const RulesDocument& ours, const RulesDocument& theirs)
{
    return Merger(base, ours, theirs).run();
}

void takeTheirs(RulesDocument& merged, const MergeConflict& conflict)
{
    applyChanges(merged, conflict.toTheirs);
}

} // namespace rules
