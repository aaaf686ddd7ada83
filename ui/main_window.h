#pragma once

// The desktop window of kuku and everything Qt: the control kinds (scaled_button.h,
// scaled_label.h, caption_button.h, interval_list.h, voice_button.h), the wake-up of the timer
// (drill_timer.h), the voice (speaker.h; system_speaker.h loads the speech module) and the
// adapter through which the core reads and writes the controls (window_adapter.h).
//
// The window builds its controls from the form (form/window.json, as the C++ table
// form/window_form.h): their names, places, texts, fonts, colours and Tab order; the keys follow
// the core's rules (drill/keyboard.h). A Qt signal reaches one of MainWindow's handlers; the
// handler calls one entry of the WindowCore, which writes back through the WindowAdapter. The
// window itself computes no question, no rule and no due time.

#include "drill/window_core.h"
#include "ui/drill_timer.h"
#include "ui/speaker.h"
#include "ui/window_adapter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;
class QSettings;

namespace kuku::ui {

class CardWindow;
class VoiceButton;

// What a window runs on, and how it comes on screen. Whatever is left out is the system's own:
// the steady clock, a DrillTimer, the system's voice and shuffles seeded from the clock. The
// window takes over `wakeUp` and `speaker`; `clock` and `random` must outlive it.
struct WindowSetup {
    const Clock* clock = nullptr;
    WakeUpSource* wakeUp = nullptr;
    Speaker* speaker = nullptr;
    RandomSource* random = nullptr;
    // On screen at once, its controls built before its first paint. Laying the controls out by
    // their texts loads the fonts, the slowest step of start-up, and meanwhile the window system
    // can map and frame the window. The result looks and behaves exactly like a window built
    // first and shown afterwards.
    bool onScreenBeforeBuilt = false;
};

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(WindowSetup setup = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's window: the system's own of everything, on screen before it is built.
    static std::unique_ptr<MainWindow> Open();

protected:
    void closeEvent(QCloseEvent* event) override;
    // After the first paint, starts a voice found kept on.
    void paintEvent(QPaintEvent* event) override;
    // Tab and Shift+Tab follow the form's Tab order exactly, each radio button included.
    bool focusNextPrevChild(bool next) override;
    // A key no control took: a presentation remote's "next" steps the drill.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();

    void CreateControls();
    void ConnectHandlers();
    void SetTabOrder();
    // The one setting kept between runs: whether the voice is on.
    static QSettings Settings();
    void VoiceToggled(bool on);
    // 九九カード: one window, opened by カード and raised when open again.
    void OpenCard();

    QPushButton* startTimed_ = nullptr;
    QPushButton* quit_ = nullptr;
    QPushButton* step_ = nullptr;
    VoiceButton* voice_ = nullptr;
    QPushButton* card_ = nullptr;
    QPointer<CardWindow> cardWindow_;
    bool openSpeakerAfterPaint_ = false;
    WindowControls controls_;
    WindowAdapter adapter_{controls_};
    WakeUpSource* wakeUp_;
    Speaker* speaker_;
    SpeakerPort speech_{*speaker_};
    SteadyClock steadyClock_;
    const Clock& clock_;
    std::unique_ptr<RandomSource> clockSeeds_;
    std::unique_ptr<drill::WindowCore> core_;
};

} // namespace kuku::ui
