#pragma once
// The main window's components, apart from its behaviour: what each page's design
// (tform1_design_<page>.cpp) makes, under the names the design gives them.

#include "menu_table.h"
#include "vcl/action.h"
#include "vcl/align_layout.h"
#include "vcl/dialogs.h"
#include "vcl/label.h"
#include "vcl/memo.h"
#include "vcl/menu.h"
#include "vcl/panel.h"
#include "vcl/splitter.h"
#include "vcl/string_grid.h"
#include "vcl/timer.h"
#include "vcl/up_down.h"
#include "vcl/wrap_engine.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>

namespace lexorin::forms {

class FindBar;

// Every component of the main window: pages, panels, labels, grids, settings controls, menus,
// timers, dialogs and actions. The widgets are owned by the window (Qt parents); the window
// derives from this struct, so that handlers and tests reach each one by its own name.
struct TForm1Design {
    // The dialogs are owned by the window, which is built before its components.
    explicit TForm1Design(QWidget* owner)
        : Fd1(owner), ColorDialog1(owner), OpenDialog1(owner), SaveDialog1(owner) {}

    // ---- Pages
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Заучивание", the drill page
    QWidget* TabSheet3 = nullptr; // "Выучить", the to-learn list
    QWidget* TabSheet4 = nullptr; // "Выучено", the learnt list
    QWidget* TabSheet2 = nullptr; // "Настройки", settings

    // ---- Drill page: the hidden wrapping engines beneath the card area
    vcl::Panel* PnRe2 = nullptr;
    vcl::Panel* PnRe1 = nullptr;
    vcl::WrapEngine* Re1 = nullptr;
    vcl::WrapEngine* Re2 = nullptr;
    // The card area and its two halves
    vcl::Panel* Panel1 = nullptr;
    vcl::AlignLayout* Panel1Layout = nullptr;
    vcl::Panel* Pn1 = nullptr;
    vcl::Panel* Pn2 = nullptr;
    vcl::Label* Lb0 = nullptr;
    vcl::Label* Lb00 = nullptr;
    vcl::Label* Lb000 = nullptr;
    vcl::Label* Lb0000 = nullptr;
    vcl::Label* Lb00000 = nullptr;
    vcl::Label* Lb1 = nullptr;
    vcl::Label* Lb11 = nullptr;
    vcl::Label* Lb111 = nullptr;
    vcl::Label* Lb1111 = nullptr;
    vcl::Label* Lb11111 = nullptr;
    vcl::Label* LbTest1 = nullptr;
    vcl::Label* LbTest2 = nullptr;
    vcl::Label* LblPause = nullptr;
    vcl::Label* lblauto = nullptr;
    vcl::Label* Lbl444 = nullptr;
    vcl::Label* Lbl333 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

    // The question lines and the answer lines, first to fifth.
    std::array<vcl::Label*, 5> questionLines() const { return {Lb0, Lb00, Lb000, Lb0000, Lb00000}; }
    std::array<vcl::Label*, 5> answerLines() const { return {Lb1, Lb11, Lb111, Lb1111, Lb11111}; }

    // ---- To-learn page
    vcl::StringGrid* StringGrid3 = nullptr;
    vcl::Splitter* Splitter1 = nullptr;
    vcl::Panel* Panel6 = nullptr;
    vcl::Memo* Mm1 = nullptr;
    vcl::Memo* Mm2 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    vcl::AlignLayout* TabSheet3Layout = nullptr;

    // ---- Learnt page
    vcl::StringGrid* StringGrid4 = nullptr;

    // ---- The list pages' find bars, above their grids (find_bar.h)
    FindBar* FindBar3 = nullptr;
    FindBar* FindBar4 = nullptr;

    // ---- Settings page
    vcl::Panel* Panel2 = nullptr;
    vcl::Panel* Panel3 = nullptr;
    vcl::Panel* Panel4 = nullptr;
    vcl::Panel* Panel5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    vcl::UpDown* UpDown1 = nullptr;
    vcl::UpDown* UpDown2 = nullptr;
    vcl::UpDown* UpDown3 = nullptr;
    vcl::UpDown* UpDown4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    vcl::Label* StaticText5 = nullptr; // the pause option's caption, laid over CheckBox1
    vcl::Label* Lbl11 = nullptr;       // work time
    vcl::Label* Lbl22 = nullptr;       // learning time
    vcl::Label* Lbl44 = nullptr;       // cards left to learn
    vcl::Label* Lbl33 = nullptr;       // cards learnt in this run
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // ---- Menus, made from the tables of menuTables()
    MainMenu MainMenu1, MainMenu2, MainMenu3, MainMenu4;
    vcl::Menu* N6 = nullptr; // "&Файл" of the drill page
    vcl::MenuItem* Mn1Clear = nullptr;
    vcl::MenuItem* N2 = nullptr;
    vcl::MenuItem* mn1mix = nullptr;
    vcl::MenuItem* mn1save = nullptr;
    vcl::MenuItem* MnStart = nullptr;
    vcl::MenuItem* MnStop = nullptr;
    vcl::MenuItem* N8 = nullptr;
    vcl::Menu* N5 = nullptr; // "&Вид" of the drill page
    vcl::MenuItem* Mn1font1 = nullptr;
    vcl::MenuItem* Mn1font2 = nullptr;
    vcl::MenuItem* Mn1col0 = nullptr;
    vcl::MenuItem* mn1col2 = nullptr;
    vcl::MenuItem* mn1col1 = nullptr;
    vcl::MenuItem* mn1col3 = nullptr;
    vcl::MenuItem* MnShowInd = nullptr;
    // After the design's items: each side of a card spoken as it is shown (tform1_speech.cpp).
    vcl::MenuItem* MnSayQuestion = nullptr;
    vcl::MenuItem* MnSayAnswer = nullptr;
    vcl::MenuItem* MnAbout = nullptr;
    vcl::MenuItem* mnHelp = nullptr;
    vcl::Menu* N46 = nullptr; // "&Файл" of the settings page
    vcl::MenuItem* N47 = nullptr;
    vcl::Menu* N56 = nullptr; // "&Вид" of the settings page
    vcl::MenuItem* mn2col = nullptr;
    vcl::MenuItem* N17 = nullptr; // About, on the settings page's menu bar
    vcl::Menu* N10 = nullptr;     // "&Файл" of the to-learn page
    vcl::MenuItem* Mn3Clear = nullptr;
    vcl::MenuItem* Mn3Load = nullptr;
    vcl::MenuItem* Mn3Save = nullptr;
    vcl::MenuItem* Mn3Move = nullptr;
    vcl::MenuItem* Mn3Mix = nullptr;
    vcl::MenuItem* Mn3Del = nullptr;
    vcl::MenuItem* N14 = nullptr;
    vcl::Menu* N21 = nullptr; // "&Вид" of the to-learn page
    vcl::MenuItem* mn3font = nullptr;
    vcl::MenuItem* mn3col = nullptr;
    vcl::MenuItem* N20 = nullptr; // About, on the to-learn page's menu bar
    vcl::Menu* N34 = nullptr;     // "&Файл" of the learnt page
    vcl::MenuItem* Mn4Clear = nullptr;
    vcl::MenuItem* Mn4Save = nullptr;
    vcl::MenuItem* Mn4move = nullptr;
    vcl::MenuItem* N39 = nullptr;
    vcl::Menu* N36 = nullptr; // "&Вид" of the learnt page
    vcl::MenuItem* mn4font = nullptr;
    vcl::MenuItem* mn4col = nullptr;
    vcl::MenuItem* N24 = nullptr;   // About, on the learnt page's menu bar
    vcl::PopupMenu* PU01 = nullptr; // the card area's pop-up menu
    vcl::MenuItem* pu01font1 = nullptr;
    vcl::MenuItem* pu01font2 = nullptr;
    vcl::MenuItem* pu01col0 = nullptr;
    vcl::MenuItem* pu01col2 = nullptr;
    vcl::MenuItem* pu01col1 = nullptr;
    vcl::MenuItem* pu01col3 = nullptr;
    vcl::PopupMenu* PopupMenu2 = nullptr; // the settings page's pop-up menu
    vcl::MenuItem* N27 = nullptr;
    vcl::MenuItem* N35 = nullptr;
    vcl::MenuItem* N37 = nullptr;
    vcl::PopupMenu* PopupMenu3 = nullptr; // the to-learn grid's pop-up menu
    vcl::MenuItem* pu3clear = nullptr;
    vcl::MenuItem* pu3load = nullptr;
    vcl::MenuItem* pu3save = nullptr;
    vcl::MenuItem* pu3move = nullptr;
    vcl::MenuItem* pu3mix = nullptr;
    vcl::MenuItem* pu3del = nullptr;
    vcl::MenuItem* pu3font = nullptr;
    vcl::MenuItem* pu3col = nullptr;
    vcl::MenuItem* pu3top = nullptr;
    vcl::MenuItem* pu3bottom = nullptr;
    vcl::MenuItem* pu3find = nullptr;     // after the design's items, opening the find bar
    vcl::PopupMenu* PopupMenu4 = nullptr; // the learnt grid's pop-up menu
    vcl::MenuItem* pu4clear = nullptr;
    vcl::MenuItem* pu4save = nullptr;
    vcl::MenuItem* pu4move = nullptr;
    vcl::MenuItem* pu4font = nullptr;
    vcl::MenuItem* pu4col = nullptr;
    vcl::MenuItem* pu4top = nullptr;
    vcl::MenuItem* pu4bottom = nullptr;
    vcl::MenuItem* pu4find = nullptr;

    // ---- Timers
    vcl::Timer* Timer1 = nullptr;
    vcl::Timer* Timer2 = nullptr;
    vcl::Timer* Timer3 = nullptr;
    vcl::Timer* t1 = nullptr;
    vcl::Timer* t2 = nullptr;

    // ---- Dialogs
    vcl::FontDialog Fd1;
    vcl::ColorDialog ColorDialog1;
    vcl::OpenDialog OpenDialog1;
    vcl::SaveDialog SaveDialog1;

    // ---- Actions
    vcl::Action ActFitMenu{"ActFitMenu"}, ActStart{"ActStart"}, ActLoad{"ActLoad"},
        ActTimer1{"ActTimer1"}, ActAddLine{"ActAddLine"}, ActResize2{"ActResize2"},
        ActResize3{"ActResize3"}, ActResize4{"ActResize4"}, ActPositions{"ActPositions"},
        Actsoftstart{"Actsoftstart"}, ActStopFull{"ActStopFull"}, ActStop{"ActStop"},
        ACTDOUBLE1{"ACTDOUBLE1"}, ACTDOUBLE2{"ACTDOUBLE2"}, actcheckbox2{"actcheckbox2"},
        ActPn1{"ActPn1"}, ActPn2{"ActPn2"}, ActPn12{"ActPn12"};
};

} // namespace lexorin::forms
