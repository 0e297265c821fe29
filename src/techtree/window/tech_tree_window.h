// The "Tech Tree" window: the advances of a table as a tree, drawn as
// `tarvenor-tool rules techtree` draws them, with a legend, zoom and pan, a
// search field, a highlight of everything the selected advance needs and
// opens, and "Save as SVG/PNG...". It reads the table from its owner through
// a source function each time it is shown and, debounced, after tableChanged().
#pragma once

#include "rules/rules_document.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace techtree {

class TreeScene;
class TreeView;

class TechTreeWindow : public QWidget {
    Q_OBJECT
public:
    using TableSource = std::function<rules::RulesDocument()>;
    // Answers "Save as SVG/PNG..." with a file name; empty for none.
    using FileChooser = std::function<QString(QWidget* parent)>;

    // The window is a window of its own, also when it has a parent: a child
    // of a modal dialog stays usable beside it.
    explicit TechTreeWindow(TableSource source, QWidget* parent = nullptr);
    ~TechTreeWindow() override;

    // The table changed: the tree follows shortly after the last change.
    void tableChanged();
    // Reads the table and draws the tree now.
    void refresh();

    // Selects and highlights advance `record` (from 1; 0 for none) and scrolls
    // it into view, without advanceSelected: the owner chose it.
    void selectAdvance(int record);
    int selectedAdvance() const;

    // Selects, highlights and centres the advance whose name best fits `text`
    // (the whole name, else its start, else a part of it, ignoring case; the
    // next such advance when the selected one fits already). Returns false when
    // no advance fits.
    bool find(const QString& text);

    // Writes the tree as SVG (for a name ending in .svg) or PNG (.png).
    // Returns false after showing the message when it cannot.
    bool exportTo(const QString& path);
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    TreeScene* scene() const { return m_scene; }
    TreeView* view() const { return m_view; }
    QLineEdit* searchField() const { return m_search; }
    // "Units and improvements": each box lists what its advance allows, as `--with-units` does.
    QCheckBox* allowsBox() const { return m_allows; }

signals:
    // The user selected an advance in the window (a click or the search).
    void advanceSelected(int record);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void userSelects(int record, bool centre);
    void showStatus();
    void exportClicked();
    bool writeSvg(const QString& path);
    bool writePng(const QString& path);

    TableSource m_source;
    FileChooser m_chooseFile;
    TreeScene* m_scene;
    TreeView* m_view;
    QLineEdit* m_search;
    QCheckBox* m_allows;
    QLabel* m_status;
    QTimer* m_refreshTimer;
    QString m_problem;      // why the tree cannot be drawn
    bool m_placed = false;
};

} // namespace techtree
