// The window's menus, walked row by row through the tables the window builds them from: every
// row lands in its menu at its place, with its caption and its state at creation, and opening or
// clicking it runs its own command.
#include "form_fixture.h"

#include <QMenuBar>
#include <QtTest>

#include <algorithm>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// What running a row's handler is seen to do.
enum class Effect {
    None,
    OpensLoadDialog,
    StartsDrill,
    StopsDrillFully,
    TogglesIndicators,
    ClosesWindow,
    OffersFullStop,
    PausesDrill,
};

// The check box beside an item.
enum class Mark { None, Clear, Ticked };

// The design of each row, in menu order: the menu it goes into (a main menu's name for its bar),
// its caption ("-" for a separator) and its state when the window is created.
struct Expected {
    const char* name;
    const char* where;
    const char* caption;
    bool enabled;
    Mark mark;
    Effect effect;
};

// clang-format off
const Expected kDesign[] = {
    {"N6",        "MainMenu1", "&Файл",                         true,  Mark::None,   Effect::OffersFullStop},
    {"N2",        "N6",        "Загрузить словарь \"Выучить\"", true,  Mark::None,   Effect::OpensLoadDialog},
    {"N1",        "N6",        "-",                             true,  Mark::None,   Effect::None},
    {"MnStart",   "N6",        "Старт",                         true,  Mark::None,   Effect::StartsDrill},
    {"MnStop",    "N6",        "Стоп ",                         false, Mark::None,   Effect::StopsDrillFully},
    {"N7",        "N6",        "-",                             true,  Mark::None,   Effect::None},
    {"N8",        "N6",        "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N5",        "MainMenu1", "&Вид",                          true,  Mark::None,   Effect::None},
    {"MnShowInd", "N5",        "Показывать индикаторы",         true,  Mark::Ticked, Effect::TogglesIndicators},
    {"mnHelp",    "MainMenu1", "&?",                            false, Mark::None,   Effect::None},
    {"N46",       "MainMenu2", "&Файл",                         true,  Mark::None,   Effect::None},
    {"N47",       "N46",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N10",       "MainMenu3", "&Файл",                         true,  Mark::None,   Effect::None},
    {"N14",       "N10",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N34",       "MainMenu4", "&Файл",                         true,  Mark::None,   Effect::None},
    {"N39",       "N34",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    // A pop-up menu's OnPopup, under the menu's own name.
    {"PU01",      "PU01",      "",                              true,  Mark::None,   Effect::PausesDrill},
};
// clang-format on

const Expected* design(const QString& name) {
    const auto* found = std::find_if(std::begin(kDesign), std::end(kDesign),
                                     [&](const Expected& e) { return name == e.name; });
    return found == std::end(kDesign) ? nullptr : found;
}

// The place of a row among the rows the design puts into the same menu.
int designedPlace(const Expected& row) {
    int place = 0;
    for (const Expected& e : kDesign) {
        if (&e == &row)
            return place;
        if (QByteArray(e.where) == row.where)
            ++place;
    }
    return -1;
}

const forms::MenuTable* table(const QString& name) {
    static const std::vector<forms::MenuTable> tables = forms::TForm1::menuTables();
    for (const forms::MenuTable& t : tables)
        if (name == t.name)
            return &t;
    return nullptr;
}

// The entries of a menu: a main menu's bar, or the items of a menu or pop-up menu.
QList<QAction*> entriesOf(forms::TForm1& f, const QString& where) {
    if (const forms::MenuTable* t = table(where); t && t->mainMenu) {
        const std::vector<QAction*>& bar = (f.*(t->mainMenu)).entries;
        return QList<QAction*>(bar.begin(), bar.end());
    }
    const auto* menu = f.findChild<QMenu*>(where);
    return menu ? menu->actions() : QList<QAction*>();
}

// Opens a menu, so that it runs its enabling handler, and closes it again.
void openAndClose(QMenu* menu) {
    menu->popup(QPoint(0, 0));
    menu->hide();
}

bool displayEmpty(const forms::TForm1& f) {
    return f.Lb0->caption().isEmpty() && f.Lb1->caption().isEmpty();
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    void menuRow_everyRow_placedCaptionedAndRunsItsCommand_data();
    void menuRow_everyRow_placedCaptionedAndRunsItsCommand();
    void mainMenus_eachPage_showsItsOwnMenuOnTheBar_data();
    void mainMenus_eachPage_showsItsOwnMenuOnTheBar();
};

void MenusTest::menuRow_everyRow_placedCaptionedAndRunsItsCommand_data() {
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("rowName");
    for (const forms::MenuTable& t : forms::TForm1::menuTables()) {
        if (t.popup)
            QTest::addRow("%s/OnPopup", t.name) << QString(t.name) << QString(t.name);
        for (const forms::MenuRow& row : t.rows)
            QTest::addRow("%s/%s", t.name, row.name) << QString(t.name) << QString(row.name);
    }
}

void MenusTest::menuRow_everyRow_placedCaptionedAndRunsItsCommand() {
    QFETCH(QString, tableName);
    QFETCH(QString, rowName);
    const Expected* expected = design(rowName);
    QVERIFY2(expected, "a menu row the design table of this test does not know");
    const forms::MenuTable* t = table(tableName);
    const forms::MenuRow* row = nullptr;
    for (const forms::MenuRow& r : t->rows)
        if (rowName == r.name)
            row = &r;
    const bool isTable = row == nullptr;

    FormFixture fx;
    fx.writeCards("more", 2);
    forms::TForm1& f = fx.startWithCards(2);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // Where the row is, and how it looks.
    QAction* action = nullptr;
    QMenu* menu = nullptr;
    if (isTable) {
        menu = f.findChild<QMenu*>(rowName);
        QVERIFY(menu);
        QCOMPARE(f.*(t->popup), menu);
    } else if (row->kind == forms::MenuRow::Kind::SubMenu) {
        menu = f.findChild<QMenu*>(rowName);
        QVERIFY(menu);
        QCOMPARE(f.*(row->menu), menu);
        QCOMPARE(menu->title(), QString::fromUtf8(expected->caption));
        action = menu->menuAction();
    } else {
        action = f.findChild<QAction*>(rowName);
        QVERIFY(action);
        if (row->kind == forms::MenuRow::Kind::Separator) {
            QVERIFY(action->isSeparator());
            QCOMPARE(QStringLiteral("-"), QString::fromUtf8(expected->caption));
        } else {
            QCOMPARE(f.*(row->item), action);
            QCOMPARE(action->text(), QString::fromUtf8(expected->caption));
            const vcl::MenuItem* item = f.*(row->item);
            QCOMPARE(item->isCheckItem(), expected->mark != Mark::None);
            QCOMPARE(item->isChecked(), expected->mark == Mark::Ticked);
        }
    }
    if (action) {
        QCOMPARE(action->isEnabled(), expected->enabled);
        QVERIFY(action->isVisible());
        QCOMPARE(entriesOf(f, expected->where).indexOf(action), designedPlace(*expected));
    }

    // What opening or clicking it runs.
    const auto run = [&] {
        if (isTable) {
            QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                      f.Panel1->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(f.Panel1, &request);
        } else if (menu) {
            openAndClose(menu);
        } else if (!action->isSeparator()) {
            action->trigger();
        }
    };
    switch (expected->effect) {
    case Effect::None: {
        run();
        QVERIFY(f.isVisible());
        QVERIFY(f.Stopped);
        QVERIFY(!f.MnStop->isEnabled());
        QVERIFY(f.MnShowInd->isChecked());
        QCOMPARE(fx.dialogs.asked(), 0);
        break;
    }
    case Effect::OpensLoadDialog:
        fx.dialogs.push(std::optional<QString>(fx.path("more")));
        run();
        QCOMPARE(fx.dialogs.asked(), 1);
        QCOMPARE(f.StringGrid3->rowCount(), 5);
        break;
    case Effect::StartsDrill:
        f.CheckBox2->setChecked(false);
        run();
        QVERIFY(f.CheckBox2->isChecked());
        QVERIFY(f.Running);
        QVERIFY(!displayEmpty(f));
        break;
    case Effect::StopsDrillFully:
        f.ActStart.Execute();
        QVERIFY(action->isEnabled());
        run();
        QVERIFY(f.Stopped);
        QVERIFY(!f.Running);
        QVERIFY(displayEmpty(f));
        break;
    case Effect::TogglesIndicators: {
        // Clicked in its open menu: the mark changes once per click, by the handler alone.
        auto* item = f.*(row->item);
        QList<bool> marks;
        connect(item, &QAction::changed, [&] { marks << item->isChecked(); });
        for (const bool shown : {false, true}) {
            QMenu* owner = f.findChild<QMenu*>(expected->where);
            owner->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(owner));
            QTest::mouseClick(owner, Qt::LeftButton, {}, owner->actionGeometry(item).center());
            QCOMPARE(item->isChecked(), shown);
            QCOMPARE(f.Lbl444->isHidden(), !shown);
            QCOMPARE(f.Lbl333->isHidden(), !shown);
        }
        QCOMPARE(marks, (QList<bool>{false, true}));
        break;
    }
    case Effect::ClosesWindow:
        QVERIFY(!QFile::exists(fx.path("learnt")));
        run();
        QVERIFY(!f.isVisible());
        // Closed the ordinary way, through the shutdown sequence.
        QVERIFY(QFile::exists(fx.path("learnt")));
        break;
    case Effect::OffersFullStop:
        f.ActStart.Execute();
        f.ActStop.Execute();
        QVERIFY(!f.MnStop->isEnabled());
        run();
        QVERIFY(f.MnStop->isEnabled());
        // With nothing on display the stop is left as it is.
        f.MnStopClick();
        run();
        QVERIFY(!f.MnStop->isEnabled());
        break;
    case Effect::PausesDrill:
        f.ActStart.Execute();
        run();
        QVERIFY(f.Paused);
        QVERIFY(!f.Running);
        break;
    }
    QCOMPARE(fx.errors, QStringList());
}

void MenusTest::mainMenus_eachPage_showsItsOwnMenuOnTheBar_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("mainMenu");
    QTest::newRow("drill page") << 0 << "MainMenu1";
    QTest::newRow("to-learn page") << 1 << "MainMenu3";
    QTest::newRow("learnt page") << 2 << "MainMenu4";
    QTest::newRow("settings page") << 3 << "MainMenu2";
}

void MenusTest::mainMenus_eachPage_showsItsOwnMenuOnTheBar() {
    QFETCH(int, page);
    QFETCH(QString, mainMenu);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    // Through another page, so that the menu is put on the bar by the page change.
    f.PageControl1->setCurrentIndex(page == 1 ? 2 : 1);
    f.PageControl1->setCurrentIndex(page);
    QList<QAction*> designed;
    for (const Expected& e : kDesign)
        if (mainMenu == e.where)
            designed << entriesOf(f, mainMenu).value(designedPlace(e));
    QVERIFY(!designed.isEmpty());
    QCOMPARE(f.menuBar()->actions(), designed);
}

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
