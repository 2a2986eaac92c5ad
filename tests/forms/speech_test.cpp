// Spoken cards through the window: the two items at the end of the drill page's View menu, what
// the speech engine is asked to say in each mode and in which voice, when it is silenced, the
// choices kept in their own file across a close and a crash, and the items when no engine can
// speak.
#include "core/state/speech_choices.h"
#include "form_fixture.h"
#include "forms/text_script.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <functional>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

// Something that happens while a side is being said.
using Event = std::function<void(FormFixture&, forms::TForm1&)>;

// Converts the core encoder's output byte for byte into a QByteArray, so expected file contents
// always match what the encoder itself writes. The size is cast because std::string and QByteArray
// use different size types.
QByteArray recordOf(const core::SpeechChoices& choices) {
    const std::string bytes = core::encodeSpeechChoices(choices);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What the user does in the drill, by name: the steps of a row of cases.
void step(forms::TForm1& f, const QString& name) {
    // Maps each step name to the form handler a user's action would reach. An unknown name fails
    // through QFAIL, which returns only from this function, so callers must check
    // QTest::currentTestFailed() afterwards. QChar(13) is the carriage return that the Enter key
    // delivers.
    if (name == "start")
        f.ActStart.Execute();
    else if (name == "second half")
        f.Timer2->fire();
    else if (name == "question click")
        f.Pn1Click();
    else if (name == "answer click")
        f.Pn2Click();
    else if (name == "enter")
        f.FormKeyPress(QChar(13));
    else
        QFAIL(qPrintable("no such step: " + name));
}

// A window over the cards, with the sides to be spoken checked as the user checks them.
forms::TForm1& speakingWindow(FormFixture& fx, const QList<QPair<QString, QString>>& cards,
                              bool question, bool answer) {
    // The study file holds each card as a question line and then an answer line, and each line
    // ends in CRLF.
    QByteArray study;
    for (const auto& [q, a] : cards)
        study += q.toUtf8() + "\r\n" + a.toUtf8() + "\r\n";
    fx.writeFile("study", study);
    // The window starts on a fresh fixture, so both speech items start unchecked. Each trigger
    // therefore checks its item, as a click would.
    forms::TForm1& f = fx.start();
    f.RadioButton1->setChecked(true);
    if (question)
        f.MnSayQuestion->trigger();
    if (answer)
        f.MnSayAnswer->trigger();
    // Triggering the items may already start the engine. Clearing the recorded calls leaves only
    // what the test's own steps cause.
    fx.speaker.calls.clear();
    return f;
}

} // namespace

// Both declarations are needed so that QTest data columns and QFETCH can hold a TextScript and an
// Event.
Q_DECLARE_METATYPE(lexorin::forms::TextScript)
Q_DECLARE_METATYPE(Event)

class SpeechTest : public QObject {
    Q_OBJECT
private slots:
    void textScript_text_voiceOfMostOfItsLetters_data();
    void textScript_text_voiceOfMostOfItsLetters();
    void viewMenu_end_twoUncheckedItemsAfterASeparatorWithTooltipsShown();
    void shownSide_eachMode_saidAsShownInItsScriptsVoice_data();
    void shownSide_eachMode_saidAsShownInItsScriptsVoice();
    void speech_cardChangesOrDrillHalts_silenced_data();
    void speech_cardChangesOrDrillHalts_silenced();
    void choices_closeThenStart_keptInTheirOwnFile_data();
    void choices_closeThenStart_keptInTheirOwnFile();
    void speechFile_damaged_bothSilentAndWrittenWholeAtClose_data();
    void speechFile_damaged_bothSilentAndWrittenWholeAtClose();
    void choices_windowGoneWithoutClosing_journalGivesThemBack();
    void engine_unavailable_itemsDisabledWithTheReasonAndNothingSaid_data();
    void engine_unavailable_itemsDisabledWithTheReasonAndNothingSaid();
};

// The rows fix the rule for choosing a voice. The script with the most letters wins, and on a tie
// the script of the first letter wins, as the two tie rows show. Combining marks and Ukrainian
// letters count as Cyrillic, and fullwidth forms count as Latin. Letters of any other script count
// together as Other and can outnumber Latin, as in 5 Greek against 1 Latin. Text with no letters
// is Other, and Other has no voice.
void SpeechTest::textScript_text_voiceOfMostOfItsLetters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<forms::TextScript>("script");
    QTest::addColumn<QString>("voice");
    using S = forms::TextScript;
    const auto row = [](const char* name, const QString& text, S script, const char* voice) {
        QTest::newRow(name) << text << script << QString(voice);
    };
    row("Russian word", "собака", S::Cyrillic, "ru_RU");
    row("English word", "dog", S::Latin, "en_US");
    row("Ukrainian letters", "їжак", S::Cyrillic, "ru_RU");
    row("stress mark (combining)", QStringLiteral("моло\u0301ко"), S::Cyrillic, "ru_RU");
    row("accented Latin", "café naïve", S::Latin, "en_US");
    row("Cyrillic with a Latin aside", "собака (dog)", S::Cyrillic, "ru_RU");
    row("Latin with a Cyrillic aside", "a big dog (пёс)", S::Latin, "en_US");
    row("tie, Cyrillic first", "кот cat", S::Cyrillic, "ru_RU");
    row("tie, Latin first", "cat кот", S::Latin, "en_US");
    row("fullwidth Latin", QStringLiteral("\uFF44\uFF4F\uFF47"), S::Latin, "en_US");
    row("Greek", "καλημέρα", S::Other, "");
    row("Han", "東京", S::Other, "");
    row("Greek outnumbers Latin", "αβγδε x", S::Other, "");
    row("Latin outnumbers Greek", "pi is π", S::Latin, "en_US");
    row("digits and punctuation only", "12, 3-4!", S::Other, "");
    row("emoji only", QStringLiteral("\U0001F436"), S::Other, "");
    row("empty", "", S::Other, "");
}

void SpeechTest::textScript_text_voiceOfMostOfItsLetters() {
    QFETCH(QString, text);
    QFETCH(forms::TextScript, script);
    QFETCH(QString, voice);
    // Checks the script first, so a wrong voice can be traced to either the classification or the
    // voice mapping.
    QCOMPARE(forms::textScript(text), script);
    const std::optional<QLocale> language = forms::voiceLanguage(script);
    // voiceLanguage returns an empty optional for a script with no voice. The empty optional maps
    // to an empty string to match the rows' "".
    QCOMPARE(language ? language->name() : QString(), voice);
}

// The two speech items must close the View menu, after a separator that follows MnShowInd.
void SpeechTest::viewMenu_end_twoUncheckedItemsAfterASeparatorWithTooltipsShown() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const QList<QAction*> items = f.N5->actions();
    // At least four actions are needed for the index size-4 below to be valid.
    QVERIFY(items.size() > 3);
    QCOMPARE(items[items.size() - 4], static_cast<QAction*>(f.MnShowInd));
    QVERIFY(items[items.size() - 3]->isSeparator());
    QCOMPARE(items[items.size() - 2], static_cast<QAction*>(f.MnSayQuestion));
    QCOMPARE(items[items.size() - 1], static_cast<QAction*>(f.MnSayAnswer));
    for (vcl::MenuItem* item : {f.MnSayQuestion, f.MnSayAnswer}) {
        QVERIFY(item->isCheckItem());
        QVERIFY(!item->isChecked());
        QVERIFY(item->isEnabled());
    }
    QCOMPARE(f.MnSayQuestion->text(), QStringLiteral("Произносить вопрос"));
    QCOMPARE(f.MnSayAnswer->text(), QStringLiteral("Произносить ответ"));
    // Tooltips must be enabled on the menu itself, or the reason shown on disabled items would
    // never appear.
    QVERIFY(f.N5->toolTipsVisible());
    // Nothing is to be spoken: the engine is not started.
    QCOMPARE(fx.speaker.state(), vcl::SpeakerState::NotStarted);
}

// Each row drives one card through its steps. The said column holds, for each step, the whole list
// of requests made so far, each written as the voice followed by the text.
void SpeechTest::shownSide_eachMode_saidAsShownInItsScriptsVoice_data() {
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("sayQuestion");
    QTest::addColumn<bool>("sayAnswer");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("answerFirst");
    QTest::addColumn<int>("answerDelay");
    // Each step, and what has been asked to be said once it has run.
    QTest::addColumn<QStringList>("steps");
    // The list for step i includes everything from earlier steps. For example, {ru, both} means
    // the question is asked first, and then the answer is added without the question being
    // repeated.
    QTest::addColumn<QList<QStringList>>("said");
    const QString q = "собака";
    const QString a = "dog";
    const QStringList ru{"ru_RU собака"};
    const QStringList both{"ru_RU собака", "en_US dog"};
    QTest::newRow("automatic, question first")
        << q << a << true << true << true << false << 1000 << QStringList{"start", "second half"}
        << QList<QStringList>{ru, both};
    QTest::newRow("automatic, answer first")
        << q << a << true << true << true << true << 1000 << QStringList{"start", "second half"}
        << QList<QStringList>{{"en_US dog"}, {"en_US dog", "ru_RU собака"}};
    // An answer delay of 0 shows the whole card at once, so the single start step asks for both
    // sides, question first.
    QTest::newRow("automatic, whole card at once: question, then answer")
        << q << a << true << true << true << false << 0 << QStringList{"start"}
        << QList<QStringList>{both};
    QTest::newRow("automatic, answer only")
        << q << a << false << true << true << false << 1000 << QStringList{"start", "second half"}
        << QList<QStringList>{{}, {"en_US dog"}};
    QTest::newRow("automatic, neither")
        << q << a << false << false << true << false << 1000 << QStringList{"start", "second half"}
        << QList<QStringList>{{}, {}};
    QTest::newRow("manual, question drawn, answer revealed")
        << q << a << true << true << false << false << 1000
        << QStringList{"question click", "answer click"} << QList<QStringList>{ru, both};
    QTest::newRow("manual, answer drawn, question revealed")
        << q << a << true << true << false << false << 1000
        << QStringList{"answer click", "question click"}
        << QList<QStringList>{{"en_US dog"}, {"en_US dog", "ru_RU собака"}};
    QTest::newRow("manual, question only, answer revealed")
        << q << a << true << false << false << false << 1000
        << QStringList{"question click", "answer click"} << QList<QStringList>{ru, ru};
    QTest::newRow("manual, Enter draws the whole card")
        << q << a << true << true << false << false << 1000 << QStringList{"enter"}
        << QList<QStringList>{both};
    // Text of the Other script is said in the engine's default voice, while the Latin answer still
    // gets its own voice.
    QTest::newRow("another script in the default voice")
        << "東京"
        << "Tokyo" << true << true << true << false << 1000 << QStringList{"start", "second half"}
        << QList<QStringList>{{"default 東京"}, {"default 東京", "en_US Tokyo"}};
    // Forty words overflow the shown lines. The expected request is the whole text in one piece,
    // so speech must not follow the wrapped display.
    QTest::newRow("the whole text of a long side, not its shown lines")
        << QString("слово ").repeated(40).trimmed() << a << true << false << true << false << 1000
        << QStringList{"start"}
        << QList<QStringList>{{"ru_RU " + QString("слово ").repeated(40).trimmed()}};
}

// Sets the mode, order and delay after the speech items are checked. It then clears the calls
// again, so that only the steps' own requests are compared.
void SpeechTest::shownSide_eachMode_saidAsShownInItsScriptsVoice() {
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(bool, sayQuestion);
    QFETCH(bool, sayAnswer);
    QFETCH(bool, automatic);
    QFETCH(bool, answerFirst);
    QFETCH(int, answerDelay);
    QFETCH(QStringList, steps);
    QFETCH(QList<QStringList>, said);
    FormFixture fx;
    forms::TForm1& f = speakingWindow(fx, {{question, answer}}, sayQuestion, sayAnswer);
    f.CheckBox2->setChecked(automatic);
    (answerFirst ? f.RadioButton2 : f.RadioButton1)->setChecked(true);
    f.UpDown2->setPosition(answerDelay);
    // Confirms that the delay reached the edit control. A delay set but not applied would
    // otherwise make the timing rows pass or fail for the wrong reason.
    QCOMPARE(f.Edit2->text().toInt(), answerDelay);
    fx.speaker.calls.clear();
    for (int i = 0; i < steps.size(); ++i) {
        step(f, steps[i]);
        // QFAIL inside step() only leaves step(). Returning here stops the test from indexing said
        // or reporting a second failure.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fx.speaker.saying(), said[i]);
    }
    // Every row must also finish without a reported error.
    QCOMPARE(fx.errors, QStringList());
}

// Each row starts with the first card's question being said and then applies one event. saying is
// what is still being spoken afterwards: empty when the event silences speech, or the next card's
// question when a new card is drawn.
void SpeechTest::speech_cardChangesOrDrillHalts_silenced_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<Event>("event");
    // What is being said afterwards: a new card is said anew, nothing else.
    QTest::addColumn<QStringList>("saying");
    const auto row = [](const char* name, bool automatic, Event event, QStringList saying = {}) {
        QTest::newRow(name) << automatic << event << saying;
    };
    row("next card of the automatic drill", true,
        [](FormFixture&, forms::TForm1& f) { f.Timer1->fire(); }, {"ru_RU кошка"});
    row("pause", true, [](FormFixture&, forms::TForm1& f) { f.ActStop.Execute(); });
    row("pause by Enter", true, [](FormFixture&, forms::TForm1& f) { f.FormKeyPress(QChar(13)); });
    row("full stop", true, [](FormFixture&, forms::TForm1& f) { f.MnStopClick(); });
    row("card area's menu", true, [](FormFixture&, forms::TForm1& f) { f.PU01Popup(); });
    row("manual mode switched on", true,
        [](FormFixture&, forms::TForm1& f) { f.CheckBox2->setChecked(false); });
    row("drill page left", true,
        [](FormFixture&, forms::TForm1& f) { f.PageControl1->setCurrentWidget(f.TabSheet3); });
    row("window left with the pause option", true, [](FormFixture&, forms::TForm1& f) {
        f.CheckBox1->setChecked(true);
        f.ApplicationEvents1Deactivate();
    });
    row("card retired by the middle button", true,
        [](FormFixture&, forms::TForm1& f) { f.Pn1MouseDown(Qt::MiddleButton); });
    // Unchecking the question item while it is being said must stop it at once, not just on the
    // next card.
    row("question no longer to be spoken", true,
        [](FormFixture&, forms::TForm1& f) { f.MnSayQuestion->trigger(); });
    row("window closed", true, [](FormFixture&, forms::TForm1& f) { QVERIFY(f.close()); });
    // Destroying the window without closing it must still silence the engine, which the fixture
    // outlives.
    row("window destroyed", true, [](FormFixture& fx, forms::TForm1&) { fx.form.reset(); });
    row("manual: another card drawn", false, [](FormFixture&, forms::TForm1& f) { f.Pn1Click(); },
        {"ru_RU кошка"});
    // The font dialog is cancelled with an empty optional. Its callback runs while the dialog is
    // open and records what is being said at that moment.
    row("manual: a font dialog open", false, [](FormFixture& fx, forms::TForm1& f) {
        // The initial value is not a possible speech list. If the callback never runs, the
        // comparison below fails instead of passing on an empty list.
        QStringList whileOpen{"not asked"};
        fx.dialogs.push(std::optional<vcl::Font>(), [&] { whileOpen = fx.speaker.saying(); });
        f.Mn1font1Click();
        QCOMPARE(whileOpen, QStringList());
    });
}

// Uses two cards, with only the question spoken, so a new card shows up as a different Cyrillic
// request.
void SpeechTest::speech_cardChangesOrDrillHalts_silenced() {
    QFETCH(bool, automatic);
    QFETCH(Event, event);
    QFETCH(QStringList, saying);
    FormFixture fx;
    forms::TForm1& f = speakingWindow(fx, {{"собака", "dog"}, {"кошка", "cat"}}, true, false);
    f.CheckBox2->setChecked(automatic);
    // The fixture's random source yields 0 first and then 1, so the first draw is the first card
    // and the next draw is the second card.
    fx.random.values = {0, 1};
    // The automatic drill starts from its action, while manual mode draws a card by clicking the
    // question panel.
    automatic ? f.ActStart.Execute() : f.Pn1Click();
    QCOMPARE(fx.speaker.saying(), QStringList{"ru_RU собака"});
    event(fx, f);
    // Events that verify something themselves, such as closing or the font dialog, can fail
    // mid-row. Stopping here avoids a second, misleading failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fx.speaker.saying(), saying);
}

void SpeechTest::choices_closeThenStart_keptInTheirOwnFile_data() {
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("answer");
    QTest::newRow("question") << true << false;
    QTest::newRow("answer") << false << true;
    QTest::newRow("both") << true << true;
    QTest::newRow("neither") << false << false;
}

// The speech file is read right after close, and the settings file is kept as it was then. The
// second close must leave that settings file byte for byte unchanged, so the choices live only in
// their own file.
void SpeechTest::choices_closeThenStart_keptInTheirOwnFile() {
    QFETCH(bool, question);
    QFETCH(bool, answer);
    FormFixture fx;
    forms::TForm1& f = speakingWindow(fx, {{"собака", "dog"}}, question, answer);
    QVERIFY(f.close());
    const QByteArray settings = fx.readFile("data.dat");
    QCOMPARE(fx.readFile("speech"), recordOf({question, answer}));

    fx.speaker.calls.clear();
    // A second start in the same fixture reads back the files that the first close left.
    forms::TForm1& again = fx.start();
    QCOMPARE(again.MnSayQuestion->isChecked(), question);
    QCOMPARE(again.MnSayAnswer->isChecked(), answer);
    // The engine is started at once only when something is to be spoken.
    QCOMPARE(fx.speaker.calls.contains("start"), question || answer);
    // The settings record knows nothing of it.
    QVERIFY(again.close());
    QCOMPARE(fx.readFile("data.dat"), settings);
}

// Each row is a speech file that does not decode as a record: wrong length, one changed byte,
// plain text, or a large file. Each must be treated as no choice at all.
void SpeechTest::speechFile_damaged_bothSilentAndWrittenWholeAtClose_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray both = recordOf({true, true});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << both.left(9);
    QTest::newRow("grown") << both + "x";
    QTest::newRow("a bit changed") << QByteArray(both).replace(5, 1, "\x07");
    QTest::newRow("other version") << QByteArray(both).replace(4, 1, "\x02");
    QTest::newRow("text") << QByteArray("question=1\nanswer=1\n");
    QTest::newRow("a megabyte of ones") << QByteArray(1 << 20, '\xFF');
}

// For any damaged file, both items start unchecked and the engine is not started. The close then
// replaces the file with the encoding of the default choices, and no error is reported to the
// user.
void SpeechTest::speechFile_damaged_bothSilentAndWrittenWholeAtClose() {
    QFETCH(QByteArray, bytes);
    FormFixture fx;
    fx.writeFile("speech", bytes);
    forms::TForm1& f = fx.start();
    QVERIFY(!f.MnSayQuestion->isChecked());
    QVERIFY(!f.MnSayAnswer->isChecked());
    QVERIFY(!fx.speaker.calls.contains("start"));
    QVERIFY(f.close());
    QCOMPARE(fx.readFile("speech"), recordOf({}));
    QCOMPARE(fx.errors, QStringList());
}

// With the journal on, the toggled choices are journaled and flushed while the window is open. The
// window is then destroyed without closing, so the speech file still holds the old record.
void SpeechTest::choices_windowGoneWithoutClosing_journalGivesThemBack() {
    FormFixture fx;
    fx.journal = true;
    fx.writeFile("speech", recordOf({true, false}));
    forms::TForm1& f = fx.start();
    QVERIFY(f.MnSayQuestion->isChecked());
    f.MnSayQuestion->trigger();
    f.MnSayAnswer->trigger();
    // The choices must be journaled and then flushed. Only what reaches the journal before the
    // window is gone can be given back.
    f.journalStateFiles();
    f.flushJournal();
    fx.form.reset(); // no close: the file stays as it was

    QCOMPARE(fx.readFile("speech"), recordOf({true, false}));
    fx.speaker.calls.clear();
    // The next start prefers the journal's choices over the stale file. Because the answer is now
    // to be spoken, the engine is started at once.
    forms::TForm1& again = fx.start();
    QVERIFY(!again.MnSayQuestion->isChecked());
    QVERIFY(again.MnSayAnswer->isChecked());
    QVERIFY(fx.speaker.calls.contains("start"));
    QVERIFY(again.close());
    // Once this close writes the file, it holds the choices the journal gave back.
    QCOMPARE(fx.readFile("speech"), recordOf({false, true}));
}

void SpeechTest::engine_unavailable_itemsDisabledWithTheReasonAndNothingSaid_data() {
    QTest::addColumn<bool>("fromTheStart");
    QTest::newRow("no engine from the start") << true;
    QTest::newRow("the engine fails while the window is open") << false;
}

// The choices stay as they were, shown but disabled; the menu shows why when the mouse rests
// on an item.
void SpeechTest::engine_unavailable_itemsDisabledWithTheReasonAndNothingSaid() {
    // Covers an engine that is missing at start-up and one that fails later. The same reason text
    // is expected on both items either way.
    QFETCH(bool, fromTheStart);
    const QString reason = QStringLiteral(
        "Синтезатор речи недоступен: нет связи со службой речи (speech-dispatcher).");
    FormFixture fx;
    fx.writeCards("study", 2);
    fx.writeFile("speech", recordOf({true, true}));
    if (fromTheStart)
        fx.speaker.fail(reason);
    forms::TForm1& f = fx.start();
    if (!fromTheStart) {
        // In the later-failure row, the items are first shown enabled. This proves that disabling
        // them follows the failure itself.
        QVERIFY(f.MnSayQuestion->isEnabled());
        fx.speaker.fail(reason);
    }
    for (vcl::MenuItem* item : {f.MnSayQuestion, f.MnSayAnswer}) {
        QVERIFY(!item->isEnabled());
        // A disabled item keeps its check mark, so the user's choice is kept even though nothing
        // can be spoken.
        QVERIFY(item->isChecked());
        QCOMPARE(item->toolTip(), reason);
    }
    // The other items keep their captions as tooltips, which Qt does not show.
    QCOMPARE(f.MnShowInd->toolTip(), f.MnShowInd->text());

    // The tooltip check needs a real exposed window and popup. A ToolTip help event is sent to the
    // centre of the answer item, and QTRY_COMPARE waits until Qt shows the tip.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.N5->popup(f.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(f.N5));
    const QPoint at = f.N5->actionGeometry(f.MnSayAnswer).center();
    QHelpEvent hover(QEvent::ToolTip, at, f.N5->mapToGlobal(at));
    QCoreApplication::sendEvent(f.N5, &hover);
    QTRY_COMPARE(QToolTip::text(), reason);
    // Hides the popup before the drill runs, so the open menu does not stay over the later steps.
    f.N5->hide();

    fx.speaker.calls.clear();
    // Runs the drill through both halves of a card. said() is then checked empty, so no request is
    // made, not even one that ends at once.
    f.ActStart.Execute();
    f.Timer2->fire();
    QCOMPARE(fx.speaker.said(), QStringList());
    QVERIFY(f.close());
    // The close still writes the kept choices back unchanged, even though the engine never worked.
    QCOMPARE(fx.readFile("speech"), recordOf({true, true}));
}

QTEST_MAIN(SpeechTest)
#include "speech_test.moc"
