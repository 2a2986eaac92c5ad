// The card display: the wrapped lines of a card in the ten line labels, their stacking in the
// two halves of the card area, the clipboard copy of the question and the resize handling.
#include "form_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace lexorin;
using lexorin::test::captions;
using lexorin::test::fiveLines;
using lexorin::test::FormFixture;

namespace {

// Reads the system clipboard, where ShowQuestion puts the question text; the tests compare it with
// the raw text they set.
QString clipboardText() {
    return QGuiApplication::clipboard()->text();
}

// A shown window, so that the card area and the wrapping engines have their real sizes.
forms::TForm1& shownWindow(FormFixture& fx) {
    forms::TForm1& f = fx.start();
    f.show();
    // A window that is not exposed in time only logs a warning, and the test goes on with whatever
    // sizes the widgets have by then.
    if (!QTest::qWaitForWindowExposed(&f))
        qWarning("window not exposed");
    return f;
}

// Text of `words` words "wordK", more than one line wide.
QString words(int count) {
    // Builds the words with single blanks between them, so words(3) is "word1 word2 word3"; the
    // wrapping tests rely on that single blank to rebuild the text from the lines.
    QStringList w;
    for (int i = 1; i <= count; ++i)
        w << QStringLiteral("word%1").arg(i);
    return w.join(QLatin1Char(' '));
}

} // namespace

// Each slot that has a _data partner runs once for every row its partner adds, with the columns
// read back by QFETCH.
class DisplayTest : public QObject {
    Q_OBJECT
private slots:
    void showQuestion_paragraphs_fillTrimmedLinesAndCopyWholeText_data();
    void showQuestion_paragraphs_fillTrimmedLinesAndCopyWholeText();
    void showQuestion_everyCall_copiesAgain();
    void showQuestion_wrappedText_linesFollowEngineWithoutBlanks();
    void showAnswer_paragraphs_fillAnswerLinesAndLeaveClipboard();
    void layoutLines_lineCounts_stackQuestionOnBottomAndAnswerFromTop_data();
    void layoutLines_lineCounts_stackQuestionOnBottomAndAnswerFromTop();
    void layoutQuestion_usesCurrentLineHeight();
    void clearLines_emptiesAllCaptionsKeepsEngineTexts();
    void fourthQuestionLine_keepsItsOwnFont();
    void resize_questionShown_reshowsAndCopiesAgain();
    void resize_nothingShown_captionsStayEmpty();
    void resize_anyHeight_halvesMeetInTheMiddle_data();
    void resize_anyHeight_halvesMeetInTheMiddle();
    void resize_answerShown_linesFollowTheNewWidth_data();
    void resize_answerShown_linesFollowTheNewWidth();
    void showQuestion_hugeOrUnbreakableText_fillsLines_data();
    void showQuestion_hugeOrUnbreakableText_fillsLines();
};

// Each row pairs a question text with the five question captions expected: every paragraph is
// trimmed of blanks, tabs and control characters at both ends, an empty paragraph keeps its own
// blank line, and paragraphs past the fifth are dropped.
void DisplayTest::showQuestion_paragraphs_fillTrimmedLinesAndCopyWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one word") << "dog" << fiveLines({"dog"});
    QTest::newRow("padded") << "  \tdog cat \t" << fiveLines({"dog cat"});
    // The literal is split so that the hex escape \x1f cannot swallow the 'a' after it, since a
    // hex escape takes every hex digit that follows.
    QTest::newRow("control characters at the ends") << QStringLiteral("\x01\x1f"
                                                                      "a b\x02")
                                                    << fiveLines({"a b"});
    QTest::newRow("three paragraphs, CR LF")
        << " one \r\n  two\r\nthree " << fiveLines({"one", "two", "three"});
    QTest::newRow("empty paragraph between") << "one\n\nthree" << fiveLines({"one", "", "three"});
    // Only the first five of the seven paragraphs reach the labels, yet the clipboard check still
    // expects all seven.
    QTest::newRow("seven paragraphs, five shown")
        << "1\n2\n3\n4\n5\n6\n7" << QStringList{"1", "2", "3", "4", "5"};
    // An empty text leaves all five captions blank and puts an empty text on the clipboard.
    QTest::newRow("empty") << "" << fiveLines({});
}

void DisplayTest::showQuestion_paragraphs_fillTrimmedLinesAndCopyWholeText() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    // Old captions do not survive a shorter question.
    for (vcl::Label* l : f.questionLines())
        l->setCaption(QStringLiteral("old"));
    f.Re1->setText(text);
    forms::ShowQuestion(f);
    QCOMPARE(captions(f.questionLines()), lines);
    // The clipboard gets the text as set, with its padding, control characters and CR LF intact,
    // not the trimmed captions.
    QCOMPARE(clipboardText(), text);
}

void DisplayTest::showQuestion_everyCall_copiesAgain() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("first line\nsecond line"));
    forms::ShowQuestion(f);
    // The clipboard is overwritten between the calls, so the second ShowQuestion must copy again
    // even though the question has not changed.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    forms::ShowQuestion(f);
    QCOMPARE(clipboardText(), QStringLiteral("first line\nsecond line"));
}

void DisplayTest::showQuestion_wrappedText_linesFollowEngineWithoutBlanks() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    // Twelve words need more than one line but no more than five in the shown window; the two
    // checks below guard that assumption before the real checks run.
    const QString text = words(12);
    f.Re1->setText(text);
    QVERIFY(f.Re1->lineCount() > 1);
    QVERIFY(f.Re1->lineCount() <= 5);
    forms::ShowQuestion(f);
    const QStringList shown = captions(f.questionLines());
    // The wrapped lines, without their break blanks, give back the whole text.
    QCOMPARE(shown.mid(0, f.Re1->lineCount()).join(QLatin1Char(' ')), text);
    for (int i = 0; i < f.Re1->lineCount(); ++i)
        QCOMPARE(shown[i], f.Re1->line(i).trimmed());
    // Labels past the engine's line count stay blank.
    for (int i = f.Re1->lineCount(); i < 5; ++i)
        QCOMPARE(shown[i], QString());
}

void DisplayTest::showAnswer_paragraphs_fillAnswerLinesAndLeaveClipboard() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    for (vcl::Label* l : f.answerLines())
        l->setCaption(QStringLiteral("old"));
    // Six paragraphs, so "f" is dropped; the blank third paragraph keeps its empty line, as in the
    // question half.
    f.Re2->setText(QStringLiteral(" a \n\tb\n\nd\ne\nf"));
    f.Re1->setText(QStringLiteral("question"));
    forms::ShowAnswer(f);
    QCOMPARE(captions(f.answerLines()), (QStringList{"a", "b", "", "d", "e"}));
    // Re1 has text, yet the question labels stay blank and the clipboard keeps "kept": ShowAnswer
    // touches only the answer half.
    QCOMPARE(captions(f.questionLines()), fiveLines({}));
    QCOMPARE(clipboardText(), QStringLiteral("kept"));
}

void DisplayTest::layoutLines_lineCounts_stackQuestionOnBottomAndAnswerFromTop_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("shownLines");
    // The expected line count is the paragraph count capped at five, so eight paragraphs still
    // give five.
    QTest::newRow("empty question") << "" << 0;
    QTest::newRow("one line") << "a" << 1;
    QTest::newRow("three lines") << "a\nb\nc" << 3;
    QTest::newRow("five lines") << "a\nb\nc\nd\ne" << 5;
    QTest::newRow("eight lines") << "a\nb\nc\nd\ne\nf\ng\nh" << 5;
}

void DisplayTest::layoutLines_lineCounts_stackQuestionOnBottomAndAnswerFromTop() {
    QFETCH(QString, question);
    QFETCH(int, shownLines);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(question);
    forms::ShowQuestion(f);
    forms::LayoutLines(f);
    const int h = f.LbTest1->height();
    QVERIFY(h > 0);
    // The question block stands on Pn1's bottom edge: with a Pn1 height of 200, h 20 and three
    // lines, the labels sit at 140, 160 and 180, and the two unused ones at 200 and 220, at and
    // below that edge.
    int top = f.Pn1->height() - shownLines * h;
    for (vcl::Label* l : f.questionLines()) {
        QCOMPARE(l->y(), top);
        QCOMPARE(l->height(), h);
        QCOMPARE(l->width(), f.Pn1->width());
        top += h;
    }
    // Qt's geometry().bottom() is y + height - 1, hence the +1, so the fifth label must end
    // exactly at Pn1's bottom.
    if (shownLines == 5)
        QCOMPARE(f.Lb00000->geometry().bottom() + 1, f.Pn1->height());
    const int g = f.LbTest2->height();
    QVERIFY(g > 0);
    // The answer block hangs from Pn2's top, each line LbTest2's height high and as wide as Pn2.
    top = 0;
    for (vcl::Label* l : f.answerLines()) {
        QCOMPARE(l->y(), top);
        QCOMPARE(l->height(), g);
        QCOMPARE(l->width(), f.Pn2->width());
        top += g;
    }
    QCOMPARE(clipboardText(), question);
}

void DisplayTest::layoutQuestion_usesCurrentLineHeight() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("a\nb"));
    // LayoutQuestion takes the step from Lb0's current height, here set by hand to 30, and the
    // count of two lines from Re1, since ShowQuestion is not called; the block therefore starts at
    // Pn1's height minus 60.
    f.Lb0->resize(f.Lb0->width(), 30);
    forms::LayoutQuestion(f);
    int top = f.Pn1->height() - 2 * 30;
    for (vcl::Label* l : f.questionLines()) {
        QCOMPARE(l->y(), top);
        top += 30;
    }
}

void DisplayTest::clearLines_emptiesAllCaptionsKeepsEngineTexts() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("q\nq2"));
    f.Re2->setText(QStringLiteral("a\na2"));
    forms::ShowQuestion(f);
    forms::ShowAnswer(f);
    // The second labels of each half carry the second paragraphs, which proves both halves were
    // filled before ClearLines.
    QCOMPARE(f.Lb00->caption(), QStringLiteral("q2"));
    QCOMPARE(f.Lb11->caption(), QStringLiteral("a2"));
    forms::ClearLines(f);
    QCOMPARE(captions(f.questionLines()), fiveLines({}));
    QCOMPARE(captions(f.answerLines()), fiveLines({}));
    // ClearLines empties only the labels; the texts in both engines stay for a later reshow.
    QCOMPARE(f.Re1->text(), QStringLiteral("q\nq2"));
    QCOMPARE(f.Re2->text(), QStringLiteral("a\na2"));
}

void DisplayTest::fourthQuestionLine_keepsItsOwnFont() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("1\n2\n3\n4\n5"));
    forms::ShowQuestion(f);
    forms::LayoutLines(f);
    // A new font for the question half reaches the other lines, not the fourth.
    QFont big = f.Pn1->font();
    big.setPointSizeF(50);
    // Qt passes a parent's font on to children whose own font was never set explicitly, so Lb0
    // follows Pn1, while Lb0000 keeps its own size of 38 * 72 / 120, which is 22.8 points.
    f.Pn1->setFont(big);
    QCOMPARE(f.Lb0->font().pointSizeF(), 50.0);
    QCOMPARE(f.Lb0000->font().pointSizeF(), 38 * 72.0 / 120);
    QCOMPARE(f.Lb0000->caption(), QStringLiteral("4"));
}

void DisplayTest::resize_questionShown_reshowsAndCopiesAgain() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    // Enough words for more than five lines at either width.
    const QString text = words(60);
    f.Re1->setText(text);
    f.Re2->setText(QStringLiteral("answer"));
    forms::ShowQuestion(f);
    forms::ShowAnswer(f);
    forms::LayoutQuestion(f);
    const QString firstLine = f.Lb0->caption();
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));

    // A shown window handles the resize through the event loop; QTRY_COMPARE keeps retrying, by
    // default for up to five seconds, until the new copy reaches the clipboard.
    f.resize(f.width() + 300, f.height() + 100);
    QTRY_COMPARE(clipboardText(), text);
    QCOMPARE(f.Lb00000->geometry().bottom() + 1, f.Pn1->height());
    QCOMPARE(f.Lb1->caption(), QStringLiteral("answer"));
    // The lines shown are those of the new, wider card area.
    QCOMPARE(f.Lb0->caption(), f.Re1->line(0).trimmed());
    // The wider card area fits more text on the first line, so its caption grows longer than the
    // one captured before the resize.
    QVERIFY(f.Lb0->caption().size() > firstLine.size());
}

void DisplayTest::resize_nothingShown_captionsStayEmpty() {
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("not on display"));
    f.Re2->setText(QStringLiteral("nor this"));
    // After ClearLines nothing counts as shown, although both engines still hold text.
    forms::ClearLines(f);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    const int before = f.Pn1->height();
    f.resize(f.width() + 200, f.height() + 120);
    // The change of Pn1's height shows that the resize has been handled before the captions and
    // clipboard are checked.
    QTRY_VERIFY(f.Pn1->height() != before);
    QCOMPARE(captions(f.questionLines()), fiveLines({}));
    QCOMPARE(captions(f.answerLines()), fiveLines({}));
    QCOMPARE(clipboardText(), QStringLiteral("kept"));
}

void DisplayTest::resize_anyHeight_halvesMeetInTheMiddle_data() {
    QTest::addColumn<int>("heightChange");
    // Odd areas make the halving round down: an area of 601 gives Pn1 300 rows, and Pn2 takes the
    // rest.
    QTest::newRow("taller") << 201;
    QTest::newRow("shorter") << -61;
    QTest::newRow("one pixel taller") << 1;
}

// The question half takes half of the card area (rounded down) and the answer half the rest, so
// the question block standing on the boundary and the answer block hanging from it meet there.
void DisplayTest::resize_anyHeight_halvesMeetInTheMiddle() {
    QFETCH(int, heightChange);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(QStringLiteral("q"));
    f.Re2->setText(QStringLiteral("a"));
    forms::ShowQuestion(f);
    forms::ShowAnswer(f);
    forms::LayoutQuestion(f);
    // Panel1's height before the resize; the halves are checked against it after the window
    // changes by heightChange.
    const int area = f.Panel1->height();
    f.resize(f.width(), f.height() + heightChange);
    QTRY_COMPARE(f.Panel1->height(), area + heightChange);
    // Pn1.Height := Panel1.Height div 2, the card area's outer height; Pn2 fills the rest inside.
    QCOMPARE(f.Pn1->height(), (area + heightChange) / 2);
    // Pn2 starts on the row just below Pn1 and reaches Panel1's inner bottom, so no row of the
    // card area is left out.
    QCOMPARE(f.Pn2->y(), f.Pn1->geometry().bottom() + 1);
    QCOMPARE(f.Pn2->geometry().bottom(), f.Panel1->contentsRect().bottom());
    // The one-line question stands on the boundary and the one-line answer hangs from it.
    QCOMPARE(f.Lb0->geometry().bottom() + 1, f.Pn1->height());
    QCOMPARE(f.Lb1->y(), 0);
}

void DisplayTest::resize_answerShown_linesFollowTheNewWidth_data() {
    QTest::addColumn<int>("widthChange");
    QTest::newRow("grown") << 400;
    QTest::newRow("shrunk") << -150;
}

void DisplayTest::resize_answerShown_linesFollowTheNewWidth() {
    QFETCH(int, widthChange);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    // An empty question leaves only the answer half in use, so only the answer half has to follow
    // the new width.
    f.Re1->setText(QString());
    f.Re2->setText(words(21));
    forms::ShowAnswer(f);
    const QStringList before = captions(f.answerLines());
    QVERIFY(f.Re2->lineCount() > 1);
    // The engine's wrap width before the resize; waiting for it to change shows that the engine
    // has taken the new width.
    const int engineWidth = f.Re2->wrapWidth();

    f.resize(f.width() + widthChange, f.height());
    QTRY_VERIFY(f.Re2->wrapWidth() != engineWidth);
    QVERIFY(f.Re2->lineCount() > 1);
    QStringList expected;
    // The expected captions are the engine's first five lines after the resize, each trimmed.
    for (int i = 0; i < 5; ++i)
        expected << f.Re2->line(i).trimmed();
    QTRY_COMPARE(captions(f.answerLines()), expected);
    // The new width moves at least one break, so the captions differ from those captured before.
    QVERIFY(captions(f.answerLines()) != before);
}

void DisplayTest::showQuestion_hugeOrUnbreakableText_fillsLines_data() {
    QTest::addColumn<QString>("text");
    // words(12500) is longer than 100 000 characters, so left() cuts it, possibly inside a word.
    QTest::newRow("100 000 characters of words") << words(12500).left(100000);
    QTest::newRow("one word wider than the card") << QString(400, QLatin1Char('W'));
    // With no blank, the wrapper has to break inside one long run of characters.
    QTest::newRow("100 000 characters, no blank") << QString(100000, QLatin1Char('x'));
    // Shown at the cost of what fits in the card area: laid out whole, it took minutes.
    QTest::newRow("20 000 000 characters, no blank") << QString(20'000'000, QLatin1Char('x'));
}

void DisplayTest::showQuestion_hugeOrUnbreakableText_fillsLines() {
    QFETCH(QString, text);
    FormFixture fx;
    forms::TForm1& f = shownWindow(fx);
    f.Re1->setText(text);
    forms::ShowQuestion(f);
    forms::LayoutQuestion(f);
    // The lines are those of the text's start, wrapped whole: 20 000 characters fill far more
    // than five lines of any card area.
    const QStringList head =
        vcl::wrapText(text.left(20000), f.Re1->font(), f.Re1->wrapWidth()).mid(0, 5);
    QCOMPARE(head.size(), 5);
    QStringList expected;
    for (const QString& line : head)
        expected << line.trimmed();
    QCOMPARE(captions(f.questionLines()), expected);
    for (vcl::Label* l : f.questionLines())
        QVERIFY(!l->caption().isEmpty());
    // The first caption is a prefix of the text, so nothing was skipped or added before it.
    QVERIFY(text.startsWith(f.Lb0->caption()));
    QCOMPARE(f.Lb00000->geometry().bottom() + 1, f.Pn1->height());
    // The clipboard still gets the whole text, even the 20 000 000 characters of which only the
    // start is shown.
    QCOMPARE(clipboardText(), text);
}

QTEST_MAIN(DisplayTest)
#include "display_test.moc"
