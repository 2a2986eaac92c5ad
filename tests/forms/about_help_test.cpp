// The About and Help windows: what they show, their links and cursor, how they close, and the
// drill around them. Each window is shown modally as the program shows it; what the user does
// while it is up runs from the event loop of the modal window.
#include "form_fixture.h"
#include "forms/design.h"
#include "forms/program_icon.h"
#include "vcl/screen_cursor.h"
#include "vcl/shell_open.h"

#include <QApplication>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

using namespace lexorin;
using lexorin::test::bringTo;
using lexorin::test::DrillState;
using lexorin::test::FormFixture;

namespace {

// How the user closes a window.
enum class Closing { OkButton, CloseBox, Enter };

// Runs `whileUp` with the modal window once it is up (from its own event loop).
void whileModal(std::function<void(QDialog*)> whileUp) {
    // The zero-delay timer is queued before the call that opens the window, and that call blocks
    // in the window's own event loop until it closes; the timer fires from inside that loop, so
    // `whileUp` runs while the window is up. Callers must therefore call this first and then the
    // menu handler.
    QTimer::singleShot(0, qApp, [whileUp = std::move(whileUp)] {
        // The modal window is the one the handler opened. QVERIFY returns from this lambda alone,
        // so when it fails the failure is recorded and `whileUp` does not run.
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(window);
        whileUp(window);
    });
}

void closeAs(QDialog* window, Closing closing) {
    // The OK button is found by its object name; only the OkButton case clicks it.
    QPushButton* ok = window->findChild<QPushButton*>(QStringLiteral("Button1"));
    switch (closing) {
    case Closing::OkButton:
        QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case Closing::CloseBox:
        // A close request, as the title bar's close box sends it, rather than a click on any
        // control.
        window->close();
        break;
    case Closing::Enter:
        // The key goes to the window and reaches whichever control has the focus, so the Enter
        // test can move the focus first and close the window the same way.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        break;
    }
}

// The windows of one kind that the main window owns.
template <class Window> QList<Window*> windowsOf(forms::TForm1& f) {
    // Only dialogs parented directly to the main window count. The cast keeps one kind, so About
    // and Help windows are counted apart.
    QList<Window*> found;
    for (QDialog* d : f.findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (auto* w = dynamic_cast<Window*>(d))
            found << w;
    return found;
}

// The program's Help window, counting its closings.
struct CountingHelp {
    // Windows made without a failure; a request that throws adds nothing.
    int made = 0;
    // Counted from each window's finished signal, so closing by the button, the close box or Enter
    // all count, and a window shown twice counts twice.
    int closings = 0;
    // The next request throws before making anything, as the system would when it cannot make a
    // window; the flag stays set until the test clears it.
    bool failNext = false;
    forms::TForm3* operator()(forms::TForm1& f) {
        if (failNext)
            throw std::runtime_error("Out of system resources");
        ++made;
        auto* window = new forms::TForm3(&f);
        // The lambda keeps `this`, so the tests read the counts from the same object the fixture
        // calls through std::ref.
        QObject::connect(window, &QDialog::finished, [this] { ++closings; });
        return window;
    }
};

} // namespace

// Registering the enum lets it be a column in the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(Closing)

class AboutHelpTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void windows_design_captionsTextAndIcon();
    void helpText_everyLine_exactlyAsWritten_data();
    void helpText_everyLine_exactlyAsWritten();
    void closing_fromDrillState_resumesOnlyALiveDrillOnTheDrillPage_data();
    void closing_fromDrillState_resumesOnlyALiveDrillOnTheDrillPage();
    void help_threeRequests_leaveThreeHiddenWindows();
    void help_enter_closesWhicheverControlHasTheFocus_data();
    void help_enter_closesWhicheverControlHasTheFocus();
    void help_creationFails_showsThePreviousWindowOrNothing();
    void links_click_turnPurpleAndOpenTheirAddress_data();
    void links_click_turnPurpleAndOpenTheirAddress();
    void cursor_mouseMoves_handOverLinksDefaultOverBackground_data();
    void cursor_mouseMoves_handOverLinksDefaultOverBackground();
};

// Runs after every test row. The screen cursor and the shell-open handler are shared by the whole
// program, so a hand cursor or a replacement handler would otherwise carry into the next row.
void AboutHelpTest::cleanup() {
    vcl::setScreenCursor(Qt::ArrowCursor);
    vcl::setShellOpenHandler({});
}

void AboutHelpTest::windows_design_captionsTextAndIcon() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    // The About window exists from the start, owned by the main window and hidden; no Help window
    // exists until one is asked for.
    QVERIFY(f.Form2);
    QCOMPARE(f.Form2->parent(), &f);
    QCOMPARE(f.Form2->windowTitle(), QStringLiteral("Lexorin 1.5"));
    QVERIFY(f.Form2->isHidden());
    QCOMPARE(f.Form2->size(), QSize(321, 118));
    QVERIFY(f.Form3 == nullptr);
    forms::TForm3* help = f.newHelpWindow();
    QCOMPARE(help->parent(), &f);
    QCOMPARE(help->windowTitle(), QStringLiteral("Помощь"));
    QVERIFY(help->Memo1->isReadOnly());
    // The memo across the top of the window, the OK button below it.
    QCOMPARE(help->Memo1->geometry(), QRect(0, 0, help->width(), 267));
    QCOMPARE(help->Button1->geometry(), QRect(236, 273, 110, 27));
    // The icon is drawn from the image compiled into the program (its format's plugin is there).
    QVERIFY(!forms::programIcon().pixmap(32).isNull());
    QVERIFY(!f.windowIcon().pixmap(32).isNull());
    QVERIFY(!f.Form2->windowIcon().pixmap(32).isNull());
    // Both are fixed dialogs over the main window: a caption and a close box, no minimise or
    // maximise box, and a size the window manager cannot change.
    for (QDialog* window : std::initializer_list<QDialog*>{f.Form2, help}) {
        const Qt::WindowFlags flags = window->windowFlags();
        QCOMPARE(window->windowType(), Qt::Dialog);
        QVERIFY(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes are what keep the window manager from resizing it.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->parentWidget(), &f);
    }
}

void AboutHelpTest::helpText_everyLine_exactlyAsWritten_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    const char* const lines[] = {
        "         Галочкой в нижнем правом углу включается и выключается автоматический ",
        "режим ",
        "работы.",
        "",
        "         ПРИ ВКЛЮЧЕННОМ АВТОМАТИЧЕСКОМ РЕЖИМЕ:",
        "ЩЕЛЧОК МЫШКИ ПО ОСНОВНОЙ ПАНЕЛИ (клавиша \"ENTER\") можно использовать для ",
        "начала работы вместо меню ФАЙЛ-СТАРТ.",
        "Следующие щелчки будут приостанавливать и возобновлять работу. При этом текст ",
        "вопросов и ответов не будет исчезать с экрана, как это происходит при ",
        "использовании ",
        "меню ФАЙЛ-СТОП.",
        "СРЕДНЕЙ КНОПКОЙ МЫШКИ (КЛАВИША \"3\") вопросы переводятся в словарь \"Выучено\".",
        "",
        "         ПРИ ВЫКЛЮЧЕННОМ АВТОМАТИЧЕСКОМ РЕЖИМЕ:",
        "КЛАВИШЕЙ \"ENTER\" вопрос и ответ вводятся одновременно.",
        "ЩЕЛЧКОМ МЫШКИ ПО ПАНЕЛИ ВОПРОСОВ (КЛАВИША \"1\") вызывается вопрос. ",
        "ЩЕЛЧКОМ МЫШКИ ПО ПАНЕЛИ ОТВЕТОВ (КЛАВИША \"2\") вызывается ответ.",
        "СРЕДНЕЙ КНОПКОЙ МЫШКИ (КЛАВИША \"3\") вопросы переводятся в словарь \"Выучено\".",
        "",
    };
    int n = 0;
    for (const char* text : lines) {
        QTest::addRow("line %d", n + 1) << n << QString::fromUtf8(text);
        ++n;
    }
}

void AboutHelpTest::helpText_everyLine_exactlyAsWritten() {
    QFETCH(int, line);
    QFETCH(QString, text);
    forms::TForm3 help;
    const QTextDocument* document = help.Memo1->document();
    // Nineteen blocks, one for each entry in the table, the empty last one included. Every row
    // checks this, so an added or lost line fails every row, not just the last.
    QCOMPARE(document->blockCount(), 19);
    // The whole line is compared, so the leading and trailing spaces must be exactly as written.
    QCOMPARE(document->findBlockByNumber(line).text().toUtf8(), text.toUtf8());
}

void AboutHelpTest::closing_fromDrillState_resumesOnlyALiveDrillOnTheDrillPage_data() {
    QTest::addColumn<bool>("about");
    QTest::addColumn<DrillState>("state");
    QTest::addColumn<bool>("fromDrillPage");
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("resumed");
    // For each window: running, paused and stopped on the drill page, and a running drill opened
    // from the learnt page. Only the running drill on the drill page resumes.
    for (const bool about : {true, false}) {
        const char* name = about ? "about" : "help";
        QTest::addRow("%s, running, OK", name)
            << about << DrillState::Running << true << Closing::OkButton << true;
        QTest::addRow("%s, running, close box", name)
            << about << DrillState::Running << true << Closing::CloseBox << true;
        QTest::addRow("%s, paused", name)
            << about << DrillState::Paused << true << Closing::OkButton << false;
        QTest::addRow("%s, stopped", name)
            << about << DrillState::Stopped << true << Closing::CloseBox << false;
        QTest::addRow("%s, running, opened on the learnt page", name)
            << about << DrillState::Running << false << Closing::OkButton << false;
    }
    // Enter is tried for Help alone.
    QTest::newRow("help, running, Enter")
        << false << DrillState::Running << true << Closing::Enter << true;
}

void AboutHelpTest::closing_fromDrillState_resumesOnlyALiveDrillOnTheDrillPage() {
    QFETCH(bool, about);
    QFETCH(DrillState, state);
    QFETCH(bool, fromDrillPage);
    QFETCH(Closing, closing);
    QFETCH(bool, resumed);
    FormFixture fx;
    CountingHelp help;
    // The fixture makes Help windows through this counter, which the test reads afterwards.
    fx.helpWindow = std::ref(help);
    forms::TForm1& f = fx.startActive(3);
    bringTo(f, state);
    if (!fromDrillPage)
        f.PageControl1->setCurrentWidget(f.TabSheet4);
    // Timer states before the window opens, to show that opening it neither starts nor stops them.
    const bool timer1Before = f.Timer1->enabled();
    const bool timer2Before = f.Timer2->enabled();
    const QStringList question = test::captions(f.questionLines());
    // The clock is set after the drill is brought to its state, so a DrillStart of 7000 afterwards
    // can only come from the resume when the window closed.
    fx.clock = 7000;
    // An unchanged count of random draws, together with the same question captions, shows that the
    // same card goes on and no new one is drawn.
    const int asked = fx.random.asked;

    // Starts at true so that, if the modal lambda never ran, the check that the drill was
    // suspended fails.
    bool runningWhileUp = true;
    bool timer1WhileUp = false;
    bool timer2WhileUp = false;
    whileModal([&](QDialog* window) {
        runningWhileUp = f.Running;
        timer1WhileUp = f.Timer1->enabled();
        timer2WhileUp = f.Timer2->enabled();
        closeAs(window, closing);
    });
    // Blocks until the lambda queued above has closed the window.
    if (about)
        f.MnAboutClick();
    else
        f.mnHelpClick();

    // Up: the cycle may not advance, and the timers keep their state.
    QVERIFY(!runningWhileUp);
    QCOMPARE(timer1WhileUp, timer1Before);
    QCOMPARE(timer2WhileUp, timer2Before);
    // Closed: a live drill on the drill page goes on one question delay later, with its card.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Paused and stopped drills keep their flags as they were; none of them becomes running.
    QCOMPARE(f.Running, resumed);
    QCOMPARE(f.Paused, state == DrillState::Paused);
    QCOMPARE(f.Stopped, state == DrillState::Stopped);
    if (resumed) {
        QVERIFY(f.Timer1->enabled());
        QCOMPARE(f.DrillStart, 7000);
    }
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(test::captions(f.questionLines()), question);
    if (!about)
        QCOMPARE(help.closings, 1);
    QCOMPARE(fx.errors, QStringList());
}

void AboutHelpTest::help_threeRequests_leaveThreeHiddenWindows() {
    FormFixture fx;
    forms::TForm1& f = fx.startActive(2);
    QList<QDialog*> shown;
    // Each pass queues its own closing before the request, because every request opens a window
    // that must be closed.
    for (int i = 0; i < 3; ++i) {
        whileModal([&](QDialog* window) {
            shown << window;
            closeAs(window, Closing::OkButton);
        });
        f.mnHelpClick();
    }
    // Each Help request makes a new window; the earlier ones stay as hidden children of the main
    // window and are not destroyed.
    const QList<forms::TForm3*> windows = windowsOf<forms::TForm3>(f);
    QCOMPARE(windows.size(), 3);
    for (forms::TForm3* w : windows) {
        QVERIFY(w->isHidden());
        QVERIFY(shown.contains(w));
    }
    // Form3 points at the most recent window; the cast is needed because `shown` holds the dialog
    // base type.
    QCOMPARE(static_cast<QDialog*>(f.Form3), shown.last());
    QVERIFY(shown[0] != shown[1] && shown[1] != shown[2] && shown[0] != shown[2]);

    // The About window is one window, shown again on every request.
    QList<QDialog*> abouts;
    for (int i = 0; i < 2; ++i) {
        whileModal([&](QDialog* window) {
            abouts << window;
            closeAs(window, Closing::CloseBox);
        });
        f.MnAboutClick();
    }
    // The same pointer twice: the About window is made once and reused.
    QCOMPARE(abouts, (QList<QDialog*>{f.Form2, f.Form2}));
    QCOMPARE(windowsOf<forms::TForm2>(f).size(), 1);
}

void AboutHelpTest::help_enter_closesWhicheverControlHasTheFocus_data() {
    QTest::addColumn<bool>("onButton");
    QTest::newRow("memo focused, as the window opens") << false;
    QTest::newRow("button focused") << true;
}

void AboutHelpTest::help_enter_closesWhicheverControlHasTheFocus() {
    QFETCH(bool, onButton);
    FormFixture fx;
    CountingHelp help;
    fx.helpWindow = std::ref(help);
    forms::TForm1& f = fx.startActive(2);
    // Starting the drill means the checks below also show that closing with Enter resumed it.
    f.ActStart.Execute();
    QWidget* focusedAtOpening = nullptr;
    whileModal([&](QDialog* window) {
        auto* h = static_cast<forms::TForm3*>(window);
        // The control that has the focus in the window (the offscreen platform does not
        // activate a window shown over the active one, as a desktop does).
        focusedAtOpening = h->focusWidget();
        if (onButton)
            h->Button1->setFocus();
        closeAs(window, Closing::Enter);
    });
    f.mnHelpClick();
    // The memo has the focus at opening, so in the first row Enter reaches the read-only memo and
    // still closes the window.
    QCOMPARE(focusedAtOpening, static_cast<QWidget*>(f.Form3->Memo1));
    QVERIFY(f.Form3->isHidden());
    // Closed once: the key does not go on to close it a second time.
    QCOMPARE(help.closings, 1);
    QVERIFY(f.Running);
}

void AboutHelpTest::help_creationFails_showsThePreviousWindowOrNothing() {
    FormFixture fx;
    CountingHelp help;
    fx.helpWindow = std::ref(help);
    forms::TForm1& f = fx.startActive(2);
    f.ActStart.Execute();

    // The very first window cannot be made: nothing to show, and the drill is left running
    // rather than suspended with no window whose closing would resume it.
    help.failNext = true;
    // The throw is handled inside the program: fx.errors stays empty at the end and no window is
    // left.
    f.mnHelpClick();
    QVERIFY(f.Form3 == nullptr);
    QVERIFY(f.Running);

    help.failNext = false;
    whileModal([](QDialog* window) { closeAs(window, Closing::OkButton); });
    f.mnHelpClick();
    // The first window actually made; it is kept so the later failure can be checked to show this
    // same one.
    forms::TForm3* first = f.Form3;
    QVERIFY(first);

    // A later failure shows the previous window again, with the drill suspended meanwhile.
    help.failNext = true;
    QDialog* shownAgain = nullptr;
    bool runningWhileUp = true;
    whileModal([&](QDialog* window) {
        shownAgain = window;
        runningWhileUp = f.Running;
        closeAs(window, Closing::OkButton);
    });
    // The failing request still opens a modal window, the previous one, so the queued lambda has a
    // window to close.
    f.mnHelpClick();
    QCOMPARE(shownAgain, static_cast<QDialog*>(first));
    QVERIFY(!runningWhileUp);
    QVERIFY(f.Running);
    // One window made over three requests; two closings, because the first window was shown and
    // closed twice.
    QCOMPARE(help.made, 1);
    QCOMPARE(help.closings, 2);
    QCOMPARE(fx.errors, QStringList());
}

void AboutHelpTest::links_click_turnPurpleAndOpenTheirAddress_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("failure");
    // The handler succeeds, refuses by returning false, or throws; the link turns purple and no
    // error reaches the user in all three cases.
    for (const char* failure : {"none", "refused", "thrown"}) {
        QTest::addRow("web page, %s", failure) << "Label1"
                                               << "http://example.org/programs.html" << failure;
        QTest::addRow("mail, %s", failure) << "Label2"
                                           << "mailto:lexorin@example.org" << failure;
    }
}

void AboutHelpTest::links_click_turnPurpleAndOpenTheirAddress() {
    QFETCH(QString, link);
    QFETCH(QString, address);
    QFETCH(QString, failure);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(0);
    QList<QUrl> opened;
    // Replaces the program's opener so nothing outside the test opens; cleanup puts the default
    // back.
    vcl::setShellOpenHandler([&](const QUrl& url) {
        opened << url;
        if (failure == QLatin1String("thrown"))
            throw std::runtime_error("No association");
        return failure == QLatin1String("none");
    });
    vcl::Label* clicked = f.Form2->findChild<vcl::Label*>(link);
    vcl::Label* other = clicked == f.Form2->Label1 ? f.Form2->Label2 : f.Form2->Label1;
    // Blue before any click.
    QCOMPARE(forms::fontColor(clicked), QColor(0, 0, 255));

    whileModal([&](QDialog*) {
        QTest::mouseClick(clicked, Qt::LeftButton);
        // The click alone leaves the window up, so the OK handler is called directly to end the
        // modal loop.
        f.Form2->Button1Click();
    });
    f.MnAboutClick();
    QCOMPARE(opened, QList<QUrl>{QUrl(address)});
    // The scheme is the text before the first colon, "http" or "mailto", so the address is not
    // rewritten into some other kind of link.
    QCOMPARE(opened.front().scheme(), address.section(QLatin1Char(':'), 0, 0));
    QCOMPARE(forms::fontColor(clicked), QColor(128, 0, 128));
    // Only the clicked link changes colour.
    QCOMPARE(forms::fontColor(other), QColor(0, 0, 255));
    QCOMPARE(fx.errors, QStringList());

    // The same window next time: the link is still purple.
    whileModal([&](QDialog* window) { closeAs(window, Closing::CloseBox); });
    f.MnAboutClick();
    QCOMPARE(forms::fontColor(clicked), QColor(128, 0, 128));
}

void AboutHelpTest::cursor_mouseMoves_handOverLinksDefaultOverBackground_data() {
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<int>("cursor");
    // Cursor shapes are kept as ints so they fit the table column and compare with the cast below.
    const int hand = Qt::PointingHandCursor;
    const int arrow = Qt::ArrowCursor;
    QTest::newRow("web link") << QStringList{"Label1"} << hand;
    QTest::newRow("mail link") << QStringList{"Label2"} << hand;
    QTest::newRow("link, then caption line") << QStringList{"Label1", "StaticText1"} << arrow;
    QTest::newRow("link, then background") << QStringList{"Label2", "background"} << arrow;
    // Moving from a link onto the button does not reset the cursor; only the caption line and the
    // bare background bring the arrow back.
    QTest::newRow("link, then the button keeps the hand")
        << QStringList{"Label1", "Button1"} << hand;
    QTest::newRow("background alone") << QStringList{"background"} << arrow;
}

void AboutHelpTest::cursor_mouseMoves_handOverLinksDefaultOverBackground() {
    QFETCH(QStringList, moves);
    QFETCH(int, cursor);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(0);
    forms::TForm2* about = f.Form2;
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    for (const QString& over : moves) {
        // A point three pixels in from the bottom-left corner, where no control lies in the
        // window's fixed layout.
        QPoint at(3, about->height() - 3);
        if (over != QLatin1String("background")) {
            auto* control = about->findChild<QWidget*>(over);
            // The control's centre in window coordinates, because the move is sent to the window
            // handle and routed by position.
            at = control->mapTo(about, control->rect().center());
        }
        QTest::mouseMove(about->windowHandle(), at);
    }
    // The cursor is the program's screen-wide one, set by the window's handlers, not a widget's
    // own cursor.
    QCOMPARE(int(vcl::screenCursor()), cursor);
    // Closing the window leaves the screen cursor as it is, over the main window too.
    about->close();
    QCOMPARE(int(vcl::screenCursor()), cursor);
}

QTEST_MAIN(AboutHelpTest)
#include "about_help_test.moc"
