// The settings page, its menus, and the table of the settings that the settings record keeps.
#include "tform1.h"

#include "accessible_design.h"
#include "design.h"
#include "main_unit.h"
#include "settings_table.h"

#include "core/state/layout_rules.h"
#include "vcl/option_group.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace lexorin::forms {

namespace {

using core::recColor;
using core::TSettingsRec;

// ---- The settings record's rows (settings_table.h)

QColor gridColor(const QWidget* grid) {
    return grid->palette().color(QPalette::Base);
}

// palette() hands back a copy, so the Base role is changed on that copy and the whole palette set
// back. Without the last step the control keeps its colour. gridColor reads the same role, so a
// colour row reads back what it wrote.
void setGridColor(QWidget* grid, const QColor& color) {
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, color);
    grid->setPalette(p);
}

// A list's font: the grid's rows follow its size.
void applyGridFont(vcl::StringGrid* grid, const vcl::Font& font) {
    // The generic font setter runs first; SetGridFont then gets the same QFont so the grid's rows
    // can follow its size.
    vcl::setFont(grid, font);
    SetGridFont(*grid, font.qfont);
}

// A template over a member pointer gives one capture-free function per button, which a flag row
// can hold like the lambdas of the other rows.
template <QRadioButton* TForm1Design::*Button> bool radioChecked(const TForm1& f) {
    return (f.*Button)->isChecked();
}

// Checking a radio button clears the others of its group; clearing it leaves the group with
// none checked, which Qt's exclusive buttons do not allow by themselves.
template <QRadioButton* TForm1Design::*Button> void setRadioChecked(TForm1& f, bool on) {
    // Turning a button on checks it and lets Qt clear its group; turning off a button that is
    // already off needs nothing more.
    QRadioButton* button = f.*Button;
    if (on || !button->isChecked()) {
        button->setChecked(on);
        return;
    }
    // Qt refuses to uncheck an auto-exclusive button, so exclusivity is lifted for the one call
    // and then restored. A record with all three order flags false thus leaves no order option
    // checked.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

// The question font: 36-point, white, Russian charset. The answer row copies all of it except the
// colour, which is yellow there.
constexpr DesignFont kCardFont{"Bookman Old Style", 36, recColor(255, 255, 255),
                               vcl::kRussianCharset};
// Both lists start from this 9-point black font.
constexpr DesignFont kListFont{"MS Sans Serif", 9, recColor(0, 0, 0), vcl::kDefaultCharset};

// Rows must stay in FontRow order; fontRow indexes this array by that enum. Each row reads one
// control but may write several. The trailing flag is true only for the answer row.
const FontSetting kFonts[] = {
    {"Pn1", &TSettingsRec::QuestionFont, kCardFont,
     [](const TForm1& f) { return vcl::fontOf(f.Pn1); },
     [](TForm1& f, const vcl::Font& font) {
         // The question panel and Re1 share one font; the getter reads Pn1 only, so the two stay
         // equal only through this setter.
         vcl::setFont(f.Pn1, font);
         vcl::setFont(f.Re1, font);
     },
     false},
    {"Pn2",
     &TSettingsRec::AnswerFont,
     {kCardFont.name, kCardFont.size, recColor(255, 255, 0), kCardFont.charset},
     [](const TForm1& f) { return vcl::fontOf(f.Pn2); },
     [](TForm1& f, const vcl::Font& font) {
         vcl::setFont(f.Pn2, font);
         vcl::setFont(f.Re2, font);
     },
     true},
    {"StringGrid3", &TSettingsRec::ToLearnFont, kListFont,
     [](const TForm1& f) { return vcl::fontOf(f.StringGrid3); },
     [](TForm1& f, const vcl::Font& font) {
         applyGridFont(f.StringGrid3, font);
         // The memos take the font read back from the grid after applyGridFont, not the requested
         // font, so entry and list always match.
         const vcl::Font entryFont = vcl::fontOf(f.StringGrid3);
         vcl::setFont(f.Mm1, entryFont);
         vcl::setFont(f.Mm2, entryFont);
     },
     false},
    {"StringGrid4", &TSettingsRec::LearntFont, kListFont,
     [](const TForm1& f) { return vcl::fontOf(f.StringGrid4); },
     [](TForm1& f, const vcl::Font& font) { applyGridFont(f.StringGrid4, font); }, false},
};

// Rows must stay in ColorRow order, which the static_assert below checks. Each default is an RGB
// record colour.
const ColorSetting kColors[] = {
    {"Pn1", &TSettingsRec::QuestionBackground, recColor(0, 0, 0),
     [](const TForm1& f) { return f.Pn1->color(); },
     [](TForm1& f, const QColor& c) { f.Pn1->setColor(c); }},
    {"Pn2", &TSettingsRec::AnswerBackground, recColor(0, 0, 64),
     [](const TForm1& f) { return f.Pn2->color(); },
     [](TForm1& f, const QColor& c) { f.Pn2->setColor(c); }},
    {"Lbl333", &TSettingsRec::IndicatorColor, recColor(255, 255, 255),
     [](const TForm1& f) { return fontColor(f.Lbl333); },
     [](TForm1& f, const QColor& c) {
         // One colour is written to all four indicator labels; only Lbl333 is read back.
         for (vcl::Label* l : {f.Lbl444, f.Lbl333, f.LblPause, f.lblauto})
             setFontColor(l, c);
     }},
    {"Panel2", &TSettingsRec::SettingsBackground, recColor(64, 0, 64),
     [](const TForm1& f) { return f.Panel2->color(); },
     [](TForm1& f, const QColor& c) { f.Panel2->setColor(c); }},
    {"StringGrid3", &TSettingsRec::ToLearnColor, recColor(192, 192, 192),
     [](const TForm1& f) { return gridColor(f.StringGrid3); },
     [](TForm1& f, const QColor& c) {
         // The entry memos share the to-learn list's background. The element type is spelled out
         // because a braced list of StringGrid* and Memo* cannot deduce one.
         for (QWidget* w : std::initializer_list<QWidget*>{f.StringGrid3, f.Mm1, f.Mm2})
             setGridColor(w, c);
     }},
    {"StringGrid4", &TSettingsRec::LearntColor, recColor(192, 192, 192),
     [](const TForm1& f) { return gridColor(f.StringGrid4); },
     [](TForm1& f, const QColor& c) { setGridColor(f.StringGrid4, c); }},
};

// The two delays start with the design step 300; their change handling sets the step rule's
// step from the first value shown on.
const NumericSetting kNumerics[] = {
    {"UpDown1", &TForm1::Edit1, &TForm1::UpDown1, "StaticText4", "Задержка вопроса", 9, 14, 50,
     30000, 300, 3000, &TSettingsRec::QuestionDelay, &TForm1::Edit1Change},
    {"UpDown2", &TForm1::Edit2, &TForm1::UpDown2, "StaticText1", "Задержка ответа", 47, 52, 0,
     30000, 300, 3000, &TSettingsRec::AnswerDelay, &TForm1::Edit2Change},
    {"UpDown3", &TForm1::Edit3, &TForm1::UpDown3, "StaticText3", "Ротирующихся вопросов", 86, 91, 1,
     99, 1, 8, &TSettingsRec::RotationSize, nullptr},
    {"UpDown4", &TForm1::Edit4, &TForm1::UpDown4, "StaticText2", "Повторов вопроса", 126, 130, 1,
     99, 1, 8, &TSettingsRec::RepeatLimit, nullptr},
};

// The defaults match the design state: RadioButton3, RadioButton5 and CheckBox1 start checked.
const FlagSetting kFlags[] = {
    {"RadioButton1", &TSettingsRec::QuestionFirst, false, radioChecked<&TForm1::RadioButton1>,
     setRadioChecked<&TForm1::RadioButton1>},
    {"RadioButton2", &TSettingsRec::AnswerFirst, false, radioChecked<&TForm1::RadioButton2>,
     setRadioChecked<&TForm1::RadioButton2>},
    {"RadioButton3", &TSettingsRec::RandomFirst, true, radioChecked<&TForm1::RadioButton3>,
     setRadioChecked<&TForm1::RadioButton3>},
    {"RadioButton4", &TSettingsRec::AddAtTop, false, radioChecked<&TForm1::RadioButton4>,
     setRadioChecked<&TForm1::RadioButton4>},
    {"RadioButton5", &TSettingsRec::AddAtEnd, true, radioChecked<&TForm1::RadioButton5>,
     setRadioChecked<&TForm1::RadioButton5>},
    {"CheckBox1", &TSettingsRec::PauseWhenInactive, true,
     [](const TForm1& f) { return f.CheckBox1->isChecked(); },
     [](TForm1& f, bool on) { f.CheckBox1->setChecked(on); }},
    // The counters follow the indicator option; the pause and manual-mode labels keep theirs.
    {"MnShowInd", &TSettingsRec::ShowIndicators, true,
     [](const TForm1& f) { return f.MnShowInd->isChecked(); },
     [](TForm1& f, bool on) {
         // The action is set first and its state read back. Lbl444 follows isHidden, not
         // isVisible, so it does not go hidden just because the page holding Lbl333 is not shown.
         f.MnShowInd->setChecked(on);
         f.Lbl333->setVisible(f.MnShowInd->isChecked());
         f.Lbl444->setVisible(!f.Lbl333->isHidden());
     }},
};

// The four tables are bundled once; settingsTable hands out a reference to this static object.
const SettingsTable kSettingsTable{kFonts, kColors, kNumerics, kFlags};

// ---- What a screen reader tells of the page's controls: each value is named after its caption,
// and its arrows after the value; the buttons and the option of three are named by their captions.

template <vcl::UpDown* TForm1Design::*UpDown> QWidget* upArrow(TForm1& f) {
    // These play the role control<> plays for whole controls, letting an AccessibleRow name a
    // single arrow of an UpDown.
    return (f.*UpDown)->upArrow();
}
template <vcl::UpDown* TForm1Design::*UpDown> QWidget* downArrow(TForm1& f) {
    return (f.*UpDown)->downArrow();
}

// Both delay values share this hint, and both counts share the next.
constexpr const char* kDelayHint = "В миллисекундах. Стрелки вверх и вниз меняют значение.";
constexpr const char* kCountHint = "Стрелки вверх и вниз меняют значение.";

// Only CheckBox1 among the options is named here; it has no caption of its own, since its text is
// the separate StaticText5.
const AccessibleRow kSettingsPageNames[] = {
    {control<&TForm1::Edit1>, "Задержка вопроса", kDelayHint},
    {upArrow<&TForm1::UpDown1>, "Задержка вопроса: больше"},
    {downArrow<&TForm1::UpDown1>, "Задержка вопроса: меньше"},
    {control<&TForm1::Edit2>, "Задержка ответа", kDelayHint},
    {upArrow<&TForm1::UpDown2>, "Задержка ответа: больше"},
    {downArrow<&TForm1::UpDown2>, "Задержка ответа: меньше"},
    {control<&TForm1::Edit3>, "Ротирующихся вопросов", kCountHint},
    {upArrow<&TForm1::UpDown3>, "Ротирующихся вопросов: больше"},
    {downArrow<&TForm1::UpDown3>, "Ротирующихся вопросов: меньше"},
    {control<&TForm1::Edit4>, "Повторов вопроса", kCountHint},
    {upArrow<&TForm1::UpDown4>, "Повторов вопроса: больше"},
    {downArrow<&TForm1::UpDown4>, "Повторов вопроса: меньше"},
    {control<&TForm1::CheckBox1>, "Приостанавливать работу при потере активности окна"},
};

// Tab runs down the left panel's values and options, then the checkbox, then the two buttons.
const ControlOf kSettingsPageTabOrder[] = {
    control<&TForm1::Edit1>,        control<&TForm1::Edit2>,        control<&TForm1::Edit3>,
    control<&TForm1::Edit4>,        control<&TForm1::RadioButton1>, control<&TForm1::RadioButton2>,
    control<&TForm1::RadioButton3>, control<&TForm1::CheckBox1>,    control<&TForm1::Button1>,
    control<&TForm1::Button2>};

// ---- Menus

// The window menu of the settings page.
const MenuRow kMainMenu2[] = {
    subMenu(&TForm1::N46, "N46", "&Файл"),
    item(&TForm1::N47, "N47", "Выйти из программы", &TForm1::N47Click),
    subMenu(&TForm1::N56, "N56", "&Вид"),
    item(&TForm1::mn2col, "mn2col", "Фон", &TForm1::mn2colClick),
    barItem(&TForm1::N17, "N17", "&О программе", &TForm1::MnAboutClick),
};

// The pop-up menu of the page's background.
const MenuRow kPopupMenu2[] = {
    item(&TForm1::N27, "N27", "Фон", &TForm1::mn2colClick),
    item(&TForm1::N35, "N35", "Восстановить настройки", &TForm1::Button1Click),
    item(&TForm1::N37, "N37", "Восстановить цвета и шрифты", &TForm1::Button2Click),
};

// Unlike the list pages, the page's pop-up menu has no popup handler.
const MenuTable kSettingsPageMenus[] = {
    {"MainMenu2", kMainMenu2, &TForm1::MainMenu2},
    {"PopupMenu2", kPopupMenu2, nullptr, &TForm1::PopupMenu2},
};

} // namespace

const SettingsTable& settingsTable() {
    return kSettingsTable;
}

// Each handle names the row at its index; the tables and the handles must list the same rows.
static_assert(std::size(kFonts) == static_cast<std::size_t>(FontRow::Learnt) + 1);
// The last enum value plus one must equal each table's length, so every FontRow and ColorRow
// indexes inside its array.
static_assert(std::size(kColors) == static_cast<std::size_t>(ColorRow::Learnt) + 1);

const FontSetting& fontRow(FontRow row) {
    return kFonts[static_cast<std::size_t>(row)];
}

const ColorSetting& colorRow(ColorRow row) {
    return kColors[static_cast<std::size_t>(row)];
}

std::span<const MenuTable> TForm1::settingsPageMenus() {
    return kSettingsPageMenus;
}

// This must run before anything reads Edit1..Edit4, the UpDowns or the radio buttons, since the
// loop below creates and stores them.
void TForm1::setupSettingsPage() {
    // The page fills the sheet and scrolls when the window is smaller than its content.
    auto* fill = new QVBoxLayout(TabSheet2);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(TabSheet2);
    scroller->setFrameShape(QFrame::NoFrame);
    // No stop of Tab's own: the controls inside are, and the page scrolls to the one reached.
    scroller->setFocusPolicy(Qt::NoFocus);
    // With a resizable widget, Panel2 stretches to the viewport but not below its minimum size, so
    // scroll bars appear only when the sheet is smaller than that.
    scroller->setWidgetResizable(true);
    fill->addWidget(scroller);
    // Panel2 is created without a parent; setWidget gives it to the scroll area.
    Panel2 = new vcl::Panel;
    Panel2->setBevel(vcl::Bevel::Lowered, 2);
    Panel2->setColor(clDarkPurple);
    Panel2->setMinimumSize(core::kSettingsContentMinWidth, core::kSettingsContentMinHeight);
    scroller->setWidget(Panel2);

    const QFont panelFont = designFont(QStringLiteral("MS Sans Serif"), 15);
    // Inner panels take the form's button colour, which sets them apart from the dark purple
    // Panel2.
    auto innerPanel = [&](int left, int top, int width, int height) {
        auto* panel = new vcl::Panel(Panel2);
        panel->setBevel(vcl::Bevel::Raised, 2);
        panel->setColor(palette().color(QPalette::Button));
        panel->setFont(panelFont);
        panel->setGeometry(left, top, width, height);
        return panel;
    };
    // Panel3 fills the left column; Panel4 and Panel5 stack in the right column at x 271, where
    // the two buttons continue below.
    Panel3 = innerPanel(7, 7, 259, 240);
    Panel4 = innerPanel(271, 7, 258, 50);
    Panel5 = innerPanel(271, 64, 258, 98);

    auto staticText = [](QWidget* parent, const char* name, const QString& text, int left, int top,
                         int width, int height) {
        auto* label = new vcl::Label(text, parent);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setGeometry(left, top, width, height);
        return label;
    };
    // One row per numeric setting. The edit spans x 177 to 226 and its UpDown starts at 226. For
    // UpDown1 the range is 50..30000 with step 300 and start 3000.
    for (const NumericSetting& n : kNumerics) {
        staticText(Panel3, n.captionName, QString::fromUtf8(n.caption), 11, n.captionTop, 160, 36);
        auto* edit = new QLineEdit(Panel3);
        edit->setGeometry(177, n.top, 49, 24);
        auto* upDown = new vcl::UpDown(edit, Panel3);
        upDown->setGeometry(226, n.top, 17, 24);
        upDown->setRange(n.min, n.max);
        upDown->setIncrement(n.designStep);
        upDown->setPosition(n.designValue);
        if (n.onChange)
            upDown->OnChange = guard([this, handler = n.onChange] { (this->*handler)(); });
        Panel3->anchor(edit, vcl::AnchorTop | vcl::AnchorRight);
        Panel3->anchor(upDown, vcl::AnchorTop | vcl::AnchorRight);
        // The created controls are stored through the row's member pointers, so the form's fields
        // are set only by this loop.
        this->*n.edit = edit;
        this->*n.upDown = upDown;
    }
    RadioButton1 = new QRadioButton(QStringLiteral("Сначала вопрос"), Panel3);
    RadioButton2 = new QRadioButton(QStringLiteral("Сначала ответ"), Panel3);
    RadioButton3 = new QRadioButton(QStringLiteral("Случайно"), Panel3);
    for (auto [button, name] :
         {std::pair{RadioButton1, "RadioButton1"}, std::pair{RadioButton2, "RadioButton2"},
          std::pair{RadioButton3, "RadioButton3"}})
        button->setObjectName(QString::fromLatin1(name));
    RadioButton1->setGeometry(11, 169, 230, 20);
    RadioButton2->setGeometry(11, 190, 230, 20);
    RadioButton3->setGeometry(11, 210, 230, 20);
    // The design choice is checked before the option group's tab stop is set up.
    RadioButton3->setChecked(true);
    vcl::tabStopAtChosenOption({RadioButton1, RadioButton2, RadioButton3});

    // The checkbox has no text of its own; StaticText5 lies beside its box at x 37 and wraps the
    // long caption.
    CheckBox1 = new QCheckBox(Panel4);
    CheckBox1->setGeometry(11, 9, 236, 35);
    CheckBox1->setChecked(true);
    StaticText5 = staticText(Panel4, "StaticText5",
                             QStringLiteral("Приостанавливать работу при потере активности окна"),
                             37, 9, 191, 32);
    // The caption label and the surrounding panel route clicks to handlers of their own.
    StaticText5->events.OnClick = guard([this] { StaticText5Click(); });
    Panel4->events.OnClick = guard([this] { Panel4Click(); });

    // Each statistic is a caption plus a value label anchored to the right edge, so values stay
    // right-aligned as Panel5 widens.
    auto statistic = [&](const char* captionName, const QString& caption, const char* name,
                         const QString& value, int top) {
        staticText(Panel5, captionName, caption, 12, top, 170, 20);
        auto* label = new vcl::Label(value, Panel5);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(188, top, 57, 20);
        Panel5->anchor(label, vcl::AnchorTop | vcl::AnchorRight);
        return label;
    };
    // Rows sit at y 9, 30, 50 and 71 inside Panel5, which is 98 high.
    Lbl11 =
        statistic("Lbl1", QStringLiteral("Время работы"), "Lbl11", QStringLiteral("0:00:00"), 9);
    Lbl22 = statistic("Lbl2", QStringLiteral("Время заучивания"), "Lbl22",
                      QStringLiteral("0:00:00"), 30);
    Lbl44 = statistic("Lbl4", QStringLiteral("Осталось выучить"), "Lbl44", QStringLiteral("0"), 50);
    Lbl33 = statistic("Lbl3", QStringLiteral("Выучено вопросов"), "Lbl33", QStringLiteral("0"), 71);

    // Panel5 ends at y 162, so the buttons start at 171. The second ends at 249, about level with
    // Panel3's bottom at 247.
    Button1 = new QPushButton(QStringLiteral("Восстановить настройки"), Panel2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(271, 171, 258, 36);
    Button2 = new QPushButton(QStringLiteral("Восстановить цвета и шрифты"), Panel2);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(271, 213, 258, 36);
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard([this] { Button2Click(); }));

    // The columns follow the page's width whenever the page itself is resized, also while the
    // card area, whose resize lays out the whole window, is hidden behind it.
    Panel2->OnResize = [this] { vcl::silently([this] { ActResize2.Execute(); }); };

    for (const MenuTable& table : settingsPageMenus())
        buildMenu(*this, table);
    // The pop-up menu opens over the page background, including the margins between the panels.
    PopupMenu2->attachTo(Panel2);

    // Names and tab order are applied after every control above exists, because both tables reach
    // the controls through the form's fields.
    applyAccessibleNames(*this, kSettingsPageNames);
    applyTabOrder(*this, kSettingsPageTabOrder);
}

} // namespace lexorin::forms
