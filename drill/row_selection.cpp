#include "row_selection.h"

namespace kuku {

void RowSelectionRules::RowBoxChanged(int row) {
    if (window_.IsChecked(RowBox(row))) {
        window_.SetChecked(CheckBoxId::CheckBox10, false);
        window_.SetChecked(CheckBoxId::CheckBox13, false);
    }
    UpdateReverseOption();
}

void RowSelectionRules::CheckBox10Changed() {
    AllRowsChanged(CheckBoxId::CheckBox10, CheckBoxId::CheckBox13);
}

void RowSelectionRules::CheckBox13Changed() {
    AllRowsChanged(CheckBoxId::CheckBox13, CheckBoxId::CheckBox10);
}

// Ticking one all-rows box clears the single rows and the other all-rows box, and withdraws the
// reverse quiz; unticking it leaves no row chosen, so the reverse quiz is offered.
void RowSelectionRules::AllRowsChanged(CheckBoxId changed, CheckBoxId other) {
    if (window_.IsChecked(changed)) {
        ClearSingleRows();
        window_.SetChecked(other, false);
        HideReverseOption();
    } else {
        window_.SetVisible(CheckBoxId::CheckBox14, true);
    }
}

void RowSelectionRules::UpdateReverseOption() {
    selectedRowCount_ = 0;
    for (int row = 1; row <= 9; ++row)
        selectedRowCount_ += window_.IsChecked(RowBox(row)) ? 1 : 0;

    if (selectedRowCount_ >= 2)
        HideReverseOption();
    else
        window_.SetVisible(CheckBoxId::CheckBox14, true);
}

// Each untick runs that row's own handler, which may show the reverse option for a moment; the
// all-rows handlers hide it again once they are done.
void RowSelectionRules::ClearSingleRows() {
    for (int row = 1; row <= 9; ++row)
        window_.SetChecked(RowBox(row), false);
}

void RowSelectionRules::HideReverseOption() {
    window_.SetChecked(CheckBoxId::CheckBox14, false);
    window_.SetVisible(CheckBoxId::CheckBox14, false);
}

} // namespace kuku
