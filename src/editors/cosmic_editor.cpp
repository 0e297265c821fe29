#include "cosmic_editor.h"

#include "control_focus.h"
#include "feedback/error_handler.h"
#include "form_builder.h"

#include "controls/numeric_edit.h"
#include "rules/field_captions.h"
#include "rules/rules_schema.h"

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

struct CosmicPage {
    const char* caption;
    std::vector<int> values; // the numbers of the cosmic values, 1 to 22, in keyboard order
};

// The pages in their order. Each field's caption is its name in the rules
// check's findings and in the history as well (rules::cosmicCaption).
const CosmicPage kPages[] = {
    {"Cities", {3, 4, 5, 8, 9, 10, 11}},
    {"Unit Support", {6, 7, 14, 15, 16}},
    {"Production/Development", {12, 19, 18, 22, 13}},
    {"Miscellaneous", {17, 20, 1, 2, 21}},
};

QString captionOf(int value)
{
    const std::string_view caption = rules::cosmicCaption(static_cast<size_t>(value - 1));
    return QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size()));
}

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
        for (const int value : p.values) {
            QLabel* label = b.label(captionOf(value), 0, 0);
            label->setWordWrap(true);
            const QByteArray name = "Edit" + QByteArray::number(value);
            const NumberSettings settings{.typingLimit = 2, .minValue = 0, .maxValue = 99, .spin = std::nullopt};
            controls::TVelNumericEdit* edit = b.number(name.constData(), 0, 0, kFieldWidth, settings).edit;
            edit->setFixedWidth(kFieldWidth);
            label->setBuddy(edit);
            connect(edit, &controls::TVelNumericEdit::invalidEntry, this, &TFormCosmic::InValidEntry);
            m_fields[static_cast<size_t>(value - 1)] = edit;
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
            focusControl(*edit);
            return;
        }
    }
    accept();
}

void TFormCosmic::openOnValue(int k)
{
    m_openOn = k >= 1 && k <= rules::kCosmicCount ? k : 0;
}

void TFormCosmic::FormShow()
{
    // The first field of the first page, or the one asked for (once).
    const int k = m_openOn != 0 ? m_openOn : kPages[0].values.front();
    m_openOn = 0;
    focusControl(*field(k));
}

void TFormCosmic::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

} // namespace editors
