#include "cosmic_editor.h"

#include "feedback/error_handler.h"
#include "form_builder.h"

#include "controls/numeric_edit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace editors {

namespace {

struct CosmicField {
    const char* label;
    int value; // the number of the cosmic value, 1 to 22
};

struct CosmicPage {
    const char* caption;
    std::vector<CosmicField> fields;
};

// The pages in their order; within a page the fields in keyboard order.
const CosmicPage kPages[] = {
    {"Cities",
     {{"Food each citizen eats per turn", 3},
      {"Rows in food box", 4},
      {"Rows in shield box", 5},
      {"City size for first unhappiness at Chieftain level", 8},
      {"Riot factor based on # cities (higher lessens effect)", 9},
      {"Aqueduct needed to exceed this size", 10},
      {"Sewer System needed to exceed this size", 11}}},
    {"Unit Support",
     {{"Settlers eat when govt <= Monarchy)", 6},
      {"Settlers eat when govt >= Communism)", 7},
      {"Monarchy pays support after", 14},
      {"Communism pays supports after", 15},
      {"Fundamentalism pays support after", 16}}},
    {"Production/Development",
     {{"Tech paradigm (higher slows research)", 12},
      {"Percent shield penalty for production type change", 19},
      {"Fundamentalism loses this % of science", 18},
      {"Max effective science rate in fundamentalism (x10 - 5 = 50%)", 22},
      {"Base time for engineers to transform terrain (x2)", 13}}},
    {"Miscellaneous",
     {{"Communism is equivalent of this palace distance", 17},
      {"Max paradrop range", 20},
      {"Road Movement Multiplier", 1},
      {"1 in x change of Trireme lost", 2},
      {"Mass/Thrust paradigm (higher slows spaceship)", 21}}},
};

constexpr int kFieldWidth = 33;

} // namespace

TFormCosmic::TFormCosmic(rules::RulesDocument& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("FormCosmic"));
    setWindowTitle(QStringLiteral("Cosmic"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormBuilder::useWindowFont(this);
    resize(359, 317);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // All four tabs stay in sight: with a wide font the window grows to fit
    // them rather than hiding some behind scroll arrows.
    m_pages->tabBar()->setUsesScrollButtons(false);
    m_pages->setElideMode(Qt::ElideNone);
    std::vector<QWidget*> order;
    int pageNumber = 0;
    for (const CosmicPage& p : kPages) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet%1").arg(++pageNumber));
        auto* grid = new QGridLayout(page);
        grid->setColumnStretch(0, 1);
        FormBuilder b(page);
        int row = 0;
        for (const CosmicField& f : p.fields) {
            QLabel* label = b.label(QString::fromLatin1(f.label), 0, 0);
            label->setWordWrap(true);
            const QByteArray name = "Edit" + QByteArray::number(f.value);
            const NumberSettings settings{.typingLimit = 2, .minValue = 0, .maxValue = 99, .spin = std::nullopt};
            controls::TVelNumericEdit* edit = b.number(name.constData(), 0, 0, kFieldWidth, settings).edit;
            edit->setFixedWidth(kFieldWidth);
            label->setBuddy(edit);
            connect(edit, &controls::TVelNumericEdit::invalidEntry, this, &TFormCosmic::InValidEntry);
            m_fields[static_cast<size_t>(f.value - 1)] = edit;
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1, Qt::AlignTop);
            order.push_back(edit);
            ++row;
        }
        grid->setRowStretch(row, 1);
        m_pages->addTab(page, QString::fromLatin1(p.caption));
    }

    // The strip under the pages with OK and Cancel.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(ok, &QPushButton::clicked, this, &TFormCosmic::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    strip->addWidget(ok);
    strip->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_pages, 1);
    layout->addLayout(strip);

    order.insert(order.end(), {ok, cancel});
    FormBuilder::keyboardOrder(order);
}

void TFormCosmic::setValues(const rules::CosmicTable& values)
{
    for (int k = 1; k <= rules::kCosmicCount; ++k)
        field(k)->setAsInteger(values[static_cast<size_t>(k - 1)]);
}

rules::CosmicTable TFormCosmic::values() const
{
    rules::CosmicTable table{};
    for (int k = 1; k <= rules::kCosmicCount; ++k)
        table[static_cast<size_t>(k - 1)] = field(k)->asInteger();
    return table;
}

int TFormCosmic::execOnDocument()
{
    setValues(m_doc.cosmic);
    const int result = exec();
    if (result == QDialog::Accepted)
        m_doc.cosmic = values();
    return result;
}

void TFormCosmic::InValidEntry(controls::TVelNumericEdit* sender)
{
    if (!(sender->value() >= sender->minValue()))
        sender->setValue(sender->minValue());
    if (sender->value() > sender->maxValue())
        sender->setValue(sender->maxValue());
}

void TFormCosmic::OkClick()
{
    // Every field is read before the dialog may end with OK, so that the
    // copy-back afterwards cannot stop half-way through the table.
    for (int k = 1; k <= rules::kCosmicCount; ++k) {
        controls::TVelNumericEdit* edit = field(k);
        if (!feedback::ErrorHandler::run(this, [edit] { (void)edit->asInteger(); })) {
            m_pages->setCurrentWidget(edit->parentWidget());
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    accept();
}

void TFormCosmic::FormShow()
{
    m_pages->setCurrentIndex(0);
    field(kPages[0].fields.front().value)->setFocus(Qt::OtherFocusReason);
}

void TFormCosmic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

} // namespace editors
