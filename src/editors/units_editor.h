// The unit types editor: the 54 unit types with their numbers, prerequisites,
// role and flags, and, once the unit-icon picture is loaded, each unit's icon,
// which can be copied from one unit and pasted onto another.
#pragma once

#include "list_editor.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TVelNumericEdit;

namespace editors {

class TFormLstUnits : public TListEditor {
    Q_OBJECT
public:
    static constexpr int kIconWidth = 64;
    static constexpr int kIconHeight = 48;

    TFormLstUnits(rules::RulesDocument& doc, QWidget* parent = nullptr);

    // The unit-icon picture, an 8-bit indexed image with a 256-entry palette, and
    // the name of its file. A picture counts as loaded while the name is not empty.
    void setPicture(const QImage& picture, const QString& fileName);
    const QImage& picture() const { return m_picture; }
    const QString& pictureFileName() const { return m_pictureFileName; }
    void setPictureFileName(const QString& fileName) { m_pictureFileName = fileName; }
    bool pictureLoaded() const { return !m_pictureFileName.isEmpty(); }

    // The top-left pixel of record n's icon cell (n from 1).
    static QPoint iconCell(int number);

    // What the icon display shows now.
    const QImage& shownIcon() const { return m_icon; }

    // "Copy": puts the shown icon on the clipboard and keeps it for Paste.
    void SpeedButton1Click();
    // "Paste": shows the icon of this window's last Copy.
    void SpeedButton2Click();

private:
    class IconBinding;
    void showIcon(const QImage& icon);
    void writeIconBack(int number);

    QImage m_picture;
    QString m_pictureFileName;
    QImage m_icon;
    QImage m_copied;
    QImage m_placeholder;
    QLabel* m_iconDisplay = nullptr;
    QWidget* m_copyButton = nullptr;
    QWidget* m_pasteButton = nullptr;
};

} // namespace editors
