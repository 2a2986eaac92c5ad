// The window's layout (its first-start bounds among it), page switching and the drill page's
// File menu.
#include "tform1.h"

#include "design.h"
#include "main_unit.h"

#include "core/state/layout_rules.h"
#include "core/state/window_placement.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

namespace lexorin::forms {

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
        silence();
        Running = false;
        Timer1->setEnabled(false);
    } else if (!Stopped && !MnStart->isEnabled()) {
        Actsoftstart.Execute();
    }
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet3) {
        layoutQuestionHalf();
        ActResize3.Execute();
    }
    // The learnt page shows the card retired last, once after each retirement.
    if (page == TabSheet4) {
        ActResize4.Execute();
        if (LearntAdded)
            StringGrid4->setRow(StringGrid4->rowCount() - 1);
        LearntAdded = false;
    }
    UpdateRemaining(*this);
}

void TForm1::ActResizeExecute() {
    // The entry panel keeps at least 4 pixels, and leaves at least 40 of the page above it; the
    // entry memos fill it but for 2 pixels. Every page of the page control has the drill page's
    // height; a hidden page takes its new size only when it is shown, so the shown page tells it.
    const int pageHeight = PageControl1->currentWidget()->height();
    const core::ResizeHeights heights = core::resizeHeights({Panel6->height(), pageHeight, 0});
    if (heights.entryPanel != Panel6->height()) {
        Panel6->resize(Panel6->width(), heights.entryPanel);
        TabSheet3Layout->apply();
    }
    for (vcl::Memo* memo : {Mm1, Mm2})
        memo->resize(memo->width(), heights.entryMemos);
    layoutQuestionHalf();
    // The other pages' layouts, each on its own: a failure in one leaves the rest to run.
    vcl::silently([this] { ActResize2.Execute(); });
    vcl::silently([this] { ActResize3.Execute(); });
    vcl::silently([this] { ActResize4.Execute(); });
    reshowCard();
}

// The question half takes half of the card area's outer height (its frame included), as the
// design sizes it; the answer half fills what is left inside the frame.
void TForm1::layoutQuestionHalf() {
    Pn1->resize(Pn1->width(), core::questionPanelHeight(Panel1->height()));
    Panel1Layout->apply();
}

// The sides on display are read again from the wrapping engines at their new size; the question
// goes to the clipboard again.
void TForm1::reshowCard() {
    if (!Lb0->caption().isEmpty()) {
        ShowQuestion(*this);
        LayoutQuestion(*this);
    }
    if (!Lb1->caption().isEmpty())
        ShowAnswer(*this);
}

void TForm1::cardAreaResized() {
    layoutQuestionHalf();
    reshowCard();
}

// A start without a window record opens at the design bounds. At a high scale factor the design
// size can exceed a small screen: the window is then fitted into the screen's available area, so
// that its title bar and the buttons on it stay in reach. A remembered record is placed as stored
// (ActPositionsExecute).
void TForm1::fitDesignBoundsOnScreen() {
    const QRect frame(pos(), size() + QSize(kFrameWidth, kFrameHeight));
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const core::ScreenRect placed =
        core::fitIntoArea({frame.x(), frame.y(), frame.width(), frame.height()},
                          {minimumWidth() + kFrameWidth, minimumHeight() + kFrameHeight},
                          {area.x(), area.y(), area.width(), area.height()});
    move(placed.left, placed.top);
    resize(placed.width - kFrameWidth, placed.height - kFrameHeight);
}

// Opening the drill page's File menu offers the list commands when there are cards, and the full
// stop while a side of a card is shown; it never takes the stop away.
void TForm1::N6Click() {
    const bool cards = StringGrid3->rowCount() != 1;
    for (vcl::MenuItem* item : {Mn1Clear, mn1mix, mn1save})
        item->setEnabled(cards);
    if (!Lb0->caption().isEmpty() || !Lb1->caption().isEmpty())
        MnStop->setEnabled(true);
}

} // namespace lexorin::forms

namespace lexorin::forms {

// The window's resize handling runs once the layouts have settled: Qt gives the pages their sizes
// in several passes (the page control places its pages after its own showing), and a limit taken
// against a passing page height would cut the entry panel for good. Several resizes in a row run
// it once.
void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (m_resizePending)
        return;
    m_resizePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_resizePending = false;
            vcl::silently([this] { ActResizeExecute(); });
        },
        Qt::QueuedConnection);
}

} // namespace lexorin::forms
