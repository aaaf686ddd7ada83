#pragma once

class QApplication;

namespace kuku {

// Whether the platform can show a window at all. When it cannot, says so in one line on standard
// error, where the toolkit would otherwise abort.
bool CanOpenWindow();

// SIGTERM and SIGINT close the windows, so the program ends as after おわる, with status 0.
void CloseWindowsOnTerminationSignals(QApplication& app);

} // namespace kuku
