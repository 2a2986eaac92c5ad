#pragma once

#include <QLayout>
#include <QList>

namespace lexorin::vcl {

enum class Align { Top, Bottom, Client };

// Places a container's children the way aligned components are placed: in the order they were
// added, a Top child takes its own current height from the top of the space left, a Bottom
// child its height from the bottom, and a Client child fills what remains. Widths always fill.
// Changing an aligned child's height takes effect at the next apply() (or parent resize).
class AlignLayout : public QLayout {
public:
    explicit AlignLayout(QWidget* parent);
    ~AlignLayout() override;

    void addAligned(QWidget* child, Align align);
    // Places the children now, inside the parent's contents rectangle.
    void apply();

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        Align align;
    };
    QList<Entry> m_entries;
};

} // namespace lexorin::vcl
