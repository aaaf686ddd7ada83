// こえ on the desktop, driven by real clicks and keys, with a speaker that writes down what it is
// told: the toggle, what each step says, what stops it, the choice kept in QSettings, and a
// machine without a Japanese voice.

#include "tests/ui/ui_test_support.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QSettings>
#include <QToolTip>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

const QString VoiceOn = QStringLiteral("こえを\u3000だします");
const QString NoVoice = StatedControlNamed(QStringLiteral("voice")).unavailableTooltip;
const QString Goodbye = QStringLiteral("ぜんぶ\u3000おしまいです");
const QString Stopped = FakeSpeaker::Stopped;

QSettings Settings() {
    return QSettings(QStringLiteral("kuku"), QStringLiteral("kuku"));
}

QAccessible::State AccessibleState(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->state();
}

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Whether the window's voice is on, as the child finds out: a timed drill started now says its
// first question, or nothing. What the probe said is forgotten again; the next press of either
// button starts its drill afresh.
bool Speaks(HandDrivenWindow& window) {
    const QStringList before = window.speaker->speech;
    Click(StartTimedButton(window.form));
    const bool spoke = window.speaker->speech.size() > before.size();
    window.speaker->speech = before;
    return spoke;
}

// What a whole drill of `row` says, question and answer by turn, then the goodbye.
QStringList WholeRow(int row, bool reverse) {
    QStringList speech;
    for (int multiplier = 1; multiplier <= 9; ++multiplier) {
        const Fact& fact = Facts()[row][multiplier];
        if (reverse) {
            speech << FromUtf16(fact.ProductReading)
                   << FromUtf16(fact.ExpressionReading + u'\u3000' + fact.ProductReading);
        } else {
            speech << FromUtf16(fact.ExpressionReading) << FromUtf16(fact.ProductReading);
        }
    }
    return speech << Goodbye;
}

enum class Press { Click, Space, Enter, KeypadEnter };

void PressVoice(QToolButton* voice, Press press) {
    switch (press) {
    case Press::Click:
        Click(voice);
        break;
    case Press::Space:
        voice->setFocus();
        QTest::keyClick(voice, Qt::Key_Space);
        break;
    case Press::Enter:
        voice->setFocus();
        QTest::keyClick(voice, Qt::Key_Return);
        break;
    case Press::KeypadEnter:
        voice->setFocus();
        QTest::keyClick(voice, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Press)

class VoiceTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(settings_.Ready());
    }
    void init() { Settings().clear(); }

    void theToggleSitsInTheFreeCorner() {
        HandDrivenWindow window;
        ShowActive(window.form);
        QToolButton* voice = VoiceButtonOf(window.form);
        QCOMPARE(voice->text(), QStringLiteral("こえ"));
        QVERIFY(!voice->icon().isNull());
        const QRect place = voice->geometry();
        QVERIFY2(place.left() > 335 && place.bottom() < 120,
                 qPrintable(QStringLiteral("%1,%2 %3×%4")
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())));
        QVERIFY(window.form.rect().contains(place));
        // The icon and the word are drawn inside it.
        const QRectF ink = InkRect(voice);
        QVERIFY(!ink.isEmpty());
        QVERIFY(QRectF(voice->rect()).contains(ink));
        // Off at first, enabled, and nothing started.
        QVERIFY(voice->isCheckable());
        QVERIFY(!voice->isChecked());
        QVERIFY(voice->isEnabled());
        QVERIFY(AccessibleState(voice).checkable);
        QVERIFY(!AccessibleState(voice).checked);
        QCOMPARE(window.speaker->opens, 0);
        QVERIFY(!Settings().contains(QStringLiteral("voice")));
    }

    void clickSpaceAndEnterToggleIt_data() {
        QTest::addColumn<Press>("press");
        QTest::newRow("click") << Press::Click;
        QTest::newRow("Space") << Press::Space;
        QTest::newRow("Enter") << Press::Enter;
        QTest::newRow("keypad Enter") << Press::KeypadEnter;
    }
    void clickSpaceAndEnterToggleIt() {
        QFETCH(Press, press);
        HandDrivenWindow window;
        ShowActive(window.form);
        QToolButton* voice = VoiceButtonOf(window.form);

        PressVoice(voice, press);
        QVERIFY(voice->isChecked());
        QVERIFY(AccessibleState(voice).checked);
        QCOMPARE(window.speaker->opens, 1);
        QCOMPARE(window.speaker->speech, QStringList{VoiceOn});
        QCOMPARE(Settings().value(QStringLiteral("voice")), QVariant(true));
        QVERIFY(Speaks(window));

        PressVoice(voice, press);
        QVERIFY(!voice->isChecked());
        QVERIFY(!AccessibleState(voice).checked);
        QCOMPARE(window.speaker->speech, (QStringList{VoiceOn, Stopped}));
        QCOMPARE(Settings().value(QStringLiteral("voice")), QVariant(false));

        // Off, a drill says nothing at all.
        Click(RowOf(window.form, 3));
        Click(StepButton(window.form));
        Click(StepButton(window.form));
        QCOMPARE(window.speaker->speech, (QStringList{VoiceOn, Stopped}));
    }

    void everyStepIsSaid_data() {
        QTest::addColumn<bool>("timed");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("reading");
        QTest::newRow("step drill") << false << false << false;
        QTest::newRow("timed drill") << true << false << false;
        QTest::newRow("timed drill with the reading line") << true << false << true;
        QTest::newRow("reverse quiz, step") << false << true << false;
        QTest::newRow("reverse quiz, timed, reading line") << true << true << true;
    }
    void everyStepIsSaid() {
        QFETCH(bool, timed);
        QFETCH(bool, reverse);
        QFETCH(bool, reading);
        HandDrivenWindow window;
        ShowActive(window.form);
        Click(VoiceButtonOf(window.form));
        Click(RowOf(window.form, 3));
        if (reverse)
            Click(BoxOf(window.form, Box::ReverseQuiz));
        if (reading)
            Click(BoxOf(window.form, Box::ShowReading));
        window.speaker->speech.clear();

        const QStringList expected = WholeRow(3, reverse);
        Click(timed ? StartTimedButton(window.form) : StepButton(window.form));
        for (qsizetype step = 1; step < expected.size(); ++step) {
            QCOMPARE(window.speaker->speech.size(), step);
            if (timed)
                QVERIFY(window.StepTimer());
            else
                Click(StepButton(window.form));
        }
        QCOMPARE(window.speaker->speech, expected);
        QCOMPARE(LabelOf(window.form, Label::Reading)->text(), Goodbye);
    }

    void speechStopsAtOnce_data() {
        QTest::addColumn<QString>("interruption");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("おわる") << QStringLiteral("quit") << QStringList{Stopped};
        QTest::newRow("closing the window") << QStringLiteral("close") << QStringList{Stopped};
        QTest::newRow("a new timed drill")
            << QStringLiteral("start-timed") << QStringList{QStringLiteral("さんいちが")};
        QTest::newRow("a new drill with no row")
            << QStringLiteral("no row, start-timed") << QStringList{Stopped};
        QTest::newRow("the voice turned off") << QStringLiteral("voice") << QStringList{Stopped};
    }
    void speechStopsAtOnce() {
        QFETCH(QString, interruption);
        QFETCH(QStringList, said);
        HandDrivenWindow window;
        ShowActive(window.form);
        Click(VoiceButtonOf(window.form));
        Click(RowOf(window.form, 3));
        Click(StartTimedButton(window.form));
        QVERIFY(window.StepTimer());
        QVERIFY(window.StepTimer()); // ３×２ asked
        QCOMPARE(window.speaker->speech.last(), QStringLiteral("さんにが"));
        window.speaker->speech.clear();

        if (interruption == QStringLiteral("quit")) {
            Click(QuitButton(window.form));
            QVERIFY(!window.form.isVisible());
        } else if (interruption == QStringLiteral("close")) {
            QVERIFY(window.form.close());
        } else if (interruption == QStringLiteral("voice")) {
            Click(VoiceButtonOf(window.form));
        } else {
            if (interruption.startsWith(QStringLiteral("no row")))
                Click(RowOf(window.form, 3));
            Click(StartTimedButton(window.form));
        }
        QCOMPARE(window.speaker->speech, said);
    }

    void theChoiceIsKept() {
        {
            HandDrivenWindow window;
            ShowActive(window.form);
            Click(VoiceButtonOf(window.form));
        }
        // The next window starts with the voice on, without the announcement; its engine starts
        // once the window is on screen, not while it is built.
        HandDrivenWindow window;
        QCOMPARE(window.speaker->opens, 0);
        ShowActive(window.form);
        QToolButton* voice = VoiceButtonOf(window.form);
        QVERIFY(voice->isChecked());
        QVERIFY(AccessibleState(voice).checked);
        QVERIFY(Speaks(window));
        QTRY_COMPARE(window.speaker->opens, 1); // once the window is on screen
        QCOMPARE(window.speaker->speech, QStringList{});
        Click(RowOf(window.form, 3));
        Click(StepButton(window.form));
        QCOMPARE(window.speaker->speech, QStringList{QStringLiteral("さんいちが")});

        Click(voice);
        HandDrivenWindow third;
        QVERIFY(!VoiceButtonOf(third.form)->isChecked());
        QCOMPARE(third.speaker->opens, 0); // off: the engine is never started
    }

    // No Japanese voice: the toggle turns itself off and disabled, says why, and the drill goes
    // on as before; the kept choice is left for when a voice is installed.
    void withoutAJapaneseVoiceTheToggleIsDisabled_data() {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("turned on") << false;
        QTest::newRow("remembered on") << true;
    }
    void withoutAJapaneseVoiceTheToggleIsDisabled() {
        QFETCH(bool, remembered);
        if (remembered)
            Settings().setValue(QStringLiteral("voice"), true);
        HandDrivenWindow window;
        window.speaker->onOpen = Speaker::Availability::Unavailable;
        ShowActive(window.form);
        QToolButton* voice = VoiceButtonOf(window.form);
        if (!remembered)
            Click(voice);
        QTRY_VERIFY(!voice->isEnabled());
        QVERIFY(!voice->isChecked());
        QVERIFY(!AccessibleState(voice).checked);
        QVERIFY(AccessibleState(voice).disabled);
        QCOMPARE(voice->toolTip(), NoVoice);
        QCOMPARE(Settings().value(QStringLiteral("voice")), QVariant(true));
        QVERIFY(!Speaks(window));

        // The tooltip shows on hover, disabled as it is.
        QHelpEvent hover(QEvent::ToolTip, voice->rect().center(),
                         voice->mapToGlobal(voice->rect().center()));
        QCoreApplication::sendEvent(voice, &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), NoVoice);
        QToolTip::hideText();

        window.speaker->speech.clear();
        Click(voice); // disabled: nothing
        Click(RowOf(window.form, 3));
        Click(StepButton(window.form));
        QCOMPARE(LabelOf(window.form, Label::Question)->text(), QStringLiteral("３×１"));
        QCOMPARE(window.speaker->speech, QStringList{});

        // An engine that answers after all: the kept choice comes back, without a word.
        window.speaker->Answer(Speaker::Availability::Available);
        QVERIFY(voice->isEnabled());
        QVERIFY(voice->isChecked());
        QVERIFY(voice->toolTip().isEmpty());
        // On again: the next step is said.
        Click(StepButton(window.form));
        QCOMPARE(window.speaker->speech, QStringList{QStringLiteral("さん")});
    }

    // After the drill's own controls, before カード, which opens another window.
    void theToggleEndsTheDrillsTabOrder() {
        HandDrivenWindow window;
        ShowActive(window.form);
        Click(BoxOf(window.form, Box::AllRows)); // shows the reverse-quiz box
        QCheckBox* reverse = BoxOf(window.form, Box::ReverseQuiz);
        QToolButton* voice = VoiceButtonOf(window.form);
        reverse->setFocus();
        QTest::keyClick(reverse, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), voice);
        QTest::keyClick(voice, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("card"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), voice);
        // Disabled, it is skipped.
        window.speaker->onOpen = Speaker::Availability::Unavailable;
        QTest::keyClick(voice, Qt::Key_Space);
        QTRY_VERIFY(!voice->isEnabled());
        reverse->setFocus();
        QTest::keyClick(reverse, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("card"));
    }

private:
    PrivateSettings settings_;
};

QTEST_MAIN(VoiceTest)
#include "voice_test.moc"
