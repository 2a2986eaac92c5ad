// The dialog components: scripted answers and the show and close events around a dialog.

#include "vcl/dialogs.h"
#include "vcl/event_guard.h"

#include <QTest>

#include <memory>
#include <stdexcept>

// Qt Test runs each private slot as a test function; a slot ending in _data fills the rows of the
// slot with the same name, which is then run once per row.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Dialogs
    void scriptedDialogs_severalRequests_answerInOrder();
    void scriptedDialogs_unscriptedRequest_failLoudly();
    void dialog_execute_bracketedByShowAndClose_data();
    void dialog_execute_bracketedByShowAndClose();
};

using namespace lexorin::vcl;

void DialogsTest::scriptedDialogs_severalRequests_answerInOrder() {
    ScriptedDialogs script;
    const QFont chosenFont(QStringLiteral("DejaVu Serif"), 17);
    // Answers are queued in the order the dialogs will ask for them; each Execute takes the answer
    // at the front.
    script.push(std::optional<QFont>(chosenFont));
    script.push(std::optional<QColor>(QColor(Qt::darkGreen)));
    script.push(std::optional<QString>(QStringLiteral("/home/user/слова.txt")));
    // The empty optional makes the save dialog report a cancel.
    script.push(std::optional<QString>()); // the save dialog is cancelled

    FontDialog font(nullptr);
    ColorDialog color(nullptr);
    OpenDialog open(nullptr);
    SaveDialog save(nullptr);
    for (DialogComponent* d : std::initializer_list<DialogComponent*>{&font, &color, &open, &save})
        d->setBackend(&script);
    // Set before running, so the last checks show that a cancelled save leaves fileName unchanged.
    save.fileName = QStringLiteral("before.txt");

    QVERIFY(font.Execute());
    QCOMPARE(font.font.qfont, chosenFont);
    QVERIFY(color.Execute());
    QCOMPARE(color.color, QColor(Qt::darkGreen));
    QVERIFY(open.Execute());
    QCOMPARE(open.fileName, QStringLiteral("/home/user/слова.txt"));
    QVERIFY(!save.Execute());
    QCOMPARE(save.fileName, QStringLiteral("before.txt"));
    // All four requests were answered and nothing is left in the script.
    QCOMPARE(script.asked(), 4);
    QVERIFY(script.empty());
}

void DialogsTest::scriptedDialogs_unscriptedRequest_failLoudly() {
    ScriptedDialogs script;
    FontDialog font(nullptr);
    font.setBackend(&script);
    // With no answer scripted, Execute throws std::logic_error instead of opening a real dialog.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, font.Execute());

    // An answer of the wrong kind is neither used nor dropped.
    script.push(std::optional<QColor>(QColor(Qt::red)));
    // A colour answer cannot serve the font dialog: Execute throws, asked stays 0 and the answer
    // stays queued.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, font.Execute());
    QCOMPARE(script.asked(), 0);
    QVERIFY(!script.empty());
    OpenDialog open(nullptr);
    open.setBackend(&script);
    // The open dialog needs a string, so the same colour at the front fails it too.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, open.Execute());

    ColorDialog color(nullptr);
    color.setBackend(&script);
    // The colour dialog finally takes the answer the two failed requests left in place.
    QVERIFY(color.Execute());
    QCOMPARE(color.color, QColor(Qt::red));
}

void DialogsTest::dialog_execute_bracketedByShowAndClose_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("confirm");
    for (const char* dialog : {"font", "color", "open", "save"}) {
        QTest::addRow("%s, confirmed", dialog) << QString::fromLatin1(dialog) << true;
        QTest::addRow("%s, cancelled", dialog) << QString::fromLatin1(dialog) << false;
    }
}

void DialogsTest::dialog_execute_bracketedByShowAndClose() {
    QFETCH(QString, dialog);
    QFETCH(bool, confirm);

    QStringList steps;
    ScriptedDialogs script;
    const auto whileOpen = [&] { steps.append(QStringLiteral("open")); };
    std::unique_ptr<DialogComponent> component;
    std::function<bool()> execute;
    if (dialog == "font") {
        // The callback given with the answer runs while the dialog is open, adding its "open" step
        // between show and close.
        script.push(confirm ? std::optional<QFont>(QFont()) : std::nullopt, whileOpen);
        auto d = std::make_unique<FontDialog>(nullptr);
        // The lambda keeps the concrete dialog's pointer; moving the unique_ptr below hands over
        // ownership without moving the object, so the pointer remains valid.
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else if (dialog == "color") {
        script.push(confirm ? std::optional<QColor>(Qt::blue) : std::nullopt, whileOpen);
        auto d = std::make_unique<ColorDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else if (dialog == "open") {
        script.push(confirm ? std::optional<QString>(QStringLiteral("a.txt")) : std::nullopt,
                    whileOpen);
        auto d = std::make_unique<OpenDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    } else {
        script.push(confirm ? std::optional<QString>(QStringLiteral("b.txt")) : std::nullopt,
                    whileOpen);
        auto d = std::make_unique<SaveDialog>(nullptr);
        execute = [p = d.get()] { return p->Execute(); };
        component = std::move(d);
    }
    component->setBackend(&script);
    component->OnShow = [&] { steps.append(QStringLiteral("show")); };
    // The handlers are installed last, so only Execute's own calls add steps.
    component->OnClose = [&] { steps.append(QStringLiteral("close")); };

    QCOMPARE(execute(), confirm);
    // The same show, open, close order is expected for a confirmed and for a cancelled dialog.
    QCOMPARE(steps, (QStringList{QStringLiteral("show"), QStringLiteral("open"),
                                 QStringLiteral("close")}));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
