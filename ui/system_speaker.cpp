#include "ui/system_speaker.h"

#include "speech/speech_engine.h"

#include <QCoreApplication>
#include <QPluginLoader>

#include <cstdio>

namespace kuku::ui {
namespace {

// speech-dispatcher usually answers within 3 to 7 seconds when it has to start its daemon.
constexpr int AnswerDeadlineMs = 15000;

// The module sits in ../lib/kuku/ (the install's library folder) from the program's folder.
QString ModulePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") +
           QStringLiteral(KUKU_SPEECH_MODULE_DIR "/") +
           QString::fromLatin1(speech::SpeechModuleFile);
}

} // namespace

SystemSpeaker::SystemSpeaker(QObject* parent)
    : Speaker(parent) {
    answerDeadline_.setSingleShot(true);
    answerDeadline_.setInterval(AnswerDeadlineMs);
    connect(&answerDeadline_, &QTimer::timeout, this,
            [this] { SetAvailability(Availability::Unavailable); });
}

SystemSpeaker::~SystemSpeaker() = default;

void SystemSpeaker::Open() {
    if (opened_)
        return;
    opened_ = true;
    // The loader is let go, the plug-in never: the engine's thread runs its code to the end.
    QPluginLoader module(ModulePath());
    auto* const factory = qobject_cast<speech::SpeechEngineFactory*>(module.instance());
    if (!factory) {
        std::fprintf(stderr, "kuku: no voice: %s\n", qPrintable(module.errorString()));
        SetAvailability(Availability::Unavailable);
        return;
    }
    answerDeadline_.start();
    engine_.reset(factory->Open(this, [this](bool japanese) {
        answerDeadline_.stop();
        SetAvailability(japanese ? Availability::Available : Availability::Unavailable);
    }));
}

void SystemSpeaker::Say(const QString& text) {
    if (engine_)
        engine_->Say(text);
}

void SystemSpeaker::Stop() {
    if (engine_)
        engine_->Stop();
}

} // namespace kuku::ui
