/*
 * The About dialog: a fixed-size window with a centred caption line, two link labels and an OK
 * button. Clicking a link colours it purple and hands its address to the desktop. Mouse moves over
 * the window set the screen cursor from whichever child lies under the pointer. Every way of
 * closing ends in finished, which runs FormClose and so OnClose.
 */
#include "tform2.h"

#include "design.h"
#include "program_icon.h"

#include "vcl/event_guard.h"
#include "vcl/screen_cursor.h"
#include "vcl/shell_open.h"

#include <QMouseEvent>
#include <QUrl>

namespace lexorin::forms {

namespace {
// The colour of a link not yet clicked, and of one already clicked.
const QColor clBlue{0, 0, 255};
const QColor clPurple{128, 0, 128};

// A link label, as wide as its text and centred in the window.
vcl::Label* linkLabel(const char* name, const QString& caption, int top, QWidget* window) {
    auto* label = new vcl::Label(caption, window);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(designFont(QStringLiteral("MS Sans Serif"), 17));
    setFontColor(label, clBlue);
    // Tracking lets moves arrive with no button held, so the hand shows on hover.
    label->setMouseTracking(true);
    label->adjustSize();
    // adjustSize first makes the width the text's own; a 121-pixel label in the 321-pixel window
    // sits at (321 - 121) / 2 = 100.
    label->move((window->width() - label->width()) / 2, top);
    return label;
}
} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(programCaption());
    setWindowIcon(programIcon());
    setWindowFlags(fixedDialogFlags());
    setFixedSize(321, 118);
    move(449, 44);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 14));
    setMouseTracking(true);

    StaticText1 = new QLabel(QStringLiteral("Lexorin — заучивание вопросов и ответов"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(designFont(QStringLiteral("MS Sans Serif"), 17));
    StaticText1->setAlignment(Qt::AlignCenter);
    // A 2-pixel margin each side: 321 - 4 = 317 wide.
    StaticText1->setGeometry(2, 2, width() - 4, 41);
    StaticText1->setMouseTracking(true);

    Label1 = linkLabel("Label1", QString::fromLatin1(kWebPage), 41, this);
    Label2 = linkLabel("Label2", QString::fromLatin1(kMailAddress), 63, this);
    Label1->events.OnClick = [this] { vcl::guarded(this, [this] { Label1Click(); }); };
    Label2->events.OnClick = [this] { vcl::guarded(this, [this] { Label2Click(); }); };

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(113, 87, 93, 27);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    // close(), Escape and OK all end in done(), which emits finished.
    connect(this, &QDialog::finished, this,
            [this] { vcl::guarded(this, [this] { FormClose(); }); });
}

void TForm2::Label1Click() {
    vcl::silently([this] {
        // The colour changes before the open, so it stays purple even when opening fails.
        setFontColor(Label1, clPurple);
        vcl::shellOpen(QUrl(QString::fromLatin1(kWebPage)));
    });
}

void TForm2::Label2Click() {
    vcl::silently([this] {
        setFontColor(Label2, clPurple);
        vcl::shellOpen(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress)));
    });
}

void TForm2::Label1MouseMove() {
    vcl::setScreenCursor(Qt::PointingHandCursor);
}

void TForm2::Label2MouseMove() {
    vcl::setScreenCursor(Qt::PointingHandCursor);
}

void TForm2::FormMouseMove() {
    vcl::setScreenCursor(Qt::ArrowCursor);
}

void TForm2::FormClose() {
    if (OnClose)
        OnClose();
}

void TForm2::mouseMoveEvent(QMouseEvent* e) {
    // Over the button, childAt gives neither label nor caption, so the cursor is left as it was.
    QWidget* under = childAt(e->position().toPoint());
    if (under == Label1)
        Label1MouseMove();
    else if (under == Label2)
        Label2MouseMove();
    else if (!under || under == StaticText1)
        FormMouseMove();
}

} // namespace lexorin::forms
