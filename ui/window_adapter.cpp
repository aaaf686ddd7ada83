/*
 * Copies the core's view onto the window's controls and passes the core's speech on to the
 * speaker. Show goes through the whole view on each call: boxes, order, interval, texts, then the
 * voice toggle. Its signal blockers last until their scope ends, so the controls can signal again
 * once it returns. The control pointers are used unchecked and must be set before the first call.
 */
#include "ui/window_adapter.h"

#include "ui/interval_list.h"
#include "ui/scaled_label.h"
#include "ui/speaker.h"
#include "ui/voice_button.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kuku::ui {
namespace {

// What the form has the toggle say when there is no Japanese voice.
QString NoVoiceTooltip() {
    // Looked up by name in the form's own table; without a matching entry the tooltip stays empty.
    for (const form::Control& control : form::Controls) {
        if (control.id == drill::VoiceName)
            return QStringView(control.unavailableTooltip).toString();
    }
    return {};
}

} // namespace

void WindowAdapter::Show(const drill::WindowView& view) {
    const drill::WindowChoices& choices = view.choices;
    for (const drill::Box box : drill::AllBoxes) {
        QCheckBox* control = controls_.Of(box);
        const QSignalBlocker quiet(control);
        control->setChecked(choices.Ticked(box));
    }
    controls_.Of(drill::Box::ReverseQuiz)->setVisible(choices.reverseOffered);
    // Ticking one order unticks the others, which are kept quiet too.
    const QSignalBlocker ascending(controls_.Of(Order::Ascending));
    const QSignalBlocker descending(controls_.Of(Order::Descending));
    const QSignalBlocker shuffled(controls_.Of(Order::Shuffled));
    controls_.Of(choices.order)->setChecked(true);
    if (controls_.intervalList->ItemIndex() != choices.intervalIndex) {
        const QSignalBlocker quiet(controls_.intervalList);
        controls_.intervalList->SetItemIndex(choices.intervalIndex);
    }
    // The equals sign is the form's own.
    for (const drill::Label label :
         {drill::Label::Question, drill::Label::Answer, drill::Label::Reading}) {
        const std::u16string& text = view.Text(label);
        const QString shown = QString::fromStdU16String(text);
        if (controls_.Of(label)->text() != shown)
            controls_.Of(label)->setText(shown);
    }
    const drill::VoiceToggle& voice = view.voice;
    const QSignalBlocker quiet(controls_.voice);
    controls_.voice->setChecked(voice.on);
    controls_.voice->setEnabled(voice.offered);
    // An empty tooltip clears the one left from when no voice was offered.
    controls_.voice->setToolTip(voice.offered ? QString() : NoVoiceTooltip());
}

void SpeakerPort::Say(std::u16string_view text) {
    // toString() makes a copy, so the speaker does not depend on the storage behind the view.
    speaker_.Say(QStringView(text).toString());
}

void SpeakerPort::StopSpeaking() {
    speaker_.Stop();
}

} // namespace kuku::ui
