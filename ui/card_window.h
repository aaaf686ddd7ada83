#pragma once

// The 九九カード's window: the children who use this computer, the chosen child's card (段 1 to 9
// by あがり, さがり and バラ, and ぜんぶ), the にがて facts, the adults' target times, and the
// card's file and print-out.
//
// Every change is one call of the card's core (card/card_book.h) on the book this window holds;
// a new book is handed with the old one to the CardStore, which writes the difference in one
// transaction, and only once it is on the disk does the window take it and draw it again. A
// refusal, of the core or of the store, is said in card-message and leaves the card as it was.
// Another kuku may share the database: the store makes each change on the records as they are on
// the disk, and the window looks for the other's writes when it is activated and every second
// while open, and draws them. A file to import is read and parsed on a thread of its own, so a
// large one never stops the window answering; only the merge is made here.
// A check runs in a CheckWindow of its own, on the same clock as the drill.
//
// Records the store cannot keep the card in (damaged, a newer kuku's, or in a folder that cannot
// be written) are shown only to look at, as far as they read, with where they are: nothing that
// would change them is offered, but the card's file can still be made of what was read. Beside
// damaged records the card can start afresh, from a card file or empty, in a new database; the
// damaged one is never written.

#include "base/clock.h"
#include "card/card_book.h"
#include "card/check_request.h"
#include "store/card_store.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace kuku::ui {

class CardCellButton;
class CardHistoryDialog;
class CheckWindow;
class MissMapView;

class CardWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the card kept at store::DefaultCardStorePath(). `clock` times the checks and must
    // outlive the window.
    explicit CardWindow(const Clock& clock, QWidget* parent = nullptr);
    ~CardWindow() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Build();
    QWidget* BuildChildren();
    QWidget* BuildCard();
    QWidget* BuildAdults();
    void Open();
    // Makes `operation` on the records as the store has them now and keeps its book once
    // written; otherwise says why. Either way the card shows what the disk holds.
    bool Apply(const store::CardStore::Operation& operation);
    // Loads the records again when another program has written them, and draws them.
    void LookForChanges();
    void ImportFile(const QString& path);
    void ReadCardFile(const QString& path, std::function<void(const card::CardBook&)> use);
    void Say(const QString& text);
    void Refresh();
    const card::Child* Chosen() const;
    QString ChosenName() const;

    void AddChild();
    void RenameChild();
    void AskRemoval();
    void ChildChosen(int row);
    void OpenCheck(card::CardCell cell);
    void OpenCheckFor(const card::CheckRequest& request);
    bool Keep(card::ChildId child, const card::CheckRecord& record);
    void PractiseMisses();
    void TargetsEdited();
    void Export();
    void Import();
    void Print();
    void ShowHistory();
    // Keeping of the records other than Kept: the card only shows them.
    bool ReadOnly() const { return keeping_ != Keeping::Kept; }
    void ShowKeeping();
    void FreshFromFile();
    void AskFreshEmpty();
    void StartAfresh(const card::CardBook& book);
    QFileDialog* FileDialog(QFileDialog::AcceptMode mode, const QString& caption,
                            const QString& filter, const QString& suggested);

    const Clock& clock_;
    std::unique_ptr<RandomSource> random_;
    store::CardStore store_;
    card::CardBook book_;
    enum class Keeping { Kept, Damaged, Newer, NotWritable, NotOpened };
    Keeping keeping_ = Keeping::Kept;
    std::filesystem::path path_;

    QListWidget* children_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<CardCellButton*, 28> cells_{};
    MissMapView* misses_ = nullptr;
    QPushButton* practise_ = nullptr;
    QWidget* targets_ = nullptr;
    std::array<QDoubleSpinBox*, 4> targetFields_{};
    QCheckBox* exportAll_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* print_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* records_ = nullptr;
    QLabel* recordsNote_ = nullptr;
    QPushButton* freshFile_ = nullptr;
    QPushButton* freshEmpty_ = nullptr;
    QPointer<CheckWindow> check_;
    QTimer* watch_ = nullptr;
    QPushButton* history_ = nullptr;
    QPointer<CardHistoryDialog> historyDialog_;
};

} // namespace kuku::ui
