#pragma once

// The list of a cell's checks, newest first, where an adult takes back a check recorded by
// mistake: the cell is chosen in the list itself, each check has its けす, and a check goes only
// after a question that names it. The list reads the chosen child from the card window each time
// it is drawn and asks the window to remove a check, so it never holds records of its own.

#include "card/card_book.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;

namespace kuku::ui {

class CardHistoryDialog : public QDialog {
    Q_OBJECT
public:
    // `chosen` gives the chosen child as the card holds it now, or null; `remove` takes one of
    // its checks back, true once it is kept.
    CardHistoryDialog(std::function<const card::Child*()> chosen,
                      std::function<bool(card::CheckId)> remove, QWidget* parent);
    // The list again, from the card as it is now.
    void Redraw();

private:
    std::optional<card::CardCell> Cell() const;
    void AskRemoval(const card::CheckRecord& record, const QString& line);

    std::function<const card::Child*()> chosen_;
    std::function<bool(card::CheckId)> remove_;
    QComboBox* cell_ = nullptr;
    QWidget* close_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* list_ = nullptr;
    QGridLayout* entries_ = nullptr;
};

} // namespace kuku::ui
