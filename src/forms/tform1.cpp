#include "tform1.h"

#include "design.h"
#include "main_unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTabBar>
#include <QVBoxLayout>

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

// The window frame the design sizes include (caption and borders).
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 34;

vcl::Label* lineLabel(QWidget* panel) {
    auto* label = new vcl::Label(QString(), panel);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(0, 0, panel->width(), 20);
    return label;
}

QFont indicatorFont() {
    return designFont(QStringLiteral("MS Sans Serif"), 15);
}

} // namespace

TForm1::TForm1(Environment environment, QWidget* parent)
    : QMainWindow(parent), Fd1(this), ColorDialog1(this), OpenDialog1(this), SaveDialog1(this) {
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
    ExeDir = environment.exeDir;

    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Lexorin 1.5"));
    setFont(designFont(QStringLiteral("MS Sans Serif"), 14));
    move(72, 66);
    resize(651 - kFrameWidth, 438 - kFrameHeight);
    setMinimumSize(456 - kFrameWidth, 300 - kFrameHeight);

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

    buildDrillPage();
    buildListPages();
    buildSettingsPage();
    buildTimersAndActions();
    buildMenus();
    bindEvents();

    // Key preview: the window sees every key press before the focused control.
    qApp->installEventFilter(this);

    // A failure that ends the start-up sequence is reported; the window still opens.
    vcl::guarded(this, [this] { FormCreate(); });
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
}

void TForm1::buildDrillPage() {
    auto* stack = new QGridLayout(TabSheet1);
    stack->setContentsMargins(0, 0, 0, 0);

    // The wrapping engines lie beneath the card area and are never seen.
    auto makeEnginePanel = [&](vcl::Panel*& panel, vcl::WrapEngine*& engine, const char* caption,
                               const QColor& fontColour, const QString& text, QRect bounds) {
        panel = new vcl::Panel(TabSheet1);
        panel->setObjectName(QString::fromLatin1(caption));
        panel->setBevel(vcl::Bevel::Raised, 3);
        panel->setColor(clBlack);
        engine = new vcl::WrapEngine(panel);
        engine->setBorderWidth(8);
        engine->setFont(designFont(QStringLiteral("Bookman Old Style"), 60));
        setFontColor(engine, fontColour);
        engine->setText(text);
        engine->setGeometry(bounds);
        stack->addWidget(panel, 0, 0);
    };
    makeEnginePanel(PnRe2, Re2, "PnRe2", clMaroon, QStringLiteral("RE2"), {20, 30, 481, 233});
    makeEnginePanel(PnRe1, Re1, "PnRe1", clNavy, QStringLiteral("RE1"), {236, 98, 395, 130});

    Panel1 = new vcl::Panel(TabSheet1);
    Panel1->setBevel(vcl::Bevel::Lowered, 2);
    Panel1->setColor(clBlack);
    stack->addWidget(Panel1, 0, 0);
    Panel1->raise();

    Pn1 = new vcl::Panel(Panel1);
    Pn1->setColor(clBlack);
    Pn1->setFont(designFont(QStringLiteral("Bookman Old Style"), 60));
    setFontColor(Pn1, clWhite);
    Pn1->resize(Pn1->width(), 186);
    Pn2 = new vcl::Panel(Panel1);
    Pn2->setColor(clDarkBlue);
    Pn2->setFont(designFont(QStringLiteral("Bookman Old Style"), 60));
    setFontColor(Pn2, clYellow);
    Panel1Layout = new vcl::AlignLayout(Panel1);
    Panel1Layout->addAligned(Pn1, vcl::Align::Top);
    Panel1Layout->addAligned(Pn2, vcl::Align::Client);

    Lb0 = lineLabel(Pn1);
    Lb00 = lineLabel(Pn1);
    Lb000 = lineLabel(Pn1);
    Lb0000 = lineLabel(Pn1);
    Lb00000 = lineLabel(Pn1);
    // The fourth question line has a fixed font of its own that no command changes.
    Lb0000->setFont(designFont(QStringLiteral("Bookman Old Style"), 38));
    setFontColor(Lb0000, clWhite);
    Lb1 = lineLabel(Pn2);
    Lb11 = lineLabel(Pn2);
    Lb111 = lineLabel(Pn2);
    Lb1111 = lineLabel(Pn2);
    Lb11111 = lineLabel(Pn2);
    for (vcl::Label* l : questionLines())
        Pn1->anchor(l, vcl::AnchorLeft | vcl::AnchorTop | vcl::AnchorRight);
    for (vcl::Label* l : answerLines())
        Pn2->anchor(l, vcl::AnchorLeft | vcl::AnchorTop | vcl::AnchorRight);

    LbTest1 = new vcl::Label(QStringLiteral("LbTest1g"), Pn1);
    LbTest1->hide();
    LbTest2 = new vcl::Label(QStringLiteral("LbTest2g"), Pn2);
    LbTest2->hide();

    auto indicator = [&](const QString& caption, int left, int top, Qt::Alignment align) {
        auto* label = new vcl::Label(caption, Pn1);
        label->setFont(indicatorFont());
        setFontColor(label, clWhite);
        label->setAlignment(align | Qt::AlignTop);
        label->setGeometry(left, top, align == Qt::AlignRight ? 60 : 120, 18);
        return label;
    };
    LblPause = indicator(QStringLiteral("Пауза"), 4, 4, Qt::AlignLeft);
    LblPause->hide();
    lblauto = indicator(QStringLiteral("Ручной ввод"), 4, 4, Qt::AlignLeft);
    lblauto->hide();
    // The counters keep their distance to the right edge of the question half.
    Lbl444 = indicator(QStringLiteral("0"), Pn1->width() - 64, 4, Qt::AlignRight);
    Lbl333 = indicator(QStringLiteral("0"), Pn1->width() - 64, 22, Qt::AlignRight);
    Pn1->anchor(Lbl444, vcl::AnchorTop | vcl::AnchorRight);
    Pn1->anchor(Lbl333, vcl::AnchorTop | vcl::AnchorRight);
    Lbl444->setToolTip(QStringLiteral("Вопросов осталось выучить."));
    Lbl333->setToolTip(QStringLiteral("Вопросов сейчас выучено."));

    CheckBox2 = new QCheckBox(Pn2);
    CheckBox2->setFocusPolicy(Qt::NoFocus);
    CheckBox2->setChecked(true);
    CheckBox2->setToolTip(QStringLiteral("Режим автоматической работы включен."));
    CheckBox2->setGeometry(Pn2->width() - 19, Pn2->height() - 19, 15, 15);
    Pn2->anchor(CheckBox2, vcl::AnchorRight | vcl::AnchorBottom);
}

void TForm1::buildListPages() {
    auto makeGrid = [](QWidget* parent) {
        auto* grid = new vcl::StringGrid(parent);
        grid->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, clSilver);
        p.setColor(QPalette::Text, clBlack);
        grid->setPalette(p);
        grid->setDefaultRowHeight(16);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return grid;
    };

    TabSheet3Layout = new vcl::AlignLayout(TabSheet3);
    StringGrid3 = makeGrid(TabSheet3);
    // The repeat counter column is never seen.
    StringGrid3->setColWidth(3, 0);

    Panel6 = new vcl::Panel(TabSheet3);
    Panel6->setBevel(vcl::Bevel::None, 0);
    Panel6->resize(Panel6->width(), 55);
    auto* entry = new QHBoxLayout(Panel6);
    entry->setContentsMargins(2, 2, 2, 2);
    entry->setSpacing(4);
    Mm1 = new QPlainTextEdit(Panel6);
    Mm2 = new QPlainTextEdit(Panel6);
    for (QPlainTextEdit* memo : {Mm1, Mm2}) {
        QPalette p = memo->palette();
        p.setColor(QPalette::Base, clSilver);
        memo->setPalette(p);
        memo->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
        entry->addWidget(memo, 1);
    }
    Mm1->setToolTip(QStringLiteral("Введите вопрос и нажмите Enter"));
    Mm2->setToolTip(QStringLiteral("Введите ответ и нажмите Enter"));
    auto* options = new QVBoxLayout;
    options->setSpacing(0);
    RadioButton4 = new QRadioButton(Panel6);
    RadioButton4->setToolTip(QStringLiteral("Добавлять в начало словаря"));
    RadioButton5 = new QRadioButton(Panel6);
    RadioButton5->setToolTip(QStringLiteral("Добавлять в конец словаря"));
    RadioButton5->setChecked(true);
    options->addWidget(RadioButton4);
    options->addWidget(RadioButton5);
    entry->addLayout(options);

    Splitter1 = new vcl::Splitter(Panel6, TabSheet3Layout, TabSheet3);
    Splitter1->setMinSize(40);
    Splitter1->resize(Splitter1->width(), 5);
    QPalette sp = Splitter1->palette();
    sp.setColor(QPalette::Window, clGray);
    Splitter1->setPalette(sp);
    Splitter1->setAutoFillBackground(true);

    // Bottom-aligned controls stack upwards in the order they are added.
    TabSheet3Layout->addAligned(Panel6, vcl::Align::Bottom);
    TabSheet3Layout->addAligned(Splitter1, vcl::Align::Bottom);
    TabSheet3Layout->addAligned(StringGrid3, vcl::Align::Client);

    auto* learnt = new QVBoxLayout(TabSheet4);
    learnt->setContentsMargins(0, 0, 0, 0);
    StringGrid4 = makeGrid(TabSheet4);
    learnt->addWidget(StringGrid4);
}

void TForm1::buildSettingsPage() {
    auto* fill = new QVBoxLayout(TabSheet2);
    fill->setContentsMargins(0, 0, 0, 0);
    Panel2 = new vcl::Panel(TabSheet2);
    Panel2->setBevel(vcl::Bevel::Lowered, 2);
    Panel2->setColor(clDarkPurple);
    fill->addWidget(Panel2);

    const QFont panelFont = designFont(QStringLiteral("MS Sans Serif"), 15);
    auto innerPanel = [&](int left, int top, int width, int height) {
        auto* panel = new vcl::Panel(Panel2);
        panel->setBevel(vcl::Bevel::Raised, 2);
        panel->setColor(palette().color(QPalette::Button));
        panel->setFont(panelFont);
        panel->setGeometry(left, top, width, height);
        return panel;
    };
    Panel3 = innerPanel(7, 7, 259, 240);
    Panel4 = innerPanel(271, 7, 258, 50);
    Panel5 = innerPanel(271, 64, 258, 98);

    auto staticText = [](QWidget* parent, const QString& text, int left, int top, int width,
                         int height) {
        auto* label = new vcl::Label(text, parent);
        label->setWordWrap(true);
        label->setGeometry(left, top, width, height);
        return label;
    };
    struct Numeric {
        QLineEdit*& edit;
        vcl::UpDown*& upDown;
        const char* caption;
        int min, max, step, value, top;
    };
    const Numeric numerics[] = {
        {Edit1, UpDown1, "Задержка вопроса", 50, 30000, 300, 3000, 14},
        {Edit2, UpDown2, "Задержка ответа", 0, 30000, 300, 3000, 52},
        {Edit3, UpDown3, "Ротирующихся вопросов", 1, 99, 1, 8, 91},
        {Edit4, UpDown4, "Повторов вопроса", 1, 99, 1, 8, 130},
    };
    for (const Numeric& n : numerics) {
        staticText(Panel3, QString::fromUtf8(n.caption), 11, n.top - 5, 160, 36);
        n.edit = new QLineEdit(Panel3);
        n.edit->setGeometry(177, n.top, 49, 24);
        n.upDown = new vcl::UpDown(n.edit, Panel3);
        n.upDown->setGeometry(226, n.top, 17, 24);
        n.upDown->setRange(n.min, n.max);
        n.upDown->setIncrement(n.step);
        n.upDown->setPosition(n.value);
        Panel3->anchor(n.edit, vcl::AnchorTop | vcl::AnchorRight);
        Panel3->anchor(n.upDown, vcl::AnchorTop | vcl::AnchorRight);
    }
    RadioButton1 = new QRadioButton(QStringLiteral("Сначала вопрос"), Panel3);
    RadioButton2 = new QRadioButton(QStringLiteral("Сначала ответ"), Panel3);
    RadioButton3 = new QRadioButton(QStringLiteral("Случайно"), Panel3);
    RadioButton1->setGeometry(11, 169, 230, 20);
    RadioButton2->setGeometry(11, 190, 230, 20);
    RadioButton3->setGeometry(11, 210, 230, 20);
    RadioButton3->setChecked(true);

    CheckBox1 = new QCheckBox(Panel4);
    CheckBox1->setGeometry(11, 9, 236, 35);
    CheckBox1->setChecked(true);
    auto* staticText5 =
        staticText(Panel4, QStringLiteral("Приостанавливать работу при потере активности окна"), 37,
                   9, 191, 32);
    staticText5->events.OnClick = [this] { CheckBox1->toggle(); };
    Panel4->events.OnClick = [this] { CheckBox1->toggle(); };

    auto statistic = [&](const QString& caption, const QString& value, int top) {
        staticText(Panel5, caption, 12, top, 170, 20);
        auto* label = new vcl::Label(value, Panel5);
        label->setGeometry(188, top, 57, 20);
        Panel5->anchor(label, vcl::AnchorTop | vcl::AnchorRight);
        return label;
    };
    Lbl11 = statistic(QStringLiteral("Время работы"), QStringLiteral("0:00:00"), 9);
    Lbl22 = statistic(QStringLiteral("Время заучивания"), QStringLiteral("0:00:00"), 30);
    Lbl44 = statistic(QStringLiteral("Осталось выучить"), QStringLiteral("0"), 50);
    Lbl33 = statistic(QStringLiteral("Выучено вопросов"), QStringLiteral("0"), 71);

    Button1 = new QPushButton(QStringLiteral("Восстановить настройки"), Panel2);
    Button1->setGeometry(271, 171, 258, 36);
    Button2 = new QPushButton(QStringLiteral("Восстановить цвета и шрифты"), Panel2);
    Button2->setGeometry(271, 213, 258, 36);
    // The restore commands come with the settings record; until then they offer nothing.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
}

void TForm1::buildMenus() {
    auto exitItem = [this](QWidget* owner) {
        auto* item = new QAction(QStringLiteral("Выйти из программы"), owner);
        connect(item, &QAction::triggered, this, guard([this] { N8Click(); }));
        return item;
    };

    // Drill page.
    N6 = new QMenu(QStringLiteral("&Файл"), this);
    N2 = N6->addAction(QStringLiteral("Загрузить словарь \"Выучить\""));
    N6->addSeparator();
    MnStart = N6->addAction(QStringLiteral("Старт"));
    MnStop = N6->addAction(QStringLiteral("Стоп "));
    MnStop->setEnabled(false);
    N6->addSeparator();
    N8 = exitItem(N6);
    N6->addAction(N8);
    N5 = new QMenu(QStringLiteral("&Вид"), this);
    MnShowInd = N5->addAction(QStringLiteral("Показывать индикаторы"));
    MnShowInd->setCheckable(true);
    MnShowInd->setChecked(true);
    mnHelp = new QAction(QStringLiteral("&?"), this);
    // The help window comes with its own command; until then the item only blinks.
    mnHelp->setEnabled(false);
    MainMenu1.entries = {N6->menuAction(), N5->menuAction(), mnHelp};

    // Settings, to-learn and learnt pages: their exit items.
    auto fileMenu = [&](QAction*& exit) {
        auto* menu = new QMenu(QStringLiteral("&Файл"), this);
        exit = exitItem(menu);
        menu->addAction(exit);
        return menu->menuAction();
    };
    MainMenu2.entries = {fileMenu(N47)};
    MainMenu3.entries = {fileMenu(N14)};
    MainMenu4.entries = {fileMenu(N39)};

    // The card area's pop-up menu: its commands come with the appearance commands.
    PU01 = new QMenu(this);

    connect(N2, &QAction::triggered, this, guard([this] { Mn3LoadClick(); }));
    connect(MnStart, &QAction::triggered, this, guard([this] { MnStartClick(); }));
    connect(MnStop, &QAction::triggered, this, guard([this] { MnStopClick(); }));
    connect(MnShowInd, &QAction::triggered, this, guard([this] {
                // The item's own check toggling is undone: the handler does the toggle.
                MnShowInd->setChecked(!MnShowInd->isChecked());
                MnShowIndClick();
            }));
}

void TForm1::buildTimersAndActions() {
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

    ActFitMenu.OnExecute = [this] { ActFitMenuExecute(); };
    ActStart.OnExecute = [this] { ActStartExecute(); };
    ActLoad.OnExecute = [this] { Mn3LoadClick(); };
    ActTimer1.OnExecute = [this] { ActTimer1Execute(); };
    Actsoftstart.OnExecute = [this] { ActsoftstartExecute(); };
    ActStopFull.OnExecute = [this] { MnStopClick(); };
    ActStop.OnExecute = [this] { ActStopExecute(); };
    ACTDOUBLE1.OnExecute = [this] { ACTDOUBLE1Execute(); };
    ACTDOUBLE2.OnExecute = [this] { ACTDOUBLE2Execute(); };
    actcheckbox2.OnExecute = [this] { CheckBox2Click(); };
    ActPn1.OnExecute = [this] { Pn1Click(); };
    ActPn2.OnExecute = [this] { Pn2Click(); };
    ActPn12.OnExecute = [this] { PU01Popup(); };

    Fd1.font = designFont(QStringLiteral("MS Sans Serif"), 16);
    Fd1.OnShow = [this] { Fd1Show(); };
    Fd1.OnClose = [this] { Fd1Close(); };
    ColorDialog1.OnShow = [this] { ColorDialog1Show(); };
    ColorDialog1.OnClose = [this] { ColorDialog1Close(); };
    OpenDialog1.OnShow = [this] { OpenDialog1Show(); };
}

void TForm1::bindEvents() {
    // The card area: each half's lines carry the half's events; the indicators carry the
    // question side's click and double click only.
    auto bindQuestion = [this](vcl::MouseEvents& ev, bool mouseDown) {
        ev.OnClick = guard([this] { Pn1Click(); });
        ev.OnDblClick = guard([this] { Pn1DblClick(); });
        if (mouseDown)
            ev.OnMouseDown = [this](Qt::MouseButton b) {
                vcl::guarded(this, [&] { Pn1MouseDown(b); });
            };
    };
    auto bindAnswer = [this](vcl::MouseEvents& ev) {
        ev.OnClick = guard([this] { Pn2Click(); });
        ev.OnDblClick = guard([this] { Pn2DblClick(); });
        ev.OnMouseDown = [this](Qt::MouseButton b) {
            vcl::guarded(this, [&] { Pn1MouseDown(b); });
        };
    };
    bindQuestion(Pn1->events, true);
    for (vcl::Label* l : questionLines())
        bindQuestion(l->events, true);
    for (vcl::Label* l : {LblPause, lblauto, Lbl333, Lbl444})
        bindQuestion(l->events, false);
    bindAnswer(Pn2->events);
    for (vcl::Label* l : answerLines())
        bindAnswer(l->events);

    connect(CheckBox2, &QCheckBox::toggled, this, guard([this] { CheckBox2Click(); }));

    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        vcl::guarded(this, [&] { PU01Popup(); });
        if (!PU01->actions().isEmpty())
            PU01->popup(Panel1->mapToGlobal(pos));
    });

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

void TForm1::ActFitMenuExecute() {
    const MainMenu* menu = nullptr;
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet1)
        menu = &MainMenu1;
    else if (page == TabSheet2)
        menu = &MainMenu2;
    else if (page == TabSheet3)
        menu = &MainMenu3;
    else if (page == TabSheet4)
        menu = &MainMenu4;
    if (!menu)
        return;
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QAction* entry : menu->entries)
        bar->addAction(entry);
}

// Leaving the drill page suspends the cycle; returning to it resumes a live drill.
void TForm1::PageControl1Change() {
    ActFitMenu.Execute();
    if (!isDrillPageActive()) {
        Running = false;
        Timer1->setEnabled(false);
    } else if (!Stopped && !MnStart->isEnabled()) {
        Actsoftstart.Execute();
    }
    UpdateRemaining(*this);
}

void TForm1::ActResizeExecute() {
    // The question half keeps half of the card area, so that the blocks meet in the middle.
    Pn1->resize(Pn1->width(), Panel1->contentsRect().height() / 2);
    Panel1Layout->apply();
    if (!Lb0->caption().isEmpty()) {
        ShowQuestion(*this);
        LayoutQuestion(*this);
    }
    if (!Lb1->caption().isEmpty())
        ShowAnswer(*this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    // The card area follows every change of the window's size. The card area and the hidden
    // question engine are resized one after the other, in either order; the lines are laid out
    // again after each, so the last run sees both at their new sizes.
    if ((watched == Panel1 || watched == Re1) && e->type() == QEvent::Resize)
        vcl::silently([&] { ActResizeExecute(); });
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        const bool ours =
            widget->window() == this && (widget == focus || (focus == nullptr && widget == this) ||
                                         (focus && focus->window() != this && widget == this));
        if (ours) {
            auto* key = static_cast<QKeyEvent*>(e);
            QChar c;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                c = QChar(13);
            else if (!key->text().isEmpty())
                c = key->text().front();
            if (!c.isNull())
                vcl::guarded(this, [&] { FormKeyPress(c); });
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

} // namespace lexorin::forms
