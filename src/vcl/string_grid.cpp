#include "string_grid.h"

#include "key_preview.h"

#include "core/cards/card_entry.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace lexorin::vcl {

namespace {

// A UTF-8 character takes at most four bytes, so this many bytes hold at least the characters
// a cell shows.
constexpr std::size_t kDisplayBytes = std::size_t{StringGrid::kDisplayLength} * 4;

// Draws a cell strictly inside its own rectangle, whatever the style makes of its text. It watches
// its editors (the view hands it their events first): Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z edit the
// text being edited while it has an edit of its own to take back or make again, and otherwise go
// to the window's shortcuts.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            if (auto* editor = qobject_cast<QLineEdit*>(object)) {
                const bool editable = !editor->isReadOnly();
                if (routeEditHistoryKey(event, {editable && editor->isUndoAvailable(),
                                                editable && editor->isRedoAvailable(),
                                                [editor] { editor->undo(); },
                                                [editor] { editor->redo(); }}))
                    return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = editor;
        return editor;
    }
    // The editor made last: the one open while the grid is editing.
    QWidget* openEditor() const { return m_editor; }

private:
    mutable QPointer<QWidget> m_editor;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        QStyledItemDelegate::paint(painter, option, index);
        painter->restore();
    }
};

} // namespace

// The card list as a four-column table model. Structural changes go through it so that the
// view is told before and after each one; while one is under way the view's moves of its
// current index are not taken as the user's choice of row.
class CardListModel : public QAbstractTableModel {
public:
    // A view that is not shown takes the rows added and removed in a long list as one reset
    // when it is shown again: Qt's header does work in proportion to all rows for every row
    // removed, which a card retired from a million would pay on every draw.
    static constexpr int kDeferFrom = 50'000;

    explicit CardListModel(const QWidget& view) : m_view(view) {}

    core::CardList& list() noexcept { return m_list; }
    const core::CardList& list() const noexcept { return m_list; }
    bool changingRows() const noexcept { return m_changingRows; }
    // Runs when an edit in place changes a cell; true when it made the change itself.
    std::function<bool(int, int, const QString&, const QString&)> onEdited;

    bool contains(int column, int row) const noexcept {
        return column >= 0 && column < core::kColumnCount && row >= 0 && row < m_list.rowCount();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_list.rowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : core::kColumnCount;
    }

    // The editor gets the whole text; the view draws from a bounded prefix of it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        if (role == Qt::EditRole)
            return text(index.column(), index.row());
        if (role == Qt::DisplayRole)
            return displayText(index.column(), index.row());
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    // An edit in place is committed without line breaks (a pasted one becomes blanks), so that
    // every text stays one line of a dictionary file.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const QByteArray edited = value.toString().toUtf8();
        const std::string cleaned =
            core::cleanedCellText(std::string_view(edited.constData(), edited.size()));
        const QString before = text(index.column(), index.row());
        const QString after =
            QString::fromUtf8(cleaned.data(), static_cast<qsizetype>(cleaned.size()));
        if (before != after && !(onEdited && onEdited(index.column(), index.row(), before, after)))
            setText(index.column(), index.row(), after);
        return true;
    }

    QString text(int column, int row) const {
        if (!contains(column, row))
            return {};
        const std::string utf8 = m_list.cell(column, row);
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }

    // At most StringGrid::kDisplayLength UTF-16 units from the start of the text, never ending
    // inside a character: converting and laying out a text costs in proportion to its length,
    // and no screen shows more of one line than that.
    QString displayText(int column, int row) const {
        if (!contains(column, row))
            return {};
        const std::string text = m_list.cell(column, row);
        std::string_view utf8 = text;
        if (utf8.size() > kDisplayBytes) {
            std::size_t cut = kDisplayBytes;
            while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
                --cut;
            utf8 = utf8.substr(0, cut);
        }
        QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        if (shown.size() > StringGrid::kDisplayLength) {
            qsizetype cut = StringGrid::kDisplayLength;
            if (shown.at(cut).isLowSurrogate())
                --cut;
            shown.truncate(cut);
        }
        return shown;
    }

    void setText(int column, int row, const QString& text) {
        if (!contains(column, row))
            return;
        const QByteArray utf8 = text.toUtf8();
        m_list.setCell(column, row, std::string_view(utf8.constData(), utf8.size()));
        const QModelIndex at = index(row, column);
        emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    }

    void setRows(int count) {
        count = std::max(1, count);
        const int old = m_list.rowCount();
        if (count == old)
            return;
        if (deferring()) {
            m_list.setRowCount(count);
            return;
        }
        RowChange scope(*this);
        if (count > old) {
            beginInsertRows({}, old, count - 1);
            m_list.setRowCount(count);
            endInsertRows();
        } else {
            beginRemoveRows({}, count, old - 1);
            m_list.setRowCount(count);
            endRemoveRows();
        }
    }

    bool removeRow(int row) {
        if (row < 0 || row >= m_list.rowCount())
            return false;
        if (deferring())
            return m_list.deleteRow(row);
        RowChange scope(*this);
        if (m_list.rowCount() == 1) {
            // The last row cannot go; whatever the list makes of it, the view starts over.
            beginResetModel();
            const bool done = m_list.deleteRow(row);
            endResetModel();
            return done;
        }
        beginRemoveRows({}, row, row);
        const bool done = m_list.deleteRow(row);
        endRemoveRows();
        return done;
    }

    // One cell changed, or one row removed or put in, told to the view around the change.
    void beginEffect(const core::ListEffect& effect) {
        using Kind = core::ListEffect::Kind;
        m_effectTold = false;
        if (effect.kind == Kind::None || effect.kind == Kind::Cell)
            return;
        m_changingRows = true;
        if (deferring())
            return;
        m_effectTold = true;
        if (effect.kind == Kind::RowInserted)
            beginInsertRows({}, effect.row, effect.row);
        else if (m_list.rowCount() == 1)
            beginResetModel(); // the last row cannot go: the view starts over, whatever happens
        else
            beginRemoveRows({}, effect.row, effect.row);
    }
    void endEffect(const core::ListEffect& effect, int rowsBefore) {
        using Kind = core::ListEffect::Kind;
        if (effect.kind == Kind::Cell && contains(effect.column, effect.row)) {
            const QModelIndex at = index(effect.row, effect.column);
            emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
        }
        if (m_effectTold) {
            if (effect.kind == Kind::RowInserted)
                endInsertRows();
            else if (rowsBefore == 1)
                endResetModel();
            else
                endRemoveRows();
        }
        if (effect.kind == Kind::RowInserted || effect.kind == Kind::RowRemoved)
            m_changingRows = false;
    }

    // A bulk change reaches a view that is not shown only when it is shown again, as one reset:
    // a view keeps state for every row, which a list loaded at start-up into a page not shown
    // would otherwise build for nothing.
    void beginBulk() {
        m_changingRows = true;
        m_announcing = m_view.isVisible();
        if (m_announcing)
            beginResetModel();
    }
    void endBulk() {
        if (m_announcing) {
            endResetModel();
            m_stale = false;
        } else {
            m_stale = true;
        }
        m_changingRows = false;
    }

    // Whether rows were added or removed unannounced while the view was not shown.
    bool stale() const noexcept { return m_stale; }

private:
    class RowChange {
    public:
        explicit RowChange(CardListModel& model) : m_model(model) { m_model.m_changingRows = true; }
        ~RowChange() { m_model.m_changingRows = false; }
        RowChange(const RowChange&) = delete;
        RowChange& operator=(const RowChange&) = delete;

    private:
        CardListModel& m_model;
    };

    // Marks the view stale when a change of rows is to go unannounced.
    bool deferring() {
        if (m_view.isVisible() || (m_list.rowCount() < kDeferFrom && !m_stale))
            return false;
        m_stale = true;
        return true;
    }

    const QWidget& m_view;
    core::CardList m_list;
    bool m_changingRows = false;
    bool m_announcing = false;
    bool m_stale = false;
    bool m_effectTold = false;
};

StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), m_model(std::make_unique<CardListModel>(*this)) {
    setModel(m_model.get());
    setItemDelegate(new CellDelegate(this));
    m_model->onEdited = [this](int column, int row, const QString& before, const QString& after) {
        if (!OnCellEdited)
            return false;
        OnCellEdited(column, row, before, after);
        return true;
    };

    // The header of the list is row 0, an ordinary row: no header sections are shown.
    horizontalHeader()->hide();
    verticalHeader()->hide();

    // One height for every row, never measured per row, so that a million rows cost nothing.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setMinimumSectionSize(1);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // Tab leaves the grid for the next control instead of moving from cell to cell.
    setTabKeyNavigation(false);

    // The user's moves of the current cell choose the list's current row.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_model->changingRows() && current.isValid())
                    m_model->list().setCurrentRow(current.row());
            });
    syncCurrentToView();
}

StringGrid::~StringGrid() {
    // The view lets go of the model before the model goes, and no longer follows the current
    // index while it does.
    disconnect(selectionModel(), nullptr, this, nullptr);
    setModel(nullptr);
}

int StringGrid::rowCount() const {
    return m_model->list().rowCount();
}

void StringGrid::setRowCount(int count) {
    m_model->setRows(count);
    syncCurrentToView();
    rowCountOrFontChanged();
}

int StringGrid::widthToShow(const QString& text) const {
    // What the item delegate asks of the style for a cell with this text, and the grid line,
    // which takes the column's last pixel.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const QSize needed = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    return needed.width() + (showGrid() ? 1 : 0);
}

void StringGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        rowCountOrFontChanged();
}

void StringGrid::rowCountOrFontChanged() const noexcept {
    if (OnRowCountOrFontChange)
        OnRowCountOrFontChange();
}

QString StringGrid::cell(int column, int row) const {
    return m_model->text(column, row);
}

void StringGrid::setCell(int column, int row, const QString& text) {
    m_model->setText(column, row, text);
}

int StringGrid::row() const {
    return m_model->list().currentRow();
}

void StringGrid::setRow(int row) {
    m_model->list().setCurrentRow(row);
    syncCurrentToView();
    scrollTo(currentIndex());
}

int StringGrid::col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void StringGrid::setCol(int column) {
    column = std::clamp(column, 0, core::kColumnCount - 1);
    const QModelIndex target = m_model->index(row(), column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

int StringGrid::topRow() const {
    // A grid not shown may not have caught up with rows removed (see showEvent).
    const int top = std::min(rowAt(0), rowCount() - 1);
    return top < 0 ? 0 : top;
}

void StringGrid::setTopRow(int row) {
    row = std::clamp(row, 0, rowCount() - 1);
    // The scroll range must reflect the rows the model has now. Scrolling is by whole rows
    // and no row is ever hidden, so the scroll position is the top row.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(row);
}

int StringGrid::colWidth(int column) const {
    return isColumnHidden(column) ? 0 : columnWidth(column);
}

void StringGrid::setColWidth(int column, int width) {
    if (column < 0 || column >= core::kColumnCount)
        return;
    if (width <= 0) {
        setColumnHidden(column, true);
        return;
    }
    setColumnHidden(column, false);
    setColumnWidth(column, width);
}

int StringGrid::defaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultRowHeight(int height) {
    height = std::max(1, height);
    QHeaderView* rows = verticalHeader();
    if (rows->minimumSectionSize() > height)
        rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
}

bool StringGrid::deleteRow(int index) {
    const bool done = m_model->removeRow(index);
    if (done) {
        syncCurrentToView();
        rowCountOrFontChanged();
    }
    return done;
}

QColor StringGrid::color() const {
    return palette().color(QPalette::Base);
}

void StringGrid::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void StringGrid::showEvent(QShowEvent* e) {
    // Rows added or removed while the grid was not shown: the view starts over, at the list's
    // current row.
    if (m_model->stale()) {
        const BulkChange scope(*this);
    }
    QTableView::showEvent(e);
}

void StringGrid::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QTableView::mousePressEvent(e);
        return;
    }
    e->accept();
    if (e->button() == Qt::RightButton)
        chooseCardAt(e->position().toPoint());
}

void StringGrid::chooseCardAt(const QPoint& position) {
    const QModelIndex at = indexAt(position);
    if (at.isValid() && at.row() >= 1)
        setCurrentIndex(at);
}

void StringGrid::finishEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = static_cast<const CellDelegate*>(itemDelegate())->openEditor()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState && OnDeleteKey) {
        e->accept();
        OnDeleteKey();
        return;
    }
    QTableView::keyPressEvent(e);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        QTableView::mouseReleaseEvent(e);
    else
        e->accept();
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QTableView::mouseDoubleClickEvent(e);
        return;
    }
    e->accept();
    if (e->button() == Qt::RightButton)
        chooseCardAt(e->position().toPoint());
}

void StringGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    if (OnResize)
        OnResize();
}

const core::CardList& StringGrid::list() const {
    return m_model->list();
}

core::CardList& StringGrid::mutableList() {
    return m_model->list();
}

// Puts the view's current cell on the list's current row, in the column given, or else the one
// it was in (the question column when there was none; the first shown column when that one is
// hidden), selecting that cell alone.
void StringGrid::syncCurrentToView(int preferredColumn) {
    const QModelIndex was = currentIndex();
    int column = preferredColumn >= 0 ? preferredColumn
                 : was.isValid()      ? was.column()
                                      : static_cast<int>(core::Column::Question);
    if (isColumnHidden(column)) {
        for (int c = 0; c < core::kColumnCount; ++c) {
            if (!isColumnHidden(c)) {
                column = c;
                break;
            }
        }
    }
    const QModelIndex target = m_model->index(m_model->list().currentRow(), column);
    if (target != was || !selectionModel()->isSelected(target))
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

StringGrid::EffectScope::EffectScope(StringGrid& grid, const core::ListEffect& effect)
    : m_grid(grid), m_effect(effect) {
    m_rowsBefore = m_grid.rowCount();
    m_grid.m_model->beginEffect(m_effect);
}

StringGrid::EffectScope::~EffectScope() {
    m_grid.m_model->endEffect(m_effect, m_rowsBefore);
    if (m_effect.kind == core::ListEffect::Kind::RowInserted ||
        m_effect.kind == core::ListEffect::Kind::RowRemoved) {
        m_grid.syncCurrentToView();
        m_grid.rowCountOrFontChanged();
    }
}

StringGrid::BulkChange::BulkChange(StringGrid& grid)
    : m_grid(grid), m_top(grid.topRow()), m_column(grid.currentIndex().column()) {
    m_grid.m_model->beginBulk();
}

StringGrid::BulkChange::~BulkChange() {
    m_grid.m_model->endBulk();
    m_grid.syncCurrentToView(m_column);
    m_grid.setTopRow(m_top);
    m_grid.rowCountOrFontChanged();
}

} // namespace lexorin::vcl
