// The two list pages, "Выучить" (to learn) and "Выучено" (learnt), and their menus.
#include "tform1.h"

#include "design.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lexorin::forms {

namespace {

// The window menu of the to-learn page.
const MenuRow kMainMenu3[] = {
    subMenu(&TForm1::N10, "N10", "&Файл"),
    item(&TForm1::N14, "N14", "Выйти из программы", &TForm1::N14Click),
};

// The window menu of the learnt page.
const MenuRow kMainMenu4[] = {
    subMenu(&TForm1::N34, "N34", "&Файл"),
    item(&TForm1::N39, "N39", "Выйти из программы", &TForm1::N39Click),
};

const MenuTable kListPagesMenus[] = {
    {"MainMenu3", kMainMenu3, &TForm1::MainMenu3},
    {"MainMenu4", kMainMenu4, &TForm1::MainMenu4},
};

} // namespace

std::span<const MenuTable> TForm1::listPagesMenus() {
    return kListPagesMenus;
}

void TForm1::setupListPages() {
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

    for (const MenuTable& table : listPagesMenus())
        buildMenu(*this, table);
}

} // namespace lexorin::forms
