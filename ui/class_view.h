#pragma once

// The class view (class-view), a page of the card window: it draws the card screen's
// ClassScreenView and hands on what the teacher does. The table (class-table) keeps the number
// and name columns still while the 28 cells scroll sideways beneath a header that stays in view;
// under it the class's にがて map (class-misses), and the class's files and print-out. Every
// text, the order of the rows and what a row opens are the card screen's.

#include "card/class_screen.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kuku::ui {

class ClassMissMap;
class ClassTableModel;

class ClassView : public QWidget {
    Q_OBJECT
public:
    struct Events {
        std::function<void()> back;
        std::function<void(card::ClassSort)> sorted;
        std::function<void(std::size_t)> rowTapped; // by the row's index as shown
        std::function<void(std::u16string)> nameEdited;
        std::function<void()> exportList;
        std::function<void()> import;
        std::function<void()> print;
        std::function<void()> csv;
        std::function<void()> checksCsv;
        std::function<void()> escape; // Escape, which the table and the buttons leave alone
    };
    ClassView(Events events, QWidget* parent);
    ~ClassView() override;
    void Draw(const card::ClassScreenView& view);
    // Puts the focus on a control of the view by its id, a row's (class-row-3) included.
    bool FocusOn(const std::string& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableView* MakeTable(const char* name);
    void KeepRowsAligned();

    Events events_;
    ClassTableModel* model_ = nullptr;
    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* sortLabel_ = nullptr;
    QPushButton* sortNumber_ = nullptr;
    QPushButton* sortName_ = nullptr;
    QPushButton* sortStamps_ = nullptr;
    QLabel* empty_ = nullptr;
    QTableView* names_ = nullptr; // class-table: number and name, kept still
    QTableView* cells_ = nullptr; // the cells and the stamps, scrolled sideways
    QWidget* underNames_ = nullptr;
    QLabel* missesHeading_ = nullptr;
    QLabel* missesNote_ = nullptr;
    ClassMissMap* misses_ = nullptr;
    QLabel* missesMost_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* csv_ = nullptr;
    QPushButton* checksCsv_ = nullptr;
    std::u16string shownName_;
};

} // namespace kuku::ui
