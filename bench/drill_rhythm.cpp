// Runs a real timed drill at １びょうおき on the window and prints, for every step, how far from
// its ideal time it appeared, then the largest deviation and the drift over the drill.
//
//   drill_rhythm          one row: 9 questions, 19 steps, about 19 s
//   drill_rhythm all      rows 0 to 9 with ×0: 100 questions, 201 steps, about 201 s
//   drill_rhythm voice    one row with the voice on: the system's own, through the speech module
//   drill_rhythm all voice   (without sound: inside tests/ui/speechd_sandbox.sh espeak-ng)

#include "tests/support/window_driver.h"
#include "ui/appearance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace kuku;
    using namespace kuku::drill;
    using namespace kuku::ui;
    using namespace test_support;
    bool all = false;
    bool voice = false;
    for (int i = 1; i < argc; ++i) {
        all = all || std::strcmp(argv[i], "all") == 0;
        voice = voice || std::strcmp(argv[i], "voice") == 0;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ApplyAppearance(app);
    // The voice's setting goes to a folder of the run's own, never to the user's.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    MainWindow form;
    form.show();

    if (voice) {
        // The engine is started and has answered before the drill: this measures speaking, not
        // starting.
        FindControl<QToolButton>(form, VoiceName)->click();
        auto* speaker = form.findChild<Speaker*>();
        QDeadlineTimer deadline(30000);
        while (speaker->CurrentAvailability() == Speaker::Availability::Unknown &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const bool available = speaker->CurrentAvailability() == Speaker::Availability::Available;
        std::printf("voice: %s\n", available ? "on, with a Japanese voice" : "none found");
        if (!available)
            return 1;
    }

    if (all) {
        BoxOf(form, Box::AllRowsWithZero)->click();
        BoxOf(form, Box::TimesZero)->click();
    } else {
        RowOf(form, 3)->click();
    }

    WakeUpSource* timer = WakeUpOf(form);
    QLabel* reading = LabelOf(form, Label::Reading);
    QElapsedTimer clock;
    std::vector<double> deviations;
    // Connected after the window's own handler, so this runs once the step is on screen.
    QObject::connect(timer, &WakeUpSource::WokeUp, &form, [&] {
        const double at = clock.nsecsElapsed() / 1e6;
        const double ideal = 1000.0 * double(deviations.size() + 1);
        deviations.push_back(at - ideal);
        std::printf("step %3zu  ideal %7.0f ms  at %10.3f ms  deviation %+7.3f ms\n",
                    deviations.size(), ideal, at, at - ideal);
        std::fflush(stdout);
        if (reading->text() == QStringLiteral("ぜんぶ　おしまいです"))
            app.quit();
    });

    clock.start();
    StartTimedButton(form)->click();
    app.exec();

    const std::size_t n = deviations.size();
    std::vector<double> sorted = deviations;
    std::sort(sorted.begin(), sorted.end(),
              [](double a, double b) { return std::abs(a) < std::abs(b); });
    // Drift: the mean deviation of the last quarter of the steps minus that of the first.
    const std::size_t quarter = std::max<std::size_t>(1, n / 4);
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < quarter; ++i) {
        head += deviations[i];
        tail += deviations[n - 1 - i];
    }
    // How long each step stayed on screen: a step more than 20 ms late moves the rhythm on rather
    // than cutting the next step short, so this never falls far below the interval.
    double shortest = 1000.0 + deviations[0];
    for (std::size_t i = 1; i < n; ++i)
        shortest = std::min(shortest, 1000.0 + deviations[i] - deviations[i - 1]);
    std::printf("\n%zu steps at 1 s: deviation median %.3f ms, 95th percentile %.3f ms, "
                "largest %.3f ms; drift %+.3f ms (last quarter minus first quarter); shortest "
                "step on screen %.3f ms\n",
                n, std::abs(sorted[n / 2]), std::abs(sorted[n * 95 / 100]), std::abs(sorted[n - 1]),
                (tail - head) / double(quarter), shortest);
    return 0;
}
