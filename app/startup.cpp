/*
 * Reports ignored arguments, checks for a display, and turns a termination signal into a normal
 * exit. The signal handler writes one byte to a socket pair; a notifier on the other end wakes the
 * event loop, which closes the windows and quits.
 */
#include "app/startup.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace kuku::app {
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the byte and does the rest.
void OnTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void IgnoreArguments(int argc) {
    if (argc > 1)
        std::fprintf(stderr, "kuku: takes no arguments; %d ignored\n", argc - 1);
}

bool CanOpenWindow() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // With no platform named, X11 is needed only when Wayland has no display. A platform such as
    // offscreen needs neither and passes.
    const bool needsX11 = platform.isEmpty() ? !wayland : platform.startsWith("xcb");
    const bool needsWayland = platform.startsWith("wayland");
    if ((needsX11 && !x11) || (needsWayland && !wayland)) {
        std::fputs("kuku: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not "
                   "set)\n",
                   stderr);
        return false;
    }
    return true;
}

void CloseWindowsOnTerminationSignals(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        // The first signal is enough; later bytes must not start the closing again.
        notifier->setEnabled(false);
        QApplication::closeAllWindows();
        QApplication::quit();
    });

    // The handlers go in last, when both ends of the pair exist. If the pair could not be made,
    // the signals keep the handling they had.
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace kuku::app
