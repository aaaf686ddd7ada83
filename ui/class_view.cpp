/*
 * Shows a class as a table of children and their stamps, above a map of the facts the class misses
 * and the buttons for its files. Draw takes a whole ClassScreenView and pushes it into the
 * controls, the table model and the map; clicks, keys and edits go out through events_. The table
 * is two QTableViews over one ClassTableModel: one keeps the number and the name still, the other
 * scrolls the cells and the stamps. They share a selection model and follow each other's vertical
 * scroll bar, and a spacer evens their heights. A row index sent out is the row's place in the
 * view last drawn, so rows are never reordered here.
 */
#include "ui/class_view.h"

#include "card/card_screen.h"
#include "card/card_texts.h"
#include "ui/appearance.h"
#include "ui/card_control.h"
#include "ui/card_paint.h"
#include "ui/name_delegate.h"
#include "ui/phrase_text.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace kuku::ui {
namespace {

// The table's columns: the number and the name (kept still), the 28 cells, the stamps.
constexpr int NumberColumn = 0;
constexpr int NameColumn = 1;
constexpr int FirstCell = 2;
// With 28 cells, the cells are columns 2 to 29, the stamps column is 30 and ColumnCount is 31.
constexpr int StampsColumn = FirstCell + int(card::CellCount);
constexpr int ColumnCount = StampsColumn + 1;

// Used as the default section size of both tables, so a row has the same height in each half; a
// different value in one half would pull the two apart.
constexpr int RowHeight = 42;
constexpr int NumberWidth = 48;
constexpr int NameWidth = 150;
constexpr int CellWidth = 50; // the least: wider where the window has room
constexpr int StampsWidth = 64;

// A cell's passed flag, for its delegate.
constexpr int PassedRole = Qt::UserRole + 10;

// Taken from the card's own stamp, so that the dates in the cells and the reddest square of the
// map keep the colour the stamp is drawn in.
QColor StampRed() {
    return QColor::fromRgb(card::Stamp().colour);
}

QString Word(card::CardWord word) {
    return FromU16(card::CardWordText(word));
}

} // namespace

// One instance serves both tables, each of which hides the other's columns. It keeps its own
// copies of the rows and heads, so nothing it answers depends on the view given to Set staying
// alive.
class ClassTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // A reset makes both tables drop their current row and selection, so a view with the same rows
    // and heads returns early and leaves the teacher's place in the table alone.
    void Set(const card::ClassScreenView& view) {
        const bool same = view.rows == rows_ && view.columns == columns_ &&
                          view.numberHead == numberHead_ && view.nameHead == nameHead_ &&
                          view.stampsHead == stampsHead_;
        if (same)
            return;
        // The members change only between the begin and end calls: the tables must not ask for
        // data by old indexes while the rows are half replaced.
        beginResetModel();
        rows_ = view.rows;
        columns_ = view.columns;
        numberHead_ = view.numberHead;
        nameHead_ = view.nameHead;
        stampsHead_ = view.stampsHead;
        endResetModel();
    }

    // A table's items have no children, so a valid parent has no rows; the same goes for the
    // columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }

    // Each column answers its own roles first. What it leaves unanswered falls to the end, where
    // the tooltip is the row's; a cell has already returned its column's name as the tooltip by
    // then.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size()))
            return {};
        const card::ClassRowView& row = rows_[std::size_t(index.row())];
        const int column = index.column();
        if (column == NumberColumn) {
            if (role == Qt::DisplayRole)
                return FromU16(row.number);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        } else if (column == NameColumn) {
            if (role == Qt::DisplayRole)
                return FromU16(row.name);
            if (role == ReadingRole)
                return FromU16(row.reading);
            // The row's own name says the child and the stamps, as a row of the page does.
            if (role == Qt::AccessibleTextRole)
                return FromU16(row.open.name);
        } else if (column == StampsColumn) {
            if (role == Qt::DisplayRole)
                return FromU16(row.stampsText);
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
        } else {
            // Column 2 is cell 0 and column 29 is cell 27; the same number picks the mark in the
            // row and the head in columns_.
            const std::size_t cell = std::size_t(column - FirstCell);
            const card::ClassCellMark& mark = row.cells[cell];
            if (role == Qt::DisplayRole)
                return FromU16(mark.date);
            if (role == PassedRole)
                return mark.passed;
            if (role == Qt::AccessibleTextRole)
                return mark.passed ? Word(card::CardWord::Stamp) + QStringLiteral("\u3000") +
                                         FromU16(mark.date)
                                   : Word(card::CardWord::NotYet);
            if (role == Qt::ToolTipRole)
                return FromU16(columns_[cell].name);
        }
        if (role == Qt::ToolTipRole)
            return FromU16(row.open.tip);
        return {};
    }

    // Sections are numbered as the data's columns are, hidden or not, so both tables ask with the
    // same numbers and each gets the right head.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (section == NumberColumn || section == NameColumn || section == StampsColumn) {
            if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
                return {};
            return FromU16(section == NumberColumn ? numberHead_
                           : section == NameColumn ? nameHead_
                                                   : stampsHead_);
        }
        // The three columns with one plain head have returned by now, so the section is a cell's
        // and the subtraction stays within the array: section 5 gives columns_[3].
        const card::ClassColumnView& column = columns_[std::size_t(section - FirstCell)];
        // The 段 and the order over how many children have passed it.
        if (role == Qt::DisplayRole)
            return FromU16(column.row) + QLatin1Char('\n') + FromU16(column.order) +
                   QLatin1Char('\n') + FromU16(column.passedText);
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return FromU16(column.name);
        return {};
    }

private:
    // Row n here is the row n that rowTapped reports, because the order is kept as Set received
    // it.
    std::vector<card::ClassRowView> rows_;
    std::array<card::ClassColumnView, card::CellCount> columns_;
    std::u16string numberHead_, nameHead_, stampsHead_;
};

namespace {

// A cell as a small stamp over the short date of its first pass; a faint dot while not passed.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style draws the item first, without its text, so that the background and the selection
    // look as in any other column; the line, the stamp and the date are then painted over it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // initStyleOption has just filled in the date from DisplayRole. Left there, the style
        // would draw it in the middle of the cell, under the stamp.
        item.text.clear();
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        // The painter is shared with the cells drawn after this one, so the pen, brush, font and
        // antialiasing set below are undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option.rect).adjusted(2, 2, -2, -2);
        // A 段's three cells apart from the next 段's.
        if ((index.column() - FirstCell) % 3 == 0) {
            // Counted from the first cell, this falls on columns 2, 5, 8 and so on to 29, the last
            // cell, which stands alone. The half pixel puts a line one pixel wide on the middle of
            // a pixel, so it is not smeared over two.
            painter->setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
            painter->drawLine(QPointF(option.rect.left() + 0.5, option.rect.top()),
                              QPointF(option.rect.left() + 0.5, option.rect.bottom() + 1));
        }
        if (index.data(PassedRole).toBool()) {
            // The shorter side decides. In a box 46 wide and 38 high the radius is 38 * 0.3 =
            // 11.4, so the stamp takes 22.8 of the height and about 13 is left for the date.
            const qreal radius = qMin(box.width(), box.height()) * 0.3;
            PaintStamp(*painter, QPointF(box.center().x(), box.top() + radius + 1), radius);
            // The date whole, in a smaller size where a month of two digits needs it.
            const QString date = index.data().toString();
            // Starts at 11 pixels and goes down one at a time until the date fits the box,
            // stopping at 8 whether it fits or not, so the loop takes three steps at the most. The
            // rectangle drawn in is 2 pixels wider than the box on each side.
            QFont small = option.font;
            small.setPixelSize(11);
            while (small.pixelSize() > 8 &&
                   QFontMetrics(small).horizontalAdvance(date) > box.width())
                small.setPixelSize(small.pixelSize() - 1);
            painter->setFont(small);
            painter->setPen(StampRed().darker(120));
            painter->drawText(QRectF(box.left() - 2, box.top() + 2 * radius + 2, box.width() + 4,
                                     box.bottom() - box.top() - 2 * radius - 2),
                              Qt::AlignHCenter | Qt::AlignVCenter, date);
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0xC8, 0xC8, 0xC8));
            painter->drawEllipse(box.center(), 2.5, 2.5);
        }
        painter->restore();
    }
};

} // namespace

// The class's にがて: each of the 9 × 9 facts with how many children have it にがて now, the more
// the redder, headed by the numbers 1 to 9 as the card's map is.
class ClassMissMap : public QWidget {
public:
    explicit ClassMissMap(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("class-misses"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The spoken texts and the tooltip are set before the comparison, which guards only the
    // repaint.
    void Draw(const card::ClassMissesView& view) {
        setAccessibleName(
            FromU16(view.heading.name.empty() ? view.heading.text : view.heading.name));
        setAccessibleDescription(FromU16(view.most.text));
        setToolTip(FromU16(view.note.text));
        if (view == shown_)
            return;
        shown_ = view;
        update();
    }
    QSize sizeHint() const override { return {190, 190}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Ten squares a side: one for the heads and nine for the numbers. At the size hint of 190
        // each square is 19, and in a widget that is not square the shorter side decides.
        const qreal side = qMin(width(), height()) / 10.0;
        // Column 0 and row 0 are the heads, so the numbers 1 to 9 serve directly as places here,
        // while the arrays need one less.
        auto at = [&](int column, int row) {
            return QRectF(column * side, row * side, side, side);
        };
        QFont head = font();
        head.setPixelSize(qMax(9, qRound(side * 0.5)));
        head.setBold(true);
        painter.setFont(head);
        painter.setPen(QColor(0x22, 0x22, 0x22));
        painter.drawText(at(0, 0), Qt::AlignCenter, FromU16(shown_.mapCorner));
        for (int n = 1; n <= 9; ++n) {
            const QString number = FromU16(shown_.mapNumbers[std::size_t(n - 1)]);
            painter.drawText(at(n, 0), Qt::AlignCenter, number);
            painter.drawText(at(0, n), Qt::AlignCenter, number);
        }
        // The colours are relative to the fact missed by the most children, so this must be known
        // before the first square is painted. It stays 0 when nobody misses any, and all squares
        // are then white.
        int most = 0;
        for (const auto& row : shown_.children)
            for (int count : row)
                most = qMax(most, count);
        QFont count = font();
        count.setPixelSize(qMax(9, qRound(side * 0.48)));
        for (int row = 1; row <= 9; ++row)
            for (int times = 1; times <= 9; ++times) {
                // The row of the map is the first index and the column the second, in children and
                // in counts alike; swapping them in one place only would put a number on another
                // fact's colour.
                const int children = shown_.children[std::size_t(row - 1)][std::size_t(times - 1)];
                const QRectF cell = at(times, row).adjusted(1, 1, -1, -1);
                QColor fill(Qt::white);
                if (children > 0 && most > 0) {
                    // From a pale pink for one child to the stamp's red for the most.
                    const qreal share = 0.25 + 0.75 * children / qreal(most);
                    // With 4 as the most, one child gives a share of 0.25 + 0.75 * 1 / 4 = 0.4375
                    // and four children give 1. When the most is 1, a single child already gives
                    // 1, the full red.
                    const QColor red = StampRed();
                    // Each channel goes from 1, which is white, towards the red's own value by the
                    // share, so a share of 1 is exactly the stamp's red.
                    fill = QColor::fromRgbF(1 - share * (1 - red.redF()),
                                            1 - share * (1 - red.greenF()),
                                            1 - share * (1 - red.blueF()));
                }
                painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), 1));
                painter.setBrush(fill);
                painter.drawRect(cell);
                if (children > 0) {
                    count.setBold(true);
                    painter.setFont(count);
                    // White figures on squares above half of the most, dark red on the paler ones:
                    // with 4 as the most, 3 children are written in white and 2 in dark red.
                    painter.setPen(children * 2 > most ? QColor(Qt::white)
                                                       : QColor(0x80, 0x10, 0x10));
                    painter.drawText(
                        cell, Qt::AlignCenter,
                        FromU16(shown_.counts[std::size_t(row - 1)][std::size_t(times - 1)]));
                }
            }
    }

private:
    card::ClassMissesView shown_;
};

namespace {

// The name given here is also the id by which FocusOn finds the button, so renaming one changes
// which ids FocusOn answers to.
QPushButton* Button(const char* name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(36);
    return button;
}

} // namespace

// Builds every control once, without words; Draw supplies the texts and states. The handlers in
// events_ are called directly, so each must be callable by the time its control is used.
ClassView::ClassView(Events events, QWidget* parent)
    : QWidget(parent)
    , events_(std::move(events)) {
    setObjectName(QStringLiteral("class-view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 4);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    back_ = Button("class-back", this);
    back_->setFont(FontOfSize(back_, 16, true));
    top->addWidget(back_);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("class-title"));
    title_->setFont(FontOfSize(title_, 22, true));
    // A long class name wraps, never widens the window.
    title_->setWordWrap(true);
    // Ignored makes the layout disregard the width the title's text would like, and the stretch
    // gives it what the line has left.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(title_, 1);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("class-name"));
    name_->setFont(FontOfSize(name_, 16));
    name_->setMinimumWidth(170);
    nameLabel_ = new QLabel(this);
    nameLabel_->setFont(FontOfSize(nameLabel_, 15, true));
    nameLabel_->setBuddy(name_);

    // In the title's line, so that the table has the height.
    QHBoxLayout* sorting = top;
    sortLabel_ = new QLabel(this);
    sortLabel_->setFont(FontOfSize(sortLabel_, 15, true));
    sorting->addWidget(sortLabel_);
    sortNumber_ = Button("class-sort-number", this);
    sortName_ = Button("class-sort-name", this);
    sortStamps_ = Button("class-sort-stamps", this);
    for (auto [button, sort] : {std::pair{sortNumber_, card::ClassSort::Number},
                                std::pair{sortName_, card::ClassSort::Name},
                                std::pair{sortStamps_, card::ClassSort::Stamps}}) {
        // A click flips a checkable button by itself, even the one already chosen. The next Draw
        // sets all three from view.sort, so the mark follows the order shown and not the last
        // click.
        button->setCheckable(true);
        button->setFont(FontOfSize(button, 15));
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        sorting->addWidget(button);
        // The sort is copied into the lambda, since the loop's variable is gone when a click
        // comes.
        connect(button, &QPushButton::clicked, this, [this, sort = sort] { events_.sorted(sort); });
    }
    layout->addLayout(top);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("class-empty"));
    empty_->setFont(FontOfSize(empty_, 18));
    empty_->setWordWrap(true);
    layout->addWidget(empty_);

    // Must exist before the two MakeTable calls, which hand it to their tables.
    model_ = new ClassTableModel(this);
    names_ = MakeTable("class-table");
    cells_ = MakeTable("class-table-cells");
    for (int column = 0; column < ColumnCount; ++column) {
        // Each column is hidden in exactly one of the two tables: names_ shows 0 and 1, cells_
        // shows 2 to 30.
        const bool still = column == NumberColumn || column == NameColumn;
        names_->setColumnHidden(column, !still);
        cells_->setColumnHidden(column, still);
    }
    names_->setItemDelegateForColumn(NameColumn, new NameDelegate(names_));
    names_->horizontalHeader()->resizeSection(NumberColumn, NumberWidth);
    names_->horizontalHeader()->resizeSection(NameColumn, NameWidth);
    // One delegate draws all the cell columns, as it keeps no state. A table does not own its
    // delegates, so cells_ is made its parent to have it deleted.
    auto* cellDelegate = new CellDelegate(cells_);
    QHeaderView* cellHeads = cells_->horizontalHeader();
    // The cell columns stretch to share the room but stop at this width. Below about 28 * 50 + 64
    // = 1464 pixels they no longer fit, and the table scrolls sideways.
    cellHeads->setMinimumSectionSize(CellWidth);
    for (int column = FirstCell; column < StampsColumn; ++column) {
        cells_->setItemDelegateForColumn(column, cellDelegate);
        cellHeads->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    cellHeads->resizeSection(StampsColumn, StampsWidth);
    names_->setFixedWidth(NumberWidth + NameWidth + 2 * names_->frameWidth());
    // One selection and one vertical scroll for both halves, so that they read as one table.
    cells_->setSelectionModel(names_->selectionModel());
    // A hidden bar still holds and changes its value, so the still half scrolls by wheel and keys,
    // and the only bar to be seen is the one at the table's right edge.
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The two connections point at each other without going round for ever, because a scroll bar
    // signals only when its value really changes.
    connect(names_->verticalScrollBar(), &QScrollBar::valueChanged, cells_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(cells_->verticalScrollBar(), &QScrollBar::valueChanged, names_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The bar comes and goes with the window's width, without a Draw, so its show and hide events
    // are what calls KeepRowsAligned then.
    cells_->horizontalScrollBar()->installEventFilter(this);
    setTabOrder(names_, cells_);

    auto* table = new QHBoxLayout;
    table->setSpacing(0);
    auto* still = new QVBoxLayout;
    still->setSpacing(0);
    still->addWidget(names_, 1);
    // As tall as the cells' scroll bar while it shows, so that the rows of both halves line up.
    underNames_ = new QWidget(this);
    underNames_->setFixedHeight(0);
    still->addWidget(underNames_);
    table->addLayout(still);
    table->addWidget(cells_, 1);
    layout->addLayout(table, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    misses_ = new ClassMissMap(this);
    misses_->setFont(font());
    bottom->addWidget(misses_, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    missesHeading_ = new QLabel(this);
    missesHeading_->setFont(FontOfSize(missesHeading_, 17, true));
    words->addWidget(missesHeading_);
    missesNote_ = new QLabel(this);
    missesNote_->setFont(FontOfSize(missesNote_, 13));
    missesNote_->setWordWrap(true);
    words->addWidget(missesNote_);
    missesMost_ = new QLabel(this);
    missesMost_->setObjectName(QStringLiteral("class-misses-most"));
    missesMost_->setFont(FontOfSize(missesMost_, 16, true));
    missesMost_->setWordWrap(true);
    words->addWidget(missesMost_);
    words->addStretch(1);
    bottom->addLayout(words, 1);
    auto* files = new QGridLayout;
    files->setSpacing(8);
    export_ = Button("class-export", this);
    import_ = Button("class-import", this);
    print_ = Button("class-print", this);
    csv_ = Button("class-csv", this);
    checksCsv_ = Button("class-csv-checks", this);
    // The class's name beside its files, which it names, and the sheet, which it heads.
    auto* naming = new QHBoxLayout;
    naming->addWidget(nameLabel_);
    naming->addWidget(name_, 1);
    files->addLayout(naming, 0, 0, 1, 2);
    files->addWidget(import_, 1, 0);
    files->addWidget(export_, 1, 1);
    files->addWidget(print_, 2, 0);
    files->addWidget(csv_, 2, 1);
    files->addWidget(checksCsv_, 3, 1);
    // The empty row under the buttons takes the spare height, so they stay together at the top
    // beside the map.
    files->setRowStretch(4, 1);
    for (QPushButton* button : {export_, import_, print_, csv_, checksCsv_})
        button->setFont(FontOfSize(button, 15));
    bottom->addLayout(files);
    layout->addLayout(bottom);

    connect(back_, &QPushButton::clicked, this, [this] { events_.back(); });
    // This signal comes on Return and again when the field loses the focus, whether or not
    // anything was typed. Comparing with the name last drawn keeps an unchanged name from being
    // reported as an edit.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        const std::u16string typed = name_->text().toStdU16String();
        if (typed != shownName_)
            events_.nameEdited(typed);
    });
    connect(export_, &QPushButton::clicked, this, [this] { events_.exportList(); });
    connect(import_, &QPushButton::clicked, this, [this] { events_.import(); });
    connect(print_, &QPushButton::clicked, this, [this] { events_.print(); });
    connect(csv_, &QPushButton::clicked, this, [this] { events_.csv(); });
    connect(checksCsv_, &QPushButton::clicked, this, [this] { events_.checksCsv(); });
    // Both halves report the row alone, so a tap on any column, a stamp or an empty cell included,
    // means the child of that row.
    for (QTableView* view : {names_, cells_})
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                events_.rowTapped(std::size_t(index.row()));
        });
    // The heads sort too, as a spreadsheet's do.
    for (QTableView* view : {names_, cells_})
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            // The heads of the cells, sections 2 to 29, match none of these and do nothing when
            // clicked.
            if (section == NumberColumn)
                events_.sorted(card::ClassSort::Number);
            else if (section == NameColumn)
                events_.sorted(card::ClassSort::Name);
            else if (section == StampsColumn)
                events_.sorted(card::ClassSort::Stamps);
        });
}

ClassView::~ClassView() = default;

QTableView* ClassView::MakeTable(const char* name) {
    auto* view = new QTableView(this);
    view->setObjectName(QLatin1String(name));
    // Setting the model gives the table a selection model of its own. The constructor replaces
    // that of cells_ with the one of names_ afterwards; setting the model again later would part
    // the two selections.
    view->setModel(model_);
    view->setFont(FontOfSize(view, 16));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(RowHeight);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    // Set before the height below, which is measured from this font: three lines of it and 12
    // pixels more.
    header->setFont(FontOfSize(header, 13, true));
    // Three lines: the 段, the order and how many have passed; the same height on both halves.
    header->setFixedHeight(QFontMetrics(header->font()).lineSpacing() * 3 + 12);
    // A row opens its child's card: the pointer says so.
    view->viewport()->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter see Return before the table does.
    view->installEventFilter(this);
    return view;
}

// Does two jobs: it evens the two halves when the sideways scroll bar shows or hides, and it makes
// Return on a row act as a tap. Only a Return that opened a row is swallowed; everything else goes
// on to its widget.
bool ClassView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cells_->horizontalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        KeepRowsAligned();
    if ((watched == names_ || watched == cells_) && event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        if ((press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter) &&
            press->modifiers() == Qt::NoModifier) {
            // The selection model is shared, so the current row of names_ is also that of cells_,
            // whichever of them has the keys. With no current row the key goes on as usual.
            const QModelIndex current = names_->currentIndex();
            if (current.isValid()) {
                events_.rowTapped(std::size_t(current.row()));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that the focused child leaves unhandled, so Escape works from the table as
// well as from the buttons.
void ClassView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        events_.escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The scroll bar takes its height from the cells' rows. Without the same height under the names,
// that half would show more rows and have a shorter scroll range, and the two would part at the
// bottom of a long class.
void ClassView::KeepRowsAligned() {
    QScrollBar* bar = cells_->horizontalScrollBar();
    underNames_->setFixedHeight(bar->isVisible() ? bar->sizeHint().height() : 0);
}

// May be called with any view, changed or not: the name, the table and the map each compare with
// what they last showed, so a repeated view does not disturb typing or the selected row.
void ClassView::Draw(const card::ClassScreenView& view) {
    DrawControl(back_, view.back);
    DrawControl(title_, view.title);
    const std::u16string& name = view.className.text;
    // The field is written only when the name in the view differs from the last one drawn. A
    // redraw for another reason, while the teacher is typing, thus leaves the unfinished text and
    // the cursor as they are.
    if (name != shownName_) {
        shownName_ = name;
        name_->setText(FromU16(name));
    }
    name_->setAccessibleName(FromU16(view.className.name));
    nameLabel_->setText(FromU16(view.className.name));
    name_->setPlaceholderText(FromU16(view.className.tip));
    name_->setToolTip(FromU16(view.className.tip));
    name_->setEnabled(view.className.enabled);
    DrawControl(sortLabel_, view.sortLabel);
    DrawControl(sortNumber_, view.sortNumber);
    DrawControl(sortName_, view.sortName);
    DrawControl(sortStamps_, view.sortStamps);
    sortNumber_->setChecked(view.sort == card::ClassSort::Number);
    sortName_->setChecked(view.sort == card::ClassSort::Name);
    sortStamps_->setChecked(view.sort == card::ClassSort::Stamps);
    DrawControl(empty_, view.empty);

    model_->Set(view);
    // The heads' words whole: the still columns as wide as their heads need.
    const QFontMetrics heads(names_->horizontalHeader()->font());
    // The constant is the least width. A head 40 pixels wide needs 40 + 16 = 56, which is more
    // than 48, so the column becomes 56; a head of 30 leaves it at 48.
    const int numberWidth =
        qMax(NumberWidth, heads.horizontalAdvance(FromU16(view.numberHead)) + 16);
    const int nameWidth = qMax(NameWidth, heads.horizontalAdvance(FromU16(view.nameHead)) + 16);
    names_->horizontalHeader()->resizeSection(NumberColumn, numberWidth);
    names_->horizontalHeader()->resizeSection(NameColumn, nameWidth);
    // The still half has no scroll bar to reach hidden parts, so its width must follow its two
    // columns, with the frame on both sides.
    names_->setFixedWidth(numberWidth + nameWidth + 2 * names_->frameWidth());
    cells_->horizontalHeader()->resizeSection(
        StampsColumn, qMax(StampsWidth, heads.horizontalAdvance(FromU16(view.stampsHead)) + 16));
    names_->setAccessibleName(FromU16(view.table.name));
    names_->setToolTip(FromU16(view.table.tip));
    cells_->setAccessibleName(FromU16(view.table.name));
    KeepRowsAligned();

    DrawControl(missesHeading_, view.misses.heading);
    DrawControl(missesNote_, view.misses.note);
    DrawControl(missesMost_, view.misses.most);
    misses_->Draw(view.misses);
    DrawControl(export_, view.exportList);
    DrawControl(import_, view.import);
    DrawControl(print_, view.print);
    DrawControl(csv_, view.csv);
    DrawControl(checksCsv_, view.checksCsv);
}

// Takes a control's object name, or "class-row-" and a row number counted from 1, and returns
// false when that place cannot take the focus now.
bool ClassView::FocusOn(const std::string& id) {
    static constexpr std::string_view RowPrefix = "class-row-";
    if (id.starts_with(RowPrefix)) {
        // "class-row-3" gives row 2. Text that is not a number reads as 0 and gives -1, which the
        // range check below turns away, as it does a row past the end.
        const int row = std::atoi(id.c_str() + RowPrefix.size()) - 1;
        if (row < 0 || row >= model_->rowCount())
            return false;
        // Making the row current before giving the focus selects it in both halves, and Return
        // then opens that child.
        names_->setCurrentIndex(model_->index(row, NameColumn));
        names_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    auto* target = findChild<QWidget*>(QString::fromStdString(id));
    // A hidden or disabled control is refused, and so is one whose window is not shown, since it
    // could not take the keys.
    if (!target || !target->isVisible() || !target->isEnabled())
        return false;
    target->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kuku::ui
