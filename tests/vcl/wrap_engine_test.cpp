
/*
 * Checks word wrapping by pixel width in the free functions wrapText and wrapTextHead and in
 * WrapEngine, a widget that wraps its text to its own inner width. A fixed-pitch font lets every
 * expected width be written in characters, which widthOf turns into pixels. Throughout,
 * wrapTextHead with a count, like headLines, must equal the first count lines of the full wrap.
 */
#include "vcl/wrap_engine.h"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>

class WrapEngineTest : public QObject {
    Q_OBJECT

private slots:
    // Word wrapping
    void wrapText_textAtAWidth_displayLines_data();
    void wrapText_textAtAWidth_displayLines();
    void wrapText_longTexts_handled_data();
    void wrapText_longTexts_handled();
    void wrapEngine_border_wrapWidthFollows_data();
    void wrapEngine_border_wrapWidthFollows();
    void wrapEngine_textWidthOrFontChanged_followed();
    void wrapEngine_copy_copiesTheWholeText();
};

using namespace lexorin::vcl;

namespace {

// A fixed-pitch font, so that widths can be given in characters.
QFont fixedFont(int pixels = 12) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    return font;
}

// The width in pixels of `chars` characters of the font, plus half a character.
int widthOf(double chars, const QFont& font) {
    // In a fixed-pitch font the advance of M is one character cell. The extra half cell keeps
    // rounding from losing a character: at 7.2 px a cell, 7 characters give 50.4 + 3.6 = 54 px,
    // still short of 8 characters at 57.6.
    const qreal cell = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
    return static_cast<int>(chars * cell + cell / 2);
}

} // namespace

void WrapEngineTest::wrapText_textAtAWidth_displayLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("widthInChars"); // below 0: a width of 0 pixels
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << "" << 10.0 << QStringList{};
    QTest::newRow("one short line") << "alpha" << 20.0 << QStringList{"alpha"};
    // "alpha " is 6 characters and fits in 7; the blank stays at the end of the line where the
    // break happened.
    QTest::newRow("two words, room for one")
        << "alpha beta" << 7.0 << QStringList{"alpha ", "beta"};
    QTest::newRow("break after the last blank that fits")
        << "ab cd ef gh" << 6.0 << QStringList{"ab cd ", "ef gh"};
    // With no blank to break at, the word is cut at exactly the width, 5 characters to a line.
    QTest::newRow("long word split anywhere")
        << "abcdefghijkl" << 5.0 << QStringList{"abcde", "fghij", "kl"};
    QTest::newRow("long word after a short one")
        << "ab abcdefgh" << 5.0 << QStringList{"ab ", "abcde", "fgh"};
    // A line feed ends a line without opening an empty one after it; a blank line between or after
    // text is kept, and a line feed alone gives one empty line.
    QTest::newRow("final line feed") << "alpha\n" << 20.0 << QStringList{"alpha"};
    QTest::newRow("only a line feed") << "\n" << 20.0 << QStringList{""};
    QTest::newRow("empty paragraph") << "alpha\n\nbeta" << 20.0 << QStringList{"alpha", "", "beta"};
    QTest::newRow("two final line feeds") << "alpha\n\n" << 20.0 << QStringList{"alpha", ""};
    QTest::newRow("CR LF") << "alpha\r\nbeta" << 20.0 << QStringList{"alpha", "beta"};
    QTest::newRow("paragraphs wrap on their own")
        << "alpha beta\ngamma" << 7.0 << QStringList{"alpha ", "beta", "gamma"};
    QTest::newRow("Cyrillic") << "привет мир" << 7.0 << QStringList{"привет ", "мир"};
    // With no width at all, each line still holds one character.
    QTest::newRow("no width") << "abc" << -1.0 << QStringList{"a", "b", "c"};
}

void WrapEngineTest::wrapText_textAtAWidth_displayLines() {
    QFETCH(QString, text);
    QFETCH(double, widthInChars);
    QFETCH(QStringList, lines);

    const QFont font = fixedFont();
    QVERIFY2(QFontInfo(font).fixedPitch(), "a fixed-pitch font is needed");
    const int width = widthInChars < 0 ? 0 : widthOf(widthInChars, font);
    // Below, count runs to two past the last line, so asking for more lines than there are returns
    // them all, and asking for 0 returns none.
    QCOMPARE(lexorin::vcl::wrapText(text, font, width), lines);
    // The first lines alone are the start of all of them.
    for (int count = 0; count <= lines.size() + 1; ++count)
        QCOMPARE(lexorin::vcl::wrapTextHead(text, font, width, count), lines.mid(0, count));
}

void WrapEngineTest::wrapText_longTexts_handled_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("firstLine");

    // 100 000 characters each; 40 characters to a line.
    QTest::newRow("many words") << QStringLiteral("word ").repeated(20000) << 2500
                                << QStringLiteral("word ").repeated(8);
    // One word of 100000 x's is cut every 40 characters; in the row above, eight "word " fill a
    // line exactly, trailing blank included, so 20000 of them give 100000 / 40 = 2500 lines.
    QTest::newRow("one word") << QString(100000, QLatin1Char('x')) << 2500
                              << QString(40, QLatin1Char('x'));
    QTest::newRow("line feeds") << QStringLiteral("ab\n").repeated(50000) << 50000
                                << QStringLiteral("ab");
    // 99000 y's make 2475 full lines, and the line feed right after them opens no empty line; each
    // of the 500 "ab" then takes a line of its own.
    QTest::newRow("a word, then short lines")
        << QString(99000, QLatin1Char('y')) + QStringLiteral("\nab").repeated(500) << 2475 + 500
        << QString(40, QLatin1Char('y'));
}

void WrapEngineTest::wrapText_longTexts_handled() {
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    QFETCH(QString, firstLine);

    const QFont font = fixedFont();
    const QStringList lines = lexorin::vcl::wrapText(text, font, widthOf(40, font));
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.first(), firstLine);
    // Wrapping drops only line feeds, so the lines joined give back the text.
    QCOMPARE(lines.join(QString()), QString(text).remove(QLatin1Char('\n')));
    for (const int count : {1, 5, 6, 7})
        QCOMPARE(lexorin::vcl::wrapTextHead(text, font, widthOf(40, font), count),
                 lines.mid(0, count));
}

void WrapEngineTest::wrapEngine_border_wrapWidthFollows_data() {
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("wrapWidth");
    // Frame of 2 pixels and the border, on each side of a 200 pixel wide widget.
    QTest::newRow("default border") << -1 << 180;
    // Inner width is 200 minus 2 × (2 + border): the default border gives 180, so it must be 8; a
    // border of 20 gives 156; and a negative border counts as 0, giving 196.
    QTest::newRow("no border") << 0 << 196;
    QTest::newRow("border 20") << 20 << 156;
    QTest::newRow("negative border") << -5 << 196;
}

void WrapEngineTest::wrapEngine_border_wrapWidthFollows() {
    QFETCH(int, border);
    QFETCH(int, wrapWidth);
    WrapEngine engine;
    engine.resize(200, 50);
    if (border != -1)
        engine.setBorderWidth(border);
    QCOMPARE(engine.wrapWidth(), wrapWidth);
}

void WrapEngineTest::wrapEngine_textWidthOrFontChanged_followed() {
    QWidget owner;
    WrapEngine engine(&owner); // never shown, as in the program
    const QFont font = fixedFont();
    engine.setFont(font);
    engine.setBorderWidth(0);
    const int frames = 2 * 2;
    engine.resize(widthOf(7, font) + frames, 40);

    // With no text there are no lines, and an index out of range, here and below, yields an empty
    // string.
    QCOMPARE(engine.lineCount(), 0);
    QCOMPARE(engine.line(0), QString());

    engine.setText(QStringLiteral("alpha beta"));
    QCOMPARE(engine.headLines(1), QStringList{"alpha "});
    QCOMPARE(engine.lines(), (QStringList{"alpha ", "beta"}));
    QCOMPARE(engine.lineCount(), 2);
    QCOMPARE(engine.line(1), QStringLiteral("beta"));
    QCOMPARE(engine.line(2), QString());
    QCOMPARE(engine.line(-1), QString());

    engine.resize(widthOf(20, font) + frames, 40);
    QCOMPARE(engine.headLines(5), QStringList{"alpha beta"});
    QCOMPARE(engine.lines(), QStringList{"alpha beta"});

    // At 48 px each character is four times as wide, so the 20-character width holds about 5 and
    // the text needs more than one line.
    engine.setFont(fixedFont(48));
    QCOMPARE(engine.headLines(2).size(), 2);
    QVERIFY(engine.lineCount() > 1);
    QCOMPARE(engine.headLines(2), engine.lines().mid(0, 2));

    engine.setFont(font);
    engine.setText(QStringLiteral("gamma"));
    QCOMPARE(engine.lines(), QStringList{"gamma"});

    // A border that leaves room for three characters.
    engine.setBorderWidth((engine.width() - widthOf(3, font)) / 2 - 2);
    // Since inner width is width − 2 × (border + 2), the border set above leaves widthOf(3), up to
    // the rounding of the halving, so the single word "gamma" is cut after 3 characters.
    QCOMPARE(engine.headLines(1), QStringList{"gam"});
    QCOMPARE(engine.lines(), (QStringList{"gam", "ma"}));
}

void WrapEngineTest::wrapEngine_copy_copiesTheWholeText() {
    WrapEngine engine;
    // At 60 px the text must take several lines, yet the clipboard must receive it exactly as set,
    // line feed included, not the wrapped lines.
    engine.resize(60, 40);
    const QString text = QStringLiteral("Вопрос\nс переводом строки и длинным текстом");
    engine.setText(text);
    QVERIFY(engine.lineCount() > 2);
    engine.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

QTEST_MAIN(WrapEngineTest)
#include "wrap_engine_test.moc"
