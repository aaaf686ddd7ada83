#include "speech/speech_engine.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kuku::speech {
namespace {

// espeak-ng through speech-dispatcher says the longest step, the reverse quiz's whole line
// しちしち　しじゅうく, in 0.97 s at this rate (はっく　しちじゅうに in 0.83 s), inside the
// shortest interval of one second; at 0.25 it misses.
constexpr double SpeechRate = 0.4;
// How long the program waits for the engine's thread on its way out.
constexpr int ShutdownWaitMs = 500;

// What passes between the two threads: the latest request, and where to report readiness.
struct Mailbox {
    std::mutex mutex;
    // An empty text stops; no value, nothing to do.
    std::optional<QString> request;
    QObject* receiver = nullptr; // cleared before it goes
    std::function<void(bool)> ready;
};

// Lives on the engine's thread and owns the QTextToSpeech, which is made there too.
class Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<Mailbox> mailbox)
        : mailbox_(std::move(mailbox)) {}

    void Open() {
        speech_ = new QTextToSpeech(this);
        // An engine that failed to start has no voice at all; a configuration error alone (an
        // audio setting, say) leaves it speaking.
        bool japanese = false;
        if (speech_->errorReason() != QTextToSpeech::ErrorReason::Initialization) {
            for (const QLocale& locale : speech_->availableLocales()) {
                if (locale.language() == QLocale::Japanese) {
                    speech_->setLocale(locale);
                    const QList<QVoice> voices = speech_->availableVoices();
                    if (!voices.isEmpty())
                        speech_->setVoice(voices.first());
                    japanese = true;
                    break;
                }
            }
        }
        if (japanese) {
            speech_->setRate(SpeechRate);
            connect(speech_, &QTextToSpeech::stateChanged, this,
                    [this](QTextToSpeech::State state) {
                        if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)
                            saying_ = false;
                    });
        }
        usable_ = japanese;
        {
            const std::lock_guard lock(mailbox_->mutex);
            if (mailbox_->receiver) {
                QMetaObject::invokeMethod(
                    mailbox_->receiver, [ready = mailbox_->ready, japanese] { ready(japanese); },
                    Qt::QueuedConnection);
            }
        }
        TakeRequest();
    }

    // The latest request only: those overtaken while the engine was busy starting are dropped.
    void TakeRequest() {
        if (!speech_)
            return; // still opening: Open takes it afterwards
        std::optional<QString> request;
        {
            const std::lock_guard lock(mailbox_->mutex);
            request.swap(mailbox_->request);
        }
        if (!request || !usable_)
            return;
        // speech-dispatcher's stop cancels every client's speech, a screen reader's too: stop
        // only while this program's own utterance is under way.
        const QTextToSpeech::State state = speech_->state();
        if (saying_ || state == QTextToSpeech::Speaking || state == QTextToSpeech::Paused)
            speech_->stop();
        saying_ = false;
        if (!request->isEmpty()) {
            speech_->say(*request);
            saying_ = true;
        }
    }

private:
    std::shared_ptr<Mailbox> mailbox_;
    QTextToSpeech* speech_ = nullptr;
    bool usable_ = false;
    bool saying_ = false;
};

class ThreadedSpeechEngine final : public SpeechEngine {
public:
    ThreadedSpeechEngine(QObject* receiver, std::function<void(bool)> ready)
        : mailbox_(std::make_shared<Mailbox>())
        , thread_(new QThread)
        , worker_(new Worker(mailbox_)) {
        mailbox_->receiver = receiver;
        mailbox_->ready = std::move(ready);
        thread_->setObjectName(QStringLiteral("kuku speech"));
        worker_->moveToThread(thread_);
        QObject::connect(thread_, &QThread::started, worker_,
                         [worker = worker_] { worker->Open(); });
        QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
        thread_->start(QThread::LowPriority);
    }

    ~ThreadedSpeechEngine() override {
        {
            const std::lock_guard lock(mailbox_->mutex);
            mailbox_->receiver = nullptr;
        }
        thread_->quit();
        // A thread still inside the engine (a daemon that never answers) cannot be stopped, and
        // deleting a running QThread aborts the program: it is left to end with the process,
        // kept where leak checkers see it is meant to stay.
        if (thread_->wait(QDeadlineTimer(ShutdownWaitMs))) {
            delete thread_;
        } else {
            // Never destroyed, so that it still holds the thread when leak checkers look at exit.
            static auto* const leftRunning = new std::vector<QThread*>;
            leftRunning->push_back(thread_);
        }
    }

    void Say(const QString& text) override { Post(text); }
    void Stop() override { Post(QString()); }

private:
    void Post(const QString& request) {
        {
            const std::lock_guard lock(mailbox_->mutex);
            mailbox_->request = request;
        }
        QMetaObject::invokeMethod(
            worker_, [worker = worker_] { worker->TakeRequest(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Mailbox> mailbox_;
    QThread* thread_;
    Worker* worker_; // deleted on its own thread when that ends
};

// What QPluginLoader instantiates: one factory for the program's one speaker.
class SpeechPlugin final : public QObject, public SpeechEngineFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KUKU_SPEECH_ENGINE_FACTORY_IID)
    Q_INTERFACES(kuku::speech::SpeechEngineFactory)

public:
    SpeechEngine* Open(QObject* receiver, std::function<void(bool)> ready) override {
        return new ThreadedSpeechEngine(receiver, std::move(ready));
    }
};

} // namespace
} // namespace kuku::speech

#include "speech_engine.moc"
