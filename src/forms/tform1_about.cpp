// The About and Help windows as the main window opens them, and the drill around them.
#include "tform1.h"

namespace lexorin::forms {

// The timers keep their state; while Running is false their ticks advance nothing.
void TForm1::MnAboutClick() {
    silence();
    Running = false;
    Form2->ShowModal();
}

// A Help window that cannot be made is not reported: the one of the previous request is shown
// again. With none before it there is nothing to show, and the drill is left as it is rather
// than suspended with no window whose closing would resume it.
void TForm1::mnHelpClick() {
    vcl::silently([this] { newHelpWindow(); });
    if (!Form3)
        return;
    silence();
    Running = false;
    Form3->ShowModal();
}

// However the window was closed. A paused or stopped drill (MnStart enabled) stays so, and a
// window opened from another page's menu leaves the drill suspended until the page comes back.
void TForm1::AuxWindowClose() {
    if (MnStart->isEnabled())
        return;
    if (isDrillPageActive()) {
        Running = true;
        Actsoftstart.Execute();
    }
}

} // namespace lexorin::forms
