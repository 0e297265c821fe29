// The steps of a document's history and where the document stands in them:
// how many are done, which of the positions match a file on disk, and how many
// are kept. A step knows how to describe itself; applying it is the
// document's business, so that the history stays the same for every kind of
// content.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace document {

// What every step carries whatever it changes: the text the user sees and its
// place in the order of all steps of all documents (see Workspace).
struct StepInfo {
    std::string description;
    std::uint64_t serial = 0;
};

// Hands out the serial numbers of steps: one counter shared by the documents
// of a workspace, so that their steps can be put in one order.
class StepSerials {
public:
    std::uint64_t next() { return ++m_last; }

private:
    std::uint64_t m_last = 0;
};

// The listeners of a document: plain callbacks, told after each change.
template <class Event>
class Listeners {
public:
    using Callback = std::function<void(const Event&)>;
    int add(Callback callback)
    {
        m_callbacks.emplace_back(++m_lastId, std::move(callback));
        return m_lastId;
    }
    void remove(int id)
    {
        std::erase_if(m_callbacks, [id](const auto& entry) { return entry.first == id; });
    }
    void notify(const Event& event) const
    {
        // A listener may add or remove listeners while told.
        const auto callbacks = m_callbacks;
        for (const auto& entry : callbacks)
            entry.second(event);
    }

private:
    std::vector<std::pair<int, Callback>> m_callbacks;
    int m_lastId = 0;
};

template <class Step>
class History {
public:
    // Older steps are dropped beyond this many.
    static constexpr std::size_t kDefaultLimit = 1000;

    explicit History(std::size_t limit = kDefaultLimit) : m_limit(std::max<std::size_t>(limit, 1)) {}

    const std::deque<Step>& steps() const { return m_steps; }
    // How many steps, from the first, are applied.
    std::size_t done() const { return m_done; }
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    const Step& lastDone() const { return m_steps[m_done - 1]; }
    const Step& nextToRedo() const { return m_steps[m_done]; }

    // A new step after those done; the steps undone before are gone.
    void record(Step step)
    {
        dropRedo();
        m_steps.push_back(std::move(step));
        ++m_done;
        if (m_steps.size() > m_limit) {
            m_steps.pop_front();
            --m_done;
            // The position before the dropped step can no longer be reached.
            std::erase(m_saved, std::size_t{0});
            for (std::size_t& position : m_saved)
                --position;
        }
    }
    const Step& undo() { return m_steps[--m_done]; }
    const Step& redo() { return m_steps[m_done++]; }

    void dropRedo()
    {
        m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
        std::erase_if(m_saved, [this](std::size_t position) { return position > m_done; });
    }
    // Starts a new history at the present state, which is not known to match any file.
    void clear()
    {
        m_steps.clear();
        m_done = 0;
        m_saved.clear();
    }

    // The present state is what a file now holds. `onlyOne`: the file was
    // written, so other positions no longer are known to match it.
    void markSaved(bool onlyOne = true)
    {
        if (onlyOne)
            m_saved.clear();
        if (!atSaved())
            m_saved.push_back(m_done);
    }
    // No position is known to match the file any more: it was changed by
    // someone else.
    void forgetSaved() { m_saved.clear(); }
    bool atSaved() const { return std::find(m_saved.begin(), m_saved.end(), m_done) != m_saved.end(); }

private:
    std::deque<Step> m_steps;
    std::size_t m_done = 0;
    std::size_t m_limit;
    // The positions whose state matches a file on disk: the last save or
    // load, and, across a load, the state of the file loaded before.
    std::vector<std::size_t> m_saved;
};

// What a document tells its listeners.
enum class ChangeKind {
    Recorded, // a new step, already in the content (its maker has the content so)
    Undone,   // `step` was taken back
    Redone,   // `step` was made again
    Replaced, // the whole content is new (a load that starts a new history)
    Saved,    // the content was written; the file name may be new
    History,  // only the history changed (steps dropped)
};

} // namespace document
