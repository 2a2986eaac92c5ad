// The font as components carry it, and the program's font dialog: Qt's font dialog with the
// text colour, keeping a substituted face's own name.
#include "vcl/dialogs.h"
#include "vcl/font.h"
#include "vcl/font_color_dialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace lexorin::vcl;

namespace {

// Answers the next modal dialog once the event loop runs it.
void whenModal(std::function<void(FontColorDialog&)> answer) {
    // The answer is moved into the timer's lambda, which runs once the modal dialog's event loop
    // starts. A failed QVERIFY there returns only from the lambda, but the failure is still
    // recorded for the slot.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        auto* dialog = dynamic_cast<FontColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(*dialog);
    });
}

} // namespace

// Tests cover how a Font is carried on widgets and how FontColorDialog keeps a substituted
// family's requested name, its pitch, its effects and its colour list.
class FontDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void font_setOnWidget_comesBackWholeAndChildrenFollow();
    void ownFont_inBoldParent_takesNoStyle();
    void dialog_substitutedFaceUnchanged_keepsItsOwnName();
    void dialog_otherFacePicked_takesItsNameAndDropsThePitch();
    void dialog_effects_keptAndEdited();
    void dialog_openedOnAColour_showsItInTheList_data();
    void dialog_openedOnAColour_showsItInTheList();
    void dialog_colourPickedFromTheList_isTheFontsColour();
    void qtDialogs_confirmedOrCancelled_giveTheFontOrNothing_data();
    void qtDialogs_confirmedOrCancelled_giveTheFontOrNothing();
};

void FontDialogTest::initTestCase() {
    // This runs once before every slot. It maps the requested family to another face, so the
    // dialog tests see a font whose drawn family differs from its own name.
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
}

void FontDialogTest::font_setOnWidget_comesBackWholeAndChildrenFollow() {
    QWidget parent;
    auto* child = new QLabel(&parent);
    // A widget never given a Font reports the default charset.
    QCOMPARE(fontOf(&parent).charset, kDefaultCharset);
    const Font font(QFont(QStringLiteral("DejaVu Serif"), 15), QColor(10, 20, 30), 77, 9);
    setFont(&parent, font);
    // Everything passed to the Font constructor, not only the QFont, must come back unchanged from
    // fontOf.
    QCOMPARE(fontOf(&parent), font);
    QCOMPARE(child->font().family(), QStringLiteral("DejaVu Serif"));
    // The child follows the parent's colour through its palette's Text role as well as its family.
    QCOMPARE(textColor(child), QColor(10, 20, 30));
    QCOMPARE(child->palette().color(QPalette::Text), QColor(10, 20, 30));
}

void FontDialogTest::ownFont_inBoldParent_takesNoStyle() {
    QWidget parent;
    auto* own = new QLabel(&parent);
    auto* follower = new QLabel(&parent);
    own->setFont(ownFont(QFont(QStringLiteral("DejaVu Sans"), 9)));
    QFont bold(QStringLiteral("DejaVu Serif"), 20);
    bold.setBold(true);
    bold.setItalic(true);
    bold.setUnderline(true);
    bold.setStyleName(QStringLiteral("Bold Italic"));
    // The parent's bold, italic, underlined font is set after the own font, so the check is that
    // an own font does not inherit these later styles.
    parent.setFont(bold);
    QCOMPARE(own->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(own->font().pointSize(), 9);
    QVERIFY(!own->font().bold() && !own->font().italic() && !own->font().underline());
    QVERIFY(own->font().styleName().isEmpty());
    // The follower has no own font and so inherits bold, showing that the parent's style did
    // propagate.
    QVERIFY(follower->font().bold());
}

void FontDialogTest::dialog_substitutedFaceUnchanged_keepsItsOwnName() {
    FontColorDialog dialog;
    const Font design(QFont(QStringLiteral("Bookman Old Style"), 36), Qt::white, kRussianCharset);
    dialog.setCurrentFont(design);
    // The chooser shows the face the system draws, not some default one.
    QCOMPARE(dialog.faceChooser()->currentFont().family(), QFontInfo(design.qfont).family());
    const Font chosen = dialog.currentFont();
    // Although the chooser shows the substitute, the resulting Font keeps the requested family
    // name because the face was not changed.
    QCOMPARE(chosen.qfont.family(), QStringLiteral("Bookman Old Style"));
    QCOMPARE(chosen.qfont.pointSize(), 36);
    // Opened on the substitute's nearest style, not on whichever it lists first.
    QVERIFY(!chosen.qfont.bold() && !chosen.qfont.italic());
    QCOMPARE(chosen.color, QColor(Qt::white));
    QCOMPARE(chosen.charset, kRussianCharset);
}

void FontDialogTest::dialog_otherFacePicked_takesItsNameAndDropsThePitch() {
    FontColorDialog dialog;
    QFont fixed(QStringLiteral("Bookman Old Style"), 12);
    fixed.setFixedPitch(true);
    dialog.setCurrentFont(Font(fixed, Qt::blue, kRussianCharset, kPitchFixed));
    // Fixed pitch is kept while the face stays the one opened.
    QCOMPARE(dialog.currentFont().pitch, kPitchFixed);
    QVERIFY(dialog.currentFont().qfont.fixedPitch());
    dialog.faceChooser()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 20));
    const Font chosen = dialog.currentFont();
    QCOMPARE(chosen.qfont.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(chosen.qfont.pointSize(), 20);
    // Picking another face resets the pitch to the default, while the charset and the colour carry
    // over.
    QCOMPARE(chosen.pitch, kPitchDefault);
    QCOMPARE(chosen.charset, kRussianCharset);
    QCOMPARE(chosen.color, QColor(Qt::blue));
}

void FontDialogTest::dialog_effects_keptAndEdited() {
    FontColorDialog dialog;
    QFont font(QStringLiteral("DejaVu Sans"), 14);
    font.setUnderline(true);
    font.setStrikeOut(true);
    dialog.setCurrentFont(Font(font));
    QVERIFY(dialog.currentFont().qfont.underline());
    QVERIFY(dialog.currentFont().qfont.strikeOut());
    font.setUnderline(false);
    // Only the underline changes in the chooser, so only underline is cleared and strike-out stays
    // set.
    dialog.faceChooser()->setCurrentFont(font);
    QVERIFY(!dialog.currentFont().qfont.underline());
    QVERIFY(dialog.currentFont().qfont.strikeOut());
}

void FontDialogTest::dialog_openedOnAColour_showsItInTheList_data() {
    QTest::addColumn<QList<QColor>>("opened"); // one opening after the other
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("entries");
    QTest::newRow("a basic colour")
        << QList<QColor>{QColor(0, 0, 128)} << QStringLiteral("Тёмно-синий") << 17;
    QTest::newRow("another colour")
        << QList<QColor>{QColor(1, 2, 3)} << QStringLiteral("#010203") << 18;
    // A second non-basic colour replaces the first one's hex entry rather than adding another, so
    // the count stays 18.
    QTest::newRow("two others, one entry")
        << QList<QColor>{QColor(1, 2, 3), QColor(4, 5, 6)} << QStringLiteral("#040506") << 18;
    // A basic colour opened after a non-basic one keeps the extra entry: still 18.
    QTest::newRow("another, then a basic one")
        << QList<QColor>{QColor(1, 2, 3), QColor(255, 255, 0)} << QStringLiteral("Жёлтый") << 18;
}

void FontDialogTest::dialog_openedOnAColour_showsItInTheList() {
    QFETCH(QList<QColor>, opened);
    QFETCH(QString, shown);
    QFETCH(int, entries);
    FontColorDialog dialog;
    for (const QColor& colour : opened)
        dialog.setCurrentFont(Font(QFont(QStringLiteral("DejaVu Sans"), 10), colour));
    QCOMPARE(dialog.colorChooser()->currentText(), shown);
    QCOMPARE(dialog.colorChooser()->count(), entries);
    // The entry for picking another colour stays last, whatever entries were added before it.
    QCOMPARE(dialog.colorChooser()->itemText(entries - 1), QStringLiteral("Другой цвет…"));
    QCOMPARE(dialog.currentFont().color, opened.last());
}

void FontDialogTest::dialog_colourPickedFromTheList_isTheFontsColour() {
    FontColorDialog dialog;
    dialog.setCurrentFont(Font(QFont(QStringLiteral("DejaVu Sans"), 10), QColor(0, 0, 0)));
    dialog.show();
    // The combo only handles the key once the dialog is shown and exposed and the combo has focus.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox* colours = dialog.colorChooser();
    colours->setFocus();
    // Down from black: the second basic colour.
    QTest::keyClick(colours, Qt::Key_Down);
    // Black is the first basic colour; one step down selects the next, (128, 0, 0), and the
    // dialog's Font follows immediately.
    QCOMPARE(dialog.currentFont().color, QColor(128, 0, 0));
}

void FontDialogTest::qtDialogs_confirmedOrCancelled_giveTheFontOrNothing_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void FontDialogTest::qtDialogs_confirmedOrCancelled_giveTheFontOrNothing() {
    QFETCH(bool, confirm);
    QtDialogs dialogs;
    const Font initial(QFont(QStringLiteral("Bookman Old Style"), 36), Qt::white, kRussianCharset);
    // The colour is changed before answering. The confirmed case then checks that the change
    // arrives while the family and the charset are kept.
    whenModal([confirm](FontColorDialog& dialog) {
        dialog.setCurrentColor(QColor(1, 2, 3));
        if (confirm)
            dialog.accept();
        else
            dialog.reject();
    });
    const std::optional<Font> chosen = dialogs.chooseFont(nullptr, initial);
    // A cancelled dialog yields no Font at all rather than the initial one.
    QCOMPARE(chosen.has_value(), confirm);
    if (confirm) {
        QCOMPARE(chosen->qfont.family(), QStringLiteral("Bookman Old Style"));
        QCOMPARE(chosen->color, QColor(1, 2, 3));
        QCOMPARE(chosen->charset, kRussianCharset);
    }
}

QTEST_MAIN(FontDialogTest)
#include "font_dialog_test.moc"
