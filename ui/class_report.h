#pragma once

// What came of a collection (class-report): a line for each file, in the order given, the
// refused ones marked, over the card or the class view until the teacher closes it. The lines
// are the card screen's (CardReportView); this only shows them.

#include "card/card_screen.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace kuku::ui {

class ClassReportDialog : public QDialog {
    Q_OBJECT
public:
    ClassReportDialog(std::function<void()> closed, QWidget* parent);
    void Draw(const card::CardReportView& view);

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<void()> closed_;
    QLabel* heading_ = nullptr;
    QLabel* summary_ = nullptr;
    QListWidget* lines_ = nullptr;
    QPushButton* close_ = nullptr;
    card::CardReportView shown_;
};

} // namespace kuku::ui
