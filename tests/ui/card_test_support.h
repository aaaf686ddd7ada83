#pragma once

// Driving the 九九カード's windows as a user does: the カード button of the drill's window, the
// card window's controls by name, a check from はじめ to きろくする. Each test keeps the card in a
// data folder of its own.

#include "card/check_session.h"
#include "card/messages.h"
#include "tests/ui/ui_test_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace kuku::test_support {

inline QString FromU16(std::u16string_view text) {
    return QStringView(text).toString();
}

inline QString RefusalSaid(card::Refusal refusal) {
    return FromU16(card::RefusalText(refusal));
}

// $XDG_DATA_HOME for one test, where the card's database is made; a fresh folder each time.
class PrivateData {
public:
    PrivateData() { Use(); }
    void Use() const { qputenv("XDG_DATA_HOME", folder_.path().toLocal8Bit()); }
    bool Ready() const { return folder_.isValid(); }
    QString Path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
};

inline QWidget* CardWindowOf(const QWidget& form) {
    return form.findChild<QWidget*>(QStringLiteral("card-view"));
}

// Clicks カード and returns the card window once it is on screen.
inline QWidget* OpenCard(QWidget& form) {
    Click(FindControl<QWidget>(form, "card"));
    QWidget* card = CardWindowOf(form);
    if (!card || !QTest::qWaitForWindowExposed(card))
        qFatal("the card window did not open");
    return card;
}

// Closes the card window and waits until it is gone, as a user closing it would.
inline bool CloseCard(QWidget& form) {
    QWidget* card = CardWindowOf(form);
    if (!card)
        return true;
    QPointer<QWidget> closing = card;
    card->close();
    return QTest::qWaitFor([&] { return closing.isNull(); });
}

inline QLabel* Message(const QWidget& card) {
    return FindControl<QLabel>(card, "card-message");
}

inline QAbstractButton* CellOf(const QWidget& card, const char* name) {
    return FindControl<QAbstractButton>(card, name);
}

// Typed as a user does: ASCII on the keys, Japanese committed by the input method.
inline void TypeInto(QLineEdit* field, const QString& text) {
    Click(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) {
        QTest::keyClicks(field, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

inline void AddChildNamed(QWidget& card, const QString& name) {
    TypeInto(FindControl<QLineEdit>(card, "child-name"), name);
    Click(FindControl<QWidget>(card, "child-add"));
}

inline QStringList ChildNames(const QWidget& card) {
    QStringList names;
    auto* list = FindControl<QListWidget>(card, "child-list");
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

// Everything the card window shows of the chosen child, a line each, for comparing two windows.
inline QStringList CardShown(const QWidget& card) {
    QStringList shown;
    auto* list = FindControl<QListWidget>(card, "child-list");
    for (int i = 0; i < list->count(); ++i)
        shown.append(QStringLiteral("child ") + list->item(i)->text() +
                     (i == list->currentRow() ? QStringLiteral(" (chosen)") : QString()));
    shown.append(QStringLiteral("title ") + FindControl<QLabel>(card, "card-title")->text());
    for (const QAbstractButton* cell : card.findChildren<QAbstractButton*>())
        if (cell->objectName().startsWith(QStringLiteral("card-cell-")))
            shown.append(cell->objectName() + QStringLiteral(" ") + cell->text());
    shown.append(QStringLiteral("misses ") +
                 FindControl<QWidget>(card, "card-misses")->accessibleDescription());
    return shown;
}

// The check window open over `card`, or null.
inline QWidget* CheckOf(const QWidget& card) {
    return card.findChild<QWidget*>(QStringLiteral("check-view"));
}

inline QWidget* OpenCheck(QWidget& card, const char* cell) {
    Click(CellOf(card, cell));
    QWidget* check = CheckOf(card);
    if (!check || !QTest::qWaitForWindowExposed(check))
        qFatal("the check window did not open");
    return check;
}

inline bool CheckClosed(const QWidget& card) {
    return QTest::qWaitFor([&] { return CheckOf(card) == nullptr; });
}

inline QString CheckTime(const QWidget& check) {
    return FindControl<QLabel>(check, "check-time")->text();
}

// Longer than a step must be on screen before the check takes the next tap.
inline constexpr std::chrono::milliseconds SeenLongEnough{800};

// A recitation with a listener on the hand clock: はじめ, `duration` later おわり, the facts of
// `missed` ticked, きろくする, each step seen long enough to count.
inline void RecitedCheck(QWidget& card, HandClock& clock, const char* cell,
                         std::chrono::milliseconds duration, const QStringList& missed = {}) {
    QWidget* check = OpenCheck(card, cell);
    clock.now += SeenLongEnough;
    Click(FindControl<QWidget>(*check, "check-start"));
    clock.now += duration;
    Click(FindControl<QWidget>(*check, "check-stop"));
    for (const QString& name : missed)
        Click(FindControl<QCheckBox>(*check, name));
    clock.now += SeenLongEnough;
    Click(FindControl<QWidget>(*check, "check-save"));
    if (!CheckClosed(card))
        qFatal("the check window stayed open after saving");
}

// The product of a question shown as 「７×８」, from its full-width digits.
inline int ProductOf(const QString& question) {
    const QStringList sides = question.split(QChar(u'×'));
    if (sides.size() != 2)
        qFatal("not a question: %s", qPrintable(question));
    auto value = [](const QString& digits) {
        int n = 0;
        for (QChar c : digits)
            n = n * 10 + (c.unicode() - u'０');
        return n;
    };
    return value(sides[0]) * value(sides[1]);
}

// The card's file dialog once it shows, or null.
inline QFileDialog* ShownFileDialog(const QWidget& card) {
    QFileDialog* dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        for (QFileDialog* open :
             card.findChildren<QFileDialog*>(QStringLiteral("card-file-dialog")))
            if (open->isVisible())
                dialog = open;
        return dialog != nullptr;
    });
    return shown ? dialog : nullptr;
}

// `text` typed into the file dialog's name field, then Enter, as a user may.
inline bool TypeIntoFileDialog(QFileDialog& dialog, const QString& text) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
    return true;
}

// The card's file dialog, answered by typing a path into its name field and Enter.
inline bool AnswerFileDialog(const QWidget& card, const QString& path) {
    QFileDialog* dialog = ShownFileDialog(card);
    if (!dialog || !TypeIntoFileDialog(*dialog, path))
        return false;
    // Gone, not only hidden: a dialog left to be deleted still holds the window's clicks.
    QPointer<QFileDialog> closing = dialog;
    return QTest::qWaitFor([&] { return closing.isNull(); });
}

// The card as a second, fresh process shows it from the same database.
inline QStringList CardShownByFreshProcess() {
    QProcess shot;
    shot.start(QStringLiteral(KUKU_CARD_SHOT), {QStringLiteral("show")});
    if (!shot.waitForFinished(60000) || shot.exitCode() != 0)
        return {QStringLiteral("card_shot failed: ") +
                QString::fromUtf8(shot.readAllStandardError())};
    return QString::fromUtf8(shot.readAllStandardOutput()).split(QChar(u'\n'), Qt::SkipEmptyParts);
}

} // namespace kuku::test_support
