/*
 * Copies a control's description onto its widget, choosing how to set the words by the widget's
 * type.
 */
#include "ui/card_control.h"

#include "ui/card_paint.h"
#include "ui/phrase_text.h"

#include <QAbstractButton>
#include <QLabel>

namespace kuku::ui {

void DrawControl(QWidget* widget, const card::CardControl& control) {
    widget->setVisible(control.shown);
    widget->setEnabled(control.enabled);
    // A widget that is neither a button nor a label gets no text, but still its name and tip.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(FromU16(control.text));
    else if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap())
        ShowPhrases(*label, control.text);
    else if (label)
        label->setText(FromU16(control.text));
    widget->setAccessibleName(FromU16(control.name));
    widget->setToolTip(FromU16(control.tip));
}

} // namespace kuku::ui
