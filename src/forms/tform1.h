#pragma once

#include "core/cards/list_change.h"
#include "core/cards/random_source.h"
#include "core/journal/journal_format.h"
#include "core/state/settings_record.h"
#include "core/state/speech_choices.h"
#include "find_bar.h"
#include "menu_table.h"
#include "settings_table.h"
#include "tform1_design.h"
#include "tform2.h"
#include "tform3.h"
#include "vcl/dialogs.h"
#include "vcl/event_guard.h"
#include "vcl/key_preview.h"

#include <QMainWindow>

#include <array>
#include <string>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace lexorin::core {
class JournalFiles;
class JournalWriter;
struct JournalFound;
} // namespace lexorin::core
namespace lexorin::vcl {
class Speaker;
class Timer;
} // namespace lexorin::vcl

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
    // Keep the crash journal in exeDir: replay it at start and write it while running. Only the
    // copy that holds the state folder may (main sets it once the folder is taken).
    bool journal = false;
    // The journal's file operations; null means the system's.
    core::JournalFiles* journalFiles = nullptr;
    // The speech engine that says the sides of cards; null means Qt's, owned by the window and
    // started only once a side is to be spoken.
    vcl::Speaker* speaker = nullptr;
    // Runs on the thread of the window's long work (LongWork) at each report of how far it is;
    // tests hold the work there. Null means nothing runs.
    std::function<void()> workProgress;
};

// The main window: its components (TForm1Design), its handlers and its state. Every component
// and every piece of state is public under its own name, so that the routines of the program
// (main_unit.h) and the tests reach them as the handlers do.
class ListChanges;
class ListHistory;
class LongWork;

class TForm1 : public QMainWindow, public TForm1Design {
public:
    explicit TForm1(Environment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // Every menu of the window as a table, page by page; each page's design builds its own.
    static std::vector<MenuTable> menuTables();

    // ---- Other windows: the About window, made right after the start-up sequence, and the Help
    // window made most recently (none before the first request).
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;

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
    int t1Tag = 0; // t1's Tag: its ticks over the whole run

    // ---- Undo and redo of the list commands (list_history.cpp, tform1_lists.cpp): the history,
    // and its two items, at the top of the drill page's and the list pages' File menus and of
    // the lists' pop-up menus, each naming the command it would take back or make again.
    ListHistory& history() { return *m_history; }
    // The one road by which the lists change (list_changes.h), watched by the counts, the
    // history and the journal.
    ListChanges& changes() { return *m_changes; }
    // The work that may take long (loading files, reading the lists at start-up), run off the
    // window's thread while the window takes no input (long_work.h).
    LongWork& longWork() { return *m_longWork; }
    // Waits until that work and whatever waits after it are done, each applied as it ends
    // (tests).
    void finishWork();
    QAction* MnUndo = nullptr;
    QAction* MnRedo = nullptr;

    core::RandomSource& random() { return *m_random; }
    std::int64_t now() const { return m_now(); }
    // True while the drill page is the active page.
    bool isDrillPageActive() const { return PageControl1->currentWidget() == TabSheet1; }

    // ---- The window's frame (tform1.cpp)
    // Makes a new Help window owned by this window and keeps it in Form3.
    TForm3* newHelpWindow();

    // ---- Life cycle (tform1_lifecycle.cpp)
    void FormCreate();
    void FormShow();
    // The shutdown sequence; throws when a list cannot be written (the window then stays).
    void FormClose();
    // The exit items of the four pages' menus.
    void N8Click() { close(); }
    void N47Click() { close(); }
    void N14Click() { close(); }
    void N39Click() { close(); }

    // ---- About and Help (tform1_about.cpp)
    // Suspend the drill and show the About window (every page's About item).
    void MnAboutClick();
    // Suspend the drill and show a new Help window.
    void mnHelpClick();
    // When the About or a Help window closes: a drill that was live on the drill page resumes.
    void AuxWindowClose();

    // ---- Layout, page switching and the drill page's File menu (tform1_layout.cpp)
    void ActFitMenuExecute();
    void PageControl1Change();
    void ActResizeExecute();
    void N6Click();

    // ---- Drill control, the automatic cycle, indicators and clocks (tform1_drill.cpp)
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
    void Timer3Timer();
    void MnShowIndClick();

    // ---- Drill input (tform1_input.cpp)
    // The two halves of the card area take the same input, each for its own side.
    enum class Side { Question, Answer };
    void CheckBox2Click();
    // A click on a half: in automatic mode it starts or pauses the drill; in manual mode it
    // reveals the side not yet shown of the card on display, or draws a card showing only it.
    void sideClick(Side side);
    void Pn1Click() { sideClick(Side::Question); }
    void Pn2Click() { sideClick(Side::Answer); }
    void Pn1DblClick();
    void Pn2DblClick();
    // After a side was revealed by a click, a double click draws a new card showing that side.
    void sideDoubleClick(Side side);
    void ACTDOUBLE1Execute() { sideDoubleClick(Side::Question); }
    void ACTDOUBLE2Execute() { sideDoubleClick(Side::Answer); }
    void Pn1MouseDown(Qt::MouseButton button);
    void FormKeyPress(QChar key);
    void PU01Popup();
    void t1Timer();

    // ---- Spoken cards (tform1_speech.cpp): the two items at the end of the drill page's View
    // menu. While an item is checked, its side is said as the drill shows it, in a voice of the
    // text's script; what is being said stops when the card changes, the drill pauses or stops,
    // and when the window closes.
    void MnSayQuestionClick();
    void MnSayAnswerClick();
    // The drill has just shown this side of the card at CurRow (Re1, Re2).
    void sayShown(Side side);
    // Cuts off what is being said.
    void silence();
    // The two choices as the items hold them (kept in the state file "speech").
    core::SpeechChoices speechChoices() const;

    // ---- Settings page and the window record (tform1_settings.cpp)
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

    // ---- Appearance commands of the drill and settings pages (tform1_appearance.cpp)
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
    // Appends the cards of files named from outside the window (the command line, a later start,
    // a drop), in their order, each read and reported as the load command does it.
    void OpenFiles(const QStringList& files);
    // A later start asked this copy to come forward with the files it was given: the window is
    // restored when minimized, raised, and loads them.
    void ComeForward(const QStringList& files);

    // ---- Card entry and list editing (tform1_lists.cpp)
    void Mm1KeyPress(QChar& key);
    void Mm2KeyPress(QChar& key);
    void ActAddLineExecute();
    void Mn3DelClick();
    void Mn3ClearClick();
    void Mn4ClearClick();
    void Mn3MixClick();
    void Mn3MoveClick();
    // Undo and redo; while a memo or a cell editor has the focus, they edit its text instead.
    void MnUndoClick();
    void MnRedoClick();

    // ---- Crash journal (tform1_journal.cpp)
    // Watches every change of the lists (ListChanges) and puts it into the journal: as a record
    // of its own, or, for rows replaced, appended or put in another order, as a copy of the list.
    void listChanged(const core::ListChange& change);
    // Something the state files keep may have changed (user input, a command, a dialog closed):
    // shortly after, the state files' bytes are compared with those journaled last.
    void stateMaybeChanged();
    // Compares now (the check's timer calls it; tests too).
    void journalStateFiles();
    // Waits until the journal holds everything reported so far (tests), then checks it.
    void flushJournal();
    // Tells the user, once until a write succeeds again, that the journal cannot be written
    // (its watch timer calls it while writes are pending).
    void checkJournal();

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

    // ---- Finding a card on a list page (tform1_find.cpp): Ctrl+F (the items «Найти» of the
    // lists' pop-up menus) opens the page's find bar; typing, Enter and F3 find the next card
    // that holds its text, Shift+F3 the previous one, round the ends; Escape closes it.
    void pu3findClick();
    void pu4findClick();
    // A find in a list from its grid's current row: the card found becomes current (its side
    // that holds the text the current cell), else the bar says so and the row stays.
    void FindCard(core::ListId list, FindBar::Step step);
    // Closes the list's find bar; the focus goes back to the grid.
    void CloseFind(core::ListId list);

protected:
    // The window's own events: showing and closing (tform1_lifecycle.cpp), resizing
    // (tform1_layout.cpp).
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The window's design, page by page, each page with its menus (tform1_design_<page>.cpp).
    void setupDrillPage();
    void setupListPages();
    // The find bars of the list pages and their keys (tform1_find.cpp).
    void setupFindBars();
    void setupSettingsPage();
    static std::span<const MenuTable> drillPageMenus();
    static std::span<const MenuTable> listPagesMenus();
    static std::span<const MenuTable> settingsPageMenus();
    // The state files of start-up (after the state folder became current) and of the close
    // (after the lists were written), each step guarded as the sequences say
    // (tform1_settings.cpp).
    void restoreState();
    // False when a state file could not be written.
    bool storeState();
    // What storeState would write now: the window record as storeState makes it, and the bytes
    // of each state file (indexed by core::StateFileId).
    core::TPositionRec currentPosition() const;
    std::array<std::string, core::kStateFileCount> stateFileBytes() const;
    // Applies a state file's bytes as restoreState applies what it reads (tform1_journal.cpp).
    void applyStateFile(core::StateFileId id, const std::string& bytes);
    // The start-up's reading of the list files and the crash journal, off the window's thread
    // (tform1_lifecycle.cpp), and the rest of the start-up once they are in.
    struct StartLists;
    void readLists();
    void listsRead(StartLists& read);
    // The journal's part of start-up: what its replay over the list files found taken up, and its
    // writer started at the end over copies of the lists; and of the close, once the state files
    // were written (or not).
    void journalReplayed(const core::JournalFound& found, const core::StateFileBytes& stateFiles);
    void startJournal(core::CardList toLearn, core::CardList learnt);
    void journalClosed(bool allWritten);
    // The look commands (tform1_appearance.cpp): the font dialog on a font row, the colour
    // dialog on the first of colour rows (or on openOn), each applying a confirmed choice
    // through its rows.
    void chooseFont(FontRow row);
    void chooseColor(std::initializer_list<ColorRow> rows, std::optional<QColor> openOn = {});
    // The speaker, and the items following whether it can speak (tform1_speech.cpp).
    void setupSpeech(vcl::Speaker* speaker);
    void speakerStateChanged();
    void applySpeechChoices(const core::SpeechChoices& choices);
    // The components that belong to no page, and the window's own events (tform1.cpp).
    void setupTimersAndActions();
    // The undo history, its items in the menus, and the grids' edits in place as its steps
    // (tform1_lists.cpp).
    void setupHistory();
    void bindWindowEvents();
    // Files dropped anywhere on the window load as OpenFiles loads them (tform1_dictionary.cpp).
    void acceptFileDrops();
    // The parts of the resize handling that follow the card area's own size (tform1_layout.cpp):
    // the question half, and the sides on display shown again; both together on its resize.
    void layoutQuestionHalf();
    void reshowCard();
    void cardAreaResized();
    // The design bounds, fitted into the available area of their screen where they do not fit
    // it, as a start without a window record opens (tform1_layout.cpp).
    void fitDesignBoundsOnScreen();
    // Runs a handler as one event: a failure ends it and shows the error box.
    template <class F> auto guard(F&& handler) {
        return
            [this, handler = std::forward<F>(handler)](auto&&...) { vcl::guarded(this, handler); };
    }

    LongWork* m_longWork = nullptr;
    // A close was asked for while long work ran: the window closes once it has ended.
    bool m_closeAfterWork = false;
    std::unique_ptr<ListChanges> m_changes;
    std::unique_ptr<ListHistory> m_history;
    std::unique_ptr<core::RandomSource> m_ownRandom;
    core::RandomSource* m_random = nullptr;
    std::unique_ptr<vcl::DialogBackend> m_ownDialogs;
    std::unique_ptr<vcl::Speaker> m_ownSpeaker;
    vcl::Speaker* m_speaker = nullptr;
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

    // Crash journal (tform1_journal.cpp): the writer (none when not kept), whether the start
    // replayed one, the state files' bytes journaled last, and the check that follows input.
    bool m_journalWanted = false;
    bool m_journalReplayed = false;
    core::StateFileBytes m_replayedStateFiles;
    std::unique_ptr<core::JournalWriter> m_journal;
    std::array<std::string, core::kStateFileCount> m_journaledStateFiles;
    vcl::Timer* m_stateCheck = nullptr;
    core::JournalFiles* m_journalFiles = nullptr;
    vcl::Timer* m_journalWatch = nullptr;
    bool m_journalFailureTold = false;
};

} // namespace lexorin::forms
