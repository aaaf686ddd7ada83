#pragma once

// The window of kuku and everything Qt: its controls (controls.h), the timer (drill_timer.h),
// the row selection rules (row_selection.h) and the adapter through which the drill reads and
// writes the controls (window_adapter.h).
//
// A Qt signal reaches one of TForm4's handlers; the handler calls the Drill or the row rules;
// they write back through the WindowAdapter. The window itself computes no question.

#include "drill.h"
#include "row_selection.h"
#include "window_adapter.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace kuku {

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    ~TForm4() override;

    // The drill behind the window, for tests that check its state.
    const Drill& CurrentDrill() const { return *drill_; }
    const RowSelectionRules& RowRules() const { return rules_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab follow tabOrder_ exactly, each radio button included.
    bool focusNextPrevChild(bool next) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void SetTabOrder();

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBoxRowChange(int row); // CheckBox1Change ... CheckBox9Change
    void CheckBox10Change();
    void CheckBox13Change();
    void ListBox1Change();
    void Timer1Timer();
    void QuietTimerWhileIdle();

    QList<QWidget*> tabOrder_;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    FormControls controls_;
    WindowAdapter adapter_{controls_};
    RowSelectionRules rules_{adapter_};
    std::unique_ptr<Drill> drill_;
};

} // namespace kuku
