#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace lexorin::vcl {

// A named operation. Execute() is an ordinary synchronous call of its handler; failures
// propagate to the caller, whose event guard reports them.
class Action {
public:
    explicit Action(QString name) : m_name(std::move(name)) {}
    const QString& name() const noexcept { return m_name; }
    std::function<void()> OnExecute;
    void Execute() const {
        if (OnExecute)
            OnExecute();
    }

private:
    QString m_name;
};

} // namespace lexorin::vcl
