// The settings page and the settings record in the window: the design values, the up-downs and
// their step, the restore commands, applying records (good, short, damaged), and the state files
// written at close and read at the next start.
#include "form_fixture.h"
#include "forms/design.h"
#include "forms/settings_table.h"

#include "core/dir_file.h"

#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <csignal>

#include <sys/resource.h>

using namespace lexorin;
using lexorin::test::FormFixture;

namespace {

double screenDpi() {
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// The record of the design values, as a first window captures them.
core::TSettingsRec designRecord() {
    FormFixture fx;
    return fx.start().DefaultSettings;
}

QByteArray bytesOf(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

core::TSettingsRec recordIn(const QByteArray& bytes) {
    return core::decodeSettingsRec(std::string_view(bytes.constData(), bytes.size())).value();
}

core::TPositionRec positionIn(const QByteArray& bytes) {
    return core::decodePositionRec(std::string_view(bytes.constData(), bytes.size())).value();
}

// Every setting away from its design value, as a user might leave them.
void changeEverySetting(forms::TForm1& f) {
    const forms::SettingsTable& table = forms::settingsTable();
    for (const forms::FontSetting& s : table.fonts)
        s.apply(f, vcl::Font(QFont(QStringLiteral("DejaVu Sans Mono"), 7), QColor(1, 2, 3), 77,
                             vcl::kPitchFixed));
    for (const forms::ColorSetting& s : table.colors)
        s.apply(f, QColor(4, 5, 6));
    for (const forms::NumericSetting& s : table.numerics)
        (f.*s.upDown)->setPosition(s.designValue == s.min ? s.max : s.min);
    for (const forms::FlagSetting& s : table.flags)
        s.setChecked(f, !s.designValue);
}

void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

enum class Via { Key, Mouse };

} // namespace

Q_DECLARE_METATYPE(Via)

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void designValues_atStart_capturedAsTheTableGives();
    void upDown_press_movesByTheStepWithinTheRangeAndSetsTheTimer_data();
    void upDown_press_movesByTheStepWithinTheRangeAndSetsTheTimer();
    void restoreSettings_afterChanges_optionsBackLookKept();
    void restoreLook_afterChanges_fontsAndColoursBackOptionsKept();
    void applyOptions_orderAndAddFlags_laterTrueFlagWinsNoneWhenAllFalse_data();
    void applyOptions_orderAndAddFlags_laterTrueFlagWinsNoneWhenAllFalse();
    void applyOptions_showIndicators_countersFollowOtherLabelsKept_data();
    void applyOptions_showIndicators_countersFollowOtherLabelsKept();
    void dataFile_outOfRange_clampedIntoRangeInRangeKept_data();
    void dataFile_outOfRange_clampedIntoRangeInRangeKept();
    void dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord_data();
    void dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord();
    void applyLook_sizeAndHeight_sizeDecides_data();
    void applyLook_sizeAndHeight_sizeDecides();
    void dataFile_damagedQuestionFont_appliedAndCodesWrittenBack_data();
    void dataFile_damagedQuestionFont_appliedAndCodesWrittenBack();
    void pauseOption_clickOnTextPanelOrBox_toggles_data();
    void pauseOption_clickOnTextPanelOrBox_toggles();
    void settingsPage_windowResized_twoEqualColumns_data();
    void settingsPage_windowResized_twoEqualColumns();
    void close_maximized_keepsBoundsReadAtStart_data();
    void close_maximized_keepsBoundsReadAtStart();
    void positionFile_bounds_keptOnAScreenMovedWhenOffAll_data();
    void positionFile_bounds_keptOnAScreenMovedWhenOffAll();
    void restart_everythingChanged_comesBackAsLeft();
    void close_settingsWriteFails_previousKeptOthersWrittenSilently();
};

void SettingsTest::initTestCase() {
    // As the program does: the design's faces are drawn with substitutes.
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

void SettingsTest::designValues_atStart_capturedAsTheTableGives() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const forms::SettingsTable& table = forms::settingsTable();
    const core::TSettingsRec& rec = f.DefaultSettings;
    for (const forms::FontSetting& s : table.fonts) {
        const core::TFontRec& font = rec.*s.field;
        QCOMPARE(font.Name, std::string(s.designValue.name));
        QCOMPARE(font.Size, s.designValue.size);
        // The height the platform gives the size at the screen's resolution.
        QCOMPARE(font.Height,
                 static_cast<std::int32_t>(-std::lround(s.designValue.size * screenDpi() / 72.0)));
        QCOMPARE(font.Color, s.designValue.color);
        QCOMPARE(font.Charset, s.designValue.charset);
        QCOMPARE(font.Pitch, vcl::kPitchDefault);
        QCOMPARE(font.Style, std::uint8_t{0});
    }
    for (const forms::ColorSetting& s : table.colors)
        QCOMPARE(rec.*s.field, s.designValue);
    for (const forms::NumericSetting& s : table.numerics) {
        QCOMPARE(rec.*s.field, s.designValue);
        QCOMPARE((f.*s.edit)->text(), QString::number(s.designValue));
        QVERIFY((f.*s.edit)->isReadOnly());
    }
    for (const forms::FlagSetting& s : table.flags)
        QCOMPARE(rec.*s.field, s.designValue);
    // Nothing was read, so the design values are also what the controls hold.
    QCOMPARE(forms::CollectSettings(f), rec);
    // The delays' step follows the value shown at start-up.
    QCOMPARE(f.UpDown1->increment(), 500);
    QCOMPARE(f.UpDown2->increment(), 500);
    QCOMPARE(f.Timer1->interval(), 3000);
    QCOMPARE(f.Timer2->interval(), 3000);
    QVERIFY(f.Button1->isEnabled());
    QVERIFY(f.Button2->isEnabled());
}

void SettingsTest::upDown_press_movesByTheStepWithinTheRangeAndSetsTheTimer_data() {
    QTest::addColumn<int>("upDown");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<Via>("via");
    QTest::addColumn<int>("to");
    // clang-format off
    QTest::newRow("question delay up from 50")      << 1 << 50    << true  << Via::Key   << 100;
    QTest::newRow("question delay up from 350")     << 1 << 350   << true  << Via::Mouse << 400;
    QTest::newRow("question delay up from 400")     << 1 << 400   << true  << Via::Key   << 500;
    QTest::newRow("question delay up from 1000")    << 1 << 1000  << true  << Via::Mouse << 1100;
    QTest::newRow("question delay up from 1100")    << 1 << 1100  << true  << Via::Key   << 1400;
    QTest::newRow("question delay up from 2000")    << 1 << 2000  << true  << Via::Key   << 2300;
    QTest::newRow("question delay up from 2300")    << 1 << 2300  << true  << Via::Mouse << 2800;
    QTest::newRow("question delay up from 29800")   << 1 << 29800 << true  << Via::Key   << 30000;
    QTest::newRow("question delay up at 30000")     << 1 << 30000 << true  << Via::Mouse << 30000;
    QTest::newRow("question delay down from 3000")  << 1 << 3000  << false << Via::Key   << 2500;
    QTest::newRow("question delay down from 2500")  << 1 << 2500  << false << Via::Mouse << 2000;
    QTest::newRow("question delay down from 2000")  << 1 << 2000  << false << Via::Key   << 1700;
    QTest::newRow("question delay down from 1100")  << 1 << 1100  << false << Via::Key   << 800;
    QTest::newRow("question delay down from 400")   << 1 << 400   << false << Via::Mouse << 300;
    QTest::newRow("question delay down from 300")   << 1 << 300   << false << Via::Key   << 250;
    QTest::newRow("question delay down from 100")   << 1 << 100   << false << Via::Key   << 50;
    QTest::newRow("question delay down at 50")      << 1 << 50    << false << Via::Mouse << 50;
    QTest::newRow("answer delay down from 50")      << 2 << 50    << false << Via::Key   << 0;
    QTest::newRow("answer delay down at 0")         << 2 << 0     << false << Via::Key   << 0;
    QTest::newRow("answer delay up from 0")         << 2 << 0     << true  << Via::Mouse << 50;
    QTest::newRow("answer delay up from 1000")      << 2 << 1000  << true  << Via::Key   << 1100;
    QTest::newRow("answer delay down from 1100")    << 2 << 1100  << false << Via::Mouse << 800;
    QTest::newRow("answer delay up at 30000")       << 2 << 30000 << true  << Via::Key   << 30000;
    QTest::newRow("rotation size up from 8")        << 3 << 8     << true  << Via::Key   << 9;
    QTest::newRow("rotation size down at 1")        << 3 << 1     << false << Via::Mouse << 1;
    QTest::newRow("rotation size up at 99")         << 3 << 99    << true  << Via::Key   << 99;
    QTest::newRow("repeat limit down from 8")       << 4 << 8     << false << Via::Mouse << 7;
    QTest::newRow("repeat limit down from 2")       << 4 << 2     << false << Via::Key   << 1;
    QTest::newRow("repeat limit up from 98")        << 4 << 98    << true  << Via::Key   << 99;
    // clang-format on
}

void SettingsTest::upDown_press_movesByTheStepWithinTheRangeAndSetsTheTimer() {
    QFETCH(int, upDown);
    QFETCH(int, from);
    QFETCH(bool, up);
    QFETCH(Via, via);
    QFETCH(int, to);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const forms::NumericSetting& row = forms::settingsTable().numerics[upDown - 1];
    vcl::UpDown* control = f.*row.upDown;
    QLineEdit* edit = f.*row.edit;
    // The value is reached as the program reaches it, through its change handling.
    control->setPosition(from);
    const int timer1 = f.Timer1->interval();
    const int timer2 = f.Timer2->interval();

    if (via == Via::Key) {
        edit->setFocus();
        QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down);
    } else {
        const QList<QToolButton*> arrows = control->findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        click(arrows[up ? 0 : 1]);
    }
    QCOMPARE(control->position(), to);
    QCOMPARE(edit->text(), QString::number(to));
    // The delays drive their timers; the counts touch no timer.
    QCOMPARE(f.Timer1->interval(), upDown == 1 ? to : timer1);
    QCOMPARE(f.Timer2->interval(), upDown == 2 ? to : timer2);
    QCOMPARE(fx.errors, QStringList());
}

void SettingsTest::restoreSettings_afterChanges_optionsBackLookKept() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    changeEverySetting(f);
    QVERIFY(f.Lbl333->isHidden());
    const core::TSettingsRec changed = forms::CollectSettings(f);

    click(f.Button1);
    const core::TSettingsRec restored = forms::CollectSettings(f);
    const forms::SettingsTable& table = forms::settingsTable();
    for (const forms::NumericSetting& s : table.numerics) {
        QCOMPARE(restored.*s.field, s.designValue);
        QCOMPARE((f.*s.edit)->text(), QString::number(s.designValue));
    }
    for (const forms::FlagSetting& s : table.flags)
        QCOMPARE(restored.*s.field, s.designValue);
    QCOMPARE(f.Timer1->interval(), 3000);
    QCOMPARE(f.Timer2->interval(), 3000);
    QCOMPARE(f.UpDown1->increment(), 500);
    QVERIFY(!f.Lbl333->isHidden());
    QVERIFY(!f.Lbl444->isHidden());
    for (const forms::FontSetting& s : table.fonts)
        QCOMPARE(restored.*s.field, changed.*s.field);
    for (const forms::ColorSetting& s : table.colors)
        QCOMPARE(restored.*s.field, changed.*s.field);
    // The pop-up menu's item does the same.
    changeEverySetting(f);
    f.N35->trigger();
    for (const forms::NumericSetting& s : table.numerics)
        QCOMPARE((f.*s.upDown)->position(), s.designValue);
    QCOMPARE(fx.errors, QStringList());
}

void SettingsTest::restoreLook_afterChanges_fontsAndColoursBackOptionsKept() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    changeEverySetting(f);
    const core::TSettingsRec changed = forms::CollectSettings(f);

    click(f.Button2);
    const core::TSettingsRec restored = forms::CollectSettings(f);
    const forms::SettingsTable& table = forms::settingsTable();
    for (const forms::FontSetting& s : table.fonts)
        QCOMPARE(restored.*s.field, f.DefaultSettings.*s.field);
    for (const forms::ColorSetting& s : table.colors)
        QCOMPARE(restored.*s.field, s.designValue);
    for (const forms::NumericSetting& s : table.numerics)
        QCOMPARE(restored.*s.field, changed.*s.field);
    for (const forms::FlagSetting& s : table.flags)
        QCOMPARE(restored.*s.field, changed.*s.field);
    // The engines and the entry memos follow their fonts and colours.
    QCOMPARE(vcl::fontOf(f.Re1), vcl::fontOf(f.Pn1));
    QCOMPARE(vcl::fontOf(f.Re2), vcl::fontOf(f.Pn2));
    QCOMPARE(vcl::fontOf(f.Mm1), vcl::fontOf(f.StringGrid3));
    QCOMPARE(f.Mm2->palette().color(QPalette::Base), QColor(192, 192, 192));
    for (vcl::Label* l : {f.Lbl444, f.LblPause, f.lblauto})
        QCOMPARE(forms::fontColor(l), QColor(Qt::white));
    changeEverySetting(f);
    f.N37->trigger();
    QCOMPARE(f.Pn1->color(), QColor(Qt::black));
    QCOMPARE(fx.errors, QStringList());
}

void SettingsTest::applyOptions_orderAndAddFlags_laterTrueFlagWinsNoneWhenAllFalse_data() {
    QTest::addColumn<QList<bool>>("flags");   // question first, answer first, random, top, end
    QTest::addColumn<QList<bool>>("checked"); // RadioButton1 to RadioButton5
    using L = QList<bool>;
    QTest::newRow("one of each") << L{true, false, false, false, true}
                                 << L{true, false, false, false, true};
    QTest::newRow("question and answer first")
        << L{true, true, false, true, false} << L{false, true, false, true, false};
    QTest::newRow("question first and random")
        << L{true, false, true, false, true} << L{false, false, true, false, true};
    QTest::newRow("all three, both places")
        << L{true, true, true, true, true} << L{false, false, true, false, true};
    QTest::newRow("all false") << L{false, false, false, false, false}
                               << L{false, false, false, false, false};
}

void SettingsTest::applyOptions_orderAndAddFlags_laterTrueFlagWinsNoneWhenAllFalse() {
    QFETCH(QList<bool>, flags);
    QFETCH(QList<bool>, checked);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    core::TSettingsRec rec = f.DefaultSettings;
    rec.QuestionFirst = flags[0];
    rec.AnswerFirst = flags[1];
    rec.RandomFirst = flags[2];
    rec.AddAtTop = flags[3];
    rec.AddAtEnd = flags[4];
    forms::ApplyOptions(f, rec);
    const QList<bool> actual = {f.RadioButton1->isChecked(), f.RadioButton2->isChecked(),
                                f.RadioButton3->isChecked(), f.RadioButton4->isChecked(),
                                f.RadioButton5->isChecked()};
    QCOMPARE(actual, checked);
    // A group left with none checked still takes a user's choice as a group.
    f.RadioButton2->click();
    QVERIFY(!f.RadioButton1->isChecked() && !f.RadioButton3->isChecked());
}

void SettingsTest::applyOptions_showIndicators_countersFollowOtherLabelsKept_data() {
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("pauseShown");
    QTest::addColumn<bool>("manualShown");
    QTest::newRow("off, pause label shown") << false << true << false;
    QTest::newRow("off, manual label shown") << false << false << true;
    QTest::newRow("on, both labels hidden") << true << false << false;
    QTest::newRow("on, pause label shown") << true << true << false;
}

void SettingsTest::applyOptions_showIndicators_countersFollowOtherLabelsKept() {
    QFETCH(bool, show);
    QFETCH(bool, pauseShown);
    QFETCH(bool, manualShown);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.MnShowInd->setChecked(!show);
    f.Lbl333->setVisible(!show);
    f.Lbl444->setVisible(!show);
    f.LblPause->setVisible(pauseShown);
    f.lblauto->setVisible(manualShown);
    core::TSettingsRec rec = f.DefaultSettings;
    rec.ShowIndicators = show;
    forms::ApplyOptions(f, rec);
    QCOMPARE(f.MnShowInd->isChecked(), show);
    QCOMPARE(f.Lbl333->isHidden(), !show);
    QCOMPARE(f.Lbl444->isHidden(), !show);
    QCOMPARE(f.LblPause->isHidden(), !pauseShown);
    QCOMPARE(f.lblauto->isHidden(), !manualShown);
}

void SettingsTest::dataFile_outOfRange_clampedIntoRangeInRangeKept_data() {
    QTest::addColumn<int>("upDown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("applied");
    // clang-format off
    QTest::newRow("question delay below its range") << 1 << 10     << 50;
    QTest::newRow("question delay off the step")    << 1 << 2999   << 2999;
    QTest::newRow("question delay past 16 bits")    << 1 << 40000  << 50; // reads as -25536
    QTest::newRow("question delay above its range") << 1 << 30001  << 30000;
    QTest::newRow("answer delay negative")          << 2 << -1     << 0;
    QTest::newRow("answer delay 0")                 << 2 << 0      << 0;
    QTest::newRow("answer delay at the top")        << 2 << 30000  << 30000;
    QTest::newRow("rotation size 0")                << 3 << 0      << 1;
    QTest::newRow("rotation size most negative")    << 3 << -32768 << 1;
    QTest::newRow("rotation size 100")              << 3 << 100    << 99;
    QTest::newRow("rotation size 55")               << 3 << 55     << 55;
    QTest::newRow("repeat limit -5")                << 4 << -5     << 1;
    QTest::newRow("repeat limit 32767")             << 4 << 32767  << 99;
    QTest::newRow("repeat limit 1")                 << 4 << 1      << 1;
    // clang-format on
}

void SettingsTest::dataFile_outOfRange_clampedIntoRangeInRangeKept() {
    QFETCH(int, upDown);
    QFETCH(int, stored);
    QFETCH(int, applied);
    const forms::NumericSetting& row = forms::settingsTable().numerics[upDown - 1];
    core::TSettingsRec rec = designRecord();
    rec.*row.field = stored;
    FormFixture fx;
    fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(rec)));
    forms::TForm1& f = fx.start();
    QCOMPARE((f.*row.upDown)->position(), applied);
    QCOMPARE((f.*row.edit)->text(), QString::number(applied));
    if (upDown == 1)
        QCOMPARE(f.Timer1->interval(), applied);
    if (upDown == 2)
        QCOMPARE(f.Timer2->interval(), applied);
    QVERIFY(fx.errors.isEmpty());
}

void SettingsTest::dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord_data() {
    QTest::addColumn<int>("size"); // -1: no file
    QTest::newRow("missing") << -1;
    QTest::newRow("empty") << 0;
    QTest::newRow("1000 bytes") << 1000;
    QTest::newRow("one byte short") << 1167;
}

void SettingsTest::dataFile_shortOrMissing_designKeptAndCloseWritesWholeRecord() {
    QFETCH(int, size);
    const core::TSettingsRec design = designRecord();
    // A record with other values, cut short: none of them may be applied.
    core::TSettingsRec other = design;
    other.QuestionBackground = core::recColor(255, 0, 0);
    other.RotationSize = 20;
    other.RandomFirst = false;
    other.QuestionFirst = true;
    FormFixture fx;
    if (size >= 0)
        fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(other)).left(size));
    forms::TForm1& f = fx.start();
    QCOMPARE(forms::CollectSettings(f), design);
    QVERIFY(f.close());
    const QByteArray written = fx.readFile("data.dat");
    QCOMPARE(written.size(), 1168);
    QCOMPARE(recordIn(written), design);
}

void SettingsTest::applyLook_sizeAndHeight_sizeDecides_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("points");
    const double perPixel = 72.0 / screenDpi();
    QTest::newRow("size 12, height -100") << 12 << -100 << 12.0;
    QTest::newRow("size 12, height 0") << 12 << 0 << 12.0;
    QTest::newRow("size 0, height -40") << 0 << -40 << 40 * perPixel;
    QTest::newRow("negative size, positive height") << -3 << 40 << 40 * perPixel;
    QTest::newRow("size beyond the dialog's") << 100000 << -20 << 512.0;
    QTest::newRow("height beyond any size") << 0 << -2147483647 - 1 << 512.0;
}

void SettingsTest::applyLook_sizeAndHeight_sizeDecides() {
    QFETCH(int, size);
    QFETCH(int, height);
    QFETCH(double, points);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    core::TSettingsRec rec = f.DefaultSettings;
    rec.QuestionFont.Size = size;
    rec.QuestionFont.Height = height;
    forms::ApplyLook(f, rec);
    QCOMPARE(f.Pn1->font().pointSizeF(), points);
    QCOMPARE(f.Re1->font().pointSizeF(), points);
    // Written back in the record's convention at this screen's resolution.
    const core::TFontRec written = forms::CollectSettings(f).QuestionFont;
    QCOMPARE(written.Size, static_cast<std::int32_t>(std::lround(points)));
    QCOMPARE(written.Height, static_cast<std::int32_t>(-std::lround(points * screenDpi() / 72.0)));
}

void SettingsTest::dataFile_damagedQuestionFont_appliedAndCodesWrittenBack_data() {
    // Bytes put into the question font's record (at 48 in the settings record), and the bytes
    // the next close writes there; an empty expectation checks only that all went well.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("written");
    // clang-format off
    QTest::newRow("unknown charset kept")        << 0   << QByteArray("\x4d", 1)         << QByteArray("\x4d", 1);
    QTest::newRow("unknown pitch kept")          << 268 << QByteArray("\x09", 1)         << QByteArray("\x09", 1);
    QTest::newRow("fixed pitch")                 << 268 << QByteArray("\x02", 1)         << QByteArray("\x02", 1);
    QTest::newRow("every style bit")             << 276 << QByteArray("\xff", 1)         << QByteArray("\x0f", 1);
    QTest::newRow("colour with a top byte")      << 4   << QByteArray("\x00\x00\xff\xff", 4) << QByteArray("\x00\x00\xff\x00", 4);
    QTest::newRow("size of 2^31 - 1 points")     << 272 << QByteArray("\xff\xff\xff\x7f", 4) << QByteArray("\x00\x02\x00\x00", 4);
    QTest::newRow("control bytes in the name")   << 12  << QByteArray("\x05\x01\x7f\x1b\x08\xff", 6) << QByteArray();
    QTest::newRow("name of a NUL")               << 12  << QByteArray("\x01\x00", 2)     << QByteArray();
    QTest::newRow("empty name")                  << 12  << QByteArray("\x00", 1)         << QByteArray();
    QTest::newRow("longest name")                << 12  << QByteArray("\xff") + QByteArray(255, '\xc0') << QByteArray("\xff") + QByteArray(255, '\xc0');
    QTest::newRow("size and height zero")        << 8   << QByteArray(268, '\0')         << QByteArray();
    // clang-format on
}

void SettingsTest::dataFile_damagedQuestionFont_appliedAndCodesWrittenBack() {
    QFETCH(int, offset);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, written);
    constexpr int kQuestionFont = 48;
    QByteArray bytes = bytesOf(core::encodeSettingsRec(designRecord()));
    bytes.replace(kQuestionFont + offset, stored.size(), stored);
    FormFixture fx;
    fx.writeFile("data.dat", bytes);
    forms::TForm1& f = fx.start();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.close());
    QCOMPARE(fx.errors, QStringList());
    const QByteArray after = fx.readFile("data.dat");
    QCOMPARE(after.size(), 1168);
    if (!written.isEmpty())
        QCOMPARE(after.mid(kQuestionFont + offset, written.size()), written);
    // The rest of the record is untouched by a damaged question font.
    QCOMPARE(after.mid(kQuestionFont + 280), bytes.mid(kQuestionFont + 280));
}

void SettingsTest::pauseOption_clickOnTextPanelOrBox_toggles_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("caption") << "StaticText5";
    QTest::newRow("panel outside its children") << "Panel4";
    QTest::newRow("check box") << "CheckBox1";
}

void SettingsTest::pauseOption_clickOnTextPanelOrBox_toggles() {
    QFETCH(QString, target);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QWidget* widget = target == "StaticText5" ? static_cast<QWidget*>(f.StaticText5)
                      : target == "Panel4"    ? static_cast<QWidget*>(f.Panel4)
                                              : f.CheckBox1;
    // The panel's own area is its bevel around the check box; the box takes a click on its mark.
    QStyleOptionButton box;
    box.initFrom(f.CheckBox1);
    const QPoint mark = f.CheckBox1->style()
                            ->subElementRect(QStyle::SE_CheckBoxIndicator, &box, f.CheckBox1)
                            .center();
    const QPoint at = target == "Panel4"      ? QPoint(3, 3)
                      : target == "CheckBox1" ? mark
                                              : QPoint(8, 8);
    QVERIFY(f.CheckBox1->isChecked());
    click(widget, at);
    QVERIFY(!f.CheckBox1->isChecked());
    click(widget, at);
    QVERIFY(f.CheckBox1->isChecked());
}

void SettingsTest::settingsPage_windowResized_twoEqualColumns_data() {
    QTest::addColumn<int>("pageControlWidth");
    QTest::addColumn<bool>("onSettingsPage");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rightLeft");
    QTest::newRow("620, settings page shown") << 620 << true << 297 << 309;
    QTest::newRow("621, settings page shown") << 621 << true << 297 << 309;
    QTest::newRow("700, drill page shown") << 700 << false << 337 << 349;
}

void SettingsTest::settingsPage_windowResized_twoEqualColumns() {
    QFETCH(int, pageControlWidth);
    QFETCH(bool, onSettingsPage);
    QFETCH(int, columnWidth);
    QFETCH(int, rightLeft);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    if (onSettingsPage)
        f.PageControl1->setCurrentWidget(f.TabSheet2);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The page control fills the window inside a 12-pixel border.
    f.resize(pageControlWidth + 24, 500);
    QTRY_COMPARE(f.PageControl1->width(), pageControlWidth);
    QTRY_COMPARE(f.Panel3->width(), columnWidth);
    QCOMPARE(f.Panel3->x(), 7);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel4, f.Panel5, f.Button1, f.Button2}) {
        QCOMPARE(w->width(), columnWidth);
        QCOMPARE(w->x(), rightLeft);
    }
    // The edits keep their distance to the left column's right edge (once the page is shown).
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    QTRY_COMPARE(f.Panel3->width() - f.Edit1->geometry().right(), 259 - 225);
}

void SettingsTest::close_maximized_keepsBoundsReadAtStart_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("first run") << false;
    QTest::newRow("bounds read at start") << true;
}

void SettingsTest::close_maximized_keepsBoundsReadAtStart() {
    QFETCH(bool, fileThere);
    const core::TPositionRec read{100, 120, 700, 500, false, 80};
    FormFixture fx;
    if (fileThere)
        fx.writeFile("position.dat", bytesOf(core::encodePositionRec(read)));
    {
        forms::TForm1& f = fx.start();
        f.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTRY_VERIFY(f.isMaximized());
        QVERIFY(f.close());
        fx.form.reset();
    }
    const core::TPositionRec written = positionIn(fx.readFile("position.dat"));
    const core::TPositionRec expected = fileThere ? core::TPositionRec{100, 120, 700, 500, true, 80}
                                                  : core::TPositionRec{0, 0, 0, 0, true, 55};
    QCOMPARE(fx.readFile("position.dat").size(), 24);
    QVERIFY(written == expected);

    // The next start opens maximized.
    forms::TForm1& again = fx.start();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_VERIFY(again.isMaximized());
}

void SettingsTest::positionFile_bounds_keptOnAScreenMovedWhenOffAll_data() {
    QTest::addColumn<QRect>("stored"); // left, top, width, height as the record holds them
    QTest::addColumn<QRect>("placed"); // the same, of the window as placed
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("on the screen") << QRect(20, 30, 600, 400) << QRect(20, 30, 600, 400);
    QTest::newRow("partly off the left edge")
        << QRect(-500, 30, 600, 400) << QRect(-500, 30, 600, 400);
    QTest::newRow("wholly off to the left")
        << QRect(screen.left() - 3000, 30, 600, 400) << QRect(screen.left(), 30, 600, 400);
    QTest::newRow("wholly off below") << QRect(20, screen.bottom() + 500, 600, 400)
                                      << QRect(20, screen.bottom() + 1 - 400, 600, 400);
    QTest::newRow("larger than the desk")
        << QRect(20, 30, 2000000000, 2000000000) << QRect(20, 30, screen.width(), screen.height());
}

void SettingsTest::positionFile_bounds_keptOnAScreenMovedWhenOffAll() {
    QFETCH(QRect, stored);
    QFETCH(QRect, placed);
    FormFixture fx;
    fx.writeFile("position.dat",
                 bytesOf(core::encodePositionRec(
                     {stored.y(), stored.x(), stored.width(), stored.height(), false, 70})));
    forms::TForm1& f = fx.start();
    QCOMPARE(f.pos(), placed.topLeft());
    QCOMPARE(f.width() + forms::kFrameWidth, placed.width());
    QCOMPARE(f.height() + forms::kFrameHeight, placed.height());
    QCOMPARE(f.Panel6->height(), 70);
}

void SettingsTest::restart_everythingChanged_comesBackAsLeft() {
    FormFixture fx;
    core::TSettingsRec left;
    {
        forms::TForm1& f = fx.start();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        changeEverySetting(f);
        f.move(30, 40);
        f.resize(600, 420);
        f.Panel6->resize(f.Panel6->width(), 90);
        f.LoadDir = QStringLiteral("/папка/загрузки");
        f.SaveDir = QStringLiteral("/папка/сохранения");
        left = forms::CollectSettings(f);
        QVERIFY(f.close());
        fx.form.reset();
    }
    forms::TForm1& f = fx.start();
    QCOMPARE(forms::CollectSettings(f), left);
    QCOMPARE(f.pos(), QPoint(30, 40));
    QCOMPARE(f.size(), QSize(600, 420));
    QCOMPARE(f.Panel6->height(), 90);
    QCOMPARE(f.LoadDir, QStringLiteral("/папка/загрузки"));
    QCOMPARE(f.SaveDir, QStringLiteral("/папка/сохранения"));
    // What the controls show follows: the counters hidden, the delays' timers set.
    QVERIFY(f.Lbl333->isHidden());
    QCOMPARE(f.Timer1->interval(), 50);
    QCOMPARE(f.Timer2->interval(), 0);
    QCOMPARE(f.Pn1->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(f.Lb0->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(fx.errors, QStringList());
}

// A write that fails (here: the file size limit, as a full disk would) is silent; it leaves the
// previous file, and the other state files are still written.
void SettingsTest::close_settingsWriteFails_previousKeptOthersWrittenSilently() {
    core::TSettingsRec previous = designRecord();
    previous.RotationSize = 20;
    FormFixture fx;
    fx.writeFile("data.dat", bytesOf(core::encodeSettingsRec(previous)));
    forms::TForm1& f = fx.start();
    f.show();
    QCOMPARE(f.UpDown3->position(), 20);
    f.UpDown3->setPosition(30);
    f.LoadDir = QStringLiteral("/load");

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 512;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool closed = f.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    QVERIFY(closed);
    QCOMPARE(fx.errors, QStringList());
    QCOMPARE(recordIn(fx.readFile("data.dat")).RotationSize, 20);
    QCOMPARE(fx.readFile("position.dat").size(), 24);
    QCOMPARE(fx.readFile("dir.dat"), QByteArray("/load\r\n\r\n"));
    // No temporary file is left behind.
    QCOMPARE(QDir(fx.dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"data.dat", "dir.dat", "learnt", "position.dat", "study"}));
}

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
