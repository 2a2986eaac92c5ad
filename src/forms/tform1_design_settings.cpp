// The settings page and its menu.
#include "tform1.h"

#include "design.h"

#include <QVBoxLayout>

namespace lexorin::forms {

namespace {

// The window menu of the settings page.
const MenuRow kMainMenu2[] = {
    subMenu(&TForm1::N46, "N46", "&Файл"),
    item(&TForm1::N47, "N47", "Выйти из программы", &TForm1::N47Click),
};

const MenuTable kSettingsPageMenus[] = {
    {"MainMenu2", kMainMenu2, &TForm1::MainMenu2},
};

} // namespace

std::span<const MenuTable> TForm1::settingsPageMenus() {
    return kSettingsPageMenus;
}

void TForm1::setupSettingsPage() {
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

    for (const MenuTable& table : settingsPageMenus())
        buildMenu(*this, table);
}

} // namespace lexorin::forms
