// The window with the system's own voice (SystemSpeaker and the speech module) against a
// speech-dispatcher of the test's own (speechd_sandbox.sh): the engine is loaded only when the
// voice is turned on, the window never waits for it, and without a Japanese voice the toggle is
// disabled with its tooltip. KUKU_EXPECT_VOICE says which the machine set up for the test has:
// "yes" (espeak-ng's Japanese), "no" (speech-dispatcher without a synthesizer, no daemon, or no
// text-to-speech engine at all). How long the engine took to answer is printed: every case
// reaches its answer itself, none by the window giving up on it.

#include "tests/ui/ui_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

using namespace kuku;
using namespace kuku::drill;
using namespace kuku::ui;
using namespace kuku::test_support;

namespace {

// An engine starting its daemon answers within seconds; the window gives it 15.
constexpr int AnswerTimeoutMs = 30000;

bool SpeechLibraryLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return maps.readAll().contains("libQt6TextToSpeech");
}

} // namespace

class VoiceEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ApplyAppearance();
        QVERIFY(settings_.Ready());
        const QByteArray expected = qgetenv("KUKU_EXPECT_VOICE");
        QVERIFY2(expected == "yes" || expected == "no", "KUKU_EXPECT_VOICE must be yes or no");
        expectVoice_ = expected == "yes";
    }

    void theWindowNeverWaitsForTheVoice() {
        QElapsedTimer elapsed;
        auto form = std::make_unique<MainWindow>();
        ShowActive(*form);
        QVERIFY2(!SpeechLibraryLoaded(), "the voice is off: nothing of it may be loaded");
        auto* speaker = form->findChild<Speaker*>();
        QVERIFY(speaker);
        QCOMPARE(speaker->CurrentAvailability(), Speaker::Availability::Unknown);

        QToolButton* voice = VoiceButtonOf(*form);
        QElapsedTimer sinceClick;
        sinceClick.start();
        elapsed.start();
        Click(voice);
        // The click loaded the module and handed the engine's start to its thread; it took
        // nothing like the seconds an engine takes to start.
        const qint64 clickMs = elapsed.elapsed();
        QVERIFY2(clickMs < 1000, qPrintable(QStringLiteral("the click took %1 ms").arg(clickMs)));
        QVERIFY(SpeechLibraryLoaded());

        // Meanwhile the window answers at once.
        Click(RowOf(*form, 3));
        Click(StepButton(*form));
        QCOMPARE(LabelOf(*form, Label::Question)->text(), QStringLiteral("３×１"));

        if (expectVoice_) {
            QTRY_COMPARE_WITH_TIMEOUT(speaker->CurrentAvailability(),
                                      Speaker::Availability::Available, AnswerTimeoutMs);
            QVERIFY(voice->isEnabled());
            QVERIFY(voice->isChecked());
            QVERIFY(voice->toolTip().isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(speaker->CurrentAvailability(),
                                      Speaker::Availability::Unavailable, AnswerTimeoutMs);
            QVERIFY(!voice->isEnabled());
            QVERIFY(!voice->isChecked());
            QCOMPARE(voice->toolTip(),
                     StatedControlNamed(QStringLiteral("voice")).unavailableTooltip);
        }
        qInfo("the engine answered %lld ms after the click", sinceClick.elapsed());

        // A whole step drill, each press cutting off the utterance before it, answered at once (a
        // press that waited for the engine would take seconds).
        for (int press = 0; press < 18; ++press) {
            elapsed.start();
            Click(StepButton(*form));
            QVERIFY2(elapsed.elapsed() < 1000,
                     qPrintable(
                         QStringLiteral("press %1 took %2 ms").arg(press).arg(elapsed.elapsed())));
        }
        QCOMPARE(LabelOf(*form, Label::Reading)->text(),
                 QStringLiteral("ぜんぶ\u3000おしまいです"));

        // おわる mid-speech, and the window goes at once, its engine's thread with it.
        Click(StepButton(*form));
        Click(QuitButton(*form));
        elapsed.start();
        form.reset();
        QVERIFY2(elapsed.elapsed() < 1500,
                 qPrintable(QStringLiteral("closing took %1 ms").arg(elapsed.elapsed())));
    }

    // With the voice remembered on, the engine starts with the window, which opens as fast.
    void aRememberedVoiceStartsWithTheWindow() {
        QSettings(QStringLiteral("kuku"), QStringLiteral("kuku"))
            .setValue(QStringLiteral("voice"), true);
        QElapsedTimer elapsed;
        elapsed.start();
        MainWindow form;
        QVERIFY2(elapsed.elapsed() < 1000,
                 qPrintable(QStringLiteral("the window took %1 ms").arg(elapsed.elapsed())));
        ShowActive(form);
        auto* speaker = form.findChild<Speaker*>();
        QToolButton* voice = VoiceButtonOf(form);
        QVERIFY(voice->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(speaker->CurrentAvailability() != Speaker::Availability::Unknown,
                                 AnswerTimeoutMs);
        QCOMPARE(voice->isEnabled(), expectVoice_);
        QCOMPARE(voice->isChecked(), expectVoice_);
    }

private:
    PrivateSettings settings_;
    bool expectVoice_ = false;
};

QTEST_MAIN(VoiceEngineTest)
#include "voice_engine_test.moc"
