// Shared pieces of the editor tests: the sample document, the fixture every
// editor's tests share, finding controls by name, and the lines that differ
// between two saved files.
#pragma once

#include "support/collected_errors.h"

#include "rules/rules_reader.h"
#include "rules/rules_writer.h"

#include "controls/numeric_edit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline rules::RulesDocument sampleDocument()
{
    return rules::loadRulesFile(std::string(TRE_SAMPLES_DIR) + "/rules.txt", rules::RulesDocument{});
}

// An editor of type Form on `doc`, for the tests that go over every editor
// with a table of them.
template <class Form>
std::unique_ptr<Form> makeEditor(rules::RulesDocument& doc)
{
    return std::make_unique<Form>(doc);
}

template <class T>
T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

using testsupport::CollectedErrors;

// The texts of a choice list's entries, in order.
inline QStringList entries(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The widgets of `expected` in the order the keyboard reaches them, starting
// at the first; widgets in between that are not in `expected` are left out.
inline std::vector<QWidget*> keyboardOrder(const std::vector<QWidget*>& expected)
{
    std::vector<QWidget*> order;
    if (expected.empty())
        return order;
    QWidget* w = expected.front();
    do {
        if (std::find(expected.begin(), expected.end(), w) != expected.end())
            order.push_back(w);
        w = w->nextInFocusChain();
    } while (w != expected.front() && order.size() < expected.size());
    return order;
}

// An editor on the sample document, its lists filled as after a load, with
// its controls found by their names.
template <class Form>
struct EditorFixture {
    CollectedErrors errors;
    rules::RulesDocument doc = sampleDocument();
    Form form{doc};

    EditorFixture() { form.documentReloaded(); }
    void open()
    {
        form.show();
        form.activateWindow();
    }
    QListWidget* list(const char* name = "ListBox1") { return child<QListWidget>(&form, name); }
    // Selects record `number` (from 1) in the first list.
    void select(int number) { list()->setCurrentRow(number - 1); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(&form, name); }
    controls::TVelNumericEdit* number(const char* name) { return child<controls::TVelNumericEdit>(&form, name); }
    QComboBox* choice(const char* name) { return child<QComboBox>(&form, name); }
    QPushButton* button(const char* name) { return child<QPushButton>(&form, name); }
};

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines (1-based numbers) in which two saved files differ; both must have
// the same number of lines.
inline std::vector<int> differingLines(const rules::RulesDocument& before, const rules::RulesDocument& after)
{
    const auto a = lines(rules::rulesText(before));
    const auto b = lines(rules::rulesText(after));
    EXPECT_EQ(a.size(), b.size());
    std::vector<int> differ;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            differ.push_back(static_cast<int>(i + 1));
    }
    return differ;
}

inline int lineOf(const rules::RulesDocument& doc, const std::string& start)
{
    const auto all = lines(rules::rulesText(doc));
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind(start, 0) == 0)
            return static_cast<int>(i + 1);
    }
    return -1;
}

} // namespace testsupport
