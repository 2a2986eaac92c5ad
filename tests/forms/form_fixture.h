#pragma once

#include "core/random_source.h"
#include "forms/tform1.h"
#include "vcl/beep.h"
#include "vcl/dialogs.h"
#include "vcl/event_guard.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <memory>

namespace lexorin::test {

// Draws come from a script: each value is taken modulo the range asked for; an empty script
// gives 0 (the first card of the window).
class ScriptedRandom final : public core::RandomSource {
public:
    std::deque<int> values;
    int asked = 0;
    int below(int n) override {
        ++asked;
        if (values.empty())
            return 0;
        const int v = values.front();
        values.pop_front();
        return v % n;
    }
};

// A main window over a private state folder, with scripted draws and dialogs, a hand-moved
// clock, and the error boxes and beeps recorded instead of shown.
class FormFixture {
public:
    FormFixture() {
        m_previousSink = vcl::setErrorSink([this](const QString& text) { errors << text; });
        m_previousBeep = vcl::setBeepHandler([this] { ++beeps; });
    }
    ~FormFixture() {
        form.reset();
        vcl::setErrorSink(m_previousSink);
        vcl::setBeepHandler(m_previousBeep);
    }

    forms::TForm1& start() {
        forms::Environment env;
        env.exeDir = dir.path();
        env.random = &random;
        env.dialogs = &dialogs;
        env.now = [this] { return clock; };
        form = std::make_unique<forms::TForm1>(env);
        return *form;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const {
        QFile f(path(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // A study file of n cards "qK"/"aK", K from 1.
    void writeCards(const QString& name, int n) const {
        QByteArray bytes;
        for (int i = 1; i <= n; ++i)
            bytes += "q" + QByteArray::number(i) + "\r\na" + QByteArray::number(i) + "\r\n";
        writeFile(name, bytes);
    }

    QTemporaryDir dir;
    ScriptedRandom random;
    vcl::ScriptedDialogs dialogs;
    std::int64_t clock = 0;
    QStringList errors;
    int beeps = 0;
    std::unique_ptr<forms::TForm1> form;

private:
    vcl::ErrorSink m_previousSink;
    vcl::BeepHandler m_previousBeep;
};

} // namespace lexorin::test
