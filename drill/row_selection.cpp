/*
 * Applies one click to a copy of the choices and returns it: first the tick itself, then the boxes
 * it excludes, then whether the reverse quiz is still offered.
 */
#include "drill/row_selection.h"

namespace kuku::drill {

WindowChoices StartChoices() {
    WindowChoices choices;
    choices.Tick(Box::AllRows, true);
    return choices;
}

WindowChoices AfterClick(WindowChoices choices, Box box, bool ticked) {
    choices.Tick(box, ticked);
    const bool allRowsBox = box == Box::AllRows || box == Box::AllRowsWithZero;
    if (RowOf(box) == 0 && !allRowsBox)
        return choices;

    if (ticked && RowOf(box) != 0) {
        choices.Tick(Box::AllRows, false);
        choices.Tick(Box::AllRowsWithZero, false);
    }
    if (ticked && allRowsBox) {
        for (int row = 1; row <= 9; ++row)
            choices.Tick(RowBox(row), false);
        choices.Tick(box == Box::AllRows ? Box::AllRowsWithZero : Box::AllRows, false);
    }

    // Counted after the clearing above: ticking row 3 while all rows were ticked leaves one single
    // row, so the reverse quiz is offered. Unticking the last row leaves zero, which also
    // qualifies.
    int singleRows = 0;
    for (int row = 1; row <= 9; ++row)
        singleRows += choices.Ticked(RowBox(row)) ? 1 : 0;
    choices.reverseOffered =
        !choices.Ticked(Box::AllRows) && !choices.Ticked(Box::AllRowsWithZero) && singleRows <= 1;
    if (!choices.reverseOffered)
        choices.Tick(Box::ReverseQuiz, false);
    return choices;
}

} // namespace kuku::drill
