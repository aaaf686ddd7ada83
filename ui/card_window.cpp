/*
 * Shows the card and passes what is done in it to a CardScreen, which holds the state. A handler
 * tells the screen what happened and then calls Render, which copies the screen's view into the
 * widgets and opens or closes the dialogs it asks for. One-time requests such as an export, a
 * message or a focus move are told by serial numbers compared with the view drawn last. Writes go
 * through Store, which answers before it returns, while files are read on threads whose results
 * come back to the window's thread. Build must come before the first Render, and the store must
 * know the screen before anything is written.
 */
#include "ui/card_window.h"

#include "card/card_file.h"
#include "card/card_texts.h"
#include "card/class_sheet.h"
#include "ui/appearance.h"
#include "ui/card_control.h"
#include "ui/card_history.h"
#include "ui/card_paint.h"
#include "ui/card_print.h"
#include "ui/check_window.h"
#include "ui/class_print.h"
#include "ui/class_report.h"
#include "ui/class_view.h"
#include "ui/name_delegate.h"
#include "ui/phrase_text.h"
#include "ui/zip_files.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace kuku::ui {

namespace {

QString Word(card::CardWord word) {
    return FromU16(card::CardWordText(word));
}

std::u16string ToU16(const QString& text) {
    return text.toStdU16String();
}

// The wall clock, for the stamps of names and the check that no file comes from years ahead.
std::int64_t WallClockMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

// One cell of the card, drawn as on the printed card; its accessible name says the same in words,
// with the cell, for assistive tools.
class CardCellButton : public QAbstractButton {
public:
    // StrongFocus lets a cell be reached by Tab as well as by a click, which the arrow keys and
    // the focus ring in paintEvent rely on.
    explicit CardCellButton(QWidget* parent)
        : QAbstractButton(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    // Render hands a view to all the cells whenever it runs, so a cell whose view is unchanged
    // stops here, without a repaint or new names for assistive tools.
    void Draw(const card::CardCellView& view) {
        if (view == view_)
            return;
        view_ = view;
        // This text is not what is seen: paintEvent draws view_.shown and leaves the button's own
        // text to whoever asks for it.
        setText(FromU16(view.control.text));
        setAccessibleName(FromU16(view.control.name));
        setToolTip(FromU16(view.control.tip));
        setEnabled(view.control.enabled);
        update();
    }
    QSize sizeHint() const override { return {170, 44}; }
    QSize minimumSizeHint() const override { return {128, 40}; }

protected:
    // Drawn in layers: the cell, the mark of the last save, the shade of a press or of the mouse,
    // and the focus ring on top. The 3 px mark inset by 1.5 covers pixels 0 to 3 from the edge and
    // the 2 px ring inset by 4 covers 3 to 5, so both can be seen at once.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintCell(painter, rect(), view_.shown, font());
        // PaintCell restores the painter it was given, and smoothing with it, so it is asked for
        // again for the rings.
        painter.setRenderHint(QPainter::Antialiasing);
        if (view_.marked) {
            // The cell the last save changed.
            painter.setPen(QPen(QColor::fromRgb(card::Stamp().colour), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        }
        if (isDown() || underMouse()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, isDown() ? 40 : 14));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 5, 5);
        }
    }
    // The shade depends on underMouse(), so the cell has to be repainted when the mouse comes and
    // when it goes.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    card::CardCellView view_;
};

// The 9 × 9 facts with the weak ones marked; the same list in words for assistive tools.
class MissMapView : public QWidget {
public:
    explicit MissMapView(QWidget* parent)
        : QWidget(parent) {}
    // PaintMissMap takes a MissMap, so one is put together from the view's tables. Texts and marks
    // are compared with what is held, and a repaint is asked for only when one of them differs.
    void Draw(const card::CardScreenView& view) {
        card::MissMap misses;
        for (std::size_t row = 0; row < 9; ++row)
            for (std::size_t times = 0; times < 9; ++times) {
                misses.weak[row][times] = view.weak[row][times];
                misses.timesMissed[row][times] = view.timesMissed[row][times];
                misses.weakCount += view.weak[row][times];
            }
        if (corner_ != view.mapCorner || numbers_ != view.mapNumbers) {
            corner_ = view.mapCorner;
            numbers_ = view.mapNumbers;
            update();
        }
        setAccessibleName(FromU16(view.misses.name));
        setAccessibleDescription(FromU16(view.misses.tip));
        setToolTip(FromU16(view.misses.tip));
        if (misses.weak != misses_.weak) {
            misses_ = misses;
            update();
        }
    }
    QSize sizeHint() const override { return {230, 230}; }
    QSize minimumSizeHint() const override { return {180, 180}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The map is a square in the top left corner, as large as the shorter side allows: a view
        // 260 wide and 230 high draws 230 by 230.
        const qreal side = qMin(width(), height());
        PaintMissMap(painter, QRectF(0, 0, side, side), misses_, corner_, numbers_, font());
    }

private:
    card::MissMap misses_;
    std::u16string corner_;
    std::array<std::u16string, 9> numbers_;
};

// Check ids must differ across every device whose files a teacher collects: the system's own
// random source, not a seeded one.
class SystemRandom : public RandomSource {
public:
    std::uint64_t Next() override { return QRandomGenerator::system()->generate64(); }
};

// The card screen's store: SQLite answers each write at once, with the records as they are on the
// disk after it.
class CardWindow::Store final : public card::CardStorePort {
public:
    // The function given to Change works out the new book from the book it is handed, not from the
    // one on the screen, so a change is applied to the records the store has at that time. The
    // ticket goes back with the answer, so that the screen can tell which write it belongs to.
    void Write(const card::CardWrite& write) override {
        store::CardStore::Outcome outcome =
            store.Change(write.held, [&write](const card::CardBook& book) {
                return card::Apply(book, write.change);
            });
        // Called before Write returns, so whoever asked for the write finds the result in the
        // screen's view straight after. RenderCheck relies on this.
        screen->Stored(write.ticket, outcome.refused, std::move(outcome.book));
    }
    store::CardStore store;
    // Not owned. The screen is built with this store, so the pointer can be filled in only after
    // that, and it must be before the first Write.
    card::CardScreen* screen = nullptr;
};

// The time the card's core goes by, and the minute of the day in this computer's own time zone:
// 7:05 in the morning is 7 × 60 + 5 = 425.
class CardWindow::DeviceClock final : public card::CardClock {
public:
    std::int64_t NowMs() const override { return WallClockMs(); }
    int MinuteOfDay(std::int64_t utcMs) const override {
        const QTime time = QDateTime::fromMSecsSinceEpoch(utcMs).time();
        return time.hour() * 60 + time.minute();
    }
};

namespace {

// The object name is more than a label: the focus handler and the event filter report it to the
// screen, and Render finds the widget to focus by it. The words on the button come later, from
// DrawControl.
QPushButton* Button(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The keys the screen may want, in its own terms. With no value eventFilter leaves the press to
// the widget, as it does with letters and digits.
std::optional<card::CardKey> KeyOf(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return card::CardKey::Enter;
    case Qt::Key_Space:
        return card::CardKey::Space;
    case Qt::Key_Escape:
        return card::CardKey::Escape;
    case Qt::Key_Left:
        return card::CardKey::Left;
    case Qt::Key_Right:
        return card::CardKey::Right;
    case Qt::Key_Up:
        return card::CardKey::Up;
    case Qt::Key_Down:
        return card::CardKey::Down;
    case Qt::Key_Home:
        return card::CardKey::Home;
    case Qt::Key_End:
        return card::CardKey::End;
    default:
        return std::nullopt;
    }
}

} // namespace

CardWindow::CardWindow(const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , clock_(clock)
    , random_(std::make_unique<SystemRandom>())
    , store_(std::make_unique<Store>())
    , deviceClock_(std::make_unique<DeviceClock>()) {
    // The screen is built from the store, the clock and the random source, so those three are made
    // first, in the initialiser list.
    screen_ = std::make_unique<card::CardScreen>(*store_, *deviceClock_, *random_,
                                                 card::CardLayout{true, true});
    // Closes the circle between the two before Open, since a write is answered through this
    // pointer.
    store_->screen = screen_.get();
    setObjectName(QStringLiteral("card-view"));
    // Closing the window destroys it, so an answer that arrives later must not count on it. The
    // connections below take the window as their context and end with it.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont base = font();
    base.setPixelSize(15);
    setFont(base);
    // In this order: Render writes into the widgets that Build makes and shows the records that
    // Open loads. This first Render has no earlier view to compare with, so it announces no
    // message and starts no export.
    Build();
    Open();
    Render();
    // Another kuku's writes are seen within a second while the card is open; PRAGMA
    // data_version is answered from memory, so the look costs next to nothing.
    watch_ = new QTimer(this);
    watch_->setInterval(1000);
    connect(watch_, &QTimer::timeout, this, &CardWindow::LookForChanges);
    // Without an open store there is nothing to watch. StartAfresh starts the timer later if it
    // gets a new store going.
    if (store_->store.IsOpen())
        watch_->start();
    // The signal covers the whole application, so the focus must have landed in this window, on a
    // widget with a name. A null widget means that the application has lost the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this && !now->objectName().isEmpty())
            screen_->Focused(now->objectName().toStdString());
    });
}

// The children go after the card screen they report to: nothing they say on the way reaches it.
CardWindow::~CardWindow() {
    // The body runs before the members go, and the child widgets are deleted later still, by
    // QWidget. A check window deleted then would send destroyed, and its handler would call a
    // screen that no longer exists. Cutting the connections here, at every depth of children,
    // prevents that.
    qApp->disconnect(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// Builds the widgets once and leaves nearly all their words, and their enabled states, to Render.
// From top to bottom: the stack with the card and the class, the note about the records, and the
// message.
void CardWindow::Build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Scrolls where the screen is smaller than the card: the message stays in view below it.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("card-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 8);
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(BuildChildren(content));
    top->addWidget(BuildCard(content), 1);
    layout->addLayout(top, 1);
    layout->addWidget(BuildAdults(content));
    scroll->setWidget(content);
    // The card's scroll area goes in first, because Render finds it again as widget 0. The class
    // view is kept in a member.
    views_ = new QStackedWidget(this);
    views_->addWidget(scroll);
    // The view's actions go to the screen and are followed by a Render, except for import and
    // print, which open dialogs or a menu of this window and so call its own methods. Escape is
    // followed by a Render only if the screen took the key.
    classView_ = new ClassView({.back =
                                    [this] {
                                        screen_->ClassClosed();
                                        Render();
                                    },
                                .sorted =
                                    [this](card::ClassSort sort) {
                                        screen_->ClassSorted(sort);
                                        Render();
                                    },
                                .rowTapped =
                                    [this](std::size_t row) {
                                        screen_->ClassRowTapped(row);
                                        Render();
                                    },
                                .nameEdited =
                                    [this](std::u16string name) {
                                        screen_->ClassNameEdited(name);
                                        Render();
                                    },
                                .exportList =
                                    [this] {
                                        screen_->ClassExportTapped();
                                        Render();
                                    },
                                .import = [this] { CollectFiles(); },
                                .print = [this] { PrintClass(); },
                                .csv =
                                    [this] {
                                        screen_->ClassCsvTapped();
                                        Render();
                                    },
                                .checksCsv =
                                    [this] {
                                        screen_->ChecksCsvTapped();
                                        Render();
                                    },
                                .escape =
                                    [this] {
                                        if (screen_->Key(card::CardKey::Escape))
                                            Render();
                                    }},
                               views_);
    views_->addWidget(classView_);
    outer->addWidget(views_, 1);
    // A class's files dropped anywhere on the window are collected as chosen ones are.
    setAcceptDrops(true);

    // Shown only while the card keeps its records to look at.
    records_ = new QWidget(this);
    records_->setObjectName(QStringLiteral("card-records"));
    auto* recordsLayout = new QHBoxLayout(records_);
    recordsLayout->setContentsMargins(16, 4, 16, 0);
    recordsNote_ = new QLabel(records_);
    recordsNote_->setObjectName(QStringLiteral("card-records-note"));
    recordsNote_->setWordWrap(true);
    recordsNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recordsNote_->setFont(FontOfSize(recordsNote_, 16, true));
    QPalette red = recordsNote_->palette();
    red.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x10));
    recordsNote_->setPalette(red);
    recordsLayout->addWidget(recordsNote_, 1);
    freshFile_ = Button("card-fresh-file", records_);
    freshEmpty_ = Button("card-fresh-empty", records_);
    recordsLayout->addWidget(freshFile_);
    recordsLayout->addWidget(freshEmpty_);
    // Hidden until Render finds that the view asks for it, so it cannot flash up while the records
    // are being opened.
    records_->hide();
    connect(freshFile_, &QPushButton::clicked, this, &CardWindow::FreshFromFile);
    connect(freshEmpty_, &QPushButton::clicked, this, [this] {
        screen_->FreshEmptyTapped();
        Render();
    });
    outer->addWidget(records_);

    // Outside the scrolled part, so that whatever is said is in view.
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("card-message"));
    message_->setWordWrap(true);
    message_->setContentsMargins(16, 4, 16, 8);
    message_->setFont(FontOfSize(message_, 16, true));
    // Keeps room for a line while there is nothing to say, so the card above does not move when a
    // short message comes or goes.
    message_->setMinimumHeight(28);
    outer->addWidget(message_);

    // The content's own size plus some room for what is around it, cut down to the screen. A wish
    // for 1100 by 800 on a free area of 1024 by 768 becomes 1024 by 768, and the scroll area takes
    // up the difference. Without a known screen that same area is assumed.
    const QSize wanted = content->sizeHint() + QSize(24, 60);
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(qMin(wanted.width(), available.width()), qMin(wanted.height(), available.height()));
    setMinimumSize(480, 360);
}

// The column at the left: the list, the fields for name, number and reading, and the buttons that
// act on them. Typing is passed on as it happens, so a button needs to send no text along.
QWidget* CardWindow::BuildChildren(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    childrenHeading_ = new QLabel(panel);
    childrenHeading_->setFont(FontOfSize(childrenHeading_, 18, true));
    layout->addWidget(childrenHeading_);
    children_ = new QListWidget(panel);
    children_->setObjectName(QStringLiteral("child-list"));
    children_->setFont(FontOfSize(children_, 17));
    children_->setMinimumWidth(160);
    children_->setItemDelegate(new NameDelegate(children_));
    panel->setMaximumWidth(230);
    layout->addWidget(children_, 1);
    name_ = new QLineEdit(panel);
    name_->setObjectName(QStringLiteral("child-name"));
    name_->setFont(FontOfSize(name_, 18));
    // The filter sees a key before the field does, which lets the screen take Enter here. The
    // number and reading fields and the cells get the same filter.
    name_->installEventFilter(this);
    layout->addWidget(name_);
    nameHint_ = new QLabel(panel);
    nameHint_->setObjectName(QStringLiteral("child-name-hint"));
    nameHint_->setFont(FontOfSize(nameHint_, 13));
    nameHint_->setWordWrap(true);
    // The hint takes the width of the panel and wraps. With its own width counted, a long hint
    // would widen the whole column.
    nameHint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(nameHint_);
    // The chosen child's class number and reading, kept together by child-place.
    auto* place = new QHBoxLayout;
    place->setSpacing(6);
    number_ = new QLineEdit(panel);
    number_->setObjectName(QStringLiteral("child-number"));
    number_->setFont(FontOfSize(number_, 16));
    number_->setMaxLength(4);
    number_->setFixedWidth(56);
    number_->installEventFilter(this);
    reading_ = new QLineEdit(panel);
    reading_->setObjectName(QStringLiteral("child-reading"));
    reading_->setFont(FontOfSize(reading_, 16));
    reading_->installEventFilter(this);
    place->addWidget(number_);
    place->addWidget(reading_, 1);
    layout->addLayout(place);
    place_ = Button("child-place", panel);
    // Smaller than the buttons under it, so that its longer words keep the list narrow.
    place_->setFont(FontOfSize(place_, 13));
    layout->addWidget(place_);
    // One above the other, so that the list keeps narrow beside the card.
    add_ = Button("child-add", panel);
    rename_ = Button("child-rename", panel);
    remove_ = Button("child-remove", panel);
    for (QPushButton* button : {add_, rename_, remove_})
        layout->addWidget(button);

    // textEdited comes from typing and not from setText, so what Render writes into a field is not
    // reported back as typed. No Render follows, since the field already shows the text. The
    // number and reading work alike.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { screen_->NameTyped(ToU16(text)); });
    connect(number_, &QLineEdit::textEdited, this,
            [this](const QString& text) { screen_->NumberTyped(ToU16(text)); });
    connect(reading_, &QLineEdit::textEdited, this,
            [this](const QString& text) { screen_->ReadingTyped(ToU16(text)); });
    connect(place_, &QPushButton::clicked, this, [this] {
        screen_->PlaceTapped();
        Render();
    });
    connect(add_, &QPushButton::clicked, this, [this] {
        screen_->AddTapped();
        Render();
    });
    connect(rename_, &QPushButton::clicked, this, [this] {
        screen_->RenameTapped();
        Render();
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        screen_->RemoveTapped();
        Render();
    });
    // A list without a current row reports -1, which as an unsigned index would be a huge one, so
    // it is not passed on. Render refills the list with its signals blocked and so does not end up
    // here.
    connect(children_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            screen_->ChildChosen(std::size_t(row));
        Render();
    });
    return panel;
}

// The title over a stack of three pages, added in the order Render counts on: 0 the welcome, 1 the
// card, 2 the note that the records could not be read.
QWidget* CardWindow::BuildCard(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel(panel);
    title_->setObjectName(QStringLiteral("card-title"));
    title_->setFont(FontOfSize(title_, 22, true));
    layout->addWidget(title_);

    pages_ = new QStackedWidget(panel);
    welcome_ = new QLabel(pages_);
    welcome_->setObjectName(QStringLiteral("card-welcome"));
    welcome_->setFont(FontOfSize(welcome_, 20));
    welcome_->setAlignment(Qt::AlignCenter);
    welcome_->setWordWrap(true);
    // Wrapped words take the width they are given, never widen the window.
    welcome_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pages_->addWidget(welcome_);

    auto* page = new QWidget(pages_);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(16);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Row 0 holds the orders' headings and column 0 the rows' headings, so the cells start at row
    // 1 and column 1.
    for (std::size_t column = 0; column < 3; ++column) {
        orderHeadings_[column] = new QLabel(page);
        orderHeadings_[column]->setFont(FontOfSize(orderHeadings_[column], 17, true));
        orderHeadings_[column]->setAlignment(Qt::AlignCenter);
        grid->addWidget(orderHeadings_[column], 0, int(column) + 1);
    }
    for (std::size_t row = 0; row < 10; ++row) {
        rowHeadings_[row] = new QLabel(page);
        rowHeadings_[row]->setFont(FontOfSize(rowHeadings_[row], 17, true));
        grid->addWidget(rowHeadings_[row], int(row) + 1, 0);
    }
    // The index i ties three lists together: the core's cells, these buttons and the view's cells
    // in Render. All must keep the same order, or a button would show one cell and open another.
    for (std::size_t i = 0; i < card::CellCount; ++i) {
        const card::CardCell cell = card::CardCells()[i];
        cells_[i] = new CardCellButton(page);
        cells_[i]->setObjectName(QString::fromStdString(card::CellId(cell)));
        cells_[i]->installEventFilter(this);
        // A cell of rows 1 to 9 sits on the grid row of that number, and the one for all rows on
        // row 10. An order whose value is 2 goes to column 3.
        grid->addWidget(cells_[i], cell.row == card::AllRows ? 10 : cell.row, int(cell.order) + 1);
        // The cell is captured by value, because the handler runs long after this loop has ended.
        connect(cells_[i], &QAbstractButton::clicked, this, [this, cell] {
            screen_->CellTapped(cell);
            Render();
        });
    }
    pageLayout->addLayout(grid);

    auto* side = new QVBoxLayout;
    weakHeading_ = new QLabel(page);
    weakHeading_->setFont(FontOfSize(weakHeading_, 17, true));
    side->addWidget(weakHeading_);
    weakNote_ = new QLabel(page);
    weakNote_->setFont(FontOfSize(weakNote_, 13));
    weakNote_->setWordWrap(true);
    weakNote_->setMaximumWidth(220);
    side->addWidget(weakNote_);
    misses_ = new MissMapView(page);
    misses_->setObjectName(QStringLiteral("card-misses"));
    side->addWidget(misses_);
    practise_ = Button("card-practise-misses", page);
    practise_->setFont(FontOfSize(practise_, 17, true));
    practise_->setMinimumHeight(44);
    side->addWidget(practise_);
    side->addStretch(1);
    pageLayout->addLayout(side);
    // Spare width goes to the right of the map, so the cells and the map stay together.
    pageLayout->addStretch(1);
    pages_->addWidget(page);
    // In place of the welcome while records that could not be read show no one: they may hold
    // children still, and saying there is nobody would read as if they were gone.
    unread_ = new QLabel(pages_);
    unread_->setObjectName(QStringLiteral("card-unread"));
    unread_->setFont(FontOfSize(unread_, 20));
    unread_->setAlignment(Qt::AlignCenter);
    unread_->setWordWrap(true);
    unread_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pages_->addWidget(unread_);
    layout->addWidget(pages_, 1);

    connect(practise_, &QPushButton::clicked, this, [this] {
        screen_->PractiseTapped();
        Render();
    });
    return panel;
}

// What adults do: the target times, the card's file and the print-out.
QWidget* CardWindow::BuildAdults(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 8, 0, 0);

    targets_ = new QGroupBox(panel);
    targets_->setObjectName(QStringLiteral("card-targets"));
    auto* fields = new QHBoxLayout(targets_);
    // Names, fields, labels and the view's targets share one index, and TargetEdited is told that
    // same index. A change to this order has to be made in the core's list too.
    const char* const names[] = {"card-target-ascending", "card-target-descending",
                                 "card-target-shuffled", "card-target-all"};
    for (std::size_t i = 0; i < targetFields_.size(); ++i) {
        auto* label = new QLabel(targets_);
        auto* field = new QDoubleSpinBox(targets_);
        field->setObjectName(QLatin1String(names[i]));
        field->setDecimals(1);
        field->setSingleStep(1);
        // With tracking off the value does not change with each digit typed. The screen hears of
        // it at editingFinished, on Enter or when the field loses the focus, so half a number is
        // not taken for a target.
        field->setKeyboardTracking(false);
        label->setBuddy(field);
        fields->addWidget(label);
        fields->addWidget(field);
        targetLabels_[i] = label;
        targetFields_[i] = field;
        connect(field, &QDoubleSpinBox::editingFinished, this, [this, i] {
            // The field shows seconds and the card keeps tenths: 12.3 becomes 123. Rounding
            // matters because the product can fall just short of a whole number, and cutting it
            // off would then lose a tenth.
            screen_->TargetEdited(i, int(std::lround(targetFields_[i]->value() * 10)));
            Render();
        });
    }
    layout->addWidget(targets_, 0, 0, 1, 6);

    exportAll_ = new QCheckBox(panel);
    exportAll_->setObjectName(QStringLiteral("card-export-all"));
    export_ = Button("card-export", panel);
    import_ = Button("card-import", panel);
    history_ = Button("card-history-open", panel);
    print_ = Button("card-print", panel);
    class_ = Button("card-class", panel);
    class_->setFont(FontOfSize(class_, 16, true));
    // A second row below the targets, so that the window keeps to a 1024 px screen.
    layout->addWidget(exportAll_, 1, 0);
    layout->addWidget(export_, 1, 1);
    layout->addWidget(import_, 1, 2);
    layout->addWidget(history_, 1, 3);
    layout->addWidget(print_, 1, 4);
    layout->addWidget(class_, 1, 5);
    // The empty seventh column takes the spare width, which keeps the buttons side by side at the
    // left.
    layout->setColumnStretch(6, 1);
    connect(class_, &QPushButton::clicked, this, [this] {
        screen_->ClassTapped();
        Render();
    });
    connect(exportAll_, &QCheckBox::toggled, this, [this](bool on) {
        screen_->ExportAllToggled(on);
        Render();
    });
    connect(history_, &QPushButton::clicked, this, [this] {
        screen_->HistoryTapped();
        Render();
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        screen_->ExportTapped();
        Render();
    });
    connect(import_, &QPushButton::clicked, this, &CardWindow::Import);
    connect(print_, &QPushButton::clicked, this, &CardWindow::Print);
    return panel;
}

// Records the store cannot keep the card in are read without writing, as far as they read, and
// shown only to look at; a newer kuku's are not read at all. The file itself stays as it is.
void CardWindow::Open() {
    // Decides how the card may use its records and tells the screen with one call of Loaded on
    // each way out. No path at all gives NotOpened. A store that opens and loads gives Kept.
    // Otherwise it is Newer, NotWritable or Damaged, and then the path goes along so that the
    // screen can name the file.
    const std::filesystem::path first = store::DefaultCardStorePath();
    if (first.empty()) {
        keeping_ = card::Keeping::NotOpened;
        screen_->Loaded({}, keeping_);
        return;
    }
    path_ = store::CurrentCardStorePath(first);
    const std::u16string place = QString::fromStdString(path_.string()).toStdU16String();
    // A refusal to open and a refusal to load end in the same variable, so both go through the
    // same choice below.
    std::optional<card::Refusal> refused = store_->store.Open(path_);
    if (!refused) {
        card::Result<card::CardBook> loaded = store_->store.Load();
        if (loaded.Ok()) {
            keeping_ = card::Keeping::Kept;
            screen_->Loaded(std::move(loaded).Take(), keeping_);
            return;
        }
        refused = loaded.Why();
    }
    // Decided before ReadWhatCan is called, so records refused as newer are left alone and an
    // empty book is shown.
    if (refused == card::Refusal::RecordsNewer) {
        keeping_ = card::Keeping::Newer;
        screen_->Loaded({}, keeping_, place);
        return;
    }
    store::ReadBack back = store::ReadWhatCan(path_);
    // Without a reason the records could all be read, so what failed was opening them for use:
    // NotWritable. A reading that turns out to be of newer records counts as Newer, and any other
    // reason means Damaged, the one state that StartAfresh accepts.
    keeping_ = !back.why                                 ? card::Keeping::NotWritable
               : back.why == card::Refusal::RecordsNewer ? card::Keeping::Newer
                                                         : card::Keeping::Damaged;
    // What was read goes to the screen unless the records are newer. Their book is dropped, so
    // that a part of them is not taken for the whole.
    screen_->Loaded(keeping_ == card::Keeping::Newer ? card::CardBook{} : std::move(back.book),
                    keeping_, place);
}

// Runs on each tick of the timer and when the window becomes active. If the records are not kept,
// or nothing has changed, it returns before Render, so an idle card is not redrawn every second.
// The first condition also keeps a store that is not in use from being asked.
void CardWindow::LookForChanges() {
    if (keeping_ != card::Keeping::Kept || !store_->store.ChangedElsewhere())
        return;
    card::Result<card::CardBook> loaded = store_->store.Load();
    if (!loaded.Ok()) {
        // A failed load leaves the screen's book as it was, and the card goes on showing the last
        // records it could read.
        screen_->Say(std::u16string(card::RefusalText(loaded.Why())), true);
    } else {
        screen_->ChangedElsewhere(std::move(loaded).Take());
    }
    Render();
}

// The event comes when the window gains activity and when it loses it, hence the second test.
// Looking at once means that someone who comes back from another window need not wait for the next
// tick.
void CardWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LookForChanges();
}

// The card's keys: on a cell Enter and Space open its check and the arrows move through the
// cells; Enter in the name field adds the child. What the screen does not take is Qt's own.
bool CardWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const std::optional<card::CardKey> key = KeyOf(press->key());
        // A key pressed together with Shift, Ctrl or Alt is left to the widget, so shortcuts and
        // the selecting of text stay Qt's.
        if (key && press->modifiers() == Qt::NoModifier) {
            // Key is told the key alone, so the screen must first know which widget it was pressed
            // on.
            screen_->Focused(watched->objectName().toStdString());
            // True stops the press here. Otherwise the widget gets it, and an arrow in the name
            // field can still move the cursor.
            if (screen_->Key(*key)) {
                Render();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Brings the widgets into line with the screen's view and may be called at any time, also when
// nothing has changed. State is written first. Then the serials are compared with the last view,
// the new view is stored, and dialogs and one-time actions follow.
void CardWindow::Render() {
    const card::CardScreenView& view = screen_->View();
    // Points into shown_, so all that is compared with it must be worked out before shown_ is
    // overwritten further down. It is null on the first run.
    const card::CardScreenView* before = shown_ ? &*shown_ : nullptr;

    if (view.classShown) {
        const card::ClassScreenView& shownClass = screen_->ClassView();
        setWindowTitle(FromU16(shownClass.windowTitle));
        classView_->Draw(shownClass);
    } else {
        setWindowTitle(FromU16(view.windowTitle));
    }
    views_->setCurrentWidget(view.classShown ? static_cast<QWidget*>(classView_)
                                             : views_->widget(0));
    DrawControl(childrenHeading_, view.childrenHeading);
    children_->setAccessibleName(FromU16(view.childList.name));
    children_->setEnabled(view.childList.enabled);
    // The list is rebuilt only when the children differ, which keeps its scroll position and
    // spares it a refill after each tap.
    if (!before || before->children != view.children) {
        // Clearing the list and setting the row would send currentRowChanged, which would choose a
        // child on the screen and call Render again from within itself.
        const QSignalBlocker quiet(children_);
        children_->clear();
        for (const card::CardChildView& child : view.children) {
            auto* item = new QListWidgetItem(FromU16(child.name), children_);
            item->setData(NumberRole, FromU16(child.number));
            item->setData(ReadingRole, FromU16(child.reading));
            // Read out as a class list is read: the number, the name, then how it is said.
            QStringList said;
            // Parts that are empty are left out, so a child with no number is read as the name and
            // the reading, without a gap in front.
            for (const std::u16string* part : {&child.number, &child.name, &child.reading})
                if (!part->empty())
                    said.append(FromU16(*part));
            item->setData(Qt::AccessibleTextRole, said.join(QChar(u'\u3000')));
            // The item was added a moment ago, so its row is the count less one: the third child
            // is row 2.
            if (child.chosen)
                children_->setCurrentRow(children_->count() - 1);
        }
    }
    // setText moves the cursor to the end, so it is called only when the text differs. Someone
    // typing in the middle of a name keeps their place. The two fields below are handled alike.
    if (name_->text() != FromU16(view.name.text))
        name_->setText(FromU16(view.name.text));
    // Under the field, not in it: a field as narrow as the list would cut the hint short.
    ShowPhrases(*nameHint_, view.name.tip);
    name_->setAccessibleName(FromU16(view.name.name));
    name_->setEnabled(view.name.enabled);
    for (auto [field, control] :
         {std::pair{number_, &view.number}, std::pair{reading_, &view.reading}}) {
        if (field->text() != FromU16(control->text))
            field->setText(FromU16(control->text));
        field->setVisible(control->shown);
        field->setEnabled(control->enabled);
        field->setAccessibleName(FromU16(control->name));
        field->setPlaceholderText(FromU16(control->name));
        field->setToolTip(FromU16(control->tip));
    }
    DrawControl(place_, view.place);
    DrawControl(add_, view.add);
    DrawControl(rename_, view.rename);
    DrawControl(remove_, view.remove);

    DrawControl(title_, view.title);
    ShowPhrases(*welcome_, view.welcome.text);
    ShowPhrases(*unread_, view.unread.text);
    // These numbers are the order in which BuildCard added the pages.
    pages_->setCurrentIndex(view.page == card::CardPage::Welcome ? 0
                            : view.page == card::CardPage::Card  ? 1
                                                                 : 2);
    for (std::size_t i = 0; i < 3; ++i)
        orderHeadings_[i]->setText(FromU16(view.orderHeadings[i]));
    for (std::size_t i = 0; i < 10; ++i)
        rowHeadings_[i]->setText(FromU16(view.rowHeadings[i]));
    for (std::size_t i = 0; i < card::CellCount; ++i)
        cells_[i]->Draw(view.cells[i]);
    DrawControl(weakHeading_, view.weakHeading);
    DrawControl(weakNote_, view.weakNote);
    misses_->Draw(view);
    DrawControl(practise_, view.practise);

    targets_->setTitle(FromU16(view.targetsLegend.text));
    targets_->setEnabled(view.targetsLegend.enabled);
    for (std::size_t i = 0; i < 4; ++i) {
        const card::CardTargetView& target = view.targets[i];
        targetLabels_[i]->setText(FromU16(target.control.text));
        QDoubleSpinBox* field = targetFields_[i];
        // Keeps the values set here from being reported by the field as changes.
        const QSignalBlocker quiet(field);
        // The range goes before the value, since the field cuts a value down to the range it has:
        // 1500 tenths are 150 s, which the range a new field starts with would not let through.
        field->setRange(view.minTargetTenths / 10.0, view.maxTargetTenths / 10.0);
        field->setSuffix(QStringLiteral(" ") + FromU16(view.seconds));
        field->setAccessibleName(FromU16(target.control.name));
        field->setValue(target.tenths / 10.0);
        field->setEnabled(target.control.enabled);
    }
    DrawControl(exportAll_, view.exportAll);
    {
        // setChecked would send toggled, and the handler would tell the screen and call Render
        // again from inside this one.
        const QSignalBlocker quiet(exportAll_);
        exportAll_->setChecked(view.exportAllOn);
    }
    DrawControl(export_, view.exportFile);
    DrawControl(import_, view.import);
    DrawControl(print_, view.print);
    DrawControl(history_, view.historyOpen);
    DrawControl(class_, view.classOpen);

    records_->setVisible(view.records.shown);
    ShowPhrases(*recordsNote_, view.records.text);
    recordsNote_->setAccessibleName(FromU16(view.records.name));
    DrawControl(freshFile_, view.freshFile);
    DrawControl(freshEmpty_, view.freshEmpty);

    ShowPhrases(*message_, view.message.text);
    message_->setAccessibleName(FromU16(view.message.name));
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText,
                     view.messageIsError ? QColor(0xC0, 0x10, 0x10) : QColor(0x10, 0x60, 0x20));
    message_->setPalette(palette);
    // The serial is compared and not the text, so the same message given twice is read out twice.
    // A message already there at the first Render is not announced.
    if (before && before->messageSerial != view.messageSerial && !view.message.text.empty()) {
        // Read out at once: an error as an alert, a success as the label's new name.
        QAccessibleEvent said(message_,
                              view.messageIsError ? QAccessible::Alert : QAccessible::NameChanged);
        QAccessible::updateAccessibility(&said);
    }

    // An export or a fresh start needs an earlier view to differ from, so neither is set off by
    // the first Render. The focus is different: the first Render places it too.
    const bool exportAsked = before && before->exporting.serial != view.exporting.serial;
    const bool freshAsked = before && before->freshEmptySerial != view.freshEmptySerial;
    const bool focusAsked = !before || before->focusSerial != view.focusSerial;
    // Stored before the actions below, because StartAfresh ends in a Render of its own. With the
    // old view still here, that Render would see the same request as new and start over again.
    shown_ = view;

    // The history comes before the question, because a question about a check is placed over the
    // history dialog when there is one.
    RenderHistory(view);
    RenderReport(view);
    RenderQuestion(view);
    RenderCheck(view);
    if (exportAsked)
        SaveExport(view.exporting);
    if (freshAsked)
        StartAfresh({});
    // While a question or a report is open the focus belongs to it, so the card does not pull it
    // away.
    if (focusAsked && !view.focus.empty() && view.question.asked == card::CardQuestion::None &&
        !view.report.open) {
        // The class view is asked first while it is shown. If it does not take the name, the
        // window's own widgets are searched, and one that is hidden or disabled is passed over.
        const bool onClass = view.classShown && classView_->FocusOn(view.focus);
        if (auto* target =
                onClass ? nullptr : findChild<QWidget*>(QString::fromStdString(view.focus));
            target && target->isVisible() && target->isEnabled())
            target->setFocus(Qt::OtherFocusReason);
    }
}

void CardWindow::RenderHistory(const card::CardScreenView& view) {
    if (!view.history.open) {
        if (historyDialog_) {
            // Closing the dialog can be what led to this Render, through its own callback. It is
            // hidden now and deleted once control is back in the event loop, so that it is not
            // destroyed in the middle of its own code.
            historyDialog_->hide();
            historyDialog_->deleteLater();
        }
        return;
    }
    if (!historyDialog_) {
        historyDialog_ = new CardHistoryDialog({[this](std::size_t choice) {
                                                    screen_->HistoryChosen(choice);
                                                    Render();
                                                },
                                                [this](std::size_t index) {
                                                    screen_->RemoveCheckTapped(index);
                                                    Render();
                                                },
                                                [this] {
                                                    screen_->HistoryClosed();
                                                    Render();
                                                }},
                                               this);
        // Filled before it is opened, so that it does not appear empty. open() returns at once,
        // and the later calls of Render only redraw the dialog.
        historyDialog_->Draw(view.history);
        historyDialog_->open();
        return;
    }
    historyDialog_->Draw(view.history);
}

// Follows the same course as the history: made on the first view with an open report, drawn again
// while that stays open, and hidden and deleted later when the screen closes it.
void CardWindow::RenderReport(const card::CardScreenView& view) {
    if (!view.report.open) {
        if (report_) {
            report_->hide();
            report_->deleteLater();
        }
        return;
    }
    if (!report_) {
        report_ = new ClassReportDialog(
            [this] {
                screen_->ReportClosed();
                Render();
            },
            this);
        report_->Draw(view.report);
        report_->open();
        return;
    }
    report_->Draw(view.report);
}

// Keeps one question box in step with the screen, which decides when a question is asked and when
// it is over. The answer travels back through Answered.
void CardWindow::RenderQuestion(const card::CardScreenView& view) {
    const card::CardQuestionView& asked = view.question;
    if (asked.asked == card::CardQuestion::None) {
        if (question_) {
            // Closing the box makes it send finished, which would count as a No to a question the
            // screen has already settled. The connection is cut first.
            question_->disconnect(this);
            question_->close();
        }
        return;
    }
    // A box that is open keeps its words, so further calls of Render while it waits do not put a
    // second one on top.
    if (question_)
        return;
    QWidget* over = historyDialog_ ? static_cast<QWidget*>(historyDialog_.data()) : this;
    auto* question = new QMessageBox(QMessageBox::Warning, FromU16(asked.title),
                                     FromU16(asked.text), QMessageBox::Yes | QMessageBox::No, over);
    const char* const names[] = {"", "child-remove-confirm", "child-rename-confirm",
                                 "card-remove-check-confirm", "card-fresh-confirm"};
    // The enum's value is the index, so the names must keep the enum's order. The empty first name
    // stands for None, which has returned by now.
    question->setObjectName(QLatin1String(names[int(asked.asked)]));
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->button(QMessageBox::Yes)->setText(FromU16(asked.yes));
    question->button(QMessageBox::Yes)->setObjectName(QStringLiteral("card-question-yes"));
    question->button(QMessageBox::No)->setText(FromU16(asked.no));
    question->button(QMessageBox::No)->setObjectName(QStringLiteral("card-question-no"));
    // No is where Enter lands: nothing is lost by a key pressed too soon.
    question->setDefaultButton(QMessageBox::No);
    // Whatever is not Yes counts as No, also when the box is dismissed with Escape.
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        screen_->Answered(answer == QMessageBox::Yes);
        Render();
    });
    question_ = question;
    question->open();
}

// Opens the check's window when the screen wants one, and brings an open one to the front. It does
// not close it: the check window ends by itself and reports that through destroyed.
void CardWindow::RenderCheck(const card::CardScreenView& view) {
    if (view.check == card::CheckState::Closed || !view.checkRequest) {
        return;
    }
    if (check_) {
        if (view.check == card::CheckState::Open) {
            check_->raise();
            check_->activateWindow();
        }
        return;
    }
    // A new window is made only for a check that is open. The states that follow a save belong to
    // a window that already exists, and must not start a second check.
    if (view.check != card::CheckState::Open)
        return;
    const card::CheckRequest& request = *view.checkRequest;
    check_ = new CheckWindow(
        request, clock_, *random_,
        [this](const card::CheckRecord& record) {
            // Record goes through the screen to Store and is answered on the way, so the state
            // read after it is already the outcome: Saved lets the check finish, and SaveFailed
            // hands it the reason.
            screen_->Record(record);
            Render();
            // The store answers at once here; the check closes only once its record is kept.
            if (screen_->View().check == card::CheckState::Saved)
                check_->Saved();
            else if (screen_->View().check == card::CheckState::SaveFailed)
                check_->SaveFailed(screen_->View().checkRefusal);
        },
        this);
    connect(check_, &QObject::destroyed, this, [this] {
        // Comes for every way the check can end, kept or given up, since it hangs on the window's
        // destruction. The screen hears of it first, so that the Render below no longer shows a
        // check.
        screen_->CheckClosed();
        // The check's window is gone: back to the card's own, on the cell just checked.
        activateWindow();
        Render();
    });
    check_->show();
}

// Qt's own dialog on every desktop, the same wherever kuku runs and needing no portal; a path
// can be typed into its name field as well as chosen.
QFileDialog* CardWindow::FileDialog(QFileDialog::AcceptMode mode, const QString& caption,
                                    const QString& filter, const QString& suggested) {
    // Builds the dialog but leaves it closed: the caller connects its signal and calls open(). It
    // deletes itself when closed, so no caller keeps the pointer.
    auto* dialog = new QFileDialog(this, caption);
    dialog->setObjectName(QStringLiteral("card-file-dialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    // Saving must accept a name that does not exist yet, while opening insists on a file that
    // does. CollectFiles changes the mode afterwards to allow several.
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    dialog->setNameFilter(filter);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->setLabelText(QFileDialog::LookIn, Word(card::CardWord::DialogPlace));
    dialog->setLabelText(QFileDialog::FileName, Word(card::CardWord::DialogFileName));
    dialog->setLabelText(QFileDialog::FileType, Word(card::CardWord::DialogFileKind));
    dialog->setLabelText(QFileDialog::Accept,
                         Word(mode == QFileDialog::AcceptSave ? card::CardWord::DialogSave
                                                              : card::CardWord::DialogOpen));
    // Cancel carries the same word as the card's own No.
    dialog->setLabelText(QFileDialog::Reject, Word(card::CardWord::No));
    if (!suggested.isEmpty())
        dialog->selectFile(suggested);
    // Only this window is blocked while the dialog is open, and the event loop goes on, so the
    // timer still looks for changes.
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

namespace {

// Qt takes the patterns from inside the brackets and shows the words before them.
QString CardFilter() {
    return Word(card::CardWord::FileKind) + QStringLiteral(" (*.json)");
}

// A card file to read may have any name.
QString CardOrAnyFilter() {
    return CardFilter() + QStringLiteral(";;") + Word(card::CardWord::AnyFile) +
           QStringLiteral(" (*)");
}

} // namespace

// The card's file, the class list or a CSV: the kind is the suggested name's.
void CardWindow::SaveExport(const card::CardExportView& file) {
    const QString name = FromU16(file.fileName);
    // A suggested name ending in .csv gives "csv" in lower case, and any other ending is treated
    // as JSON. The suffix also goes onto a typed name that has none.
    const QString suffix = QFileInfo(name).suffix().toLower();
    const bool csv = suffix == QLatin1String("csv");
    QFileDialog* dialog = FileDialog(QFileDialog::AcceptSave, Word(card::CardWord::Export),
                                     csv ? QStringLiteral("*.csv") : CardFilter(), name);
    dialog->setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("json"));
    // A copy, because the handler runs when the dialog is answered, and by then the view this
    // reference belongs to may have been replaced.
    const std::string bytes = file.bytes;
    connect(dialog, &QFileDialog::fileSelected, this, [this, bytes](const QString& path) {
        // QSaveFile writes beside the target and puts the result in its place at commit. A failed
        // opening, a short write or a failed commit all end as not written, and a file that was
        // already there keeps its contents.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
            !out.commit()) {
            screen_->ExportNotWritten();
        } else {
            screen_->Exported(ToU16(QFileInfo(path).fileName()));
        }
        Render();
    });
    dialog->open();
}

// The whole file is read and checked before anything is merged, so a bad file changes nothing.
void CardWindow::Import() {
    QFileDialog* dialog =
        FileDialog(QFileDialog::AcceptOpen, Word(card::CardWord::Import), CardOrAnyFilter(), {});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // Two ways back: a file that could be read goes to ImportRead with its result, which may
        // still be a refusal of its contents, and a file that could not be read goes to
        // ImportNotRead.
        ReadCardFile(
            path,
            [this](const card::Result<card::CardFileRead>& read) {
                screen_->ImportRead(read);
                Render();
            },
            [this] {
                screen_->ImportNotRead();
                Render();
            });
    });
    dialog->open();
}

// A class's files, many at once: card files and the .zip a drive or a class's submissions come in.
void CardWindow::CollectFiles() {
    const card::ClassScreenView& shownClass = screen_->ClassView();
    QFileDialog* dialog =
        FileDialog(QFileDialog::AcceptOpen, FromU16(shownClass.import.text),
                   Word(card::CardWord::FileKind) + QStringLiteral(" (*.json *.zip);;") +
                       Word(card::CardWord::AnyFile) + QStringLiteral(" (*)"),
                   {});
    // Replaces the single file that FileDialog sets for opening, so filesSelected can bring
    // several.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    connect(dialog, &QFileDialog::filesSelected, this, &CardWindow::Collect);
    dialog->open();
}

namespace {

// What a dropped folder holds of a class's files, by name, as a drive's folder download is.
QStringList ClassFilesIn(const QString& folder) {
    // Takes the files directly in the folder and does not go down into its subfolders. entryList
    // gives bare names, so the folder's path is put in front of them again.
    QStringList files;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("*.json"), QStringLiteral("*.zip")}, QDir::Files))
        files.append(dir.filePath(name));
    return files;
}

// The files as chosen, a .zip's opened file by file, each read whole up to one byte past what the
// reader takes (so that the core can say it is too large); what is past the collection's limits
// is handed on unread, so that the report has its line.
std::vector<card::NamedFile> ReadCollected(const QStringList& paths) {
    std::vector<card::NamedFile> files;
    // One allowance for the whole collection: loose files count against it here, and each .zip is
    // handed the same one.
    ZipAllowance left;
    for (const QString& path : paths) {
        if (QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0) {
            std::vector<card::NamedFile> inside = ZipFilesAt(path, &left);
            std::move(inside.begin(), inside.end(), std::back_inserter(files));
            continue;
        }
        card::NamedFile file;
        file.name = QFileInfo(path).fileName().toStdU16String();
        QFile in(path);
        // Tested before the file is opened and before anything is subtracted, so the count does
        // not go below zero.
        if (left.files == 0) {
            file.unread = card::Unread::TooManyFiles;
        } else if (in.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = in.read(qint64(card::MaxFileBytes) + 1);
            // A file larger than what is left uses up the rest. With 10 bytes left, a file of 12
            // is marked and the remainder set to 0, so a later file of 3 bytes is marked too and
            // no small file slips in after a large one.
            if (std::size_t(bytes.size()) > left.bytes) {
                file.unread = card::Unread::TooManyBytes;
                left.bytes = 0;
            } else {
                file.bytes.assign(bytes.constData(), std::size_t(bytes.size()));
                left.bytes -= file.bytes.size();
            }
            --left.files;
        } else {
            // A file that cannot be opened still uses one of the places and is passed on by name
            // with no bytes.
            --left.files;
        }
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

// The files are read on a thread, so that a class's worth from a slow drive never stops the
// window; the screen then takes them all at once, each merged on its own.
void CardWindow::Collect(const QStringList& chosen) {
    // One collection at a time: files dropped or chosen while another is being read are ignored.
    // The flag is set and cleared on the window's thread, so it needs no lock.
    if (collecting_ || chosen.isEmpty())
        return;
    QStringList paths;
    // A folder is replaced by the class files in it, and anything else is kept as it is.
    for (const QString& path : chosen)
        paths.append(QFileInfo(path).isDir() ? ClassFilesIn(path) : QStringList{path});
    // In the order a teacher reads a folder: たろう２ before たろう１０.
    QCollator order;
    order.setNumericMode(true);
    // The bare names are compared, so files from different folders end up in one common order.
    std::sort(paths.begin(), paths.end(), [&order](const QString& a, const QString& b) {
        return order.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    if (paths.isEmpty())
        return;
    collecting_ = true;
    // Shared by the thread and the handler. The thread writes it and is done before finished is
    // sent, and the handler reads it after that, so no lock is needed. It also stays alive if the
    // window closes first.
    auto files = std::make_shared<std::vector<card::NamedFile>>();
    QThread* reader = QThread::create([paths, files] { *files = ReadCollected(paths); });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    // With the window as context the handler runs on the window's thread, where the screen and the
    // widgets may be touched, and it is dropped if the window is gone.
    connect(reader, &QThread::finished, this, [this, files] {
        collecting_ = false;
        screen_->FilesChosen(*files);
        Render();
    });
    reader->start();
}

void CardWindow::dragEnterEvent(QDragEnterEvent* event) {
    // One local file among what is dragged is enough to accept the drag. dropEvent then picks out
    // the local ones and leaves links to the web aside.
    const QMimeData* data = event->mimeData();
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    QWidget::dragEnterEvent(event);
}

void CardWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    if (const QMimeData* data = event->mimeData())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
    // With nothing local in it the drop is left to Qt, and no collection is started.
    if (paths.isEmpty())
        return QWidget::dropEvent(event);
    event->acceptProposedAction();
    Collect(paths);
}

// Reading and checking a file at the size limit takes a good part of a second, so both happen
// on a thread of their own, into a book of the file's records alone, which `use` gets here once
// it is read. Meanwhile the card answers as ever.
void CardWindow::ReadCardFile(const QString& path,
                              std::function<void(const card::Result<card::CardFileRead>&)> use,
                              std::function<void()> unread) {
    // Known too large by its size, before a byte of it is read.
    if (const QFileInfo info(path);
        info.isFile() && !screen_->ImportSize(std::uint64_t(info.size()))) {
        // Neither use nor unread is called on this way out. Render shows what the screen has made
        // of the size.
        Render();
        return;
    }
    // What the thread hands back. opened turns true only after the bytes were read without an
    // error, so a file that opens and then fails halfway counts as unread.
    struct Read {
        bool opened = false;
        std::optional<card::Result<card::CardFileRead>> records;
    };
    auto read = std::make_shared<Read>();
    // Taken here and captured by value, so the file is judged by the time at which reading was
    // asked for.
    const std::int64_t now = WallClockMs();
    QThread* reader = QThread::create([path, now, read] {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return;
        // One byte past what the reader takes is enough to know the file is too large.
        const QByteArray bytes = in.read(qint64(card::MaxFileBytes) + 1);
        if (in.error() != QFileDevice::NoError)
            return;
        read->opened = true;
        read->records = card::CardScreen::ReadImport(
            std::string_view(bytes.constData(), std::size_t(bytes.size())), now);
    });
    // Said before the thread starts, so that the screen knows of the import before its answer can
    // come.
    screen_->ImportStarted();
    Render();
    // The thread's object outlives a window closed meanwhile; its answer then goes nowhere.
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this,
            [read, use = std::move(use), unread = std::move(unread)] {
                // The second test guards the dereference below. A file whose contents were refused
                // still goes to use, with the refusal inside the result.
                if (!read->opened || !read->records)
                    unread();
                else
                    use(*read->records);
            });
    reader->start();
}

namespace {

card::LocalDate Today() {
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

} // namespace

// The class sheet to a PDF file, or to a printer through the system's print dialog: a menu of
// the two under class-print.
void CardWindow::PrintClass() {
    // The menu closes itself away once an entry is picked or it is dismissed. What the entries do
    // is connected to the window, so the dialogs they open outlast the menu.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("class-print-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(FontOfSize(menu, 16));
    QAction* pdf = menu->addAction(Word(card::CardWord::PrintPdf));
    pdf->setObjectName(QStringLiteral("class-print-pdf"));
    QAction* printer = menu->addAction(Word(card::CardWord::Print));
    printer->setObjectName(QStringLiteral("class-print-printer"));
    connect(pdf, &QAction::triggered, this, [this] {
        const card::ClassSheet sheet = card::MakeClassSheet(screen_->Book(), Today());
        QFileDialog* dialog =
            FileDialog(QFileDialog::AcceptSave, Word(card::CardWord::PrintPdf),
                       Word(card::CardWord::PdfKind) + QStringLiteral(" (*.pdf)"),
                       FromU16(card::ClassListFileName(screen_->Book().className))
                           .replace(QStringLiteral(".json"), QStringLiteral(".pdf")));
        dialog->setDefaultSuffix(QStringLiteral("pdf"));
        // The sheet is made again here, because the book may change while the dialog is open.
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
            // The class as it is when the file is written.
            const card::ClassSheet now = card::MakeClassSheet(screen_->Book(), Today());
            if (!WriteClassPdf(path, now, font())) {
                screen_->Say(std::u16string(card::CardWordText(card::CardWord::NotWritten)), true);
                Render();
            }
        });
        dialog->open();
    });
    connect(printer, &QAction::triggered, this, [this] {
        // The dialog works on the printer through a bare pointer. The handler below holds a share
        // in it, and that connection lasts until the dialog is deleted, so the printer outlives
        // the dialog.
        auto paper = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // Set up before the dialog is made, so that the dialog starts from these settings and the
        // user's choices come after them.
        SetUpClassPrinter(*paper, card::MakeClassSheet(screen_->Book(), Today()));
        auto* dialog = new QPrintDialog(paper.get(), this);
        dialog->setObjectName(QStringLiteral("class-print-dialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this, paper] {
            PrintClassSheet(*paper, card::MakeClassSheet(screen_->Book(), Today()), font());
        });
        dialog->open();
    });
    auto* button = findChild<QWidget*>(QStringLiteral("class-print"));
    // Opens just below the button, or at the mouse if the button cannot be found. popup returns at
    // once, so the window does not wait here.
    menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void CardWindow::Print() {
    const card::CardBook& book = screen_->Book();
    const card::Child* chosen = book.chosen ? card::FindChild(book, *book.chosen) : nullptr;
    // With no child chosen, or a chosen id that is not in the book, there is no card to print.
    if (!chosen)
        return;
    QFileDialog* dialog = FileDialog(QFileDialog::AcceptSave, Word(card::CardWord::PrintPdf),
                                     Word(card::CardWord::PdfKind) + QStringLiteral(" (*.pdf)"),
                                     QStringLiteral("kuku-card-%1.pdf").arg(FromU16(chosen->name)));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // The id is kept and not the pointer, which leads into the screen's book and may be out of
    // date by the time the dialog is answered.
    const card::ChildId id = chosen->id;
    connect(dialog, &QFileDialog::fileSelected, this, [this, id](const QString& path) {
        // The child chosen when the print button was pressed, whoever is chosen by now.
        card::CardBook book = screen_->Book();
        book.chosen = id;
        const std::optional<card::PrintSheet> sheet = card::MakePrintSheet(book);
        // Without a sheet nothing is opened, so a file of that name stays as it is.
        if (!sheet)
            return;
        QSaveFile out(path);
        bool written = out.open(QIODevice::WriteOnly);
        if (written)
            WritePrintPdf(out, *sheet, font());
        // WritePrintPdf has ended its painter and its writer by now, so the PDF is complete before
        // it takes the target's place. If opening failed, commit is not called.
        written = written && out.commit();
        if (!written) {
            screen_->Say(std::u16string(card::CardWordText(card::CardWord::NotWritten)), true);
            Render();
        }
    });
    dialog->open();
}

// A card file's children in a new database beside the damaged one, which stays as it was.
void CardWindow::FreshFromFile() {
    QFileDialog* dialog = FileDialog(
        QFileDialog::AcceptOpen, FromU16(card::RecordsNoteText(card::RecordsNote::FreshFromFile)),
        CardOrAnyFilter(), {});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        ReadCardFile(
            path,
            [this](const card::Result<card::CardFileRead>& read) {
                // A refused file is reported and nothing else happens: the records stay marked as
                // damaged, and another file can be tried.
                if (!read.Ok()) {
                    screen_->Say(std::u16string(card::RefusalText(read.Why())), true);
                    Render();
                    return;
                }
                StartAfresh(read.Value().records);
            },
            [this] {
                screen_->ImportNotRead();
                Render();
            });
    });
    dialog->open();
}

// Makes a new store holding the given book and moves the card over to it. The book is empty when
// it comes from Render and holds a file's children when it comes from FreshFromFile.
void CardWindow::StartAfresh(const card::CardBook& book) {
    // Asked again here because time passes between the tap and this call while a file is chosen
    // and read. Records that are already kept are not started over.
    if (keeping_ != card::Keeping::Damaged)
        return;
    const card::Result<std::filesystem::path> fresh =
        store::StartAfresh(store::DefaultCardStorePath(), book);
    // Each step is taken only if the one before it succeeded, and the first refusal is carried on
    // into loaded, so the one test below covers making, opening and loading.
    std::optional<card::Refusal> refused =
        fresh.Ok() ? store_->store.Open(fresh.Value()) : std::optional(fresh.Why());
    card::Result<card::CardBook> loaded =
        refused ? card::Result<card::CardBook>(*refused) : store_->store.Load();
    if (!loaded.Ok()) {
        screen_->Say(std::u16string(card::RefusalText(loaded.Why())), true);
        Render();
        return;
    }
    // The path and the state change only after all three steps have worked. On a failure the card
    // stays Damaged, and a fresh start can be asked for again.
    path_ = fresh.Value();
    keeping_ = card::Keeping::Kept;
    screen_->Loaded(std::move(loaded).Take(), keeping_);
    // The constructor starts the timer only for a store that opened, so it may not be running yet.
    // From here on the new store is watched like any other.
    watch_->start();
    Render();
}

} // namespace kuku::ui
