#include "window_adapter.h"

#include "drill_timer.h"
#include "interval_list.h"
#include "scaled_label.h"

#include <QCheckBox>
#include <QRadioButton>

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

void WindowAdapter::WakeTimerAt(std::optional<Time> due) {
    controls_.timer->WakeAt(due);
}

} // namespace kuku
