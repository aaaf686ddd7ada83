#include "ui/window_adapter.h"

#include "ui/interval_list.h"
#include "ui/scaled_label.h"
#include "ui/speaker.h"
#include "ui/wake_up_source.h"

#include <QCheckBox>
#include <QRadioButton>

namespace kuku {

bool WindowAdapter::IsChecked(Box box) const {
    return controls_.Of(box)->isChecked();
}

void WindowAdapter::SetChecked(Box box, bool checked) {
    controls_.Of(box)->setChecked(checked);
}

void WindowAdapter::SetVisible(Box box, bool visible) {
    controls_.Of(box)->setVisible(visible);
}

bool WindowAdapter::IsChosen(Order order) const {
    return controls_.Of(order)->isChecked();
}

int WindowAdapter::IntervalIndex() const {
    return controls_.intervalList->ItemIndex();
}

void WindowAdapter::SetLabelText(Label label, std::u16string_view text) {
    controls_.Of(label)->setText(
        QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void WindowAdapter::WakeTimerAt(std::optional<Time> due) {
    controls_.wakeUp->WakeAt(due);
}

void WindowAdapter::Say(std::u16string_view text) {
    controls_.speaker->Say(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

void WindowAdapter::StopSpeaking() {
    controls_.speaker->Stop();
}

} // namespace kuku
