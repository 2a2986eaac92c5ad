#pragma once

#include "core/random_source.h"
#include "core/settings_record.h"
#include "menu_table.h"
#include "tform2.h"
#include "tform3.h"
#include "vcl/action.h"
#include "vcl/align_layout.h"
#include "vcl/dialogs.h"
#include "vcl/event_guard.h"
#include "vcl/key_preview.h"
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
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace lexorin::forms {

// What the main window needs from its surroundings; tests give their own.
struct Environment {
    // The folder that holds the state files (the program's folder, or its stand-in).
    QString exeDir;
    // The random source; null means a clock-seeded one owned by the window.
    core::RandomSource* random = nullptr;
    // The dialog backend; null means Qt's dialogs.
    vcl::DialogBackend* dialogs = nullptr;
    // Milliseconds on a clock that only moves forward (the clocks count on it); null means the
    // system's monotonic clock.
    std::function<std::int64_t()> now;
    // Make the About window and a Help window, each owned by (a child of) the main window; null
    // means the program's own windows.
    std::function<TForm2*(TForm1&)> aboutWindow;
    std::function<TForm3*(TForm1&)> helpWindow;
};

// The main window. Every component and every piece of state is public under its own name, so
// that the routines of the program (main_unit.h) and the tests reach them as the handlers do.
class TForm1 : public QMainWindow {
public:
    explicit TForm1(Environment environment, QWidget* parent = nullptr);
    ~TForm1() override;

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
    vcl::PopupMenu* PopupMenu4 = nullptr; // the learnt grid's pop-up menu
    vcl::MenuItem* pu4clear = nullptr;
    vcl::MenuItem* pu4save = nullptr;
    vcl::MenuItem* pu4move = nullptr;
    vcl::MenuItem* pu4font = nullptr;
    vcl::MenuItem* pu4col = nullptr;
    vcl::MenuItem* pu4top = nullptr;
    vcl::MenuItem* pu4bottom = nullptr;

    // Every menu of the window as a table, page by page; each page's design builds its own.
    static std::vector<MenuTable> menuTables();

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

    // ---- Other windows: the About window, made right after the start-up sequence, and the Help
    // window made most recently (none before the first request).
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    // Makes a new Help window owned by this window and keeps it in Form3.
    TForm3* newHelpWindow();

    // ---- About and Help (tform1_about.cpp)
    // Suspend the drill and show the About window (every page's About item).
    void MnAboutClick();
    // Suspend the drill and show a new Help window.
    void mnHelpClick();
    // When the About or a Help window closes: a drill that was live on the drill page resumes.
    void AuxWindowClose();

    // ---- State of the window
    QString ExeDir;
    QString LoadDir, SaveDir;
    // The settings record read at start-up and written at close; the design values captured
    // before it was applied, for the restore commands; the window's position record.
    core::TSettingsRec Settings;
    core::TSettingsRec DefaultSettings;
    core::TPositionRec Position;
    int CurRow = 0;
    int PrevRow = 0;
    bool LearntAdded = false;
    bool Running = false;
    bool Stopped = true;
    bool Paused = false;
    bool Deactivated = false;
    bool QuestionFirst = true;
    bool QuestionRevealed = false;
    bool AnswerRevealed = false;
    // Clock readings in milliseconds of Environment::now.
    std::int64_t ProgramStart = 0;
    std::int64_t DrillStart = 0;
    std::int64_t LearnTimeBase = 0;

    core::RandomSource& random() { return *m_random; }
    std::int64_t now() const { return m_now(); }
    int t1Tag = 0; // t1's Tag: its ticks over the whole run

    // ---- Life cycle
    void FormCreate();
    void FormShow();
    // The shutdown sequence; throws when a list cannot be written (the window then stays).
    void FormClose();

    // ---- Page and menu
    void ActFitMenuExecute();
    void PageControl1Change();
    void ActResizeExecute();
    void N6Click();
    // The exit items of the four pages' menus.
    void N8Click() { close(); }
    void N47Click() { close(); }
    void N14Click() { close(); }
    void N39Click() { close(); }

    // ---- Drill control and the automatic cycle
    void ActStartExecute();
    void ActStopExecute();
    void MnStopClick();
    void MnStartClick();
    void ActsoftstartExecute();
    void ActTimer1Execute();
    void Timer1Timer() { ActTimer1.Execute(); }
    void Timer2Timer();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    void t2Timer();
    void Fd1Show();
    void Fd1Close();
    void ColorDialog1Show() { Fd1Show(); }
    void ColorDialog1Close() { Fd1Close(); }

    // ---- Drill input
    void CheckBox2Click();
    void Pn1Click();
    void Pn2Click();
    void Pn1DblClick();
    void Pn2DblClick();
    void ACTDOUBLE1Execute();
    void ACTDOUBLE2Execute();
    void Pn1MouseDown(Qt::MouseButton button);
    void FormKeyPress(QChar key);
    void PU01Popup();
    void t1Timer();

    // ---- Indicators and clocks
    void Timer3Timer();
    void MnShowIndClick();

    // ---- Settings page
    // The change handling of the two delays: the step of the next press and the timer.
    void Edit1Change();
    void Edit2Change();
    void Button1Click();
    void Button2Click();
    void Panel4Click();
    void StaticText5Click();
    void ActResize2Execute();
    // Applies Position to the window.
    void ActPositionsExecute();

    // ---- Appearance commands
    void Mn1font1Click();
    void Mn1font2Click();
    void Mn1col0Click();
    void mn1col2Click();
    void mn1col1Click();
    void mn1col3Click();
    void mn2colClick();

    // ---- Dictionary load and save (tform1_dictionary.cpp)
    void Mn3LoadClick();
    void Mn3SaveClick();
    void Mn4SaveClick();
    void OpenDialog1Show() { ActStopFull.Execute(); }
    // Appends the cards of files named from outside the window (the command line, or a later
    // start), in their order, each read and reported as the load command does it.
    void OpenFiles(const QStringList& files);

    // ---- Card entry and list editing (tform1_lists.cpp)
    void Mm1KeyPress(QChar& key);
    void Mm2KeyPress(QChar& key);
    void ActAddLineExecute();
    void Mn3DelClick();
    void Mn3ClearClick();
    void Mn4ClearClick();
    void Mn3MixClick();
    void Mn3MoveClick();

    // ---- List pages: menus, columns and look (tform1_list_pages.cpp)
    void N10Click();
    void N34Click();
    void PopupMenu3Popup();
    void PopupMenu4Popup();
    void pu3topClick();
    void pu3bottomClick();
    void pu4topClick();
    void pu4bottomClick();
    void ActResize3Execute();
    void ActResize4Execute();
    void mn3fontClick();
    void mn4fontClick();
    void mn3colClick();
    void mn4colClick();

    // True while the drill page is the active page.
    bool isDrillPageActive() const { return PageControl1->currentWidget() == TabSheet1; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's design, page by page, each page with its menus (tform1_design_<page>.cpp).
    void setupDrillPage();
    void setupListPages();
    void setupSettingsPage();
    static std::span<const MenuTable> drillPageMenus();
    static std::span<const MenuTable> listPagesMenus();
    static std::span<const MenuTable> settingsPageMenus();
    // The state files of start-up (after the state folder became current) and of the close
    // (after the lists were written), each step guarded as the sequences say.
    void restoreState();
    void storeState();
    // The appearance commands: a font for a half of the card area and its wrapping engine, and
    // the colour dialog opened on a colour (true when confirmed).
    void chooseCardFont(vcl::Panel* panel, vcl::WrapEngine* engine);
    bool chooseColor(const QColor& current);
    // The components that belong to no page, and the window's own events.
    void setupTimersAndActions();
    void bindWindowEvents();
    // The parts of the resize handling that follow the card area's own size (tform1_layout.cpp):
    // the question half, and the sides on display shown again; both together on its resize.
    void layoutQuestionHalf();
    void reshowCard();
    void cardAreaResized();
    // Runs a handler as one event: a failure ends it and shows the error box.
    template <class F> auto guard(F&& handler) {
        return
            [this, handler = std::forward<F>(handler)](auto&&...) { vcl::guarded(this, handler); };
    }

    std::unique_ptr<core::RandomSource> m_ownRandom;
    core::RandomSource* m_random = nullptr;
    std::unique_ptr<vcl::DialogBackend> m_ownDialogs;
    std::function<std::int64_t()> m_now;
    std::function<TForm3*(TForm1&)> m_helpWindow;
    vcl::KeyPreview* m_keyPreview = nullptr;
    bool m_shown = false;
    // The window's resize handling is waiting for the layouts to settle.
    bool m_resizePending = false;
    // The list files not read to their end at start-up; the close first moves them to .bak.
    bool m_studyNotReadWhole = false;
    bool m_learntNotReadWhole = false;
    // The start made the state folder current, and so read what it holds.
    bool m_stateFolderEntered = false;
};

} // namespace lexorin::forms
