// The window's layout on resizing, page switching with the drill around it, and the enabling of
// the drill page's File menu.
#include "settings_fixture.h"

#include <QMenu>
#include <QtTest>

#include <stdexcept>

using namespace lexorin;
using lexorin::test::bringTo;
using lexorin::test::DrillState;
using lexorin::test::FormFixture;

namespace {

QWidget* pageNamed(forms::TForm1& f, const QString& name) {
    if (name == QLatin1String("drill"))
        return f.TabSheet1;
    if (name == QLatin1String("to-learn"))
        return f.TabSheet3;
    if (name == QLatin1String("learnt"))
        return f.TabSheet4;
    return f.TabSheet2;
}

} // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void pageSwitch_throughPages_suspendsAndResumesOnlyALiveDrill_data();
    void pageSwitch_throughPages_suspendsAndResumesOnlyALiveDrill();
    void resize_entryPanel_keptWithinItsLimits_data();
    void resize_entryPanel_keptWithinItsLimits();
    void start_rememberedEntryPanel_keptWithinItsLimits_data();
    void start_rememberedEntryPanel_keptWithinItsLimits();
    void resize_pageLayoutFails_theOthersStillRun_data();
    void resize_pageLayoutFails_theOthersStillRun();
    void fileMenu_opening_enablesByListAndDisplay_data();
    void fileMenu_opening_enablesByListAndDisplay();
};

void WindowLayoutTest::pageSwitch_throughPages_suspendsAndResumesOnlyALiveDrill_data() {
    QTest::addColumn<DrillState>("state");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("resumed");
    const QStringList one{"to-learn", "drill"};
    const QStringList several{"settings", "learnt", "to-learn", "drill"};
    QTest::newRow("running, one page") << DrillState::Running << one << true;
    QTest::newRow("running, several pages") << DrillState::Running << several << true;
    QTest::newRow("in the answer delay, several pages")
        << DrillState::AnswerDelay << several << true;
    QTest::newRow("paused, several pages") << DrillState::Paused << several << false;
    QTest::newRow("stopped, several pages") << DrillState::Stopped << several << false;
}

void WindowLayoutTest::pageSwitch_throughPages_suspendsAndResumesOnlyALiveDrill() {
    QFETCH(DrillState, state);
    QFETCH(QStringList, path);
    QFETCH(bool, resumed);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(3);
    bringTo(f, state);
    const bool startEnabled = f.MnStart->isEnabled();
    const bool paused = f.Paused;
    const bool timer2 = f.Timer2->enabled();
    const QStringList question = test::captions(f.questionLines());
    const int asked = fx.random.asked;

    for (const QString& name : path) {
        f.PageControl1->setCurrentWidget(pageNamed(f, name));
        if (name == QLatin1String("drill"))
            break;
        // Suspended, not paused: the start command stays as it was, and an answer delay under
        // way still ends with its tick.
        QVERIFY(!f.Running);
        QVERIFY(!f.Timer1->enabled());
        QCOMPARE(f.Timer2->enabled(), timer2);
        QCOMPARE(f.MnStart->isEnabled(), startEnabled);
        QCOMPARE(f.Paused, paused);
    }
    QCOMPARE(f.Running, resumed);
    QCOMPARE(f.Timer1->enabled(), resumed);
    QCOMPARE(f.MnStart->isEnabled(), startEnabled);
    QCOMPARE(f.Paused, paused);
    QCOMPARE(f.Stopped, state == DrillState::Stopped);
    // Resuming keeps the card on display; the next one follows a question delay later.
    QCOMPARE(fx.random.asked, asked);
    QCOMPARE(test::captions(f.questionLines()), question);
    QCOMPARE(fx.errors, QStringList());
}

void WindowLayoutTest::resize_entryPanel_keptWithinItsLimits_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("expected"); // "4", "as set" or "page - 40"
    QTest::newRow("none left") << 0 << "drill"
                               << "4";
    QTest::newRow("just under the least") << 3 << "drill"
                                          << "4";
    QTest::newRow("the least") << 4 << "drill"
                               << "as set";
    QTest::newRow("ordinary") << 60 << "drill"
                              << "as set";
    QTest::newRow("too high") << 5000 << "drill"
                              << "page - 40";
    QTest::newRow("too high, resized on the to-learn page") << 5000 << "to-learn"
                                                            << "page - 40";
    QTest::newRow("none left, resized on the settings page") << 0 << "settings"
                                                             << "4";
}

// The limits hold after any change of the window's size, whichever page is shown.
void WindowLayoutTest::resize_entryPanel_keptWithinItsLimits() {
    QFETCH(int, panel);
    QFETCH(QString, page);
    QFETCH(QString, expected);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(2);
    f.PageControl1->setCurrentWidget(pageNamed(f, page));
    f.Panel6->resize(f.Panel6->width(), panel);
    const QSize before = f.size();
    f.resize(before.width() + 40, before.height() - 30);
    QTRY_COMPARE(f.size(), QSize(before.width() + 40, before.height() - 30));
    // Every page has the drill page's height; the shown one has it at once.
    QWidget* shownPage = f.PageControl1->currentWidget();
    int want = panel;
    if (expected == QLatin1String("4"))
        want = 4;
    else if (expected == QLatin1String("page - 40"))
        want = shownPage->height() - 40;
    // Run once the layouts have settled, on the next turn of the event loop.
    QTRY_COMPARE(f.Mm1->height(), want - 2);
    QCOMPARE(f.Panel6->height(), want);
    QCOMPARE(f.Mm2->height(), want - 2);
    // The entry panel stands at the bottom of the to-learn page, under the splitter.
    if (shownPage == f.TabSheet3) {
        QCOMPARE(f.Panel6->geometry().bottom(), f.TabSheet3->rect().bottom());
        QCOMPARE(f.Splitter1->geometry().bottom() + 1, f.Panel6->y());
    }
    QCOMPARE(fx.errors, QStringList());
}

void WindowLayoutTest::start_rememberedEntryPanel_keptWithinItsLimits_data() {
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("expected"); // as in resize_entryPanel_keptWithinItsLimits
    QTest::newRow("none") << 0 << "4";
    QTest::newRow("ordinary") << 70 << "as set";
    QTest::newRow("higher than the page") << 100000 << "page - 40";
}

// The limits hold once at the end of start-up, on the window's first size.
void WindowLayoutTest::start_rememberedEntryPanel_keptWithinItsLimits() {
    QFETCH(int, remembered);
    QFETCH(QString, expected);
    FormFixture fx;
    fx.writeFile("position.dat",
                 test::bytesOf(core::encodePositionRec({60, 50, 640, 440, false, remembered})));
    forms::TForm1& f = fx.startActive(2);
    int want = remembered;
    if (expected == QLatin1String("4"))
        want = 4;
    else if (expected == QLatin1String("page - 40"))
        want = f.TabSheet1->height() - 40;
    QCOMPARE(f.Panel6->height(), want);
    QCOMPARE(f.Mm1->height(), want - 2);
}

void WindowLayoutTest::resize_pageLayoutFails_theOthersStillRun_data() {
    QTest::addColumn<QString>("failing");
    QTest::newRow("settings page") << "ActResize2";
    QTest::newRow("to-learn columns") << "ActResize3";
    QTest::newRow("learnt columns") << "ActResize4";
}

// Each page layout is guarded on its own: a failure in one is not reported and the others and
// the re-shown card still follow the new size.
void WindowLayoutTest::resize_pageLayoutFails_theOthersStillRun() {
    QFETCH(QString, failing);
    QStringList ran; // outlives the window, whose actions record into it
    FormFixture fx;
    forms::TForm1& f = fx.startActive(2);
    f.ActStart.Execute();
    f.Timer2->fire();
    for (vcl::Action* action : {&f.ActResize2, &f.ActResize3, &f.ActResize4}) {
        auto handler = action->OnExecute;
        const QString name = action->name();
        action->OnExecute = [&ran, name, handler, failing] {
            ran << name;
            if (name == failing)
                throw std::runtime_error("List index out of bounds");
            handler();
        };
    }
    f.Lb0->setCaption(QString());
    f.ActResizeExecute();
    QCOMPARE(ran, (QStringList{"ActResize2", "ActResize3", "ActResize4"}));
    // The answer is shown again after the layouts: the question's caption stays as it was set.
    QVERIFY(f.Lb0->caption().isEmpty());
    QCOMPARE(f.Lb1->caption(), QStringLiteral("a1"));
    QCOMPARE(fx.errors, QStringList());
}

void WindowLayoutTest::fileMenu_opening_enablesByListAndDisplay_data() {
    QTest::addColumn<bool>("cards");
    QTest::addColumn<QString>("shown"); // "nothing", "question", "answer"
    QTest::addColumn<bool>("stopBefore");
    QTest::addColumn<bool>("stopAfter");
    QTest::newRow("cards, nothing shown") << true << "nothing" << false << false;
    QTest::newRow("cards, nothing shown, stop kept") << true << "nothing" << true << true;
    QTest::newRow("cards, question shown") << true << "question" << false << true;
    QTest::newRow("cards, answer shown") << true << "answer" << false << true;
    QTest::newRow("empty list, nothing shown") << false << "nothing" << false << false;
    QTest::newRow("empty list, retired card still shown") << false << "question" << false << true;
}

void WindowLayoutTest::fileMenu_opening_enablesByListAndDisplay() {
    QFETCH(bool, cards);
    QFETCH(QString, shown);
    QFETCH(bool, stopBefore);
    QFETCH(bool, stopAfter);
    FormFixture fx;
    forms::TForm1& f = fx.startActive(cards ? 2 : 0);
    if (shown == QLatin1String("question"))
        f.Lb0->setCaption(QStringLiteral("q"));
    if (shown == QLatin1String("answer"))
        f.Lb1->setCaption(QStringLiteral("a"));
    f.MnStop->setEnabled(stopBefore);
    // The items it leaves alone keep whatever state they have.
    for (vcl::MenuItem* item : {f.N2, f.MnStart, f.N8})
        item->setEnabled(false);
    for (vcl::MenuItem* item : {f.Mn1Clear, f.mn1mix, f.mn1save})
        item->setEnabled(!cards);

    f.N6->popup(QPoint(0, 0));
    f.N6->hide();

    for (vcl::MenuItem* item : {f.Mn1Clear, f.mn1mix, f.mn1save})
        QCOMPARE(item->isEnabled(), cards);
    QCOMPARE(f.MnStop->isEnabled(), stopAfter);
    for (vcl::MenuItem* item : {f.N2, f.MnStart, f.N8})
        QVERIFY(!item->isEnabled());
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
