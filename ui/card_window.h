#pragma once

// The card's window: it draws the card screen (card/card_screen.h) and hands it what the
// adult or the child does. The children, the chosen child's card (rows 1 to 9 in three orders,
// and all rows at once), the weak facts, the adults' target times, the card's file, a cell's list
// of checks and every question and message are the card screen's; this window keeps no text or
// rule.
//
// The store is the CardStore (SQLite), reached as the card screen's port: it answers each write
// at once, making the change again on the records as they are on the disk when another kuku wrote
// meanwhile. The window looks for the other's writes when it is activated and every second while
// open. A file to import is read and parsed on a thread of its own, so a large one never stops
// the window answering; only the merge is made here. A check runs in a CheckWindow of its own, on
// the same clock as the drill. The window fits a 1024 × 768 screen: its content scrolls.
//
// The class view (ClassView) is a page of this window, in place of the card while the screen
// says it is shown. The files a teacher collects, chosen many at once or dropped onto the window,
// are read from the disk (a .zip opened file by file) on a thread, then handed to the screen.

#include "base/clock.h"
#include "card/card_screen.h"
#include "store/card_store.h"

#include <QFileDialog>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace kuku::ui {

class CardCellButton;
class CardHistoryDialog;
class CheckWindow;
class ClassReportDialog;
class ClassView;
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Store;
    class DeviceClock;

    void Build();
    QWidget* BuildChildren(QWidget* parent);
    QWidget* BuildCard(QWidget* parent);
    QWidget* BuildAdults(QWidget* parent);
    void Open();
    void LookForChanges();
    void Render();
    void RenderQuestion(const card::CardScreenView& view);
    void RenderCheck(const card::CardScreenView& view);
    void RenderHistory(const card::CardScreenView& view);
    void RenderReport(const card::CardScreenView& view);
    void Import();
    void CollectFiles();
    void Collect(const QStringList& paths);
    void PrintClass();
    void ReadCardFile(const QString& path,
                      std::function<void(const card::Result<card::CardFileRead>&)> use,
                      std::function<void()> unread);
    void SaveExport(const card::CardExportView& file);
    void Print();
    void FreshFromFile();
    void StartAfresh(const card::CardBook& book);
    QFileDialog* FileDialog(QFileDialog::AcceptMode mode, const QString& caption,
                            const QString& filter, const QString& suggested);

    const Clock& clock_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<DeviceClock> deviceClock_;
    std::unique_ptr<card::CardScreen> screen_;
    std::optional<card::CardScreenView> shown_;
    card::Keeping keeping_ = card::Keeping::Kept;
    std::filesystem::path path_;

    QLabel* childrenHeading_ = nullptr;
    QListWidget* children_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameHint_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* reading_ = nullptr;
    QPushButton* place_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* welcome_ = nullptr;
    QLabel* unread_ = nullptr;
    std::array<QLabel*, 3> orderHeadings_{};
    std::array<QLabel*, 10> rowHeadings_{};
    std::array<CardCellButton*, card::CellCount> cells_{};
    QLabel* weakHeading_ = nullptr;
    QLabel* weakNote_ = nullptr;
    MissMapView* misses_ = nullptr;
    QPushButton* practise_ = nullptr;
    QGroupBox* targets_ = nullptr;
    std::array<QLabel*, 4> targetLabels_{};
    std::array<QDoubleSpinBox*, 4> targetFields_{};
    QCheckBox* exportAll_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* history_ = nullptr;
    QPushButton* class_ = nullptr;
    QStackedWidget* views_ = nullptr; // the card, or the class
    ClassView* classView_ = nullptr;
    bool collecting_ = false;
    QLabel* message_ = nullptr;
    QWidget* records_ = nullptr;
    QLabel* recordsNote_ = nullptr;
    QPushButton* freshFile_ = nullptr;
    QPushButton* freshEmpty_ = nullptr;
    QPointer<CheckWindow> check_;
    QPointer<QMessageBox> question_;
    QPointer<CardHistoryDialog> historyDialog_;
    QPointer<ClassReportDialog> report_;
    QTimer* watch_ = nullptr;
};

} // namespace kuku::ui
