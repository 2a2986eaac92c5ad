// The appearance commands: the fonts of the card area's halves, its backgrounds, the colour of
// the indicators and the settings page's background. Each opens its dialog on the current value
// and applies a confirmed choice; the dialogs suspend and restart the drill (Fd1Show, Fd1Close).
#include "tform1.h"

#include "design.h"
#include "main_unit.h"

namespace lexorin::forms {

// The half and its wrapping engine get copies of the chosen font, so that the text wraps as it
// is drawn; the lines take their heights from the new font at once.
void TForm1::chooseCardFont(vcl::Panel* panel, vcl::WrapEngine* engine) {
    Fd1.font = vcl::fontOf(panel);
    if (!Fd1.Execute())
        return;
    vcl::setFont(panel, Fd1.font);
    vcl::setFont(engine, Fd1.font);
    LayoutLines(*this);
}

bool TForm1::chooseColor(const QColor& current) {
    ColorDialog1.color = current;
    return ColorDialog1.Execute();
}

void TForm1::Mn1font1Click() {
    chooseCardFont(Pn1, Re1);
}

void TForm1::Mn1font2Click() {
    chooseCardFont(Pn2, Re2);
}

void TForm1::Mn1col0Click() {
    if (chooseColor(Pn1->color()))
        Pn1->setColor(ColorDialog1.color);
}

void TForm1::mn1col2Click() {
    if (chooseColor(Pn2->color()))
        Pn2->setColor(ColorDialog1.color);
}

// Both backgrounds, opened on the question's.
void TForm1::mn1col1Click() {
    if (!chooseColor(Pn1->color()))
        return;
    Pn1->setColor(ColorDialog1.color);
    Pn2->setColor(ColorDialog1.color);
}

// The four indicator labels always share one colour; the dialog opens on the upper counter's.
void TForm1::mn1col3Click() {
    if (!chooseColor(fontColor(Lbl444)))
        return;
    for (vcl::Label* label : {Lbl444, Lbl333, LblPause, lblauto})
        setFontColor(label, ColorDialog1.color);
}

void TForm1::mn2colClick() {
    if (chooseColor(Panel2->color()))
        Panel2->setColor(ColorDialog1.color);
}

} // namespace lexorin::forms
