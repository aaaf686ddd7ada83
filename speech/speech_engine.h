#pragma once

// The desktop's voice, in a Qt plug-in of its own (libkuku_speech.so, this folder) that the
// program loads with QPluginLoader only once the voice is turned on, so that the program itself
// never links Qt's text-to-speech library and starts exactly as fast without it.
//
// Setting up a speech engine can take seconds (speech-dispatcher starts its daemon and its
// synthesizers) and, with a daemon that hangs, forever. So the engine lives on a thread of its
// own: the program hands it texts and never waits for it, and hears back once whether a Japanese
// voice was found. Only Qt Core crosses between the two, never a widget.

#include <QObject>
#include <QString>

#include <functional>

namespace kuku::speech {

// Made, used and destroyed on the program's thread; no call blocks.
class SpeechEngine {
public:
    // Stops the engine's thread, waiting a moment for it; a thread stuck in the engine is left
    // behind rather than waited for.
    virtual ~SpeechEngine() = default;

    // Says `text` as soon as the engine is ready, cutting off whatever it was saying. Texts given
    // while the engine is still starting are not queued up: only the latest is said.
    virtual void Say(const QString& text) = 0;
    // Cuts off whatever it was saying.
    virtual void Stop() = 0;
};

// The plug-in's interface: starts an engine whose thread calls `ready` once, through
// `receiver`'s event loop, with whether it can speak Japanese. Nothing is called after `receiver`
// is gone.
class SpeechEngineFactory {
public:
    virtual ~SpeechEngineFactory() = default;
    virtual SpeechEngine* Open(QObject* receiver, std::function<void(bool)> ready) = 0;
};

inline constexpr char SpeechModuleFile[] = "libkuku_speech.so";

} // namespace kuku::speech

#define KUKU_SPEECH_ENGINE_FACTORY_IID "io.github.kuku.SpeechEngineFactory/1.0"
Q_DECLARE_INTERFACE(kuku::speech::SpeechEngineFactory, KUKU_SPEECH_ENGINE_FACTORY_IID)
