// What a screen reader learns from the window: every control it can act on has a name (the
// window's widgets and its menu items, as Qt's accessibility interfaces give them), the controls
// of a page are told apart, and the card on show is told as each side appears.
#include "form_fixture.h"

#include <QAccessible>
#include <QMenu>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// The roles of the controls a user acts on.
bool interactiveRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Splitter:
        return true;
    default:
        return false;
    }
}

// A control is one to name when its role is one the user acts on, or when the keyboard can land
// on it, whatever its role (a control that hands the focus on to another is not a landing).
bool needsName(QAccessibleInterface* iface) {
    if (iface->role() == QAccessible::Separator)
        return false;
    if (interactiveRole(iface->role()))
        return true;
    const auto* widget = qobject_cast<const QWidget*>(iface->object());
    return iface->state().focusable && !(widget && widget->focusProxy());
}

QString describe(QAccessibleInterface* iface) {
    const QObject* o = iface->object();
    return QStringLiteral("%1 (%2 %3)")
        .arg(QString::number(iface->role()), o ? o->metaObject()->className() : "-",
             o ? o->objectName() : QString());
}

// Every interface below `iface` as a screen reader walks the tree; a table's cells are its own.
void walk(QAccessibleInterface* iface, QList<QAccessibleInterface*>& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child)
            continue;
        out << child;
        if (child->role() != QAccessible::Table)
            walk(child, out);
    }
}

QString nameOf(QAccessibleInterface* iface) {
    return iface->text(QAccessible::Name).trimmed();
}

QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// The texts a screen reader has for the card area and its halves.
struct CardTexts {
    QString name;        // the card area's name: what was shown last
    QString description; // the card area's description: the whole card on show
    QString question;    // the question half's description
    QString answer;      // the answer half's description
};

CardTexts cardTexts(forms::TForm1& f) {
    // The texts follow the lines once the event that changed them is done.
    QCoreApplication::sendPostedEvents();
    return {accessible(f.Panel1)->text(QAccessible::Name),
            accessible(f.Panel1)->text(QAccessible::Description),
            accessible(f.Pn1)->text(QAccessible::Description),
            accessible(f.Pn2)->text(QAccessible::Description)};
}

// The drill steps an announcement row takes, each by the window's own handlers or keys.
void step(forms::TForm1& f, const QString& what) {
    if (what == "start")
        f.ActStart.Execute();
    else if (what == "answer delay over")
        f.Timer2->fire();
    else if (what == "question delay over")
        f.Timer1->fire();
    else if (what == "full stop")
        f.MnStopClick();
    else if (what == "manual")
        f.CheckBox2->setChecked(false);
    else if (what == "Enter")
        f.FormKeyPress(QChar(13));
    else if (what == "1")
        f.FormKeyPress(QLatin1Char('1'));
    else if (what == "2")
        f.FormKeyPress(QLatin1Char('2'));
    else if (what == "middle button")
        f.Pn1MouseDown(Qt::MiddleButton);
    else if (what == "resize")
        f.resize(f.width() + 40, f.height() + 30);
    else
        QFAIL(qPrintable("unknown step " + what));
}

// Whether a widget is one the user meets: shown on its page when the page is shown (or in the
// window, outside the pages). A part a control keeps hidden (a grid's corner button without
// headers, the menu bar's overflow button while every entry fits) is none.
bool metOnItsPage(const forms::TForm1& f, QWidget* w) {
    for (QWidget* page : {f.TabSheet1, f.TabSheet3, f.TabSheet4, f.TabSheet2})
        if (page->isAncestorOf(w))
            return w->isVisibleTo(page);
    return w->isVisibleTo(&f);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void controls_everyWidgetAndMenuItem_named();
    void controls_aboutAndHelpWindows_named_data();
    void controls_aboutAndHelpWindows_named();
    void controls_eachPage_namedAndToldApart_data();
    void controls_eachPage_namedAndToldApart();
    void descriptions_modeSwitch_followsItsTooltip();
    void card_drillSteps_toldAsEachSideAppears_data();
    void card_drillSteps_toldAsEachSideAppears();
    void card_wrappedOverLines_toldAsOneText();
};

// Every widget of the window a user acts on, on every page, shown or not, and every item of the
// window's menus has a name.
void AccessibilityTest::controls_everyWidgetAndMenuItem_named() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QStringList unnamed;
    int named = 0;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        QAccessibleInterface* iface = accessible(w);
        if (!iface || !needsName(iface) || !metOnItsPage(f, w))
            continue;
        if (nameOf(iface).isEmpty())
            unnamed << describe(iface);
        else
            ++named;
    }
    QList<QAccessibleInterface*> tree;
    walk(accessible(&f), tree);
    int items = 0;
    for (QAccessibleInterface* iface : tree) {
        if (iface->role() != QAccessible::MenuItem)
            continue;
        ++items;
        if (nameOf(iface).isEmpty())
            unnamed << describe(iface);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    // The walks reached the window's controls and its menus (the drill page's menu bar alone
    // has four entries and the items of its two menus).
    QVERIFY2(named >= 20, qPrintable(QString::number(named)));
    QVERIFY2(items >= 20, qPrintable(QString::number(items)));
}

void AccessibilityTest::controls_aboutAndHelpWindows_named_data() {
    QTest::addColumn<bool>("help");
    QTest::newRow("About") << false;
    QTest::newRow("Help") << true;
}

// The program's other windows: what the user acts on there has a name too.
void AccessibilityTest::controls_aboutAndHelpWindows_named() {
    QFETCH(bool, help);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(1);
    QWidget* window = help ? static_cast<QWidget*>(f.newHelpWindow()) : f.Form2;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QStringList unnamed;
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QAccessibleInterface* iface = accessible(w);
        if (!iface || !needsName(iface) || !w->isVisibleTo(window))
            continue;
        ++controls;
        if (nameOf(iface).isEmpty())
            unnamed << describe(iface);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
    QVERIFY(controls > 0);
    window->close();
}

void AccessibilityTest::controls_eachPage_namedAndToldApart_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("drill page") << 0;
    QTest::newRow("to-learn page") << 1;
    QTest::newRow("learnt page") << 2;
    QTest::newRow("settings page") << 3;
}

// On each page, what a screen reader finds in the tree to act on has a name, and no two such
// controls on show share one; among them is every control Tab reaches.
void AccessibilityTest::controls_eachPage_namedAndToldApart() {
    QFETCH(int, page);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(2);
    f.PageControl1->setCurrentIndex(page);
    QList<QAccessibleInterface*> tree;
    walk(accessible(&f), tree);
    QMap<QString, QString> seen;
    QStringList problems;
    QSet<QObject*> shownObjects;
    for (QAccessibleInterface* iface : tree) {
        if (!needsName(iface) || iface->state().invisible)
            continue;
        shownObjects << iface->object();
        const QString name = nameOf(iface);
        if (name.isEmpty())
            problems << "no name: " + describe(iface);
        // The list of the page tabs is named, by Qt, after the tab shown.
        if (name.isEmpty() || iface->role() == QAccessible::PageTabList)
            continue;
        if (seen.contains(name))
            problems << QStringLiteral("\"%1\" twice: %2 and %3")
                            .arg(name, seen.value(name), describe(iface));
        seen.insert(name, describe(iface));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QWidget* start = f.PageControl1->tabBar();
    int stops = 0;
    for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        ++stops;
        QVERIFY2(shownObjects.contains(w), qPrintable(describe(accessible(w))));
    }
    QVERIFY(stops > 0);
}

// The mode switch has no description of its own: its tooltip, which says whether the mode is
// on, is told, and follows the switch.
void AccessibilityTest::descriptions_modeSwitch_followsItsTooltip() {
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    QAccessibleInterface* modeSwitch = accessible(f.CheckBox2);
    QCOMPARE(modeSwitch->text(QAccessible::Description),
             QStringLiteral("Режим автоматической работы включен."));
    f.CheckBox2->setChecked(false);
    QCOMPARE(modeSwitch->text(QAccessible::Description),
             QStringLiteral("Режим автоматической работы выключен."));
}

void AccessibilityTest::card_drillSteps_toldAsEachSideAppears_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("steps");
    // After each step: the card area's name | its description | the halves' descriptions.
    QTest::addColumn<QStringList>("told");
    const QString none = QStringLiteral("Карточка|||");
    QTest::newRow("question first")
        << "question"
        << QStringList{"start", "answer delay over", "question delay over", "full stop"}
        << QStringList{"Вопрос: q1|Вопрос: q1|q1|", "Ответ: a1|Вопрос: q1. Ответ: a1|q1|a1",
                       "Вопрос: q2|Вопрос: q2|q2|", none};
    QTest::newRow("answer first") << "answer" << QStringList{"start", "answer delay over"}
                                  << QStringList{"Ответ: a1|Ответ: a1||a1",
                                                 "Вопрос: q1|Вопрос: q1. Ответ: a1|q1|a1"};
    QTest::newRow("no answer delay: the whole card at once")
        << "whole" << QStringList{"start"}
        << QStringList{"Вопрос: q1. Ответ: a1|Вопрос: q1. Ответ: a1|q1|a1"};
    QTest::newRow("manual mode, Enter")
        << "question" << QStringList{"manual", "Enter"}
        << QStringList{none, "Вопрос: q1. Ответ: a1|Вопрос: q1. Ответ: a1|q1|a1"};
    QTest::newRow("manual mode, the answer, then the question revealed")
        << "question" << QStringList{"manual", "2", "1", "1"}
        << QStringList{none, "Ответ: a1|Ответ: a1||a1", "Вопрос: q1|Вопрос: q1. Ответ: a1|q1|a1",
                       "Вопрос: q2|Вопрос: q2|q2|"};
    QTest::newRow("retired by the middle button")
        << "question" << QStringList{"manual", "1", "middle button"}
        << QStringList{none, "Вопрос: q1|Вопрос: q1|q1|", none};
    // The lines laid out anew at another size show the same card: nothing new is told.
    QTest::newRow("window resized")
        << "question" << QStringList{"start", "answer delay over", "resize"}
        << QStringList{"Вопрос: q1|Вопрос: q1|q1|", "Ответ: a1|Вопрос: q1. Ответ: a1|q1|a1",
                       "Ответ: a1|Вопрос: q1. Ответ: a1|q1|a1"};
}

void AccessibilityTest::card_drillSteps_toldAsEachSideAppears() {
    QFETCH(QString, first);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, told);
    FormFixture fx;
    forms::TForm1& f = fx.startWithCards(2);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    fx.random.values = {0, 1, 0, 1};
    if (first == "answer")
        f.RadioButton2->setChecked(true);
    if (first == "whole")
        f.UpDown2->setPosition(0);
    QCOMPARE(cardTexts(f).name, QStringLiteral("Карточка"));
    for (int i = 0; i < steps.size(); ++i) {
        step(f, steps[i]);
        const CardTexts t = cardTexts(f);
        QCOMPARE(QStringList({t.name, t.description, t.question, t.answer}).join('|'), told[i]);
    }
    QCOMPARE(fx.errors, QStringList());
}

// A side shown over several lines is told as its one text.
void AccessibilityTest::card_wrappedOverLines_toldAsOneText() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QString question = QStringLiteral("Мягкие французские булки");
    fx.setCards({{question, QStringLiteral("soft French rolls")}});
    f.CheckBox2->setChecked(false);
    f.FormKeyPress(QChar(13));
    QVERIFY2(!f.Lb00->caption().isEmpty(), "the question fits one line: no wrap to tell");
    QCOMPARE(cardTexts(f).question, question);
    QCOMPARE(cardTexts(f).answer, QStringLiteral("soft French rolls"));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
