// The leaders editor: the 21 nations with their names, leaders, personality,
// colour set, city style and their own ruler titles per government.
//
// A title row shows the government's own titles (from the governments table)
// wherever the leader has none, and a pair equal to the government's pair is
// not kept as the leader's own.
#pragma once

#include "list_editor.h"

#include <array>

class QLabel;

namespace editors {

class TFormLeaders : public ListEditor {
    Q_OBJECT
public:
    TFormLeaders(rules::RulesDocument& doc, QWidget* parent = nullptr);

protected:
    void beforeShow() override;

private:
    class TitleRowBinding;
    class DefaultSexBinding;

    std::array<QLabel*, rules::kGovernmentCount> m_rowLabels{};
};

} // namespace editors
