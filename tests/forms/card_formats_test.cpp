// The load and save commands with the files of other flashcard programs and of spreadsheets:
// the file's content (and name) decides what a load reads, the file type chosen what a save
// writes, and a damaged file appends nothing and says why in Russian, naming file and line.
#include "form_fixture.h"

#include "core/formats/card_file.h"
#include "core/formats/dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// Resolves links and dot segments, so two spellings of one folder compare equal. QFileInfo gives
// an empty string for a path that does not exist, so both sides of a comparison must exist.
QString asCurrent(const QString& folder) {
    return QFileInfo(folder).canonicalFilePath();
}

const QByteArray kKvtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<kvtml version=\"2.0\"><entries>"
                          "<entry id=\"0\"><translation id=\"0\"><text>кот</text></translation>"
                          "<translation id=\"1\"><text>cat</text></translation></entry>"
                          "<entry id=\"1\"><translation id=\"0\"><text>монитор</text>"
                          "<comment>экран</comment></translation></entry>"
                          "</entries></kvtml>\n";

} // namespace

// Each test slot is run once for every row its _data slot adds, and reads that row's columns with
// QFETCH under the names given there.
class CardFormatsTest : public QObject {
    Q_OBJECT
private slots:
    void load_otherFormat_appendsTheCardsNumbered_data();
    void load_otherFormat_appendsTheCardsNumbered();
    void load_damagedFile_saysWhereAndAppendsNothing_data();
    void load_damagedFile_saysWhereAndAppendsNothing();
    void save_chosenType_writesItsFormat_data();
    void save_chosenType_writesItsFormat();
};

// The fixture starts with two cards, so each expected row, in the number|question|answer| form
// rowsOf gives, starts at card 3. The reader is chosen by content first and name second.
void CardFormatsTest::load_otherFormat_appendsTheCardsNumbered_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // Named .txt yet read as KVTML, so the content outweighs the name. The second entry has no
    // translation 1, and its comment becomes the answer.
    QTest::newRow("KVTML, whatever its name")
        << "слова.txt" << kKvtml << QStringList{"3|кот|cat|", "4|монитор|экран|"};
    // The header lines give no cards. With html on, the bold tag is stripped and &amp; becomes &.
    // The tag column the header names is dropped.
    QTest::newRow("Anki export") << "notes.txt"
                                 << QByteArray("#separator:tab\n#html:true\n#tags column:3\n"
                                               "<b>q</b>\ta&amp;b\ttag\n")
                                 << QStringList{"3|q|a&b|"};
    // CRLF endings are accepted, and the tab inside the quoted field comes back as a space, as the
    // second expected row shows.
    QTest::newRow("tab-separated table") << "t.tsv" << QByteArray("q1\ta1\r\n\"q\t2\"\ta2\r\n")
                                         << QStringList{"3|q1|a1|", "4|q 2|a2|"};
    QTest::newRow("tab table by its other name")
        << "t.tab" << QByteArray("q1\ta1\n") << QStringList{"3|q1|a1|"};
    // The leading byte-order mark does not reach the question, and the semicolon inside quotes
    // stays in the answer instead of splitting it.
    QTest::newRow("CSV with semicolons")
        << "t.csv" << QByteArray("\xEF\xBB\xBFq1;\"a;1\"\n") << QStringList{"3|q1|a;1|"};
    // Lines pair up as question then answer, so the tab stays inside the question instead of
    // splitting a column as a table would.
    QTest::newRow("a dictionary stays a dictionary")
        << "d.txt" << QByteArray("q1\tx\r\na1\r\n") << QStringList{"3|q1\tx|a1|"};
}

// The drill is started before the load so the callback can show the load stops it. Afterwards: no
// error, the appended rows follow the two starting cards, Lbl44's caption equals the new card
// count, and LoadDir is the file's folder.
void CardFormatsTest::load_otherFormat_appendsTheCardsNumbered() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    FormFixture fx;
    QVERIFY(QDir(fx.dir.path()).mkdir("in"));
    fx.writeFile("in/" + name, bytes);
    forms::TForm1& f = fx.startWithCards(2);
    f.ActStart.Execute();
    bool stoppedWhileOpen = false;
    // The callback given with the scripted answer records the drill's state at the moment the
    // dialog is shown.
    fx.dialogs.push(std::optional<QString>(fx.path("in/" + name)),
                    [&] { stoppedWhileOpen = f.Stopped && !f.Running; });
    f.Mn3LoadClick();
    f.finishWork();
    QVERIFY(fx.errors.isEmpty());
    QVERIFY(stoppedWhileOpen);
    // mid(3) skips the header and the two starting cards, leaving only what the load appended.
    QCOMPARE(test::rowsOf(*f.StringGrid3).mid(3), rows);
    QCOMPARE(f.Lbl44->caption(), QString::number(2 + rows.size()));
    QCOMPARE(asCurrent(f.LoadDir), asCurrent(fx.path("in")));
}

// Each expected message names the file and the line where the damage shows, and says no cards were
// added.
void CardFormatsTest::load_damagedFile_saysWhereAndAppendsNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("broken XML")
        << "слова.kvtml" << QByteArray(kKvtml).replace("</entries>", "\n\n</entriez>")
        << "Файл «слова.kvtml» повреждён, строка 4: закрывающий тег не совпадает с открывающим. "
           "Карточки из него не добавлены.";
    QTest::newRow("unclosed quote")
        << "t.csv" << QByteArray("q;a\nr;\"b\nc\n")
        << "Файл «t.csv» повреждён, строка 2: кавычка, открытая здесь, не закрыта до конца "
           "файла. Карточки из него не добавлены.";
    QTest::newRow("header naming a column not there")
        << "notes.txt" << QByteArray("#separator:tab\n#deck column:3\nq\ta\tdeck\nr\ta\n")
        << "Файл «notes.txt» повреждён, строка 4: в записи нет столбца 3, названного в "
           "заголовке «#deck column:3». Карточки из него не добавлены.";
    // The box quotes a short excerpt of a long text, never the text itself.
    QTest::newRow("separator line of a megabyte")
        << "export.txt"
        << "#separator:" + QByteArray(1 << 20, 's') + "\nq\ta\n"
        << "Файл «export.txt» повреждён, строка 1: неизвестный разделитель полей «" +
               QString(40, 's') + "…» в заголовке. Карточки из него не добавлены.";
    QTest::newRow("KVTML element of a long name never closed")
        << "long.kvtml"
        << "<?xml version=\"1.0\"?>\n<kvtml>\n<" + QByteArray(100000, 'n') + ">\n"
        << "Файл «long.kvtml» повреждён, строка 4: документ обрывается: элемент «" +
               QString(40, 'n') + "…» не закрыт. Карточки из него не добавлены.";
}

// The load runs through the menu action so the failure reaches the error box. LoadDir must stay
// exactly the string set, the grid keeps its header and two cards (3 rows), and the drill ends
// stopped.
void CardFormatsTest::load_damagedFile_saysWhereAndAppendsNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    FormFixture fx;
    fx.writeFile(name, bytes);
    forms::TForm1& f = fx.startWithCards(2);
    f.LoadDir = fx.path("remembered");
    fx.dialogs.push(std::optional<QString>(fx.path(name)));
    f.Mn3Load->trigger();
    f.finishWork();
    QCOMPARE(fx.errors, QStringList{error});
    QCOMPARE(f.StringGrid3->rowCount(), 3);
    QCOMPARE(f.LoadDir, fx.path("remembered"));
    QVERIFY(f.Stopped);
}

// type is the dialog's 1-based index into the save filter checked at the end: 1 text files, 2 all
// files, 3 KVTML, 4 tab-separated table. The chosen type, not the extension, decides the format,
// so type 2 writes a dictionary even for a .tsv name.
void CardFormatsTest::save_chosenType_writesItsFormat_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("text files") << 1 << "a.txt" << int(core::CardFormat::Dictionary);
    QTest::newRow("all files, even named .tsv")
        << 2 << "a.tsv" << int(core::CardFormat::Dictionary);
    QTest::newRow("KVTML") << 3 << "a.kvtml" << int(core::CardFormat::Kvtml);
    QTest::newRow("KVTML under another name") << 3 << "a.txt" << int(core::CardFormat::Kvtml);
    QTest::newRow("tab-separated table") << 4 << "a.tsv" << int(core::CardFormat::TabSeparated);
}

// The saved file is read back with the reader of the expected format, showing both the format
// written and that the cards survive it.
void CardFormatsTest::save_chosenType_writesItsFormat() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, format);
    FormFixture fx;
    fx.writeCards("learnt", 2);
    QVERIFY(QDir(fx.dir.path()).mkdir("out"));
    forms::TForm1& f = fx.startWithCards(3);
    // Question of card 2 with quotes, a comma and angle brackets: characters a table or XML writer
    // must escape for the round trip to return them unchanged.
    f.StringGrid3->setCell(1, 2, QStringLiteral("\"кот\", <кошка>"));
    fx.dialogs.push(std::optional<vcl::FileDialogChoice>({fx.path("out/" + name), type}));
    f.Mn3SaveClick();
    QVERIFY(fx.errors.isEmpty());
    QCOMPARE(asCurrent(f.SaveDir), asCurrent(fx.path("out")));

    const std::filesystem::path file(fx.path("out/" + name).toStdU16String());
    const auto written = static_cast<core::CardFormat>(format);
    core::CardList back;
    // For a dictionary only reading back is checked. Otherwise cardFormatOf must recognise the
    // format from the file's content and name; for KVTML saved as a.txt that can only come from
    // the content.
    if (written == core::CardFormat::Dictionary) {
        core::loadDictionary(file, back);
    } else {
        QCOMPARE(int(core::cardFormatOf(fx.readFile("out/" + name).toStdString(),
                                        std::filesystem::path(name.toStdU16String()))),
                 written == core::CardFormat::Kvtml ? int(core::CardFormat::Kvtml)
                                                    : int(core::CardFormat::TabSeparated));
        core::loadCardFile(file, written, back);
    }
    // Three to-learn cards were saved, so 4 counts one row beyond them, the same extra row the
    // grid has.
    QCOMPARE(back.rowCount(), 4);
    QCOMPARE(QString::fromStdString(back.cell(core::Column::Question, 2)),
             QStringLiteral("\"кот\", <кошка>"));
    // The fixture's third card has answer a3, untouched by the edit above.
    QCOMPARE(QString::fromStdString(back.cell(core::Column::Answer, 3)), QStringLiteral("a3"));
    // The save dialog offers the formats after its own types.
    QCOMPARE(fx.dialogs.fileRequests().back().filter,
             QStringLiteral("Текстовые файлы   *.txt|*.txt|Все файлы|*.*"
                            "|Словари KVTML (*.kvtml)|*.kvtml|Таблицы с табуляцией (*.tsv)|*.tsv"));
}

QTEST_MAIN(CardFormatsTest)
#include "card_formats_test.moc"
