#pragma once

#include "drill/window_port.h"

namespace kuku {

// Keeps the three kinds of row choice apart (single rows 1 to 9, "all rows 1 to 9", "all rows
// 0 to 9") and offers the reverse quiz only while at most one single row and no all-rows box is
// ticked. Works through the window's check box writes, so unticking a box here runs that box's
// own change handler and the rules cascade.
class RowSelectionRules {
public:
    explicit RowSelectionRules(WindowPort& window)
        : window_(window) {}

    // The change handlers of the row boxes.
    void RowChanged(int row);      // １のだん ... ９のだん
    void AllRowsChanged();         // ぜんぶのだん
    void AllRowsWithZeroChanged(); // ０～９のぜんぶのだん

private:
    void AllRowsBoxChanged(Box changed, Box other);
    void UpdateReverseOption();
    void ClearSingleRows();
    void HideReverseOption();

    WindowPort& window_;
};

} // namespace kuku
