// The "Rules:" and "Units:" labels of the main window: the caption, the full
// path of the file in use and " *" while it has unsaved changes. The text is
// all of that; what is drawn loses the middle of a path that is longer than
// the label is wide, so that the file's name and the mark stay in sight.
#pragma once

#include <QLabel>

namespace mainwindow {

class FileLabel : public QLabel {
public:
    FileLabel(const QString& caption, QWidget* parent);

    // An empty path shows the caption alone.
    void showFile(const QString& path, bool changed);

    // The text as drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QString m_path;
    bool m_changed = false;
};

} // namespace mainwindow
