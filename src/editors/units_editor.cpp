#include "units_editor.h"

#include "choices.h"
#include "feedback/error_handler.h"
#include "form_builder.h"

#include "controls/limited_line_edit.h"
#include "controls/spin_button.h"
#include "controls/numeric_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include <cstring>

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

QImage makePlaceholder()
{
    QImage image(TFormLstUnits::kIconWidth, TFormLstUnits::kIconHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(0, 0, TFormLstUnits::kIconWidth - 1, TFormLstUnits::kIconHeight - 1);
    p.drawLine(TFormLstUnits::kIconWidth - 1, 0, 0, TFormLstUnits::kIconHeight - 1);
    return image;
}

} // namespace

// The icon display shows the unit's cell of the picture and writes it back.
class TFormLstUnits::IconBinding : public FieldBinding {
public:
    explicit IconBinding(TFormLstUnits* form) : m_form(form) {}
    void show(int index) override
    {
        const bool loaded = m_form->pictureLoaded();
        m_form->m_copyButton->setEnabled(loaded);
        m_form->m_pasteButton->setEnabled(loaded);
        if (!loaded) {
            m_form->showIcon(m_form->m_placeholder);
            return;
        }
        const QPoint cell = iconCell(index + 1);
        m_form->showIcon(m_form->m_picture.copy(cell.x(), cell.y(), kIconWidth, kIconHeight));
    }
    void store(int index) override
    {
        if (m_form->pictureLoaded())
            m_form->writeIconBack(index + 1);
    }

private:
    TFormLstUnits* m_form;
};

TFormLstUnits::TFormLstUnits(rules::RulesDocument& doc, QWidget* parent) : TListEditor(doc, parent)
{
    FormBuilder::fixedWindow(this, "FormLstUnits", QStringLiteral("Units"), 577, 306);
    m_placeholder = makePlaceholder();
    FormBuilder b(this);

    QListWidget* list = b.list("ListBox1", 8, 8, 137, 256);
    QPushButton* saveAll = b.button("BitBtn1", QStringLiteral("Save All"), 8, 272, 66);
    QPushButton* cancel = b.button("BitBtn2", QStringLiteral("Cancel"), 79, 272, 66);

    // Middle column: the icon with Copy and Paste, then name, Until and Domain.
    m_iconDisplay = new QLabel(this);
    m_iconDisplay->setObjectName(QStringLiteral("Image1"));
    m_iconDisplay->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_iconDisplay->setGeometry(152, 8, kIconWidth + 2, kIconHeight + 2);
    m_iconDisplay->setAlignment(Qt::AlignCenter);
    auto* copy = b.button("SpeedButton1", QStringLiteral("Copy"), 224, 8, 58, 23);
    auto* paste = b.button("SpeedButton2", QStringLiteral("Paste"), 224, 35, 58, 23);
    for (QPushButton* button : {copy, paste}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    m_copyButton = copy;
    m_pasteButton = paste;
    connect(copy, &QPushButton::clicked, this, [this] { feedback::ErrorHandler::run(this, [this] { SpeedButton1Click(); }); });
    connect(paste, &QPushButton::clicked, this, [this] { feedback::ErrorHandler::run(this, [this] { SpeedButton2Click(); }); });

    b.label(QStringLiteral("Unit"), 152, 66);
    TLimitedLineEdit* name = b.text("Edit1", 196, 63, 126, 13);
    b.label(QStringLiteral("Until"), 152, 92);
    QComboBox* until = b.choice("ComboBox1", 196, 89, 126);
    fillAdvanceChoices(until, QStringLiteral("Does Not Expire"), false);
    b.label(QStringLiteral("Domain"), 152, 118);
    QComboBox* domain = b.choice("ComboBox2", 196, 115, 126);
    fillChoices(domain, {QStringLiteral("Ground"), QStringLiteral("Air"), QStringLiteral("Sea")});

    // Right column: the eight numbers in two columns, then Role and Prereq.
    struct Number {
        const char* caption;
        const char* name;
        std::int32_t rules::UnitType::*field;
        int left;
        int row;
    };
    const Number numbers[] = {
        {"Attack", "Edit4", &rules::UnitType::att, 332, 0},  {"Defense", "Edit5", &rules::UnitType::def, 332, 1},
        {"H.P.", "Edit6", &rules::UnitType::hit, 332, 2},    {"F.P.", "Edit7", &rules::UnitType::firepwr, 332, 3},
        {"Move", "Edit2", &rules::UnitType::move, 456, 0},   {"Range", "Edit3", &rules::UnitType::rng, 456, 1},
        {"Cost", "Edit8", &rules::UnitType::cost, 456, 2},   {"Holds", "Edit9", &rules::UnitType::hold, 456, 3},
    };
    std::vector<QWidget*> numberEdits;
    std::vector<QWidget*> spins;
    rules::UnitTypeTable& units = document().units;

    RecordList& records = addList(list, units.names);
    records.add(nameBinding(name, units.names));
    for (const Number& n : numbers) {
        const int top = 8 + n.row * 25;
        b.label(QString::fromLatin1(n.caption), n.left, top + 3);
        NumberField field = b.number(n.name, n.left + 52, top, 36,
                                     {.typingLimit = 2, .minValue = 0, .maxValue = 99, .spin = SpinSettings{0, 99}});
        numberEdits.push_back(field.edit);
        spins.push_back(field.spin);
        records.add(numberBinding(field.edit, units.records, n.field));
    }
    b.label(QStringLiteral("Role"), 332, 111);
    QComboBox* role = b.choice("ComboBox3", 384, 108, 185);
    fillChoices(role, {QStringLiteral("Attack"), QStringLiteral("Defend"), QStringLiteral("Naval Superiority"),
                       QStringLiteral("Air Superiority"), QStringLiteral("Sea Transport"), QStringLiteral("Settle"),
                       QStringLiteral("Diplomacy"), QStringLiteral("Trade")});
    b.label(QStringLiteral("Prereq"), 332, 137);
    QComboBox* prereq = b.choice("ComboBox4", 384, 134, 185);
    fillAdvanceChoices(prereq, QStringLiteral("No Prerequisite"), true);

    records.add(choiceBinding(until, units.records, &rules::UnitType::until));
    records.add(choiceBinding(domain, units.records, &rules::UnitType::domain));
    records.add(choiceBinding(role, units.records, &rules::UnitType::role));
    records.add(choiceBinding(prereq, units.records, &rules::UnitType::preq));

    // The flags: bits 0 to 7 down the left column, bits 8 to 14 down the right.
    std::vector<QCheckBox*> boxes(rules::kFlagCount);
    std::vector<QWidget*> boxesByBit;
    for (int bit = 0; bit < rules::kFlagCount; ++bit) {
        const int position = rules::kFlagCount - 1 - bit;
        const int left = bit < 8 ? 152 : 364;
        const int top = 164 + (bit < 8 ? bit : bit - 8) * 17;
        QCheckBox* box = b.check(QString::fromLatin1(kFlagCaptions[position]), left, top, 205);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(bit + 1));
        boxes[static_cast<size_t>(position)] = box;
        boxesByBit.push_back(box);
    }
    records.add(flagsBinding(boxes, units.records, &rules::UnitType::flags));
    records.add(std::make_unique<IconBinding>(this));

    addSnapshotOf(units);
    setButtons(saveAll, cancel);

    std::vector<QWidget*> order{list, name};
    order.insert(order.end(), numberEdits.begin(), numberEdits.end());
    order.insert(order.end(), {until, domain, role, prereq});
    order.insert(order.end(), boxesByBit.begin(), boxesByBit.end());
    order.insert(order.end(), spins.begin(), spins.end());
    order.insert(order.end(), {saveAll, cancel});
    FormBuilder::keyboardOrder(order);

    showIcon(m_placeholder);
    copy->setEnabled(false);
    paste->setEnabled(false);
}

QPoint TFormLstUnits::iconCell(int number)
{
    const int column = (number - 1) % 9;
    const int row = (number - 1) / 9;
    return {65 * column + 1, 49 * row + 1};
}

void TFormLstUnits::setPicture(const QImage& picture, const QString& fileName)
{
    m_picture = picture;
    m_pictureFileName = fileName;
}

void TFormLstUnits::showIcon(const QImage& icon)
{
    m_icon = icon;
    m_iconDisplay->setPixmap(QPixmap::fromImage(m_icon));
}

void TFormLstUnits::writeIconBack(int number)
{
    const QPoint cell = iconCell(number);
    const QRect target(cell, QSize(kIconWidth, kIconHeight));
    if (m_icon.size() != target.size())
        return;
    const bool sameIndexedPalette = m_picture.format() == QImage::Format_Indexed8
                                    && m_icon.format() == QImage::Format_Indexed8
                                    && m_icon.colorTable() == m_picture.colorTable();
    if (sameIndexedPalette) {
        // Same palette: the colour indices go back unchanged, pixel for pixel.
        const QRect inside = target.intersected(m_picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            std::memcpy(m_picture.scanLine(y) + inside.left(), m_icon.constScanLine(y - cell.y()) + (inside.left() - cell.x()),
                        static_cast<size_t>(inside.width()));
        }
        return;
    }
    // An icon with other colours (pasted from another picture): the picture keeps
    // true colours from now on, and saving finds or adds each colour in its table.
    if (m_picture.format() != QImage::Format_RGB32)
        m_picture = m_picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&m_picture);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(cell, m_icon);
}

void TFormLstUnits::SpeedButton1Click()
{
    m_copied = m_icon.copy();
    QApplication::clipboard()->setImage(m_copied);
}

void TFormLstUnits::SpeedButton2Click()
{
    if (m_copied.isNull())
        throw std::runtime_error("Nothing to paste: copy an icon first");
    showIcon(m_copied);
}

} // namespace editors
