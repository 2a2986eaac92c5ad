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
#include <functional>
#include <optional>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// What a row's test has at hand: the window with two cards to learn, the row's menu item or
// menu, and how to run it (click the item, open the menu, or ask for the pop-up menu).
struct Walk {
    FormFixture& fx;
    forms::TForm1& f;
    QWidget* page;
    QAction* action;
    QMenu* menu;
    const forms::MenuRow* row;
    const char* where;
    std::function<void()> run;
};

// What running a row's handler is seen to do: one small check for each command.
using EffectCheck = void (*)(Walk&);

// The check box beside an item.
enum class Mark { None, Clear, Ticked };

// Nothing counts as on display only when both Lb0 and Lb1 have empty captions; startsDrill expects
// a caption, while stopsDrillFully and clearsToLearn expect none.
bool displayEmpty(const forms::TForm1& f) {
    return f.Lb0->caption().isEmpty() && f.Lb1->caption().isEmpty();
}

// ---- The checks, one for each command

void noEffect(Walk& w) {
    // Used for separators and for menus whose opening has no command of its own: after running,
    // the window must still be in its idle state at creation, with no dialog asked for.
    w.run();
    QVERIFY(w.f.isVisible());
    QVERIFY(w.f.Stopped);
    QVERIFY(!w.f.MnStop->isEnabled());
    QVERIFY(w.f.MnShowInd->isChecked());
    QCOMPARE(w.fx.dialogs.asked(), 0);
}

void opensLoadDialog(Walk& w) {
    // The dialog is preloaded before running, so that when the command asks for a file it gets the
    // path of "more", which the test wrote with two cards.
    w.fx.dialogs.push(std::optional<QString>(w.fx.path("more")));
    w.run();
    w.f.finishWork();
    QCOMPARE(w.fx.dialogs.asked(), 1);
    // Five rows are the header, the two cards the window started with, and the two cards loaded
    // from "more"; the count is read after finishWork.
    QCOMPARE(w.f.StringGrid3->rowCount(), 5);
}

void startsDrill(Walk& w) {
    // The box is cleared first, so that finding it ticked afterwards shows the start ticked it.
    w.f.CheckBox2->setChecked(false);
    w.run();
    QVERIFY(w.f.CheckBox2->isChecked());
    QVERIFY(w.f.Running);
    QVERIFY(!displayEmpty(w.f));
}

void stopsDrillFully(Walk& w) {
    // The drill is started first, so that the stop item is enabled when it is run.
    w.f.ActStart.Execute();
    QVERIFY(w.action->isEnabled());
    w.run();
    QVERIFY(w.f.Stopped);
    QVERIFY(!w.f.Running);
    QVERIFY(displayEmpty(w.f));
}

// Clicks the row's item in its own menu, opened.
void clickInOpenMenu(Walk& w) {
    // The owning menu is found by the design's menu name and waited for until exposed, so that
    // actionGeometry gives a point on screen that the click can hit.
    QMenu* owner = w.f.findChild<QMenu*>(w.where);
    owner->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    QTest::mouseClick(owner, Qt::LeftButton, {},
                      owner->actionGeometry(w.f.*(w.row->item)).center());
}

// Clicked in its open menu: the mark changes once per click, by the handler alone.
void togglesIndicators(Walk& w) {
    forms::TForm1& f = w.f;
    vcl::MenuItem* item = f.*(w.row->item);
    // Each changed signal appends the mark as it is then; comparing with {false, true} at the end
    // shows exactly one change per click, since a second toggle or an extra update would add
    // entries.
    QList<bool> marks;
    QObject::connect(item, &QAction::changed, [&] { marks << item->isChecked(); });
    // The item is ticked at creation, so the first click must hide both indicators and the second
    // must show them again.
    for (const bool shown : {false, true}) {
        clickInOpenMenu(w);
        QCOMPARE(item->isChecked(), shown);
        QCOMPARE(f.Lbl444->isHidden(), !shown);
        QCOMPARE(f.Lbl333->isHidden(), !shown);
    }
    QCOMPARE(marks, (QList<bool>{false, true}));
}

// Likewise; checked, the speech engine is started, and unchecked, what it says stops.
void togglesSpeech(Walk& w) {
    for (const bool on : {true, false}) {
        // Calls are cleared on each pass, so each comparison sees only what that one click caused.
        w.fx.speaker.calls.clear();
        clickInOpenMenu(w);
        QCOMPARE((w.f.*(w.row->item))->isChecked(), on);
        QCOMPARE(w.fx.speaker.calls, QStringList{on ? "start" : "stop"});
    }
}

// Closed the ordinary way, through the shutdown sequence.
void closesWindow(Walk& w) {
    // The learnt file is missing before the close and present after it, which shows the shutdown
    // sequence wrote it.
    QVERIFY(!QFile::exists(w.fx.path("learnt")));
    w.run();
    QVERIFY(!w.f.isVisible());
    QVERIFY(QFile::exists(w.fx.path("learnt")));
}

// With nothing on display the stop is left as it is.
void offersFullStop(Walk& w) {
    // Start then stop leaves a card on display with MnStop disabled; opening the menu must enable
    // the full stop, and after MnStopClick empties the display, opening it again must leave MnStop
    // disabled.
    w.f.ActStart.Execute();
    w.f.ActStop.Execute();
    QVERIFY(!w.f.MnStop->isEnabled());
    w.run();
    QVERIFY(w.f.MnStop->isEnabled());
    w.f.MnStopClick();
    w.run();
    QVERIFY(!w.f.MnStop->isEnabled());
}

void pausesDrill(Walk& w) {
    // The pop-up request comes over a running drill and must leave it paused, not running.
    w.f.ActStart.Execute();
    w.run();
    QVERIFY(w.f.Paused);
    QVERIFY(!w.f.Running);
}

// Everything is enabled at creation; opening with both lists empty disables the list commands
// and leaves the others.
void enablesOnOpening(Walk& w) {
    // Both lists are cut back to the header row, so that the opening handler sees them empty.
    w.f.StringGrid3->setRowCount(1);
    w.f.StringGrid4->setRowCount(1);
    w.run();
    // Separators are left out; a non-empty list of enabled items and a non-empty list of disabled
    // items show that opening disabled some items but not all.
    QStringList enabled, disabled;
    for (const QAction* a : w.menu->actions())
        if (!a->isSeparator())
            (a->isEnabled() ? enabled : disabled) << a->objectName();
    QVERIFY(!enabled.isEmpty());
    QVERIFY(!disabled.isEmpty());
}

void clearsToLearn(Walk& w) {
    // The drill is running when the list is cleared; afterwards only the header row is left, the
    // drill is stopped and nothing is on display.
    w.f.ActStart.Execute();
    w.run();
    QCOMPARE(w.f.StringGrid3->rowCount(), 1);
    QVERIFY(w.f.Stopped);
    QVERIFY(displayEmpty(w.f));
}

void clearsLearnt(Walk& w) {
    // "more" is loaded into the learnt list, so that clearing it has cards to remove; the to-learn
    // list keeps its header and two cards, and the drill keeps running.
    forms::LoadDict(*w.f.StringGrid4, w.fx.path("more"));
    w.f.ActStart.Execute();
    w.run();
    QCOMPARE(w.f.StringGrid4->rowCount(), 1);
    QCOMPARE(w.f.StringGrid3->rowCount(), 3);
    QVERIFY(w.f.Running);
}

void savesTheCards(Walk& w) {
    // The save dialog answers with saved.txt; the file must hold each card as question line then
    // answer line, each ending in CR LF.
    w.fx.dialogs.push(std::optional<QString>(w.fx.path("saved.txt")));
    w.run();
    QCOMPARE(w.fx.dialogs.asked(), 1);
    QCOMPARE(w.fx.readFile("saved.txt"), QByteArray("q1\r\na1\r\nq2\r\na2\r\n"));
}

void savesToLearn(Walk& w) {
    savesTheCards(w);
}

void savesLearnt(Walk& w) {
    // The to-learn list is emptied and "more" is loaded into the learnt list; since the expected
    // bytes are the same as for savesToLearn, the saved file must come from the learnt list's
    // cards.
    w.f.StringGrid3->setRowCount(1);
    forms::LoadDict(*w.f.StringGrid4, w.fx.path("more"));
    savesTheCards(w);
}

void shuffles(Walk& w) {
    // With the random source preloaded with 0 and 1, the shuffle must leave the two cards swapped:
    // q2 first, then q1.
    w.fx.random.values = {0, 1};
    w.run();
    QCOMPARE(w.f.StringGrid3->cell(1, 1), QStringLiteral("q2"));
    QCOMPARE(w.f.StringGrid3->cell(1, 2), QStringLiteral("q1"));
}

void deletesCurrentRow(Walk& w) {
    // The first card is selected; after deleting it, the header and one card remain, with q2 now
    // in row 1.
    w.f.StringGrid3->setRow(1);
    w.run();
    QCOMPARE(w.f.StringGrid3->rowCount(), 2);
    QCOMPARE(w.f.StringGrid3->cell(1, 1), QStringLiteral("q2"));
}

void movesLearntBack(Walk& w) {
    // The two learnt cards loaded from "more" go back to the to-learn list, which grows from 3 to
    // 5 rows; the learnt list keeps only its header, and the to-learn page becomes current.
    forms::LoadDict(*w.f.StringGrid4, w.fx.path("more"));
    w.run();
    QCOMPARE(w.f.StringGrid4->rowCount(), 1);
    QCOMPARE(w.f.StringGrid3->rowCount(), 5);
    QCOMPARE(w.f.PageControl1->currentWidget(), w.f.TabSheet3);
}

// The jumps: to the first card (row 1) or to the last, of one of the lists.
template <bool Learnt, bool First> void goesTo(Walk& w) {
    // The current row starts away from the target: at row 2 when the jump is to the first card
    // (row 1), at the header row 0 when it is to the last card, which with two cards is row 2.
    vcl::StringGrid* grid = Learnt ? w.f.StringGrid4 : w.f.StringGrid3;
    if (Learnt)
        forms::LoadDict(*grid, w.fx.path("more"));
    grid->setRow(First ? 2 : 0);
    w.run();
    QCOMPARE(grid->row(), First ? 1 : 2);
}

// A list's font: the to-learn list's reaches the entry memos too.
template <bool Learnt> void setsListFont(Walk& w) {
    // The font goes to the dialog as a vcl::Font; afterwards the chosen grid must have it, and Mm1
    // must have it exactly when the command is for the to-learn list.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(12);
    w.fx.dialogs.push(std::optional<vcl::Font>(font));
    w.run();
    QCOMPARE((Learnt ? w.f.StringGrid4 : w.f.StringGrid3)->font(), font);
    QCOMPARE(w.f.Mm1->font() == font, !Learnt);
}

template <bool Learnt> void setsListColour(Walk& w) {
    // As with the font: the colour must reach Mm1 only for the to-learn list.
    w.fx.dialogs.push(std::optional<QColor>(QColor(Qt::darkGreen)));
    w.run();
    QCOMPARE((Learnt ? w.f.StringGrid4 : w.f.StringGrid3)->color(), QColor(Qt::darkGreen));
    QCOMPARE(w.f.Mm1->color() == QColor(Qt::darkGreen), !Learnt);
}

// A card font reaches its own half only.
template <bool Question> void setsCardFont(Walk& w) {
    // The family of the half that must not change is kept before running; the question command
    // sets Pn1 and must leave Pn2 as it was, and the answer command does the opposite.
    const QString before = (Question ? w.f.Pn2 : w.f.Pn1)->font().family();
    w.fx.dialogs.push(std::optional<vcl::Font>(QFont(QStringLiteral("DejaVu Serif"), 20)));
    w.run();
    QCOMPARE(w.fx.dialogs.asked(), 1);
    QCOMPARE((Question ? w.f.Pn1 : w.f.Pn2)->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE((Question ? w.f.Pn2 : w.f.Pn1)->font().family(), before);
}

// The colours of the settings record that an appearance command changes, and no other.
void changesColours(Walk& w, const QStringList& changed) {
    // The settings record is collected before and after, then every colour the settings table
    // names is compared: those listed take recColor(1, 2, 3), and every other colour must keep its
    // earlier value.
    const core::TSettingsRec before = forms::CollectSettings(w.f);
    w.fx.dialogs.push(std::optional<QColor>(QColor(1, 2, 3)));
    w.run();
    QCOMPARE(w.fx.dialogs.asked(), 1);
    const core::TSettingsRec after = forms::CollectSettings(w.f);
    for (const forms::ColorSetting& c : forms::settingsTable().colors)
        QCOMPARE(after.*c.field,
                 changed.contains(c.name) ? core::recColor(1, 2, 3) : before.*c.field);
}

void questionBackground(Walk& w) {
    // The names given here are the colour names of the settings table that each command is
    // expected to change.
    changesColours(w, {"Pn1"});
}

void answerBackground(Walk& w) {
    changesColours(w, {"Pn2"});
}

void bothBackgrounds(Walk& w) {
    changesColours(w, {"Pn1", "Pn2"});
}

void indicatorColour(Walk& w) {
    changesColours(w, {"Lbl333"});
}

void settingsBackground(Walk& w) {
    changesColours(w, {"Panel2"});
}

void restoresOptions(Walk& w) {
    // UpDown3 is moved off its default; restoring the options must set it back to 8.
    w.f.UpDown3->setPosition(20);
    w.run();
    QCOMPARE(w.f.UpDown3->position(), 8);
}

void restoresLook(Walk& w) {
    // Pn1 is turned red; restoring the look must give it black again.
    w.f.Pn1->setColor(Qt::red);
    w.run();
    QCOMPARE(w.f.Pn1->color(), QColor(Qt::black));
}

// Opened over a running drill on its page: the drill waits while the window is up, and its
// closing resumes it only on the drill page.
template <bool About> void opensWindow(Walk& w) {
    forms::TForm1& f = w.f;
    // The drill is started on its own page, then the page under test is made current, so the drill
    // is running, or waiting, when the window opens.
    f.PageControl1->setCurrentWidget(f.TabSheet1);
    f.ActStart.Execute();
    f.PageControl1->setCurrentWidget(w.page);
    QWidget* shown = nullptr;
    // It starts true, so if the timer never records anything the check that the drill waited
    // fails.
    bool runningWhileShown = true;
    // The zero-delay timer fires inside the modal loop that run enters: it records the modal
    // window and whether the drill ran while it was shown, then closes it so that run returns.
    QTimer::singleShot(0, &f, [&] {
        shown = QApplication::activeModalWidget();
        runningWhileShown = f.Running;
        if (shown)
            shown->close();
    });
    w.run();
    if (About) {
        QCOMPARE(shown, static_cast<QWidget*>(f.Form2));
    } else {
        QVERIFY(f.Form3);
        QCOMPARE(shown, static_cast<QWidget*>(f.Form3));
    }
    QVERIFY(!runningWhileShown);
    QVERIFY(!shown->isVisible());
    // The drill runs again after the close only when the page was the drill page.
    QCOMPARE(f.Running, w.page == f.TabSheet1);
}

// Opens the find bar of the menu's page above its grid, the focus in its field.
void opensFindBar(Walk& w) {
    // The find bar is chosen by the current page: FindBar3 on the to-learn page, FindBar4
    // otherwise.
    forms::FindBar* bar = w.page == w.f.TabSheet3 ? w.f.FindBar3 : w.f.FindBar4;
    QVERIFY(bar->isHidden());
    w.run();
    QVERIFY(bar->isVisible());
    QCOMPARE(w.f.focusWidget(), bar->field());
    QCOMPARE(w.action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
}

// Each template instance is named as a plain EffectCheck, so that the design table can hold it
// like any other check.
constexpr EffectCheck goesToFirstToLearn = goesTo<false, true>;
constexpr EffectCheck goesToLastToLearn = goesTo<false, false>;
constexpr EffectCheck goesToFirstLearnt = goesTo<true, true>;
constexpr EffectCheck goesToLastLearnt = goesTo<true, false>;
constexpr EffectCheck setsToLearnFont = setsListFont<false>;
constexpr EffectCheck setsLearntFont = setsListFont<true>;
constexpr EffectCheck setsToLearnColour = setsListColour<false>;
constexpr EffectCheck setsLearntColour = setsListColour<true>;
constexpr EffectCheck questionFont = setsCardFont<true>;
constexpr EffectCheck answerFont = setsCardFont<false>;
constexpr EffectCheck opensAbout = opensWindow<true>;
constexpr EffectCheck opensHelp = opensWindow<false>;

// The design of each row, in menu order: the menu it goes into (a main menu's name for its bar),
// its caption ("-" for a separator) and its state when the window is created.
struct Expected {
    // The object name, matched against the table's row names; for a pop-up menu's own row it is
    // the same as where.
    const char* name;
    const char* where;
    const char* caption;
    // The expected enabled state at creation; the item test also treats a hidden row as disabled.
    bool enabled;
    Mark mark;
    EffectCheck effect;
    // Only pu01font1 sets this, so every other row is expected to be visible.
    bool hidden = false;
};

// clang-format off
const Expected kDesign[] = {
    {"N6",        "MainMenu1", "&Файл",                         true,  Mark::None,   offersFullStop},
    {"Mn1Clear",  "N6",        "Очистить   словарь \"Выучить\"", true, Mark::None,  clearsToLearn},
    {"N2",        "N6",        "Загрузить словарь \"Выучить\"", true,  Mark::None,   opensLoadDialog},
    {"mn1mix",    "N6",        "Перемешать словарь \"Выучить\"", true, Mark::None,   shuffles},
    {"mn1save",   "N6",        "Сохранить словарь \"Выучить\"", true,  Mark::None,   savesToLearn},
    {"N1",        "N6",        "-",                             true,  Mark::None,   noEffect},
    {"MnStart",   "N6",        "Старт",                         true,  Mark::None,   startsDrill},
    {"MnStop",    "N6",        "Стоп ",                         false, Mark::None,   stopsDrillFully},
    {"N7",        "N6",        "-",                             true,  Mark::None,   noEffect},
    {"N8",        "N6",        "Выйти из программы",            true,  Mark::None,   closesWindow},
    {"N5",        "MainMenu1", "&Вид",                          true,  Mark::None,   noEffect},
    {"Mn1font1",  "N5",        "Шрифт вопростов",               true,  Mark::None,   questionFont},
    {"Mn1font2",  "N5",        "Шрифт ответов",                 true,  Mark::None,   answerFont},
    {"N26",       "N5",        "-",                             true,  Mark::None,   noEffect},
    {"Mn1col0",   "N5",        "Фон вопросов",                  true,  Mark::None,   questionBackground},
    {"mn1col2",   "N5",        "Фон ответов",                   true,  Mark::None,   answerBackground},
    {"mn1col1",   "N5",        "Фон вопросов и ответов",        true,  Mark::None,   bothBackgrounds},
    {"N28",       "N5",        "-",                             true,  Mark::None,   noEffect},
    {"mn1col3",   "N5",        "Цвет индикаторов",              true,  Mark::None,   indicatorColour},
    {"MnShowInd", "N5",        "Показывать индикаторы",         true,  Mark::Ticked, togglesIndicators},
    {"NSpeech",   "N5",        "-",                             true,  Mark::None,   noEffect},
    {"MnSayQuestion", "N5",    "Произносить вопрос",            true,  Mark::Clear,  togglesSpeech},
    {"MnSayAnswer", "N5",      "Произносить ответ",             true,  Mark::Clear,  togglesSpeech},
    {"MnAbout",   "MainMenu1", "&О программе",                  true,  Mark::None,   opensAbout},
    {"mnHelp",    "MainMenu1", "&?",                            true,  Mark::None,   opensHelp},
    {"N46",       "MainMenu2", "&Файл",                         true,  Mark::None,   noEffect},
    {"N47",       "N46",       "Выйти из программы",            true,  Mark::None,   closesWindow},
    {"N56",       "MainMenu2", "&Вид",                          true,  Mark::None,   noEffect},
    {"mn2col",    "N56",       "Фон",                           true,  Mark::None,   settingsBackground},
    {"N17",       "MainMenu2", "&О программе",                  true,  Mark::None,   opensAbout},
    {"N10",       "MainMenu3", "&Файл",                         true,  Mark::None,   enablesOnOpening},
    {"Mn3Clear",  "N10",       "Очистить словарь",              true,  Mark::None,   clearsToLearn},
    {"Mn3Load",   "N10",       "Загрузить словарь",             true,  Mark::None,   opensLoadDialog},
    {"Mn3Save",   "N10",       "Сохранить словарь",             true,  Mark::None,   savesToLearn},
    {"N11",       "N10",       "-",                             true,  Mark::None,   noEffect},
    {"Mn3Move",   "N10",       "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, movesLearntBack},
    {"Mn3Mix",    "N10",       "Перемешать",                    true,  Mark::None,   shuffles},
    {"Mn3Del",    "N10",       "Удалить выделенную строку",     true,  Mark::None,   deletesCurrentRow},
    {"N15",       "N10",       "-",                             true,  Mark::None,   noEffect},
    {"N14",       "N10",       "Выйти из программы",            true,  Mark::None,   closesWindow},
    {"N21",       "MainMenu3", "&Вид",                          true,  Mark::None,   noEffect},
    {"mn3font",   "N21",       "Шрифт",                         true,  Mark::None,   setsToLearnFont},
    {"mn3col",    "N21",       "Фон",                           true,  Mark::None,   setsToLearnColour},
    {"N20",       "MainMenu3", "&О программе",                  true,  Mark::None,   opensAbout},
    {"N34",       "MainMenu4", "&Файл",                         true,  Mark::None,   enablesOnOpening},
    {"Mn4Clear",  "N34",       "Очистить словарь",              true,  Mark::None,   clearsLearnt},
    {"Mn4Save",   "N34",       "Сохранить словарь",             true,  Mark::None,   savesLearnt},
    {"Mn4move",   "N34",       "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, movesLearntBack},
    {"N82",       "N34",       "-",                             true,  Mark::None,   noEffect},
    {"N39",       "N34",       "Выйти из программы",            true,  Mark::None,   closesWindow},
    {"N36",       "MainMenu4", "&Вид",                          true,  Mark::None,   noEffect},
    {"mn4font",   "N36",       "Шрифт",                         true,  Mark::None,   setsLearntFont},
    {"mn4col",    "N36",       "Фон",                           true,  Mark::None,   setsLearntColour},
    {"N24",       "MainMenu4", "&О программе",                  true,  Mark::None,   opensAbout},
    // A pop-up menu's OnPopup, under the menu's own name.
    {"PU01",      "PU01",      "",                              true,  Mark::None,   pausesDrill},
    {"pu01font1", "PU01",      "Шрифт вопросов",                true,  Mark::None,   questionFont, true},
    {"pu01font2", "PU01",      "Шрифт ответов",                 true,  Mark::None,   answerFont},
    {"N4",        "PU01",      "-",                             true,  Mark::None,   noEffect},
    {"pu01col0",  "PU01",      "Фон вопросов",                  true,  Mark::None,   questionBackground},
    {"pu01col2",  "PU01",      "Фон ответов",                   true,  Mark::None,   answerBackground},
    {"pu01col1",  "PU01",      "Фон вопросов и ответов",        true,  Mark::None,   bothBackgrounds},
    {"N3",        "PU01",      "-",                             true,  Mark::None,   noEffect},
    {"pu01col3",  "PU01",      "Цвет индикаторов",              true,  Mark::None,   indicatorColour},
    {"PopupMenu2", "PopupMenu2", "",                            true,  Mark::None,   noEffect},
    {"N27",       "PopupMenu2", "Фон",                          true,  Mark::None,   settingsBackground},
    {"N35",       "PopupMenu2", "Восстановить настройки",       true,  Mark::None,   restoresOptions},
    {"N37",       "PopupMenu2", "Восстановить цвета и шрифты",  true,  Mark::None,   restoresLook},
    {"PopupMenu3", "PopupMenu3", "",                            true,  Mark::None,   enablesOnOpening},
    {"pu3clear",  "PopupMenu3", "Очистить словарь",             true,  Mark::None,   clearsToLearn},
    {"pu3load",   "PopupMenu3", "Загрузить словарь",            true,  Mark::None,   opensLoadDialog},
    {"pu3save",   "PopupMenu3", "Сохранить словарь",            true,  Mark::None,   savesToLearn},
    {"N44",       "PopupMenu3", "-",                            true,  Mark::None,   noEffect},
    {"pu3move",   "PopupMenu3", "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, movesLearntBack},
    {"pu3mix",    "PopupMenu3", "Перемешать",                   true,  Mark::None,   shuffles},
    {"pu3del",    "PopupMenu3", "Удалить выделенную строку",    true,  Mark::None,   deletesCurrentRow},
    {"N50",       "PopupMenu3", "-",                            true,  Mark::None,   noEffect},
    {"pu3font",   "PopupMenu3", "Шрифт",                        true,  Mark::None,   setsToLearnFont},
    {"pu3col",    "PopupMenu3", "Фон",                          true,  Mark::None,   setsToLearnColour},
    {"N9",        "PopupMenu3", "-",                            true,  Mark::None,   noEffect},
    {"pu3top",    "PopupMenu3", "В начало словаря",             true,  Mark::None,   goesToFirstToLearn},
    {"pu3bottom", "PopupMenu3", "В конец  словаря",             true,  Mark::None,   goesToLastToLearn},
    {"N3find",    "PopupMenu3", "-",                            true,  Mark::None,   noEffect},
    {"pu3find",   "PopupMenu3", "Найти",                        true,  Mark::None,   opensFindBar},
    {"PopupMenu4", "PopupMenu4", "",                            true,  Mark::None,   enablesOnOpening},
    {"pu4clear",  "PopupMenu4", "Очистить словарь",             true,  Mark::None,   clearsLearnt},
    {"pu4save",   "PopupMenu4", "Сохранить словарь",            true,  Mark::None,   savesLearnt},
    {"pu4move",   "PopupMenu4", "Переместить из \"Выучено\" в \"Выучить\"", true, Mark::None, movesLearntBack},
    {"N58",       "PopupMenu4", "-",                            true,  Mark::None,   noEffect},
    {"pu4font",   "PopupMenu4", "Шрифт",                        true,  Mark::None,   setsLearntFont},
    {"pu4col",    "PopupMenu4", "Фон",                          true,  Mark::None,   setsLearntColour},
    {"N12",       "PopupMenu4", "-",                            true,  Mark::None,   noEffect},
    {"pu4top",    "PopupMenu4", "В начало словаря",             true,  Mark::None,   goesToFirstLearnt},
    {"pu4bottom", "PopupMenu4", "В конец словаря",              true,  Mark::None,   goesToLastLearnt},
    {"N4find",    "PopupMenu4", "-",                            true,  Mark::None,   noEffect},
    {"pu4find",   "PopupMenu4", "Найти",                        true,  Mark::None,   opensFindBar},
};
// clang-format on

const Expected* design(const QString& name) {
    // A linear search by object name; it returns null for a name the design does not list, and the
    // test reports that.
    const auto* found = std::find_if(std::begin(kDesign), std::end(kDesign),
                                     [&](const Expected& e) { return name == e.name; });
    return found == std::end(kDesign) ? nullptr : found;
}

// The place of a row among the rows the design puts into the same menu (a pop-up menu's own
// row stands for its OnPopup and has no place).
int designedPlace(const Expected& row) {
    // Rows are counted in design order. A row counts when it is in the same menu and is not a
    // pop-up menu's own row: N2 in N6 comes after Mn1Clear, so its place is 1; N5 in MainMenu1
    // comes after N6, so its place is 1.
    int place = 0;
    for (const Expected& e : kDesign) {
        if (&e == &row)
            return place;
        if (QByteArray(e.where) == row.where && QByteArray(e.name) != e.where)
            ++place;
    }
    // This is reached only for a row that is not an element of kDesign.
    return -1;
}

const forms::MenuTable* table(const QString& name) {
    // The tables are built once and kept, so the pointers returned stay valid for every data row
    // of the run.
    static const std::vector<forms::MenuTable> tables = forms::TForm1::menuTables();
    for (const forms::MenuTable& t : tables)
        if (name == t.name)
            return &t;
    return nullptr;
}

// The entries of a menu: a main menu's bar, or the items of a menu or pop-up menu, without the
// undo and redo items and their separator, which the history puts above the designed items.
QList<QAction*> entriesOf(forms::TForm1& f, const QString& where) {
    // A main menu's entries come from the bar list that the window holds for it; any other menu is
    // found as a QMenu by object name.
    if (const forms::MenuTable* t = table(where); t && t->mainMenu) {
        const std::vector<QAction*>& bar = (f.*(t->mainMenu)).entries;
        return QList<QAction*>(bar.begin(), bar.end());
    }
    const auto* menu = f.findChild<QMenu*>(where);
    if (!menu)
        return {};
    QList<QAction*> items = menu->actions();
    // Three items are removed only when the list starts with MnUndo and MnRedo, which takes the
    // separator after them too; a menu without them keeps all its items.
    if (items.size() >= 3 && items[0] == f.MnUndo && items[1] == f.MnRedo)
        items.remove(0, 3);
    return items;
}

// Opens a menu, so that it runs its enabling handler, and closes it again.
void openAndClose(QMenu* menu) {
    menu->popup(QPoint(0, 0));
    // The menu is hidden at once, so that no open menu is left over for the check that follows.
    menu->hide();
}

// The control whose right click opens a pop-up menu (a grid takes it on its viewport).
QWidget* popupOwner(forms::TForm1& f, const QString& popup) {
    // The grids' pop-up menus go to the viewport; PU01 goes to Panel1, and any other name to
    // Panel2.
    if (popup == QLatin1String("PopupMenu3"))
        return f.StringGrid3->viewport();
    if (popup == QLatin1String("PopupMenu4"))
        return f.StringGrid4->viewport();
    return popup == QLatin1String("PU01") ? static_cast<QWidget*>(f.Panel1) : f.Panel2;
}

// The page on which a menu is offered.
QWidget* pageOf(forms::TForm1& f, const QString& table) {
    // The last character of the table name picks the page: a name ending in 2, 3 or 4 picks
    // TabSheet2, 3 or 4, so PopupMenu3 picks the to-learn page; MainMenu1 and PU01 fall through to
    // the drill page.
    if (table.endsWith(QLatin1Char('2')))
        return f.TabSheet2;
    if (table.endsWith(QLatin1Char('3')))
        return f.TabSheet3;
    if (table.endsWith(QLatin1Char('4')))
        return f.TabSheet4;
    return f.TabSheet1;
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
    // There is one data row for each table row, plus, for a table with a pop-up menu, one row
    // whose row name is the table name itself; it stands for the menu's OnPopup.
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
    // If no table row has the name, row stays null, and that marks the data row as the pop-up
    // menu's own.
    for (const forms::MenuRow& r : t->rows)
        if (rowName == r.name)
            row = &r;
    const bool isTable = row == nullptr;

    FormFixture fx;
    // "more" holds two cards for the load, move and save checks, and the window starts with two
    // cards to learn.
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
        // The pop-up menu must be the object the table's popup member points to.
        menu = f.findChild<QMenu*>(rowName);
        QVERIFY(menu);
        QCOMPARE(f.*(t->popup), menu);
    } else if (row->kind == forms::MenuRow::Kind::SubMenu) {
        menu = f.findChild<QMenu*>(rowName);
        QVERIFY(menu);
        QCOMPARE(f.*(row->menu), menu);
        QCOMPARE(menu->title(), QString::fromUtf8(expected->caption));
        // For a submenu the action checked below is its menu action, the entry its parent shows.
        action = menu->menuAction();
    } else {
        action = f.findChild<QAction*>(rowName);
        QVERIFY(action);
        if (row->kind == forms::MenuRow::Kind::Separator) {
            QVERIFY(action->isSeparator());
            // A separator has no caption to compare, so the design must mark it with "-".
            QCOMPARE(QStringLiteral("-"), QString::fromUtf8(expected->caption));
        } else {
            QCOMPARE(f.*(row->item), action);
            QCOMPARE(action->text(), QString::fromUtf8(expected->caption));
            const vcl::MenuItem* item = f.*(row->item);
            // The item is a check item exactly when the design gives it a mark, and it starts
            // checked only for Ticked.
            QCOMPARE(item->isCheckItem(), expected->mark != Mark::None);
            QCOMPARE(item->isChecked(), expected->mark == Mark::Ticked);
        }
    }
    if (action) {
        // Qt reports a hidden item as disabled too.
        QCOMPARE(action->isEnabled(), expected->enabled && !expected->hidden);
        QCOMPARE(action->isVisible(), !expected->hidden);
        // The entry's index among its menu's entries, with undo and redo left out, must equal its
        // place in the design; indexOf gives -1 if the entry is missing.
        QCOMPARE(entriesOf(f, expected->where).indexOf(action), designedPlace(*expected));
    }

    // What opening or clicking it runs.
    const auto run = [&] {
        // For a pop-up menu's own row, a mouse context-menu request at (5, 5) goes to its owner,
        // and the menu is then hidden; a submenu is opened and closed; an item is triggered; a
        // separator does nothing.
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
    // The effect gets the fixture, the window, the page and everything found above, and runs the
    // row through run.
    Walk walk{fx, f, page, action, menu, row, expected->where, run};
    expected->effect(walk);
    // A failed QVERIFY inside the effect returns only from the effect, so the test stops here on
    // its own to keep one failure from piling further ones onto it.
    if (QTest::currentTestFailed())
        return;
    // No row may leave errors in the fixture, even when its own check passed.
    QCOMPARE(fx.errors, QStringList());
}

void MenusTest::mainMenus_eachPage_showsItsOwnMenuOnTheBar_data() {
    // The index of the page in the page control, and the main menu expected on the bar while that
    // page is current.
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
    // Each design row of this main menu, in design order, is looked up by its place; value gives
    // null for a place that is out of range, which makes the comparison fail.
    for (const Expected& e : kDesign)
        if (mainMenu == e.where)
            designed << entriesOf(f, mainMenu).value(designedPlace(e));
    QVERIFY(!designed.isEmpty());
    // The bar must hold exactly the designed entries, in order, and nothing else.
    QCOMPARE(f.menuBar()->actions(), designed);
}

QTEST_MAIN(MenusTest)
#include "menus_test.moc"
