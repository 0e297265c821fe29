// The unit types editor: the 54 unit types with their numbers, prerequisites,
// role and flags, and, once the unit-icon picture is loaded, each unit's icon,
// which can be copied from one unit and pasted onto another.
#pragma once

#include "list_editor.h"

#include "gif/color_table.h"

#include <QImage>

#include <map>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
namespace controls { class TVelNumericEdit; }

namespace editors {

class IconDisplay;

// The path Export writes for the path chosen in its dialog: `chosen`, with
// ".png" added unless it ends so already.
QString pngExportPath(const QString& chosen);

class TFormLstUnits : public ListEditor {
    Q_OBJECT
public:
    TFormLstUnits(rules::RulesDocument& doc, QWidget* parent = nullptr);

    // The unit-icon picture, an 8-bit indexed image with a 256-entry palette, and
    // the name of its file. A picture counts as loaded while the name is not empty.
    // `colours` is the colour table the picture is saved with: icons that come in
    // may add colours to it while it has room. Without it, every palette entry
    // counts as used.
    void setPicture(const QImage& picture, const QString& fileName);
    void setPicture(const QImage& picture, const QString& fileName, const gif::TColorTable& colours);
    const QImage& picture() const { return m_picture; }
    const QString& pictureFileName() const { return m_pictureFileName; }
    void setPictureFileName(const QString& fileName) { m_pictureFileName = fileName; }
    bool pictureLoaded() const { return !m_pictureFileName.isEmpty(); }

    // How the icon of unit `number` came in since the editor opened:
    // "pasted", "imported" or "dropped"; empty when it did not.
    std::string howIconCame(int number) const;

    // What the icon display shows now.
    const QImage& shownIcon() const { return m_icon; }

    // "Copy": puts the shown icon on the system clipboard (as a PNG image and
    // as the platform's image) and keeps it for Paste.
    void SpeedButton1Click();
    // "Paste": shows an image another program put on the system clipboard,
    // checked as Import checks a file; else the icon of this window's last Copy.
    void SpeedButton2Click();

    // The icon's context menu: Copy, Paste, Import... and Export....
    // Import reads an image file of 64 x 48 onto the shown unit, as Paste
    // does; Export writes the shown icon as a PNG file. Both throw on failure.
    void importIconFile(const QString& path);
    void exportIconFile(const QString& path) const;
    // The file name Export suggests: the unit's name as a PNG file.
    QString exportFileName() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void beforeShow() override;

private:
    class IconBinding;
    void showIcon(const QImage& icon);
    // Shows an icon that comes in (Paste, Import) once its colours fit the
    // picture's colour table, asking when they do not; No changes nothing.
    void takeIcon(const QImage& icon, const char* how);
    void importIcon(const QString& path, const char* how);
    void showIconMenu(const QPoint& at);

    std::map<int, std::string> m_iconHow;
    QImage m_picture;
    gif::TColorTable m_pictureColours;
    QString m_pictureFileName;
    QImage m_icon;
    QImage m_copied;
    QImage m_placeholder;
    IconDisplay* m_iconDisplay = nullptr;
    QWidget* m_copyButton = nullptr;
    QWidget* m_pasteButton = nullptr;
};

} // namespace editors
