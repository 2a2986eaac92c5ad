// The appearance commands: the value each dialog opens with, the controls a confirmed choice
// goes to and in which order, a cancelled dialog, the drill suspended and started again around
// the dialogs, and the lines of the card area after a font change.
#include "form_fixture.h"
#include "forms/design.h"

#include <QHash>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// The colour a colour command reads and sets on a control: a panel's background, a label's
// text.
QColor colourOf(QWidget* w) {
    if (auto* panel = dynamic_cast<vcl::Panel*>(w))
        return panel->color();
    return forms::fontColor(w);
}

// What a command may change on a control: its font with the text colour, and its colour.
QString lookOf(QWidget* w) {
    const vcl::Font font = vcl::fontOf(w);
    return font.qfont.toString() + font.color.name() + colourOf(w).name();
}

// Records, in order, each watched control whose look changes: a change of its own, not one
// its parent passes on to what it does not set itself.
class ChangeOrder : public QObject {
public:
    void watch(QWidget* widget, const QString& name) {
        m_watched.insert(widget, {name, lookOf(widget)});
        widget->installEventFilter(this);
    }
    QStringList order;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FontChange && e->type() != QEvent::PaletteChange)
            return false;
        const auto [name, look] = m_watched.value(watched);
        if (!order.contains(name) && lookOf(static_cast<QWidget*>(watched)) != look)
            order << name;
        return false;
    }

private:
    QHash<QObject*, std::pair<QString, QString>> m_watched;
};

QWidget* control(forms::TForm1& f, const QString& name) {
    const QHash<QString, QWidget*> controls = {
        {"Pn1", f.Pn1},           {"Pn2", f.Pn2},         {"Re1", f.Re1},
        {"Re2", f.Re2},           {"Lbl444", f.Lbl444},   {"Lbl333", f.Lbl333},
        {"LblPause", f.LblPause}, {"lblauto", f.lblauto}, {"Panel2", f.Panel2},
    };
    return controls.value(name);
}

void runCommand(forms::TForm1& f, const QString& command) {
    const QHash<QString, void (forms::TForm1::*)()> handlers = {
        {"Mn1font1Click", &forms::TForm1::Mn1font1Click},
        {"Mn1font2Click", &forms::TForm1::Mn1font2Click},
        {"Mn1col0Click", &forms::TForm1::Mn1col0Click},
        {"mn1col2Click", &forms::TForm1::mn1col2Click},
        {"mn1col1Click", &forms::TForm1::mn1col1Click},
        {"mn1col3Click", &forms::TForm1::mn1col3Click},
        {"mn2colClick", &forms::TForm1::mn2colClick},
    };
    (f.*handlers.value(command))();
}

const vcl::Font kChosenFont(QFont(QStringLiteral("Liberation Serif"), 17), QColor(200, 0, 200),
                            vcl::kRussianCharset);
const QColor kChosenColour(1, 2, 3);

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT
private slots:
    void command_runningDrill_opensOnCurrentValueSetsTargetsInOrderAndRestarts_data();
    void command_runningDrill_opensOnCurrentValueSetsTargetsInOrderAndRestarts();
    void questionFont_anyFace_fourthLineAndIndicatorsKeepTheirFonts();
    void questionFont_questionShown_linesTakeTheNewHeightAtOnce();
};

void AppearanceTest::command_runningDrill_opensOnCurrentValueSetsTargetsInOrderAndRestarts_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("font");
    QTest::addColumn<QString>("opensOn");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("confirm");
    using L = QStringList;
    struct Row {
        const char* command;
        bool font;
        const char* opensOn;
        QStringList targets;
    };
    const Row rows[] = {
        {"Mn1font1Click", true, "Pn1", L{"Pn1", "Re1"}},
        {"Mn1font2Click", true, "Pn2", L{"Pn2", "Re2"}},
        {"Mn1col0Click", false, "Pn1", L{"Pn1"}},
        {"mn1col2Click", false, "Pn2", L{"Pn2"}},
        {"mn1col1Click", false, "Pn1", L{"Pn1", "Pn2"}},
        {"mn1col3Click", false, "Lbl444", L{"Lbl444", "Lbl333", "LblPause", "lblauto"}},
        {"mn2colClick", false, "Panel2", L{"Panel2"}},
    };
    for (const Row& r : rows)
        for (const bool confirm : {true, false})
            QTest::addRow("%s, %s", r.command, confirm ? "confirmed" : "cancelled")
                << r.command << r.font << r.opensOn << r.targets << confirm;
}

void AppearanceTest::command_runningDrill_opensOnCurrentValueSetsTargetsInOrderAndRestarts() {
    QFETCH(QString, command);
    QFETCH(bool, font);
    QFETCH(QString, opensOn);
    QFETCH(QStringList, targets);
    QFETCH(bool, confirm);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(3);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Every value a command may read differs from the others.
    f.Pn1->setColor(QColor(10, 10, 10));
    f.Pn2->setColor(QColor(20, 20, 20));
    forms::setFontColor(f.Lbl444, QColor(30, 30, 30));
    forms::setFontColor(f.Lbl333, QColor(40, 40, 40));
    f.Panel2->setColor(QColor(50, 50, 50));
    vcl::setFont(f.Pn1, vcl::Font(QFont(QStringLiteral("DejaVu Sans"), 11), QColor(60, 0, 0)));
    vcl::setFont(f.Pn2, vcl::Font(QFont(QStringLiteral("DejaVu Serif"), 13), QColor(0, 70, 0)));
    const QColor engineBackground = f.PnRe1->color();
    // Each draw takes another card than the one before.
    fx.random.values = {0, 1, 2, 0, 1, 2};
    f.ActStart.Execute();
    QVERIFY(f.Running);
    const int drawsBefore = fx.random.asked;
    const core::TSettingsRec before = forms::CollectSettings(f);
    ChangeOrder changes;
    for (const QString name :
         {"Pn1", "Pn2", "Re1", "Re2", "Lbl444", "Lbl333", "LblPause", "lblauto", "Panel2"})
        changes.watch(control(f, name), name);

    bool suspended = false;
    const auto whileOpen = [&] {
        suspended = !f.Running && !f.Timer1->enabled();
        QWidget* current = control(f, opensOn);
        if (font)
            QCOMPARE(f.Fd1.font, vcl::fontOf(current));
        else
            QCOMPARE(f.ColorDialog1.color, colourOf(current));
    };
    if (font)
        fx.dialogs.push(confirm ? std::optional<vcl::Font>(kChosenFont) : std::nullopt, whileOpen);
    else
        fx.dialogs.push(confirm ? std::optional<QColor>(kChosenColour) : std::nullopt, whileOpen);
    runCommand(f, command);

    QCOMPARE(fx.dialogs.asked(), 1);
    QVERIFY(suspended);
    // Confirmed or not, the drill goes on with a new card at once.
    QVERIFY(f.Running);
    QVERIFY(fx.random.asked > drawsBefore);
    if (confirm) {
        QCOMPARE(changes.order, targets);
        for (const QString& name : targets) {
            QWidget* target = control(f, name);
            if (font)
                QCOMPARE(vcl::fontOf(target), kChosenFont);
            else
                QCOMPARE(colourOf(target), kChosenColour);
        }
    } else {
        QCOMPARE(changes.order, QStringList());
        QCOMPARE(forms::CollectSettings(f), before);
    }
    // The hidden wrapping engines never change colour.
    QCOMPARE(f.PnRe1->color(), engineBackground);
    QCOMPARE(f.PnRe2->color(), engineBackground);
    QCOMPARE(fx.errors, QStringList());
}

void AppearanceTest::questionFont_anyFace_fourthLineAndIndicatorsKeepTheirFonts() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const QFont fourth = f.Lb0000->font();
    const QFont indicator = f.Lbl444->font();
    QFont chosen(QStringLiteral("Liberation Serif"), 20);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    fx.dialogs.push(std::optional<vcl::Font>(vcl::Font(chosen, Qt::red)));
    f.Mn1font1Click();

    QCOMPARE(f.Lb0->font().family(), QStringLiteral("Liberation Serif"));
    QVERIFY(f.Lb0->font().bold() && f.Lb0->font().underline());
    QCOMPARE(forms::fontColor(f.Lb0), QColor(Qt::red));
    for (vcl::Label* own : {f.Lb0000, f.Lbl444}) {
        const QFont font = own->font();
        const QFont& design = own == f.Lb0000 ? fourth : indicator;
        QCOMPARE(font.family(), design.family());
        QCOMPARE(font.pointSizeF(), design.pointSizeF());
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        QCOMPARE(forms::fontColor(own), QColor(Qt::white));
    }
    QCOMPARE(f.Lb0000->font().family(), QStringLiteral("Bookman Old Style"));
    QCOMPARE(f.Lb0000->font().pointSizeF(), 38 * 72.0 / 120);
}

void AppearanceTest::questionFont_questionShown_linesTakeTheNewHeightAtOnce() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    fx.setCards({{QStringLiteral("one two three four five six seven eight"), QStringLiteral("a")}});
    f.ActStart.Execute();
    f.ActStop.Execute(); // paused: closing the dialog does not draw a new card
    const QStringList shown = test::captions(f.questionLines());
    QVERIFY(!shown.first().isEmpty());
    const int oldHeight = f.Lb0->height();

    fx.dialogs.push(std::optional<vcl::Font>(vcl::Font(QFont(QStringLiteral("DejaVu Sans"), 48))));
    f.Mn1font1Click();

    // The texts keep their line breaks until the question is shown again...
    QCOMPARE(test::captions(f.questionLines()), shown);
    // ...while the lines take the new line height and stack anew on the half's bottom edge.
    const int h = f.LbTest1->height();
    QVERIFY(h > oldHeight);
    const int m = std::min(f.Re1->lineCount(), 5);
    QCOMPARE(f.Lb0->y(), f.Pn1->height() - m * h);
    int top = f.Lb0->y();
    for (vcl::Label* line : f.questionLines()) {
        QCOMPARE(line->height(), h);
        QCOMPARE(line->y(), top);
        top += h;
    }
}

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
