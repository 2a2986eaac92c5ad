#pragma once

#include "core/cards/card_list.h"
#include "core/cards/list_change.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>
#include <utility>

namespace lexorin::vcl {

class CardListModel;

// A string grid over a core card list, model/view so that a million rows load and scroll
// smoothly. While it is not shown, rows added to or removed from a long list reach the view
// only when it is shown again (as one reset), so that a hidden grid costs nothing per row. Four
// columns, no fixed rows or columns (the header is row 0 and scrolls with the rest), every cell
// editable in place with a one-line editor, one uniform row height. A cell is drawn from the first
// kDisplayLength characters of its text, clipped to the cell, so that no text's length costs
// anything on screen; the editor edits the whole text.
class StringGrid : public QTableView {
public:
    // Enough characters for a line across the widest screen.
    static constexpr int kDisplayLength = 4096;

    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    int rowCount() const;
    // A request below 1 gives 1; new rows are empty, dropped rows lose their texts.
    void setRowCount(int count);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    // The current row (the selection) and the first visible row.
    int row() const;
    void setRow(int row);
    // The column of the current cell; setting it keeps the current row and shows the cell.
    int col() const;
    void setCol(int column);
    int topRow() const;
    void setTopRow(int row);

    int colWidth(int column) const;
    void setColWidth(int column, int width);
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);

    // An edit in place under way is taken as the user's (OnCellEdited runs when it changed the
    // text) and its editor closed: before a command changes the list under it.
    void finishEdit();

    // Removes a row keeping the order of the rest; false (and no change) for a bad index.
    bool deleteRow(int index);

    // The background of the cells.
    QColor color() const;
    void setColor(const QColor& color);

    // Runs after every change of the grid's size.
    std::function<void()> OnResize;
    // Runs on the Delete key while no cell is being edited (the key does nothing else here).
    std::function<void()> OnDeleteKey;
    // Runs when the user has changed a cell's text by editing it in place, with the texts before
    // and after the edit (cleaned of line breaks). When it is set, making the change is its job
    // (through change()); without it the grid sets the cell itself.
    std::function<void(int column, int row, const QString& before, const QString& after)>
        OnCellEdited;
    // Runs after every change that may have changed the number of rows (setRowCount, deleteRow,
    // modify) or the font, also while the grid is not shown; it must not throw.
    std::function<void()> OnRowCountOrFontChange;

    // The column width at which a cell shows text whole (unelided), in the grid's font, with the
    // margins the style keeps around a cell's text and the grid line.
    int widthToShow(const QString& text) const;

    // Read access to the texts; writes go through the grid so that the view stays right.
    const core::CardList& list() const;

    // A bulk change of the list (loading a file): the view is told once, afterwards, and the
    // current cell (its column, and the list's current row) and the top row are kept where they
    // still exist. The change may throw; what it did
    // before stays and the view is still told.
    template <class F> void modify(F&& change) {
        BulkChange scope(*this);
        change(mutableList());
    }

    // A change of the list told to the view as what `effect` says it is: one cell, one row
    // removed or put in (which costs a long list nothing more than a short one), or anything at
    // all (as modify). The change must be just that.
    template <class F> void change(const core::ListEffect& effect, F&& change) {
        if (effect.kind == core::ListEffect::Kind::Whole) {
            modify(std::forward<F>(change));
            return;
        }
        EffectScope scope(*this, effect);
        change(mutableList());
    }

protected:
    // The left button chooses cells. The right one (opening the pop-up menu) makes the cell
    // under the pointer current when it lies in a card row, so that the menu's commands act on
    // the card pointed at; on the header row or past the last row it leaves the current cell
    // where it was, and so does any other button.
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    class BulkChange {
    public:
        explicit BulkChange(StringGrid& grid);
        ~BulkChange();
        BulkChange(const BulkChange&) = delete;
        BulkChange& operator=(const BulkChange&) = delete;

    private:
        StringGrid& m_grid;
        int m_top;
        int m_column; // -1 when there was no current cell
    };
    class EffectScope {
    public:
        EffectScope(StringGrid& grid, const core::ListEffect& effect);
        ~EffectScope();
        EffectScope(const EffectScope&) = delete;
        EffectScope& operator=(const EffectScope&) = delete;

    private:
        StringGrid& m_grid;
        core::ListEffect m_effect;
        int m_rowsBefore = 0;
    };
    core::CardList& mutableList();
    // Makes the cell at a viewport position current when it lies in a card row.
    void chooseCardAt(const QPoint& position);
    void syncCurrentToView(int preferredColumn = -1);
    void rowCountOrFontChanged() const noexcept;

    std::unique_ptr<CardListModel> m_model;
};

} // namespace lexorin::vcl
