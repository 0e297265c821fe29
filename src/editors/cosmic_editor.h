// The cosmic principles editor: the 22 numbers of the cosmic table on four
// tabbed pages, with OK and Cancel. It keeps no list and no snapshot: whoever
// opens it fills the fields first (setValues) and copies them back (values)
// only when the dialog ends with OK.
#pragma once

#include "rules/rules_document.h"

#include <QDialog>

#include <array>

class QPushButton;
class QTabWidget;
namespace controls { class TVelNumericEdit; }

namespace editors {

class TFormCosmic : public QDialog {
    Q_OBJECT
public:
    TFormCosmic(rules::RulesDocument& doc, QWidget* parent = nullptr);

    // Field k (`Edit1`..`Edit22`) shows value k of the table.
    void setValues(const rules::CosmicTable& values);
    // The fields' numbers, truncated towards zero. Throws runtime::EConvertError
    // when a field holds no number.
    rules::CosmicTable values() const;

    // The whole opening from the main window: fills the fields from the
    // document, runs the dialog modally and, only when it ends with OK, copies
    // the fields back into the document. Returns the dialog's result.
    int execOnDocument();

    // Field k, from 1 to 22.
    controls::TVelNumericEdit* field(int k) const { return m_fields[static_cast<size_t>(k - 1)]; }
    QTabWidget* pages() const { return m_pages; }
    // The next opening shows the page of field k (1 to 22) and focuses it,
    // instead of the first field.
    void openOnValue(int k);

    // Brings a value that left its field outside the field's range back to
    // the nearer end of the range.
    void InValidEntry(controls::TVelNumericEdit* sender);

    // OK: ends the dialog with OK once every field holds a number; otherwise
    // the message is shown, the dialog stays open and nothing is read.
    void OkClick();

protected:
    void showEvent(QShowEvent* event) override;
    void FormShow();

private:
    rules::RulesDocument& m_doc;
    std::array<controls::TVelNumericEdit*, rules::kCosmicCount> m_fields{};
    QTabWidget* m_pages = nullptr;
    int m_openOn = 0;
};

} // namespace editors
