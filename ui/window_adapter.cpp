#include "window_adapter.h"

#include "controls.h"
#include "drill_timer.h"

namespace kuku {

bool WindowAdapter::IsChecked(CheckBoxId box) const {
    return Box(box)->isChecked();
}

void WindowAdapter::SetChecked(CheckBoxId box, bool checked) {
    Box(box)->setChecked(checked);
}

void WindowAdapter::SetVisible(CheckBoxId box, bool visible) {
    Box(box)->setVisible(visible);
}

bool WindowAdapter::IsChecked(RadioButtonId button) const {
    return controls_.radioButtons[static_cast<int>(button)]->isChecked();
}

int WindowAdapter::ListIndex() const {
    return controls_.listBox->ItemIndex();
}

void WindowAdapter::SetLabelText(LabelId label, std::u16string_view text) {
    controls_.labels[static_cast<int>(label)]->setText(
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void WindowAdapter::SetTimerEnabled(bool enabled) {
    controls_.timer->SetEnabled(enabled);
}

void WindowAdapter::SetTimerInterval(int milliseconds) {
    controls_.timer->SetInterval(milliseconds);
}

} // namespace kuku
