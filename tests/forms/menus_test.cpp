// The window's menus, walked row by row through the tables the window builds them from: every
// row lands in its menu at its place, with its caption and its state at creation, and opening or
// clicking it runs its own command.
#include "form_fixture.h"
#include "forms/settings_table.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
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
    EnablesOnOpening, // an enabling handler: with both lists empty it disables list commands
    ClearsToLearn,
    ClearsLearnt,
    SavesToLearn,
    SavesLearnt,
    Shuffles,
    DeletesCurrentRow,
    MovesLearntBack,
    GoesToFirstToLearn,
    GoesToLastToLearn,
    GoesToFirstLearnt,
    GoesToLastLearnt,
    SetsToLearnFont,
    SetsLearntFont,
    SetsToLearnColour,
    SetsLearntColour,
    // The appearance commands, by what they change.
    QuestionFont,
    AnswerFont,
    QuestionBackground,
    AnswerBackground,
    BothBackgrounds,
    IndicatorColour,
    SettingsBackground,
    // The settings page's restore commands.
    RestoresOptions,
    RestoresLook,
    // The About and Help windows, shown modally over a running drill.
    OpensAbout,
    OpensHelp,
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
    bool hidden = false;
};

// clang-format off
const Expected kDesign[] = {
    {"N6",        "MainMenu1", "&Файл",                         true,  Mark::None,   Effect::OffersFullStop},
    {"Mn1Clear",  "N6",        "Очистить   словарь \"Выучить\"", true, Mark::None,  Effect::ClearsToLearn},
    {"N2",        "N6",        "Загрузить словарь \"Выучить\"", true,  Mark::None,   Effect::OpensLoadDialog},
    {"mn1mix",    "N6",        "Перемешать словарь \"Выучить\"", true, Mark::None,   Effect::Shuffles},
    {"mn1save",   "N6",        "Сохранить словарь \"Выучить\"", true,  Mark::None,   Effect::SavesToLearn},
    {"N1",        "N6",        "-",                             true,  Mark::None,   Effect::None},
    {"MnStart",   "N6",        "Старт",                         true,  Mark::None,   Effect::StartsDrill},
    {"MnStop",    "N6",        "Стоп ",                         false, Mark::None,   Effect::StopsDrillFully},
    {"N7",        "N6",        "-",                             true,  Mark::None,   Effect::None},
    {"N8",        "N6",        "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N5",        "MainMenu1", "&Вид",                          true,  Mark::None,   Effect::None},
    {"Mn1font1",  "N5",        "Шрифт вопростов",               true,  Mark::None,   Effect::QuestionFont},
    {"Mn1font2",  "N5",        "Шрифт ответов",                 true,  Mark::None,   Effect::AnswerFont},
    {"N26",       "N5",        "-",                             true,  Mark::None,   Effect::None},
    {"Mn1col0",   "N5",        "Фон вопросов",                  true,  Mark::None,   Effect::QuestionBackground},
    {"mn1col2",   "N5",        "Фон ответов",                   true,  Mark::None,   Effect::AnswerBackground},
    {"mn1col1",   "N5",        "Фон вопросов и ответов",        true,  Mark::None,   Effect::BothBackgrounds},
    {"N28",       "N5",        "-",                             true,  Mark::None,   Effect::None},
    {"mn1col3",   "N5",        "Цвет индикаторов",              true,  Mark::None,   Effect::IndicatorColour},
    {"MnShowInd", "N5",        "Показывать индикаторы",         true,  Mark::Ticked, Effect::TogglesIndicators},
    {"MnAbout",   "MainMenu1", "&О программе",                  true,  Mark::None,   Effect::OpensAbout},
    {"mnHelp",    "MainMenu1", "&?",                            true,  Mark::None,   Effect::OpensHelp},
    {"N46",       "MainMenu2", "&Файл",                         true,  Mark::None,   Effect::None},
    {"N47",       "N46",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N56",       "MainMenu2", "&Вид",                          true,  Mark::None,   Effect::None},
    {"mn2col",    "N56",       "Фон",                           true,  Mark::None,   Effect::SettingsBackground},
    {"N17",       "MainMenu2", "&О программе",                  true,  Mark::None,   Effect::OpensAbout},
    {"N10",       "MainMenu3", "&Файл",                         true,  Mark::None,   Effect::EnablesOnOpening},
    {"Mn3Clear",  "N10",       "Очистить словарь",              true,  Mark::None,   Effect::ClearsToLearn},
    {"Mn3Load",   "N10",       "Загрузить словарь",             true,  Mark::None,   Effect::OpensLoadDialog},
    {"Mn3Save",   "N10",       "Сохранить словарь",             true,  Mark::None,   Effect::SavesToLearn},
    {"N11",       "N10",       "-",                             true,  Mark::None,   Effect::None},
    {"Mn3Move",   "N10",       "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, Effect::MovesLearntBack},
    {"Mn3Mix",    "N10",       "Перемешать",                    true,  Mark::None,   Effect::Shuffles},
    {"Mn3Del",    "N10",       "Удалить выделенную строку",     true,  Mark::None,   Effect::DeletesCurrentRow},
    {"N15",       "N10",       "-",                             true,  Mark::None,   Effect::None},
    {"N14",       "N10",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N21",       "MainMenu3", "&Вид",                          true,  Mark::None,   Effect::None},
    {"mn3font",   "N21",       "Шрифт",                         true,  Mark::None,   Effect::SetsToLearnFont},
    {"mn3col",    "N21",       "Фон",                           true,  Mark::None,   Effect::SetsToLearnColour},
    {"N20",       "MainMenu3", "&О программе",                  true,  Mark::None,   Effect::OpensAbout},
    {"N34",       "MainMenu4", "&Файл",                         true,  Mark::None,   Effect::EnablesOnOpening},
    {"Mn4Clear",  "N34",       "Очистить словарь",              true,  Mark::None,   Effect::ClearsLearnt},
    {"Mn4Save",   "N34",       "Сохранить словарь",             true,  Mark::None,   Effect::SavesLearnt},
    {"Mn4move",   "N34",       "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, Effect::MovesLearntBack},
    {"N82",       "N34",       "-",                             true,  Mark::None,   Effect::None},
    {"N39",       "N34",       "Выйти из программы",            true,  Mark::None,   Effect::ClosesWindow},
    {"N36",       "MainMenu4", "&Вид",                          true,  Mark::None,   Effect::None},
    {"mn4font",   "N36",       "Шрифт",                         true,  Mark::None,   Effect::SetsLearntFont},
    {"mn4col",    "N36",       "Фон",                           true,  Mark::None,   Effect::SetsLearntColour},
    {"N24",       "MainMenu4", "&О программе",                  true,  Mark::None,   Effect::OpensAbout},
    // A pop-up menu's OnPopup, under the menu's own name.
    {"PU01",      "PU01",      "",                              true,  Mark::None,   Effect::PausesDrill},
    {"pu01font1", "PU01",      "Шрифт вопросов",                true,  Mark::None,   Effect::QuestionFont, true},
    {"pu01font2", "PU01",      "Шрифт ответов",                 true,  Mark::None,   Effect::AnswerFont},
    {"N4",        "PU01",      "-",                             true,  Mark::None,   Effect::None},
    {"pu01col0",  "PU01",      "Фон вопросов",                  true,  Mark::None,   Effect::QuestionBackground},
    {"pu01col2",  "PU01",      "Фон ответов",                   true,  Mark::None,   Effect::AnswerBackground},
    {"pu01col1",  "PU01",      "Фон вопросов и ответов",        true,  Mark::None,   Effect::BothBackgrounds},
    {"N3",        "PU01",      "-",                             true,  Mark::None,   Effect::None},
    {"pu01col3",  "PU01",      "Цвет индикаторов",              true,  Mark::None,   Effect::IndicatorColour},
    {"PopupMenu2", "PopupMenu2", "",                            true,  Mark::None,   Effect::None},
    {"N27",       "PopupMenu2", "Фон",                          true,  Mark::None,   Effect::SettingsBackground},
    {"N35",       "PopupMenu2", "Восстановить настройки",       true,  Mark::None,   Effect::RestoresOptions},
    {"N37",       "PopupMenu2", "Восстановить цвета и шрифты",  true,  Mark::None,   Effect::RestoresLook},
    {"PopupMenu3", "PopupMenu3", "",                            true,  Mark::None,   Effect::EnablesOnOpening},
    {"pu3clear",  "PopupMenu3", "Очистить словарь",             true,  Mark::None,   Effect::ClearsToLearn},
    {"pu3load",   "PopupMenu3", "Загрузить словарь",            true,  Mark::None,   Effect::OpensLoadDialog},
    {"pu3save",   "PopupMenu3", "Сохранить словарь",            true,  Mark::None,   Effect::SavesToLearn},
    {"N44",       "PopupMenu3", "-",                            true,  Mark::None,   Effect::None},
    {"pu3move",   "PopupMenu3", "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, Effect::MovesLearntBack},
    {"pu3mix",    "PopupMenu3", "Перемешать",                   true,  Mark::None,   Effect::Shuffles},
    {"pu3del",    "PopupMenu3", "Удалить выделенную строку",    true,  Mark::None,   Effect::DeletesCurrentRow},
    {"N50",       "PopupMenu3", "-",                            true,  Mark::None,   Effect::None},
    {"pu3font",   "PopupMenu3", "Шрифт",                        true,  Mark::None,   Effect::SetsToLearnFont},
    {"pu3col",    "PopupMenu3", "Фон",                          true,  Mark::None,   Effect::SetsToLearnColour},
    {"N9",        "PopupMenu3", "-",                            true,  Mark::None,   Effect::None},
    {"pu3top",    "PopupMenu3", "В начало словаря",             true,  Mark::None,   Effect::GoesToFirstToLearn},
    {"pu3bottom", "PopupMenu3", "В конец  словаря",             true,  Mark::None,   Effect::GoesToLastToLearn},
    {"PopupMenu4", "PopupMenu4", "",                            true,  Mark::None,   Effect::EnablesOnOpening},
    {"pu4clear",  "PopupMenu4", "Очистить словарь",             true,  Mark::None,   Effect::ClearsLearnt},
    {"pu4save",   "PopupMenu4", "Сохранить словарь",            true,  Mark::None,   Effect::SavesLearnt},
    {"pu4move",   "PopupMenu4", "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, Effect::MovesLearntBack},
    {"N58",       "PopupMenu4", "-",                            true,  Mark::None,   Effect::None},
    {"pu4font",   "PopupMenu4", "Шрифт",                        true,  Mark::None,   Effect::SetsLearntFont},
    {"pu4col",    "PopupMenu4", "Фон",                          true,  Mark::None,   Effect::SetsLearntColour},
    {"N12",       "PopupMenu4", "-",                            true,  Mark::None,   Effect::None},
    {"pu4top",    "PopupMenu4", "В начало словаря",             true,  Mark::None,   Effect::GoesToFirstLearnt},
    {"pu4bottom", "PopupMenu4", "В конец словаря",              true,  Mark::None,   Effect::GoesToLastLearnt},
};
// clang-format on

const Expected* design(const QString& name) {
    const auto* found = std::find_if(std::begin(kDesign), std::end(kDesign),
                                     [&](const Expected& e) { return name == e.name; });
    return found == std::end(kDesign) ? nullptr : found;
}

// The place of a row among the rows the design puts into the same menu (a pop-up menu's own
// row stands for its OnPopup and has no place).
int designedPlace(const Expected& row) {
    int place = 0;
    for (const Expected& e : kDesign) {
        if (&e == &row)
            return place;
        if (QByteArray(e.where) == row.where && QByteArray(e.name) != e.where)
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

// The control whose right click opens a pop-up menu (a grid takes it on its viewport).
QWidget* popupOwner(forms::TForm1& f, const QString& popup) {
    if (popup == QLatin1String("PopupMenu3"))
        return f.StringGrid3->viewport();
    if (popup == QLatin1String("PopupMenu4"))
        return f.StringGrid4->viewport();
    return popup == QLatin1String("PU01") ? static_cast<QWidget*>(f.Panel1) : f.Panel2;
}

// The colours of the settings record that an appearance command changes.
QStringList changedColours(Effect effect) {
    switch (effect) {
    case Effect::QuestionBackground:
        return {"Pn1"};
    case Effect::AnswerBackground:
        return {"Pn2"};
    case Effect::BothBackgrounds:
        return {"Pn1", "Pn2"};
    case Effect::IndicatorColour:
        return {"Lbl333"};
    case Effect::SettingsBackground:
        return {"Panel2"};
    default:
        return {};
    }
}

// The page on which a menu is offered.
QWidget* pageOf(forms::TForm1& f, const QString& table) {
    if (table.endsWith(QLatin1Char('2')))
        return f.TabSheet2;
    if (table.endsWith(QLatin1Char('3')))
        return f.TabSheet3;
    if (table.endsWith(QLatin1Char('4')))
        return f.TabSheet4;
    return f.TabSheet1;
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
    // Each menu is opened on its own page, as the user reaches it.
    QWidget* const page = pageOf(f, tableName);
    f.PageControl1->setCurrentWidget(page);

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
        // Qt reports a hidden item as disabled too.
        QCOMPARE(action->isEnabled(), expected->enabled && !expected->hidden);
        QCOMPARE(action->isVisible(), !expected->hidden);
        QCOMPARE(entriesOf(f, expected->where).indexOf(action), designedPlace(*expected));
    }

    // What opening or clicking it runs.
    const auto run = [&] {
        if (isTable) {
            QWidget* owner = popupOwner(f, rowName);
            QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                      owner->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(owner, &request);
            menu->hide();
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
    case Effect::EnablesOnOpening: {
        // Everything is enabled at creation; opening with both lists empty disables the list
        // commands and leaves the others.
        f.StringGrid3->setRowCount(1);
        f.StringGrid4->setRowCount(1);
        run();
        QStringList enabled, disabled;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                (a->isEnabled() ? enabled : disabled) << a->objectName();
        QVERIFY(!enabled.isEmpty());
        QVERIFY(!disabled.isEmpty());
        break;
    }
    case Effect::ClearsToLearn:
        f.ActStart.Execute();
        run();
        QCOMPARE(f.StringGrid3->rowCount(), 1);
        QVERIFY(f.Stopped);
        QVERIFY(displayEmpty(f));
        break;
    case Effect::ClearsLearnt:
        forms::LoadDict(*f.StringGrid4, fx.path("more"));
        f.ActStart.Execute();
        run();
        QCOMPARE(f.StringGrid4->rowCount(), 1);
        QCOMPARE(f.StringGrid3->rowCount(), 3);
        QVERIFY(f.Running);
        break;
    case Effect::SavesToLearn:
    case Effect::SavesLearnt: {
        if (expected->effect == Effect::SavesLearnt) {
            f.StringGrid3->setRowCount(1);
            forms::LoadDict(*f.StringGrid4, fx.path("more"));
        }
        fx.dialogs.push(std::optional<QString>(fx.path("saved.txt")));
        run();
        QCOMPARE(fx.dialogs.asked(), 1);
        QCOMPARE(fx.readFile("saved.txt"), QByteArray("q1\r\na1\r\nq2\r\na2\r\n"));
        break;
    }
    case Effect::Shuffles:
        fx.random.values = {0, 1};
        run();
        QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("q2"));
        QCOMPARE(f.StringGrid3->cell(1, 2), QStringLiteral("q1"));
        break;
    case Effect::DeletesCurrentRow:
        f.StringGrid3->setRow(1);
        run();
        QCOMPARE(f.StringGrid3->rowCount(), 2);
        QCOMPARE(f.StringGrid3->cell(1, 1), QStringLiteral("q2"));
        break;
    case Effect::MovesLearntBack:
        forms::LoadDict(*f.StringGrid4, fx.path("more"));
        run();
        QCOMPARE(f.StringGrid4->rowCount(), 1);
        QCOMPARE(f.StringGrid3->rowCount(), 5);
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3);
        break;
    case Effect::GoesToFirstToLearn:
    case Effect::GoesToLastToLearn:
    case Effect::GoesToFirstLearnt:
    case Effect::GoesToLastLearnt: {
        const bool learnt = expected->effect == Effect::GoesToFirstLearnt ||
                            expected->effect == Effect::GoesToLastLearnt;
        const bool first = expected->effect == Effect::GoesToFirstToLearn ||
                           expected->effect == Effect::GoesToFirstLearnt;
        vcl::StringGrid* grid = learnt ? f.StringGrid4 : f.StringGrid3;
        if (learnt)
            forms::LoadDict(*grid, fx.path("more"));
        grid->setRow(first ? 2 : 0);
        run();
        QCOMPARE(grid->row(), first ? 1 : 2);
        break;
    }
    case Effect::SetsToLearnFont:
    case Effect::SetsLearntFont: {
        const bool learnt = expected->effect == Effect::SetsLearntFont;
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(12);
        fx.dialogs.push(std::optional<vcl::Font>(font));
        run();
        QCOMPARE((learnt ? f.StringGrid4 : f.StringGrid3)->font(), font);
        QCOMPARE(f.Mm1->font() == font, !learnt);
        break;
    }
    case Effect::SetsToLearnColour:
    case Effect::SetsLearntColour: {
        const bool learnt = expected->effect == Effect::SetsLearntColour;
        fx.dialogs.push(std::optional<QColor>(QColor(Qt::darkGreen)));
        run();
        QCOMPARE((learnt ? f.StringGrid4 : f.StringGrid3)->color(), QColor(Qt::darkGreen));
        QCOMPARE(f.Mm1->color() == QColor(Qt::darkGreen), !learnt);
        break;
    }
    case Effect::QuestionFont:
    case Effect::AnswerFont: {
        const bool question = expected->effect == Effect::QuestionFont;
        const QString before = (question ? f.Pn2 : f.Pn1)->font().family();
        fx.dialogs.push(std::optional<vcl::Font>(QFont(QStringLiteral("DejaVu Serif"), 20)));
        run();
        QCOMPARE(fx.dialogs.asked(), 1);
        QCOMPARE((question ? f.Pn1 : f.Pn2)->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE((question ? f.Pn2 : f.Pn1)->font().family(), before);
        break;
    }
    case Effect::QuestionBackground:
    case Effect::AnswerBackground:
    case Effect::BothBackgrounds:
    case Effect::IndicatorColour:
    case Effect::SettingsBackground: {
        const core::TSettingsRec before = forms::CollectSettings(f);
        fx.dialogs.push(std::optional<QColor>(QColor(1, 2, 3)));
        run();
        QCOMPARE(fx.dialogs.asked(), 1);
        const core::TSettingsRec after = forms::CollectSettings(f);
        const QStringList changed = changedColours(expected->effect);
        for (const forms::ColorSetting& c : forms::settingsTable().colors)
            QCOMPARE(after.*c.field,
                     changed.contains(c.name) ? core::recColor(1, 2, 3) : before.*c.field);
        break;
    }
    case Effect::RestoresOptions:
        f.UpDown3->setPosition(20);
        run();
        QCOMPARE(f.UpDown3->position(), 8);
        break;
    case Effect::RestoresLook:
        f.Pn1->setColor(Qt::red);
        run();
        QCOMPARE(f.Pn1->color(), QColor(Qt::black));
        break;
    case Effect::OpensAbout:
    case Effect::OpensHelp: {
        // Opened over a running drill on its page: the drill waits while the window is up, and
        // its closing resumes it only on the drill page.
        f.PageControl1->setCurrentWidget(f.TabSheet1);
        f.ActStart.Execute();
        f.PageControl1->setCurrentWidget(page);
        QWidget* shown = nullptr;
        bool runningWhileShown = true;
        QTimer::singleShot(0, &f, [&] {
            shown = QApplication::activeModalWidget();
            runningWhileShown = f.Running;
            if (shown)
                shown->close();
        });
        run();
        if (expected->effect == Effect::OpensAbout) {
            QCOMPARE(shown, static_cast<QWidget*>(f.Form2));
        } else {
            QVERIFY(f.Form3);
            QCOMPARE(shown, static_cast<QWidget*>(f.Form3));
        }
        QVERIFY(!runningWhileShown);
        QVERIFY(!shown->isVisible());
        QCOMPARE(f.Running, page == f.TabSheet1);
        break;
    }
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
