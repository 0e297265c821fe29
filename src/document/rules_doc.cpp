/*
 * Keeps the open rules content and its undo history, and names records and steps in UTF-8 for
 * display. change, load and mergeWithFile each turn a new content into one history step, with
 * field changes or, for a load, whole states on both sides. They take a serial from the shared
 * StepSerials and notify listeners with the step just recorded. undo and redo move the history
 * first and then apply the returned step backward or forward. m_saved holds the content last
 * loaded or saved, and modified() compares against it.
 */
#include "rules_doc.h"

#include "rules/field_captions.h"
#include "rules/rules_schema.h"

#include <algorithm>

namespace document {

std::string recordLabel(const rules::RulesDocument& doc, rules::Section section, std::size_t record)
{
    // A cosmic value is named as its editor shows it, not by the file's key.
    if (section == rules::Section::Cosmic && record < rules::schema::CosmicNames.size())
        return std::string(rules::cosmicCaption(record));
    // "name" is tried first, then "plural"; a record that has neither, or has them empty, falls
    // through to its number.
    for (const char* key : {"name", "plural"}) {
        try {
            const std::string name = rules::fieldText(doc, rules::pathOf(section, record, key));
            if (!name.empty())
                return latin1ToUtf8(name);
        } catch (const rules::FieldError&) {
            // The record has no such field (or lies beyond its list's count).
        }
    }
    // Records count from 0 inside the program but from 1 in messages: record 4 is "#5".
    return "#" + std::to_string(record + 1);
}

namespace {

std::string joined(const std::vector<std::string>& parts, std::size_t most)
{
    std::string text;
    // Example: parts a, b, c, d with most 3 give "a, b, c, ...".
    for (std::size_t i = 0; i < parts.size() && i < most; ++i)
        text += (i ? ", " : "") + parts[i];
    if (parts.size() > most)
        text += ", ...";
    return text;
}

void addOnce(std::vector<std::string>& list, std::string item)
{
    // A linear search, fine for the handful of sections and records named; the first occurrence
    // keeps its place.
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(std::move(item));
}

} // namespace

std::string latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Bytes 0x80 to 0xFF take two UTF-8 bytes: 0xE9 becomes 0xC0 | 3 = C3, then 0x80 |
            // 0x29 = A9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

namespace {

// A path's last part. Paths come in the file system's encoding, which is
// UTF-8 as the descriptions are: unlike the rules file's text, they are not
// Latin-1.
std::string fileNameOnly(const std::string& path)
{
    // Both separators are searched, so Windows and POSIX paths alike lose their folders; a name
    // without any separator is returned whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string describeLoad(const std::string& fileName)
{
    return "Loaded " + fileNameOnly(fileName);
}

std::string describeModMerge(const std::string& modFileName)
{
    return "Merged mod " + fileNameOnly(modFileName);
}

std::string describeChanges(const rules::RulesDocument& after, const std::vector<rules::FieldChange>& changes)
{
    std::vector<std::string> sections;
    std::vector<std::string> records;
    // Looking a name up walks the document: only the few records named are looked up.
    constexpr std::size_t kRecordsNamed = 3;
    std::vector<std::pair<rules::Section, std::size_t>> seen;
    for (const rules::FieldChange& change : changes) {
        const rules::FieldPlace place = rules::placeOf(change.path);
        addOnce(sections, std::string(rules::sectionCaption(place.section)));
        // Every change adds its section, but record names stop being looked up once more than
        // kRecordsNamed records are seen; fields without a record, such as counts, name no record.
        if (!place.record || seen.size() > kRecordsNamed)
            continue;
        const std::pair record{place.section, *place.record};
        // Several fields of one record name it only once.
        if (std::find(seen.begin(), seen.end(), record) != seen.end())
            continue;
        seen.push_back(record);
        records.push_back(recordLabel(after, place.section, *place.record));
    }
    // All sections touched are listed, since joined is given their whole count as its limit.
    const std::string where = joined(sections, sections.size()) + ": ";
    if (changes.size() == 1) {
        const rules::FieldChange& change = changes.front();
        const rules::FieldPlace place = rules::placeOf(change.path);
        // One change without a record is a list's count, so the text reads "Units: Count 8 → 9".
        std::string what = place.record ? recordLabel(after, place.section, *place.record) : "Count";
        const std::string caption = rules::fieldCaption(place.section, place.field);
        if (place.record && !caption.empty())
            what += " " + caption;
        return where + what + " " + latin1ToUtf8(change.before) + " → " + latin1ToUtf8(change.after);
    }
    // Example: eight changes across Warriors and Horsemen give "Units: 8 changes in Warriors,
    // Horsemen".
    std::string text = where + std::to_string(changes.size()) + " changes";
    if (!records.empty())
        text += " in " + joined(records, kRecordsNamed);
    return text;
}

RulesDoc::RulesDoc(StepSerials& serials, std::size_t historyLimit) : m_serials(serials), m_history(historyLimit) {}

bool RulesDoc::modified() const
{
    // The content comparison catches edits undone by hand back to the saved values, which the
    // history alone would still count as a change.
    return isOpen() && !m_history.atSaved() && m_state.content != m_saved;
}

void RulesDoc::load(rules::RulesDocument content, std::string fileName,
                    std::vector<rules::LenientNumber> readLeniently)
{
    // No open file or unsaved changes: the new file starts a fresh history, so none of the dropped
    // changes can be redone into it.
    if (!isOpen() || modified()) {
        m_state = RulesState{std::move(content), std::move(fileName), std::move(readLeniently)};
        m_saved = m_state.content;
        m_history.clear();
        m_history.markSaved();
        m_listeners.notify({ChangeKind::Replaced});
        return;
    }
    // The state replaced matches its own file (or modified() would be true):
    // undoing the load comes back to a state without unsaved changes.
    m_history.markSaved(false);
    RulesStep step;
    step.serial = m_serials.next();
    // The old state is moved into the step, so m_state is reassigned from step.after right after
    // and must not be read in between.
    step.before = std::make_shared<const RulesState>(std::move(m_state));
    step.after = std::make_shared<const RulesState>(
        RulesState{std::move(content), std::move(fileName), std::move(readLeniently)});
    step.description = describeLoad(step.after->fileName);
    m_state = *step.after;
    m_saved = m_state.content;
    m_history.record(std::move(step));
    m_history.markSaved(false);
    // lastDone is the step just recorded, which listeners get as the new step.
    m_listeners.notify({ChangeKind::Recorded, &m_history.lastDone()});
}

void RulesDoc::markSaved(std::string fileName)
{
    m_state.fileName = std::move(fileName);
    // Once written, the file holds what the tables hold, so no number in it was read leniently any
    // more.
    m_state.readLeniently.clear();
    m_saved = m_state.content;
    m_history.markSaved();
    m_listeners.notify({ChangeKind::Saved});
}

bool RulesDoc::change(const rules::RulesDocument& edited, std::string description)
{
    RulesStep step;
    // The difference is taken against the current content, so a window that hands back an
    // unchanged copy records nothing.
    step.changes = rules::fieldChanges(m_state.content, edited);
    if (step.changes.empty())
        return false;
    step.serial = m_serials.next();
    step.description = description.empty() ? describeChanges(edited, step.changes) : std::move(description);
    // Only the field changes are kept in the step; the whole edited copy is kept as the content
    // alone.
    m_state.content = edited;
    m_history.record(std::move(step));
    m_listeners.notify({ChangeKind::Recorded, &m_history.lastDone()});
    return true;
}

void RulesDoc::mergeWithFile(rules::RulesDocument onDisk, const rules::RulesDocument& merged)
{
    // No position of the history holds what the file now holds.
    m_saved = std::move(onDisk);
    m_history.forgetSaved();
    RulesStep step;
    step.changes = rules::fieldChanges(m_state.content, merged);
    if (step.changes.empty()) {
        // The file already holds every change of ours.
        m_listeners.notify({ChangeKind::History});
        return;
    }
    step.serial = m_serials.next();
    step.description = "Merged with " + fileNameOnly(m_state.fileName) + " as changed on disk";
    m_state.content = merged;
    m_history.record(std::move(step));
    m_listeners.notify({ChangeKind::Recorded, &m_history.lastDone()});
}

void RulesDoc::apply(const RulesStep& step, rules::Direction direction)
{
    if (step.replacesAll()) {
        // A load step swaps the whole state, file name and lenient numbers included; field steps
        // touch only the content.
        m_state = direction == rules::Direction::Forward ? *step.after : *step.before;
        return;
    }
    rules::applyChanges(m_state.content, step.changes, direction);
}

void RulesDoc::undo()
{
    if (!m_history.canUndo())
        return;
    // The history moves first and returns the step it passed over, which is then applied backward.
    const RulesStep& step = m_history.undo();
    apply(step, rules::Direction::Backward);
    m_listeners.notify({ChangeKind::Undone, &step});
}

void RulesDoc::redo()
{
    if (!m_history.canRedo())
        return;
    const RulesStep& step = m_history.redo();
    apply(step, rules::Direction::Forward);
    m_listeners.notify({ChangeKind::Redone, &step});
}

void RulesDoc::dropRedo()
{
    if (!m_history.canRedo())
        return;
    // Listeners hear of it only when there was something to drop.
    m_history.dropRedo();
    m_listeners.notify({ChangeKind::History});
}

} // namespace document
