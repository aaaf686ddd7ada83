#pragma once

#include "ui/speaker.h"

#include <QTimer>

#include <memory>

namespace kuku::speech {
class SpeechEngine;
}

namespace kuku::ui {

// The system's text-to-speech engine, through the speech module (speech/speech_engine.h), which
// is loaded at the first Open and never before.
class SystemSpeaker final : public Speaker {
    Q_OBJECT
public:
    explicit SystemSpeaker(QObject* parent = nullptr);
    ~SystemSpeaker() override;

    void Open() override;
    void Say(const QString& text) override;
    void Stop() override;

private:
    std::unique_ptr<speech::SpeechEngine> engine_;
    bool opened_ = false;
    // An engine that has not answered by then is taken for none; it may still answer later.
    QTimer answerDeadline_;
};

} // namespace kuku::ui
