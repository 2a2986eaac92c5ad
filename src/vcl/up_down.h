#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

namespace lexorin::vcl {

// An up-down control bound to a read-only edit: it keeps an integer position within
// [min, max], moved by its step with the arrows (mouse, held arrows repeat) or the up and down
// keys while the edit has the focus; a step that would cross a limit ends at the limit.
// Every change of the position shows it in the edit as plain decimal digits and then runs
// OnChange; setting the position it already has does nothing.
class UpDown : public QWidget {
public:
    UpDown(QLineEdit* associate, QWidget* parent);

    int position() const noexcept { return m_position; }
    void setPosition(int position);
    void setRange(int min, int max);
    int min() const noexcept { return m_min; }
    int max() const noexcept { return m_max; }
    int increment() const noexcept { return m_increment; }
    void setIncrement(int step) { m_increment = step; }

    // One press of an arrow.
    void stepUp() { setPosition(m_position + m_increment); }
    void stepDown() { setPosition(m_position - m_increment); }

    // Shows the position in the edit without running OnChange (start-up shows the values).
    void showPosition();

    std::function<void()> OnChange;

    // The two arrows, for what the window tells about them (their accessible names).
    QWidget* upArrow() const noexcept { return m_up; }
    QWidget* downArrow() const noexcept { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* m_edit;
    QWidget* m_up = nullptr;
    QWidget* m_down = nullptr;
    int m_min = 0;
    int m_max = 100;
    int m_increment = 1;
    int m_position = 0;
};

} // namespace lexorin::vcl
