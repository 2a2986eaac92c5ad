// The drill page: the card area over the hidden wrapping engines, its events, and the page's
// menus.
#include "tform1.h"

#include "accessible_design.h"
#include "card_announcement.h"
#include "design.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>

namespace lexorin::forms {

namespace {

vcl::Label* lineLabel(QWidget* panel) {
    auto* label = new vcl::Label(QString(), panel);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(0, 0, panel->width(), 20);
    return label;
}

QFont indicatorFont() {
    return designFont(QStringLiteral("MS Sans Serif"), 15);
}

// The window menu of the drill page.
const MenuRow kMainMenu1[] = {
    subMenu(&TForm1::N6, "N6", "&Файл", &TForm1::N6Click),
    item(&TForm1::Mn1Clear, "Mn1Clear", "Очистить   словарь \"Выучить\"", &TForm1::Mn3ClearClick),
    item(&TForm1::N2, "N2", "Загрузить словарь \"Выучить\"", &TForm1::Mn3LoadClick),
    item(&TForm1::mn1mix, "mn1mix", "Перемешать словарь \"Выучить\"", &TForm1::Mn3MixClick),
    item(&TForm1::mn1save, "mn1save", "Сохранить словарь \"Выучить\"", &TForm1::Mn3SaveClick),
    separator("N1"),
    item(&TForm1::MnStart, "MnStart", "Старт", &TForm1::MnStartClick),
    item(&TForm1::MnStop, "MnStop", "Стоп ", &TForm1::MnStopClick, Disabled),
    separator("N7"),
    item(&TForm1::N8, "N8", "Выйти из программы", &TForm1::N8Click),
    subMenu(&TForm1::N5, "N5", "&Вид"),
    item(&TForm1::Mn1font1, "Mn1font1", "Шрифт вопростов", &TForm1::Mn1font1Click),
    item(&TForm1::Mn1font2, "Mn1font2", "Шрифт ответов", &TForm1::Mn1font2Click),
    separator("N26"),
    item(&TForm1::Mn1col0, "Mn1col0", "Фон вопросов", &TForm1::Mn1col0Click),
    item(&TForm1::mn1col2, "mn1col2", "Фон ответов", &TForm1::mn1col2Click),
    item(&TForm1::mn1col1, "mn1col1", "Фон вопросов и ответов", &TForm1::mn1col1Click),
    separator("N28"),
    item(&TForm1::mn1col3, "mn1col3", "Цвет индикаторов", &TForm1::mn1col3Click),
    item(&TForm1::MnShowInd, "MnShowInd", "Показывать индикаторы", &TForm1::MnShowIndClick,
         CheckItem | Checked),
    separator("NSpeech"),
    item(&TForm1::MnSayQuestion, "MnSayQuestion", "Произносить вопрос", &TForm1::MnSayQuestionClick,
         CheckItem),
    item(&TForm1::MnSayAnswer, "MnSayAnswer", "Произносить ответ", &TForm1::MnSayAnswerClick,
         CheckItem),
    barItem(&TForm1::MnAbout, "MnAbout", "&О программе", &TForm1::MnAboutClick),
    barItem(&TForm1::mnHelp, "mnHelp", "&?", &TForm1::mnHelpClick),
};

// The card area's pop-up menu: the appearance commands. Its first item is shown from the
// menu's first opening on (PU01Popup).
const MenuRow kPU01[] = {
    item(&TForm1::pu01font1, "pu01font1", "Шрифт вопросов", &TForm1::Mn1font1Click, Hidden),
    item(&TForm1::pu01font2, "pu01font2", "Шрифт ответов", &TForm1::Mn1font2Click),
    separator("N4"),
    item(&TForm1::pu01col0, "pu01col0", "Фон вопросов", &TForm1::Mn1col0Click),
    item(&TForm1::pu01col2, "pu01col2", "Фон ответов", &TForm1::mn1col2Click),
    item(&TForm1::pu01col1, "pu01col1", "Фон вопросов и ответов", &TForm1::mn1col1Click),
    separator("N3"),
    item(&TForm1::pu01col3, "pu01col3", "Цвет индикаторов", &TForm1::mn1col3Click),
};

// What a screen reader tells of the card area and the mode switch. The card area's name is its
// resting name: while a card is on show it tells the card (CardAnnouncement), each half's side
// named as here. The mode switch's tooltip tells whether the mode is on.
const AccessibleRow kDrillPageNames[] = {
    {control<&TForm1::Panel1>, "Карточка"},
    {control<&TForm1::Pn1>, "Вопрос"},
    {control<&TForm1::Pn2>, "Ответ"},
    {control<&TForm1::CheckBox2>, "Режим автоматической работы"},
};

const ControlOf kDrillPageTabOrder[] = {control<&TForm1::Panel1>, control<&TForm1::CheckBox2>};

// The mode switch leaves Space to the drill page's key (FormKeyPress), which switches the mode
// once whatever has the focus; taking the key itself as well would switch it back. (Without the
// press, the release clicks nothing.)
class ModeCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space)
            e->accept();
        else
            QCheckBox::keyPressEvent(e);
    }
};

const MenuTable kDrillPageMenus[] = {
    {"MainMenu1", kMainMenu1, &TForm1::MainMenu1},
    {"PU01", kPU01, nullptr, &TForm1::PU01, &TForm1::PU01Popup},
};

} // namespace

std::span<const MenuTable> TForm1::drillPageMenus() {
    return kDrillPageMenus;
}

void TForm1::setupDrillPage() {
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
    vcl::setFont(
        Pn1, {designFont(QStringLiteral("Bookman Old Style"), 60), clWhite, vcl::kRussianCharset});
    Pn1->resize(Pn1->width(), 186);
    Pn2 = new vcl::Panel(Panel1);
    Pn2->setColor(clDarkBlue);
    vcl::setFont(
        Pn2, {designFont(QStringLiteral("Bookman Old Style"), 60), clYellow, vcl::kRussianCharset});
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

    CheckBox2 = new ModeCheckBox(Pn2);
    // Tab reaches the card area and the mode switch; a click gives neither the focus, so the
    // mouse leaves the keyboard where it was.
    Panel1->setFocusPolicy(Qt::TabFocus);
    CheckBox2->setFocusPolicy(Qt::TabFocus);
    CheckBox2->setChecked(true);
    CheckBox2->setToolTip(QStringLiteral("Режим автоматической работы включен."));
    CheckBox2->setGeometry(Pn2->width() - 19, Pn2->height() - 19, 15, 15);
    Pn2->anchor(CheckBox2, vcl::AnchorRight | vcl::AnchorBottom);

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
    // The keyboard's middle button: Delete on the card area retires the card as the middle
    // button does.
    auto* retire = new QShortcut(QKeySequence(Qt::Key_Delete), Panel1);
    retire->setContext(Qt::WidgetShortcut);
    connect(retire, &QShortcut::activated, this, guard([this] { Pn1MouseDown(Qt::MiddleButton); }));

    // The card area follows its own size. The card area and the two wrapping engines get their
    // new sizes one after the other, in an order that depends on the layouts; the lines are laid
    // out again after each, so the last run sees all three at their new sizes and both halves
    // wrap at the new width.
    const auto resized = [this] { vcl::silently([this] { cardAreaResized(); }); };
    Panel1->OnResize = resized;
    Re1->OnResize = resized;
    Re2->OnResize = resized;

    for (const MenuTable& table : drillPageMenus())
        buildMenu(*this, table);
    PU01->attachTo(Panel1);

    applyAccessibleNames(*this, kDrillPageNames);
    applyTabOrder(*this, kDrillPageTabOrder);
    new CardAnnouncement(Panel1, Pn1, questionLines(), Pn2, answerLines());
}

} // namespace lexorin::forms
