#include "drill/row_selection.h"

namespace kuku {

void RowSelectionRules::RowChanged(int row) {
    if (window_.IsChecked(RowBox(row))) {
        window_.SetChecked(Box::AllRowsWithZero, false);
        window_.SetChecked(Box::AllRows, false);
    }
    UpdateReverseOption();
}

void RowSelectionRules::AllRowsChanged() {
    AllRowsBoxChanged(Box::AllRows, Box::AllRowsWithZero);
}

void RowSelectionRules::AllRowsWithZeroChanged() {
    AllRowsBoxChanged(Box::AllRowsWithZero, Box::AllRows);
}

// Ticking one all-rows box clears the single rows and the other all-rows box, and withdraws the
// reverse quiz; unticking it leaves no row chosen, so the reverse quiz is offered.
void RowSelectionRules::AllRowsBoxChanged(Box changed, Box other) {
    if (window_.IsChecked(changed)) {
        ClearSingleRows();
        window_.SetChecked(other, false);
        HideReverseOption();
    } else {
        window_.SetVisible(Box::ReverseQuiz, true);
    }
}

void RowSelectionRules::UpdateReverseOption() {
    int selectedRows = 0;
    for (int row = 1; row <= 9; ++row)
        selectedRows += window_.IsChecked(RowBox(row)) ? 1 : 0;

    if (selectedRows >= 2)
        HideReverseOption();
    else
        window_.SetVisible(Box::ReverseQuiz, true);
}

// Each untick runs that row's own handler, which may show the reverse option for a moment; the
// all-rows handlers hide it again once they are done.
void RowSelectionRules::ClearSingleRows() {
    for (int row = 1; row <= 9; ++row)
        window_.SetChecked(RowBox(row), false);
}

void RowSelectionRules::HideReverseOption() {
    window_.SetChecked(Box::ReverseQuiz, false);
    window_.SetVisible(Box::ReverseQuiz, false);
}

} // namespace kuku
