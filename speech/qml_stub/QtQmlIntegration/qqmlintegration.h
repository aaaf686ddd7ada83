// <QTextToSpeech> includes Qt Qml's integration header for the QML_ELEMENT marker of its class,
// which only QML's type registration reads. Debian ships that header with qt6-declarative-dev
// (25 MB of QML); the speech module uses no QML, and the marker has no effect in C++.
#pragma once
#define QML_ELEMENT
