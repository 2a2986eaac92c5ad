// The window's layout, page switching and the drill page's File menu.
#include "tform1.h"

#include "main_unit.h"

#include <QMenuBar>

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

// Opening the drill page's File menu offers the full stop while a side of a card is shown; it
// never takes the stop away.
void TForm1::N6Click() {
    if (!Lb0->caption().isEmpty() || !Lb1->caption().isEmpty())
        MnStop->setEnabled(true);
}

} // namespace lexorin::forms
