#pragma once

class QApplication;

namespace kuku::app {

// kuku takes no arguments. Any it is given are never read, only counted: one line on standard
// error says they were ignored.
void IgnoreArguments(int argc);

// Whether the platform can show a window at all. When it cannot, says so in one line on standard
// error, where the toolkit would otherwise abort.
bool CanOpenWindow();

// SIGTERM and SIGINT close the windows, so the program ends as after おわる, with status 0.
void CloseWindowsOnTerminationSignals(QApplication& app);

} // namespace kuku::app
