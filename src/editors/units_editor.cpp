/*
 * Builds the unit types window and keeps each unit's icon in step with a loaded unit-icon picture.
 * The constructor lays out the list, the name edit, eight number fields, four choice boxes and the
 * flag check boxes, and adds one binding per field to the record list, which shows and stores them
 * for the selected unit. IconBinding cuts the unit's cell out of m_picture on show and writes the
 * displayed m_icon back on store. Icons arrive by Paste, Import or a file drop, and all of them
 * pass through takeIcon, which fits their colours to the picture's colour table and notes how each
 * arrived until beforeShow clears that note. Every user action runs under ErrorHandler, so a
 * thrown error becomes a message.
 */
#include "units_editor.h"

#include "choices.h"
#include "feedback/error_handler.h"
#include "form_builder.h"
#include "icon_clipboard.h"
#include "icon_display.h"

#include "controls/limited_line_edit.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include "gif/qt/icon_picture.h"

#include "rules/field_captions.h"
#include "rules/record_fields.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <utility>

namespace editors {

namespace {

// Captions of the flag check boxes by character position of the flags text
// (the first character is bit 14, the last bit 0).
const char* const kFlagCaptions[rules::kFlagCount] = {
    "Unit can spot submarines", "x2 on defense versus air", "Destroyed after attacking",
    "Free support for fundamentalism", "x2 Defense vs Horses", "Alpine", "Can Make Paradrops",
    "Can Carry Air Units", "Negates City Walls", "Must Stay Near Land", "Can Attack Air Units",
    "Submarine Traits", "Make Amphibious Assaults", "Ignores Zones Of Control", "Two Space Visibility",
};

// The icon shown while no picture is loaded: a white icon-sized image crossed corner to corner in
// red, so the display keeps its size and plainly holds no real icon.
QImage makePlaceholder()
{
    QImage image(gif::kIconWidth, gif::kIconHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(0, 0, gif::kIconWidth - 1, gif::kIconHeight - 1);
    p.drawLine(gif::kIconWidth - 1, 0, 0, gif::kIconHeight - 1);
    return image;
}

// The first local file among dragged URLs, or an empty string.
QString droppedFile(const QMimeData* data)
{
    // Null mime data, or data without URLs, gives an empty string, which the drop filter reads as
    // "not a file drop".
    if (!data || !data->hasUrls())
        return {};
    // Only the first local file counts and remote URLs are skipped, so dragging several files
    // imports just one.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

} // namespace

// The icon display shows the unit's cell of the picture and writes it back.
class TFormLstUnits::IconBinding : public FieldBinding {
public:
    explicit IconBinding(TFormLstUnits* form) : m_form(form) {}
    // The list index is zero-based and the picture's cells count from one, hence index + 1: the
    // third unit (index 2) shows cell 3. The Copy and Paste buttons follow the loaded state on
    // every record change.
    void show(int index) override
    {
        const bool loaded = m_form->pictureLoaded();
        m_form->m_copyButton->setEnabled(loaded);
        m_form->m_pasteButton->setEnabled(loaded);
        if (!loaded) {
            m_form->showIcon(m_form->m_placeholder);
            return;
        }
        m_form->showIcon(gif::cutIcon(m_form->m_picture, index + 1));
    }
    // Writes back whatever the display holds now, so an icon taken by Paste, Import or a drop
    // reaches the picture only when the record is stored; without a picture nothing is written.
    void store(int index) override
    {
        if (m_form->pictureLoaded())
            gif::placeIcon(m_form->m_picture, index + 1, m_form->m_icon);
    }

private:
    TFormLstUnits* m_form;
};

TFormLstUnits::TFormLstUnits(rules::RulesDocument& doc, QWidget* parent) : ListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormLstUnits", QStringLiteral("Units"), 577, 306);
    m_placeholder = makePlaceholder();
    FormBuilder b(this);

    QListWidget* list = b.list("ListBox1", 8, 8, 137, 256);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 272, 66);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 79, 272, 66);

    // Middle column: the icon with Copy and Paste, then name, Until and Domain.
    m_iconDisplay = new IconDisplay(this);
    m_iconDisplay->setObjectName(QStringLiteral("Image1"));
    m_iconDisplay->setAccessibleName(QStringLiteral("Unit icon"));
    m_iconDisplay->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_iconDisplay->setGeometry(152, 8, gif::kIconWidth + 2, gif::kIconHeight + 2);
    m_iconDisplay->setAlignment(Qt::AlignCenter);
    m_iconDisplay->setAcceptDrops(true);
    // The form filters the display's events so that eventFilter can accept image files dragged
    // onto it.
    m_iconDisplay->installEventFilter(this);
    connect(m_iconDisplay, &QWidget::customContextMenuRequested, this, &TFormLstUnits::showIconMenu);
    // Keyboard copy and paste on the display act only while a picture is loaded, matching the
    // buttons' enabled state, and run under the error handler so that a failed paste shows a
    // message.
    connect(m_iconDisplay, &IconDisplay::copyRequested, this, [this] {
        if (pictureLoaded())
            feedback::ErrorHandler::run(this, [this] { SpeedButton1Click(); });
    });
    connect(m_iconDisplay, &IconDisplay::pasteRequested, this, [this] {
        if (pictureLoaded())
            feedback::ErrorHandler::run(this, [this] { SpeedButton2Click(); });
    });
    auto* copy = b.button("SpeedButton1", QStringLiteral("Copy"), 224, 8, 58, 23);
    auto* paste = b.button("SpeedButton2", QStringLiteral("Paste"), 224, 35, 58, 23);
    for (QPushButton* button : {copy, paste}) {
        // NoFocus keeps the buttons out of the tab chain, and without autoDefault Enter in the
        // window does not press them.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    m_copyButton = copy;
    m_pasteButton = paste;
    // The clicks need no pictureLoaded test because the buttons are disabled whenever no picture
    // is loaded.
    connect(copy, &QPushButton::clicked, this, [this] { feedback::ErrorHandler::run(this, [this] { SpeedButton1Click(); }); });
    connect(paste, &QPushButton::clicked, this, [this] { feedback::ErrorHandler::run(this, [this] { SpeedButton2Click(); }); });

    // The captions are those every message about a unit's fields uses.
    auto caption = [](std::string_view field) {
        return QString::fromStdString(rules::fieldCaption(rules::Section::Units, field));
    };
    using rules::Section;
    using rules::rangeOf;
    b.label(caption("name"), 152, 66);
    // The name edit's length limit is the maximum of the core's range for the "name" field.
    controls::LimitedLineEdit* name = b.text("Edit1", 196, 63, 126, rangeOf(Section::Units, "name").max);
    b.label(caption("until"), 152, 92);
    QComboBox* until = b.choice("ComboBox1", 196, 89, 126);
    fillChoices(until, rangeOf(Section::Units, "until"));
    b.label(caption("domain"), 152, 118);
    QComboBox* domain = b.choice("ComboBox2", 196, 115, 126);
    fillChoices(domain, rangeOf(Section::Units, "domain"));

    // Right column: the eight numbers in two columns, then Role and Prereq.
    // Each field's caption and range come from the core under its key.
    struct Number {
        const char* name;
        // The UnitType member this edit is bound to; its key in kUnitFields supplies the caption,
        // the range and the control key.
        std::int32_t rules::UnitType::*field;
        int left;
        // Row within its column; rows are 25 pixels apart from top 8.
        int row;
    };
    // The left column at x 332 holds att, def, hit and firepwr in rows 0 to 3, and the right
    // column at x 456 holds move, rng, cost and hold. The object names do not follow this layout.
    const Number numbers[] = {
        {"Edit4", &rules::UnitType::att, 332, 0},   {"Edit5", &rules::UnitType::def, 332, 1},
        {"Edit6", &rules::UnitType::hit, 332, 2},   {"Edit7", &rules::UnitType::firepwr, 332, 3},
        {"Edit2", &rules::UnitType::move, 456, 0},  {"Edit3", &rules::UnitType::rng, 456, 1},
        {"Edit8", &rules::UnitType::cost, 456, 2},  {"Edit9", &rules::UnitType::hold, 456, 3},
    };
    // Edits and spin buttons are gathered apart so that the keyboard order can list every edit
    // before every spin button.
    std::vector<QWidget*> numberEdits;
    std::vector<QWidget*> spins;
    rules::UnitTypeTable& units = document().units;

    // The list is bound to the names table; every binding added afterwards is shown and stored for
    // the record selected in it.
    RecordList& records = addList(list, units.names);
    records.add(nameBinding(name, units.names));
    records.setControl("name", name);
    for (const Number& n : numbers) {
        // The key is looked up from the member pointer, so the caption, the range and the control
        // registration cannot drift from the record's field table.
        const std::string_view key = rules::fields::fieldOf(rules::fields::kUnitFields, n.field).key;
        // Row 2 gives top 58; the caption goes 3 pixels lower, at 61, to line up with the edit's
        // text.
        const int top = 8 + n.row * 25;
        b.label(caption(key), n.left, top + 3);
        // The edit sits 52 pixels right of its caption's left edge and is 36 pixels wide, with the
        // range's limits applied.
        NumberField field = b.number(n.name, n.left + 52, top, 36, numberSettings(rangeOf(Section::Units, key)));
        numberEdits.push_back(field.edit);
        spins.push_back(field.spin);
        records.add(numberBinding(field.edit, units.records, n.field));
        records.setControl(std::string(key), field.edit);
    }
    b.label(caption("role"), 332, 111);
    QComboBox* role = b.choice("ComboBox3", 384, 108, 185);
    fillChoices(role, rangeOf(Section::Units, "role"));
    b.label(caption("preq"), 332, 137);
    QComboBox* prereq = b.choice("ComboBox4", 384, 134, 185);
    fillChoices(prereq, rangeOf(Section::Units, "preq"));

    // The four choice boxes store straight into the matching UnitType members, in the same order
    // as their controls are registered below.
    records.add(choiceBinding(until, units.records, &rules::UnitType::until));
    records.add(choiceBinding(domain, units.records, &rules::UnitType::domain));
    records.add(choiceBinding(role, units.records, &rules::UnitType::role));
    records.add(choiceBinding(prereq, units.records, &rules::UnitType::preq));
    for (auto [field, control] : {std::pair<const char*, QWidget*>{"until", until}, {"domain", domain}, {"role", role},
                                  {"preq", prereq}})
        records.setControl(field, control);

    // The flags: bits 0 to 7 down the left column, bits 8 to 14 down the right.
    std::vector<QCheckBox*> boxes(rules::kFlagCount);
    // Two views of the same boxes: boxes is indexed by character position for the flags binding,
    // and boxesByBit is in bit order for the keyboard order and the control registration.
    std::vector<QWidget*> boxesByBit;
    for (int bit = 0; bit < rules::kFlagCount; ++bit) {
        // With the fifteen captions, bit 0 is character position 14 ("Two Space Visibility") and
        // bit 14 is position 0 ("Unit can spot submarines").
        const int position = rules::kFlagCount - 1 - bit;
        const int left = bit < 8 ? 152 : 364;
        // Bit 9 lands in the right column at left 364 and top 164 + 1 × 17 = 181; bit 3 goes in
        // the left column at top 215.
        const int top = 164 + (bit < 8 ? bit : bit - 8) * 17;
        QCheckBox* box = b.check(QString::fromLatin1(kFlagCaptions[position]), left, top, 205);
        // Object names count from 1 in bit order, so bit 0 is CheckBox1.
        box->setObjectName(QStringLiteral("CheckBox%1").arg(bit + 1));
        boxes[static_cast<size_t>(position)] = box;
        boxesByBit.push_back(box);
    }
    // The binding receives boxes in character order, so box i stands for the flags text's
    // character i.
    records.add(flagsBinding(boxes, units.records, &rules::UnitType::flags));
    records.setControl("flags", boxesByBit.front()); // the first of the boxes in the keyboard order
    // The icon binding comes last among the bindings, so it shows and stores after every field of
    // the record.
    records.add(std::make_unique<IconBinding>(this));

    addSnapshotOf(units);
    setButtons(saveAll, cancel);

    // Tab order: list, name, the eight number edits, the four choice boxes, the flags in bit
    // order, the spin buttons, then Save All and Cancel.
    std::vector<QWidget*> order{list, name};
    order.insert(order.end(), numberEdits.begin(), numberEdits.end());
    order.insert(order.end(), {until, domain, role, prereq});
    order.insert(order.end(), boxesByBit.begin(), boxesByBit.end());
    order.insert(order.end(), spins.begin(), spins.end());
    order.insert(order.end(), {saveAll, cancel});
    // The icon comes after the window's own stops, which keep their order.
    order.push_back(m_iconDisplay);
    FormBuilder::keyboardOrder(order);

    // Until a record is shown with a picture loaded, the display holds the placeholder and Copy
    // and Paste stay disabled.
    showIcon(m_placeholder);
    copy->setEnabled(false);
    paste->setEnabled(false);
}

// Without a colour table, one is derived from the picture's palette, so every palette entry counts
// as used.
void TFormLstUnits::setPicture(const QImage& picture, const QString& fileName)
{
    setPicture(picture, fileName, gif::tableOfPalette(picture));
}

// Only stores the picture; the display keeps its current icon until the binding next shows a
// record.
void TFormLstUnits::setPicture(const QImage& picture, const QString& fileName, const gif::TColorTable& colours)
{
    m_picture = picture;
    m_pictureColours = colours;
    m_pictureFileName = fileName;
}

// m_icon is what Copy, Export and IconBinding::store take, so it must always match the display.
void TFormLstUnits::showIcon(const QImage& icon)
{
    m_icon = icon;
    m_iconDisplay->setIcon(m_icon);
}

void TFormLstUnits::SpeedButton1Click()
{
    // A deep copy, so the kept icon stays as it was whatever later happens to m_icon.
    m_copied = m_icon.copy();
    QApplication::clipboard()->setMimeData(iconClipboardData(m_copied));
}

void TFormLstUnits::SpeedButton2Click()
{
    // While the clipboard holds what this program put there, the icon kept
    // by Copy is pasted: it keeps the picture's own colour indices.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // An image from another program takes precedence. If the clipboard holds this window's own
    // copy, the kept m_copied is used, which keeps the picture's indices.
    if (!isOwnIcon(data)) {
        const QImage image = clipboardImage(data);
        // A null image means the clipboard holds no image at all, and the paste falls back to the
        // last Copy.
        if (!image.isNull()) {
            // A pasted image must be exactly icon-sized; a 32 × 32 image throws with the size
            // message instead of being scaled.
            if (image.width() != gif::kIconWidth || image.height() != gif::kIconHeight)
                throw std::runtime_error(gif::wrongIconSizeMessage(image.width(), image.height()));
            takeIcon(image, "pasted");
            return;
        }
    }
    if (m_copied.isNull())
        throw std::runtime_error("Nothing to paste: copy an icon first");
    takeIcon(m_copied, "pasted");
}

std::string TFormLstUnits::howIconCame(int number) const
{
    // Uses find rather than operator[], so asking about a unit adds no entry and the method can
    // stay const.
    const auto found = m_iconHow.find(number);
    return found == m_iconHow.end() ? std::string() : found->second;
}

void TFormLstUnits::beforeShow()
{
    // The arrival history covers one showing of the window only.
    m_iconHow.clear();
}

void TFormLstUnits::takeIcon(const QImage& icon, const char* how)
{
    // Records are counted from 1. With no picture loaded or no record selected, an incoming icon
    // is dropped without a message.
    if (!pictureLoaded() || currentRecord() < 1)
        return;
    m_iconHow[currentRecord()] = how;
    // unheld counts the icon's colours that the picture's table cannot hold; nearest is the icon
    // mapped to the table's nearest colours.
    const gif::IconFit fit = gif::fitIcon(m_picture, m_pictureColours, currentRecord(), icon);
    if (fit.unheld == 0) {
        // An indexed icon carrying exactly the picture's colour table is shown as it is, keeping
        // its own indices; any other icon is shown as its nearest-colour mapping.
        const bool ownIndices = icon.format() == QImage::Format_Indexed8 && icon.colorTable() == m_picture.colorTable();
        showIcon(ownIndices ? icon : fit.nearest);
        return;
    }
    const QString question = QStringLiteral("The icon has %1 colours that the picture's colour table cannot hold. "
                                            "Use the nearest colours of the table?")
                                 .arg(fit.unheld);
    // Only a Yes shows the mapped icon; No leaves the displayed icon unchanged.
    if (QMessageBox::question(this, QApplication::applicationName(), question, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        showIcon(fit.nearest);
}

void TFormLstUnits::importIconFile(const QString& path)
{
    importIcon(path, "imported");
}

void TFormLstUnits::importIcon(const QString& path, const char* how)
{
    // The reader picks the format from the file's contents; a read failure throws with the
    // reader's own error text.
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, reader.errorString()).toStdString());
    // The size check matches the one Paste applies, so a wrong-sized file is refused rather than
    // scaled.
    if (image.width() != gif::kIconWidth || image.height() != gif::kIconHeight)
        throw std::runtime_error(gif::wrongIconSizeMessage(image.width(), image.height()));
    takeIcon(image, how);
}

// The test ignores case: "a.PNG" is kept, "a" becomes "a.png", and "a.gif" becomes "a.gif.png".
QString pngExportPath(const QString& chosen)
{
    // Export writes PNG whatever the name says; a name typed without that
    // extension gets it, so that the file says what it holds.
    if (QFileInfo(chosen).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".png");
}

QString TFormLstUnits::exportFileName() const
{
    // Records count from 1, so unit 1's name is names[0]; a record outside the table gives an
    // empty name.
    const int record = currentRecord();
    const auto& names = document().units.names;
    QString name = record >= 1 && static_cast<size_t>(record) <= names.size()
                       ? QString::fromLatin1(names[static_cast<size_t>(record - 1)]).trimmed()
                       : QString();
    // Characters no file name can hold on some system become underscores.
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("_"));
    return (name.isEmpty() ? QStringLiteral("icon") : name) + QStringLiteral(".png");
}

void TFormLstUnits::exportIconFile(const QString& path) const
{
    // Always written as PNG whatever the path's suffix says; a failure throws with the path.
    if (!m_icon.save(path, "PNG"))
        throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(path).toStdString());
}

void TFormLstUnits::showIconMenu(const QPoint& at)
{
    const bool loaded = pictureLoaded();
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    QAction* paste = menu.addAction(QStringLiteral("Paste"));
    QAction* import = menu.addAction(QStringLiteral("Import..."));
    QAction* exportIcon = menu.addAction(QStringLiteral("Export..."));
    // With no picture loaded every entry is disabled. Paste additionally needs an earlier Copy in
    // this window.
    for (QAction* action : {copy, paste, import, exportIcon})
        action->setEnabled(loaded);
    paste->setEnabled(loaded && !m_copied.isNull());
    // exec blocks until the menu closes and returns null when it is dismissed, which matches none
    // of the branches below.
    QAction* chosen = menu.exec(m_iconDisplay->mapToGlobal(at));
    // Capturing by reference holds because run calls the action before it returns. The dialogs
    // open after the menu has closed.
    feedback::ErrorHandler::run(this, [&] {
        if (chosen == copy) {
            SpeedButton1Click();
        } else if (chosen == paste) {
            SpeedButton2Click();
        } else if (chosen == import) {
            const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import icon"), QString(),
                                                              QStringLiteral("Images (*.png *.PNG *.gif *.GIF *.bmp *.BMP);;All files (*)"));
            if (!path.isEmpty())
                importIconFile(path);
        } else if (chosen == exportIcon) {
            const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export icon"), exportFileName(),
                                                              QStringLiteral("PNG images (*.png)"));
            if (!path.isEmpty())
                exportIconFile(pngExportPath(path));
        }
    });
}

bool TFormLstUnits::eventFilter(QObject* watched, QEvent* event)
{
    // An image file dropped onto the icon is imported.
    if (watched == m_iconDisplay && pictureLoaded()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // The cast is valid for DragEnter as well, since QDragEnterEvent derives from
            // QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!droppedFile(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                // Returning true consumes the event, so the display itself never sees an accepted
                // drag.
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(drop->mimeData());
            if (!path.isEmpty()) {
                drop->acceptProposedAction();
                // The drop counts as handled even when the import throws; the error handler shows
                // the failure.
                feedback::ErrorHandler::run(this, [&] { importIcon(path, "dropped"); });
                return true;
            }
        }
    }
    return ListEditor::eventFilter(watched, event);
}

} // namespace editors
