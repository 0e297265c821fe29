/*
 * Joins the rules and picture histories into one timeline ordered by the serials both documents
 * take from one StepSerials. Recording a step in either document drops the other's redo steps, so
 * the two histories never branch against each other. Undo takes whichever document's last done
 * step has the larger serial, and redo whichever next step has the smaller one. steps, done and
 * goTo expose the joined timeline as one list and one position in it.
 */
#include "workspace.h"

#include <algorithm>
#include <optional>

namespace document {

Workspace::Workspace(std::size_t historyLimit) : m_rules(m_serials, historyLimit), m_picture(m_serials, historyLimit)
{
    // The lambdas capture this, so the destructor removes them before the documents they reach are
    // destroyed.
    m_rulesListener = m_rules.listeners().add([this](const RulesEvent& event) {
        if (event.kind == ChangeKind::Recorded)
            m_picture.dropRedo();
    });
    m_pictureListener = m_picture.listeners().add([this](const PictureEvent& event) {
        if (event.kind == ChangeKind::Recorded)
            m_rules.dropRedo();
    });
}

Workspace::~Workspace()
{
    m_rules.listeners().remove(m_rulesListener);
    m_picture.listeners().remove(m_pictureListener);
}

std::vector<Workspace::Entry> Workspace::steps() const
{
    struct Ordered {
        std::uint64_t serial;
        Entry entry;
    };
    std::vector<Ordered> ordered;
    const auto& rulesSteps = m_rules.history().steps();
    for (std::size_t i = 0; i < rulesSteps.size(); ++i)
        ordered.push_back({rulesSteps[i].serial, {rulesSteps[i].description, Owner::Rules, i < m_rules.history().done()}});
    const auto& pictureSteps = m_picture.history().steps();
    for (std::size_t i = 0; i < pictureSteps.size(); ++i)
        ordered.push_back(
            {pictureSteps[i].serial, {pictureSteps[i].description, Owner::Picture, i < m_picture.history().done()}});
    // Serials come from one counter, so sorting by them restores the order the steps were recorded
    // across both documents.
    std::sort(ordered.begin(), ordered.end(), [](const Ordered& a, const Ordered& b) { return a.serial < b.serial; });
    std::vector<Entry> entries;
    entries.reserve(ordered.size());
    for (Ordered& o : ordered)
        entries.push_back(std::move(o.entry));
    return entries;
}

std::size_t Workspace::done() const
{
    return m_rules.history().done() + m_picture.history().done();
}

std::optional<Workspace::Owner> Workspace::undoOwner() const
{
    const bool rules = m_rules.history().canUndo();
    const bool picture = m_picture.history().canUndo();
    if (rules && picture)
        return m_rules.history().lastDone().serial > m_picture.history().lastDone().serial ? Owner::Rules
                                                                                          : Owner::Picture;
    if (rules)
        return Owner::Rules;
    if (picture)
        return Owner::Picture;
    return std::nullopt;
}

std::optional<Workspace::Owner> Workspace::redoOwner() const
{
    const bool rules = m_rules.history().canRedo();
    const bool picture = m_picture.history().canRedo();
    if (rules && picture)
        return m_rules.history().nextToRedo().serial < m_picture.history().nextToRedo().serial ? Owner::Rules
                                                                                              : Owner::Picture;
    if (rules)
        return Owner::Rules;
    if (picture)
        return Owner::Picture;
    return std::nullopt;
}

bool Workspace::canUndo() const
{
    return undoOwner().has_value();
}

bool Workspace::canRedo() const
{
    return redoOwner().has_value();
}

std::string Workspace::undoDescription() const
{
    const auto owner = undoOwner();
    if (!owner)
        return {};
    return *owner == Owner::Rules ? m_rules.history().lastDone().description
                                  : m_picture.history().lastDone().description;
}

std::string Workspace::redoDescription() const
{
    const auto owner = redoOwner();
    if (!owner)
        return {};
    return *owner == Owner::Rules ? m_rules.history().nextToRedo().description
                                  : m_picture.history().nextToRedo().description;
}

void Workspace::undo()
{
    if (const auto owner = undoOwner())
        *owner == Owner::Rules ? m_rules.undo() : m_picture.undo();
}

void Workspace::redo()
{
    if (const auto owner = redoOwner())
        *owner == Owner::Rules ? m_rules.redo() : m_picture.redo();
}

void Workspace::goTo(std::size_t count)
{
    // count is a position in the joined list: from 5 done steps, goTo(3) undoes the two latest;
    // each loop stops early if its history has no more steps.
    while (done() > count && canUndo())
        undo();
    while (done() < count && canRedo())
        redo();
}

} // namespace document
