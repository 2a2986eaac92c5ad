// The two list pages, "Выучить" (to learn) and "Выучено" (learnt), their menus, and the file
// dialogs their commands open.
#include "tform1.h"

#include "accessible_design.h"
#include "design.h"
#include "dictionary_formats.h"
#include "vcl/event_guard.h"
#include "vcl/option_group.h"

#include <QVBoxLayout>

namespace lexorin::forms {

namespace {

// The window menu of the to-learn page. The File menu's enabling is computed as it opens.
const MenuRow kMainMenu3[] = {
    subMenu(&TForm1::N10, "N10", "&Файл", &TForm1::N10Click),
    item(&TForm1::Mn3Clear, "Mn3Clear", "Очистить словарь", &TForm1::Mn3ClearClick),
    item(&TForm1::Mn3Load, "Mn3Load", "Загрузить словарь", &TForm1::Mn3LoadClick),
    item(&TForm1::Mn3Save, "Mn3Save", "Сохранить словарь", &TForm1::Mn3SaveClick),
    separator("N11"),
    item(&TForm1::Mn3Move, "Mn3Move", "Переместить из \"Выучено\" в \"Выучить\"",
         &TForm1::Mn3MoveClick),
    item(&TForm1::Mn3Mix, "Mn3Mix", "Перемешать", &TForm1::Mn3MixClick),
    item(&TForm1::Mn3Del, "Mn3Del", "Удалить выделенную строку", &TForm1::Mn3DelClick),
    separator("N15"),
    item(&TForm1::N14, "N14", "Выйти из программы", &TForm1::N14Click),
    subMenu(&TForm1::N21, "N21", "&Вид"),
    item(&TForm1::mn3font, "mn3font", "Шрифт", &TForm1::mn3fontClick),
    item(&TForm1::mn3col, "mn3col", "Фон", &TForm1::mn3colClick),
    barItem(&TForm1::N20, "N20", "&О программе", &TForm1::MnAboutClick),
};

// The window menu of the learnt page; there is no load command here.
const MenuRow kMainMenu4[] = {
    subMenu(&TForm1::N34, "N34", "&Файл", &TForm1::N34Click),
    item(&TForm1::Mn4Clear, "Mn4Clear", "Очистить словарь", &TForm1::Mn4ClearClick),
    item(&TForm1::Mn4Save, "Mn4Save", "Сохранить словарь", &TForm1::Mn4SaveClick),
    item(&TForm1::Mn4move, "Mn4move", "Переместить из \"Выучено\" в \"Выучить\"",
         &TForm1::Mn3MoveClick),
    separator("N82"),
    item(&TForm1::N39, "N39", "Выйти из программы", &TForm1::N39Click),
    subMenu(&TForm1::N36, "N36", "&Вид"),
    item(&TForm1::mn4font, "mn4font", "Шрифт", &TForm1::mn4fontClick),
    item(&TForm1::mn4col, "mn4col", "Фон", &TForm1::mn4colClick),
    barItem(&TForm1::N24, "N24", "&О программе", &TForm1::MnAboutClick),
};

// The to-learn grid's pop-up menu. The last caption of the design has two blanks before its last
// word; the find item comes after it.
const MenuRow kPopupMenu3[] = {
    item(&TForm1::pu3clear, "pu3clear", "Очистить словарь", &TForm1::Mn3ClearClick),
    item(&TForm1::pu3load, "pu3load", "Загрузить словарь", &TForm1::Mn3LoadClick),
    item(&TForm1::pu3save, "pu3save", "Сохранить словарь", &TForm1::Mn3SaveClick),
    separator("N44"),
    item(&TForm1::pu3move, "pu3move", "Переместить из \"Выучено\" в \"Выучить\"",
         &TForm1::Mn3MoveClick),
    item(&TForm1::pu3mix, "pu3mix", "Перемешать", &TForm1::Mn3MixClick),
    item(&TForm1::pu3del, "pu3del", "Удалить выделенную строку", &TForm1::Mn3DelClick),
    separator("N50"),
    item(&TForm1::pu3font, "pu3font", "Шрифт", &TForm1::mn3fontClick),
    item(&TForm1::pu3col, "pu3col", "Фон", &TForm1::mn3colClick),
    separator("N9"),
    item(&TForm1::pu3top, "pu3top", "В начало словаря", &TForm1::pu3topClick),
    item(&TForm1::pu3bottom, "pu3bottom", "В конец  словаря", &TForm1::pu3bottomClick),
    separator("N3find"),
    item(&TForm1::pu3find, "pu3find", "Найти", &TForm1::pu3findClick),
};

// The learnt grid's pop-up menu.
const MenuRow kPopupMenu4[] = {
    item(&TForm1::pu4clear, "pu4clear", "Очистить словарь", &TForm1::Mn4ClearClick),
    item(&TForm1::pu4save, "pu4save", "Сохранить словарь", &TForm1::Mn4SaveClick),
    item(&TForm1::pu4move, "pu4move", "Переместить из \"Выучено\" в \"Выучить\"",
         &TForm1::Mn3MoveClick),
    separator("N58"),
    item(&TForm1::pu4font, "pu4font", "Шрифт", &TForm1::mn4fontClick),
    item(&TForm1::pu4col, "pu4col", "Фон", &TForm1::mn4colClick),
    separator("N12"),
    item(&TForm1::pu4top, "pu4top", "В начало словаря", &TForm1::pu4topClick),
    item(&TForm1::pu4bottom, "pu4bottom", "В конец словаря", &TForm1::pu4bottomClick),
    separator("N4find"),
    item(&TForm1::pu4find, "pu4find", "Найти", &TForm1::pu4findClick),
};

const MenuTable kListPagesMenus[] = {
    {"MainMenu3", kMainMenu3, &TForm1::MainMenu3},
    {"MainMenu4", kMainMenu4, &TForm1::MainMenu4},
    {"PopupMenu3", kPopupMenu3, nullptr, &TForm1::PopupMenu3, &TForm1::PopupMenu3Popup},
    {"PopupMenu4", kPopupMenu4, nullptr, &TForm1::PopupMenu4, &TForm1::PopupMenu4Popup},
};

// What a screen reader tells of the two list pages' controls; the entry memos and the add
// options also have their tooltips told.
const AccessibleRow kListPagesNames[] = {
    {control<&TForm1::StringGrid3>, "Словарь «Выучить»",
     "Карточки, которые осталось выучить. Delete удаляет выделенную строку."},
    {control<&TForm1::Splitter1>, "Высота полей ввода",
     "Стрелки вверх и вниз двигают границу между словарём и полями ввода."},
    {control<&TForm1::Mm1>, "Вопрос новой карточки"},
    {control<&TForm1::Mm2>, "Ответ новой карточки"},
    {control<&TForm1::RadioButton4>, "Добавлять в начало"},
    {control<&TForm1::RadioButton5>, "Добавлять в конец"},
    {control<&TForm1::StringGrid4>, "Словарь «Выучено»", "Выученные карточки."},
};

const ControlOf kToLearnPageTabOrder[] = {
    control<&TForm1::StringGrid3>, control<&TForm1::Splitter1>,    control<&TForm1::Mm1>,
    control<&TForm1::Mm2>,         control<&TForm1::RadioButton4>, control<&TForm1::RadioButton5>};

// The entry panel's design width, to which the add options keep their distance.
constexpr int kEntryPanelWidth = 611;
constexpr int kEntryPanelHeight = 55;

} // namespace

std::span<const MenuTable> TForm1::listPagesMenus() {
    return kListPagesMenus;
}

void TForm1::setupListPages() {
    auto makeGrid = [](QWidget* parent) {
        auto* grid = new vcl::StringGrid(parent);
        grid->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
        grid->setColor(clSilver);
        QPalette p = grid->palette();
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

    // The entry panel: the two memos side by side from its left edge (their widths follow the
    // grid's columns), the two add options at its right end, told apart by their hints.
    Panel6 = new vcl::Panel(TabSheet3);
    Panel6->setBevel(vcl::Bevel::None, 0);
    Panel6->resize(kEntryPanelWidth, kEntryPanelHeight);
    Mm1 = new vcl::Memo(Panel6);
    Mm2 = new vcl::Memo(Panel6);
    const int memoWidth = kEntryPanelWidth / 2 - 14;
    Mm1->setGeometry(0, 0, memoWidth, kEntryPanelHeight - 2);
    Mm2->setGeometry(memoWidth, 0, memoWidth, kEntryPanelHeight - 2);
    for (vcl::Memo* memo : {Mm1, Mm2}) {
        memo->setColor(clSilver);
        memo->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
        Panel6->anchor(memo, vcl::AnchorLeft | vcl::AnchorTop | vcl::AnchorBottom);
    }
    Mm1->setToolTip(QStringLiteral("Введите вопрос и нажмите Enter"));
    Mm2->setToolTip(QStringLiteral("Введите ответ и нажмите Enter"));
    // What goes in each, shown only while it is empty; never part of its text.
    Mm1->setPlaceholderText(QStringLiteral("Вопрос"));
    Mm2->setPlaceholderText(QStringLiteral("Ответ"));
    Mm1->OnKeyPress = [this](QChar& key) { vcl::guarded(this, [&] { Mm1KeyPress(key); }); };
    Mm2->OnKeyPress = [this](QChar& key) { vcl::guarded(this, [&] { Mm2KeyPress(key); }); };
    RadioButton4 = new QRadioButton(Panel6);
    RadioButton4->setGeometry(585, 5, 217, 21);
    RadioButton4->setToolTip(QStringLiteral("Добавлять в начало словаря"));
    RadioButton5 = new QRadioButton(Panel6);
    RadioButton5->setGeometry(585, 27, 217, 21);
    RadioButton5->setToolTip(QStringLiteral("Добавлять в конец словаря"));
    RadioButton5->setChecked(true);
    for (QRadioButton* option : {RadioButton4, RadioButton5})
        Panel6->anchor(option, vcl::AnchorTop | vcl::AnchorRight);
    vcl::tabStopAtChosenOption({RadioButton4, RadioButton5});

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

    // The columns follow each grid's width, also when a page is laid out only as it is shown.
    StringGrid3->OnResize = [this] { vcl::silently([this] { ActResize3.Execute(); }); };
    StringGrid4->OnResize = [this] { vcl::silently([this] { ActResize4.Execute(); }); };

    for (const MenuTable& table : listPagesMenus())
        buildMenu(*this, table);
    PopupMenu3->attachTo(StringGrid3);
    // The Delete key is the to-learn list's delete command, enabled as its menu item is.
    StringGrid3->OnDeleteKey = [this] {
        vcl::guarded(this, [this] {
            if (StringGrid3->rowCount() > 1 && StringGrid3->row() > 0)
                Mn3DelClick();
        });
    };
    PopupMenu4->attachTo(StringGrid4);
    setupFindBars();

    applyAccessibleNames(*this, kListPagesNames);
    applyTabOrder(*this, kToLearnPageTabOrder);

    // The dictionary dialogs. The filters' runs of blanks are part of the texts shown.
    // After their own two types, the formats of other programs (dictionary_formats.h).
    OpenDialog1.filter = withLoadFormatTypes(
        QStringLiteral("Текстовые файлы    *.txt|*.txt|Все файлы                |*.*"));
    SaveDialog1.filter =
        withSaveFormatTypes(QStringLiteral("Текстовые файлы   *.txt|*.txt|Все файлы|*.*"));
    SaveDialog1.defaultExt = QStringLiteral("txt");
}

} // namespace lexorin::forms
