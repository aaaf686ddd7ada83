#pragma once

// The list of a cell's checks, newest first, where an adult takes back a check recorded by
// mistake (card-history). It draws the card screen's CardHistoryView and hands on what the adult
// does; the question asked before a check goes, and the list itself, are the card screen's.

#include "card/card_screen.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;

namespace kuku::ui {

class CardHistoryDialog : public QDialog {
    Q_OBJECT
public:
    struct Events {
        std::function<void(std::size_t)> chosen; // a cell chosen in the list
        std::function<void(std::size_t)> remove; // a check's button that takes it back
        std::function<void()> closed;
    };
    CardHistoryDialog(Events events, QWidget* parent);
    void Draw(const card::CardHistoryView& view);

protected:
    void reject() override;

private:
    Events events_;
    card::CardHistoryView shown_;
    QComboBox* cell_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* close_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* list_ = nullptr;
    QGridLayout* entries_ = nullptr;
};

} // namespace kuku::ui
