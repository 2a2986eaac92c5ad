// The main window's frame: the environment it lives in, the page control, the components that
// belong to no page and the window's own events. Each page's design is in its own file.
#include "tform1.h"

#include "design.h"
#include "empty_list_hint.h"
#include "list_changes.h"
#include "list_history.h"
#include "long_work.h"
#include "program_icon.h"

#include "core/journal/journal_writer.h"
#include "vcl/menu_bar_keyboard.h"
#include "vcl/page_keys.h"
#include "vcl/speaker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include <utility>

namespace lexorin::forms {

namespace {

// The page control's tabs all have the same fixed size.
class FixedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int) const override { return {100, 25}; }
};

class PageControl : public QTabWidget {
public:
    explicit PageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new FixedTabBar(this)); }
};

// The eighteen actions of the action list with their handlers.
const std::pair<vcl::Action TForm1Design::*, Handler> kActions[] = {
    {&TForm1::ActFitMenu, &TForm1::ActFitMenuExecute},
    {&TForm1::ActStart, &TForm1::ActStartExecute},
    {&TForm1::ActLoad, &TForm1::Mn3LoadClick},
    {&TForm1::ActTimer1, &TForm1::ActTimer1Execute},
    {&TForm1::ActAddLine, &TForm1::ActAddLineExecute},
    {&TForm1::ActResize3, &TForm1::ActResize3Execute},
    {&TForm1::ActResize4, &TForm1::ActResize4Execute},
    {&TForm1::ActResize2, &TForm1::ActResize2Execute},
    {&TForm1::ActPositions, &TForm1::ActPositionsExecute},
    {&TForm1::Actsoftstart, &TForm1::ActsoftstartExecute},
    {&TForm1::ActStopFull, &TForm1::MnStopClick},
    {&TForm1::ActStop, &TForm1::ActStopExecute},
    {&TForm1::ACTDOUBLE1, &TForm1::ACTDOUBLE1Execute},
    {&TForm1::ACTDOUBLE2, &TForm1::ACTDOUBLE2Execute},
    {&TForm1::actcheckbox2, &TForm1::CheckBox2Click},
    {&TForm1::ActPn1, &TForm1::Pn1Click},
    {&TForm1::ActPn2, &TForm1::Pn2Click},
    {&TForm1::ActPn12, &TForm1::PU01Popup},
};

} // namespace

TForm1::TForm1(Environment environment, QWidget* parent) : QMainWindow(parent), TForm1Design(this) {
    if (environment.random) {
        m_random = environment.random;
    } else {
        m_ownRandom = std::make_unique<core::ClockSeededRandom>();
        m_random = m_ownRandom.get();
    }
    if (!environment.dialogs)
        m_ownDialogs = std::make_unique<vcl::QtDialogs>();
    vcl::DialogBackend* dialogs = environment.dialogs ? environment.dialogs : m_ownDialogs.get();
    for (vcl::DialogComponent* d : std::initializer_list<vcl::DialogComponent*>{
             &Fd1, &ColorDialog1, &OpenDialog1, &SaveDialog1})
        d->setBackend(dialogs);
    if (environment.now) {
        m_now = std::move(environment.now);
    } else {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_now = [clock] { return clock->elapsed(); };
    }
    m_helpWindow = std::move(environment.helpWindow);
    ExeDir = environment.exeDir;
    m_journalWanted = environment.journal;
    m_journalFiles = environment.journalFiles;

    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(programCaption());
    setWindowIcon(programIcon());
    setFont(designFont(QStringLiteral("MS Sans Serif"), 14));
    move(72, 66);
    resize(651 - kFrameWidth, 438 - kFrameHeight);
    setMinimumSize(456 - kFrameWidth, 300 - kFrameHeight);
    fitDesignBoundsOnScreen();

    auto* central = new QWidget(this);
    auto* border = new QVBoxLayout(central);
    border->setContentsMargins(12, 12, 12, 12);
    PageControl1 = new PageControl(central);
    PageControl1->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
    border->addWidget(PageControl1);
    setCentralWidget(central);

    TabSheet1 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("Заучивание"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Выучить"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Выучено"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Настройки"));
    PageControl1->setCurrentWidget(TabSheet1);

    // The work that may take long, before the start-up that gives it the lists to read.
    m_longWork = new LongWork(this, m_now);
    m_longWork->OnWorkProgress = std::move(environment.workProgress);
    m_longWork->OnIdle = [this] {
        if (std::exchange(m_closeAfterWork, false))
            close();
    };

    setupDrillPage();
    setupListPages();
    setupSettingsPage();
    setupTimersAndActions();
    setupHistory();
    setupSpeech(environment.speaker);
    bindWindowEvents();
    // What follows the lists' number of rows and fonts: the drill page's hint while the to-learn
    // list is empty (and no file is being read into it), and each number column as wide as its
    // numbers need.
    const QPointer<EmptyListHint> emptyListHint = new EmptyListHint(Pn1, *StringGrid3, *Lb0, *Lb1);
    emptyListHint->Waiting = [this] { return m_longWork->busy(); };
    m_longWork->OnBusyChange = [emptyListHint] {
        if (emptyListHint)
            emptyListHint->follow();
    };
    StringGrid3->OnRowCountOrFontChange = [this, emptyListHint] {
        if (emptyListHint)
            emptyListHint->follow();
        vcl::silently([this] { ActResize3.Execute(); });
    };
    // A card left on show over an emptied list keeps the hint away until the full stop empties
    // the display.
    ActStopFull.OnExecute = [stop = ActStopFull.OnExecute, emptyListHint] {
        stop();
        if (emptyListHint)
            emptyListHint->follow();
    };
    StringGrid4->OnRowCountOrFontChange = [this] {
        vcl::silently([this] { ActResize4.Execute(); });
    };

    // A failure that ends the start-up sequence is reported; the window still opens.
    vcl::guarded(this, [this] { FormCreate(); });

    // The About window comes right after the main window, hidden until asked for.
    Form2 = environment.aboutWindow ? environment.aboutWindow(*this) : new TForm2(this);
    Form2->OnClose = [this] { AuxWindowClose(); };
}

// The long work's thread ends before anything of the window goes; what it read is dropped. An
// engine given by the surroundings outlives the window: it is silenced and no longer tells it.
TForm1::~TForm1() {
    m_longWork->stop();
    m_speaker->OnStateChange = nullptr;
    m_speaker->stop();
}

void TForm1::finishWork() {
    m_longWork->finish();
}

std::vector<MenuTable> TForm1::menuTables() {
    std::vector<MenuTable> tables;
    for (std::span<const MenuTable> page :
         {drillPageMenus(), listPagesMenus(), settingsPageMenus()})
        tables.insert(tables.end(), page.begin(), page.end());
    return tables;
}

TForm3* TForm1::newHelpWindow() {
    TForm3* help = m_helpWindow ? m_helpWindow(*this) : new TForm3(this);
    help->OnClose = [this] { AuxWindowClose(); };
    Form3 = help;
    return Form3;
}

void TForm1::setupTimersAndActions() {
    Timer1 = new vcl::Timer(this);
    Timer1->setInterval(3000);
    Timer2 = new vcl::Timer(this);
    Timer2->setInterval(1000);
    Timer3 = new vcl::Timer(this);
    Timer3->setInterval(1000);
    t1 = new vcl::Timer(this);
    t1->setInterval(330);
    t2 = new vcl::Timer(this);
    t2->setInterval(500);
    Timer1->OnTimer = guard([this] { Timer1Timer(); });
    Timer2->OnTimer = guard([this] { Timer2Timer(); });
    Timer3->OnTimer = guard([this] { Timer3Timer(); });
    t1->OnTimer = guard([this] { t1Timer(); });
    t2->OnTimer = guard([this] { t2Timer(); });
    Timer3->setEnabled(true);

    // An action runs its handler as an ordinary call; the event that executes it guards it.
    for (const auto& [action, handler] : kActions)
        (this->*action).OnExecute = [this, handler] { (this->*handler)(); };

    Fd1.font = vcl::Font(designFont(QStringLiteral("MS Sans Serif"), 16), clRed);
    Fd1.OnShow = [this] { Fd1Show(); };
    Fd1.OnClose = [this] { Fd1Close(); };
    ColorDialog1.OnShow = [this] { ColorDialog1Show(); };
    ColorDialog1.OnClose = [this] { ColorDialog1Close(); };
    OpenDialog1.OnShow = [this] { OpenDialog1Show(); };
}

void TForm1::bindWindowEvents() {
    // Key preview: the window's key handler sees every character key before the focused
    // control, once per key press.
    m_keyPreview = new vcl::KeyPreview(this);
    m_keyPreview->OnKeyPress = [this](QChar key) {
        vcl::guarded(this, [&] { FormKeyPress(key); });
    };
    // A menu opened by the mouse gives the keyboard back to the page when it closes; F10 enters
    // the menu bar as Alt does.
    new vcl::MenuBarKeyboard(menuBar());
    // Ctrl+Tab, Ctrl+PgDn, Ctrl+Shift+Tab and Ctrl+PgUp turn the pages.
    new vcl::PageKeys(PageControl1);
    acceptFileDrops();

    connect(PageControl1, &QTabWidget::currentChanged, this,
            guard([this] { PageControl1Change(); }));

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                vcl::guarded(this, [&] {
                    if (state == Qt::ApplicationActive)
                        ApplicationEvents1Activate();
                    else
                        ApplicationEvents1Deactivate();
                });
            });
}

} // namespace lexorin::forms
