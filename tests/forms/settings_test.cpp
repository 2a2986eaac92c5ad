// The settings page and the settings record in the window: the design values, the up-downs and
// their step, the restore commands, and applying records.
#include "form_fixture.h"
#include "forms/design.h"
#include "settings_fixture.h"

#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <map>

using namespace lexorin;
using lexorin::test::FormFixture;
using namespace lexorin::test;

namespace {

// Clicks with the left button at the given point, or at the widget's centre when none is given.
// QPoint() is null, so a click exactly at (0, 0) can't be asked for and lands on the centre
// instead.
void click(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// How a data row moves an up-down: Key presses the arrow key in the up-down's edit, and Mouse
// clicks one of the up-down's own arrow buttons.
enum class Via { Key, Mouse };

} // namespace

// Registers Via with Qt's meta-type system so it can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Via)

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test. QFont substitutions are process-wide, so every window the tests
    // build later draws the design faces with these families.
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
    void applyLook_sizeAndHeight_sizeDecides_data();
    void applyLook_sizeAndHeight_sizeDecides();
    void pauseOption_clickOnTextPanelOrBox_toggles_data();
    void pauseOption_clickOnTextPanelOrBox_toggles();
    void settingsPage_windowResized_twoEqualColumns_data();
    void settingsPage_windowResized_twoEqualColumns();
    void settingsPage_design_captionsAndValuesWhereTheDesignPutsThem_data();
    void settingsPage_design_captionsAndValuesWhereTheDesignPutsThem();
};

void SettingsTest::initTestCase() {
    // As the program does: the design's faces are drawn with substitutes.
    QFont::insertSubstitution(QStringLiteral("Bookman Old Style"), QStringLiteral("URW Bookman"));
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

// Checks each field of the record captured at start-up against the settings table, and checks that
// the controls hold the same values.
void SettingsTest::designValues_atStart_capturedAsTheTableGives() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    const forms::SettingsTable& table = forms::settingsTable();
    const core::TSettingsRec& rec = f.DefaultSettings;
    for (const forms::FontSetting& s : table.fonts) {
        // Each table entry carries a pointer to a member of the record, so one loop covers every
        // font without naming any field.
        const core::TFontRec& font = rec.*s.field;
        QCOMPARE(font.Name, std::string(s.designValue.name));
        QCOMPARE(font.Size, s.designValue.size);
        // The height the platform gives the size at the screen's resolution.
        QCOMPARE(font.Height,
                 static_cast<std::int32_t>(-std::lround(s.designValue.size * screenDpi() / 72.0)));
        QCOMPARE(font.Color, s.designValue.color);
        QCOMPARE(font.Charset, s.designValue.charset);
        // Pitch and style are checked against fixed values, not against the table, so they hold
        // for every font whatever its design.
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
    // Both delay up-downs get the same step, because the step is picked from the value each one
    // shows.
    QCOMPARE(f.UpDown2->increment(), 500);
    // Both timers start at 3000 ms. The later tests expect each delay's up-down to write its value
    // into its timer.
    QCOMPARE(f.Timer1->interval(), 3000);
    QCOMPARE(f.Timer2->interval(), 3000);
    // Both restore commands can be used from the start.
    QVERIFY(f.Button1->isEnabled());
    QVERIFY(f.Button2->isEnabled());
}

void SettingsTest::upDown_press_movesByTheStepWithinTheRangeAndSetsTheTimer_data() {
    // upDown is a 1-based index into the table's numeric settings: 1 is the question delay, 2 the
    // answer delay, 3 the rotation size and 4 the repeat limit. Reordering the table breaks these
    // rows.
    QTest::addColumn<int>("upDown");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("up");
    QTest::addColumn<Via>("via");
    QTest::addColumn<int>("to");
    // clang-format off
    QTest::newRow("question delay up from 50")      << 1 << 50    << true  << Via::Key   << 100;
    // The step depends on the value the press starts from. The rows show 50 below 400, 100 from
    // 400 to 1000, 300 from 1100 to 2000, and 500 from 2300. For example, 350 up gives 400 and 400
    // up gives 500.
    QTest::newRow("question delay up from 350")     << 1 << 350   << true  << Via::Mouse << 400;
    QTest::newRow("question delay up from 400")     << 1 << 400   << true  << Via::Key   << 500;
    QTest::newRow("question delay up from 1000")    << 1 << 1000  << true  << Via::Mouse << 1100;
    QTest::newRow("question delay up from 1100")    << 1 << 1100  << true  << Via::Key   << 1400;
    QTest::newRow("question delay up from 2000")    << 1 << 2000  << true  << Via::Key   << 2300;
    QTest::newRow("question delay up from 2300")    << 1 << 2300  << true  << Via::Mouse << 2800;
    // A step that would pass the maximum stops at it: 29800 + 500 would be 30300, so the value
    // ends at 30000.
    QTest::newRow("question delay up from 29800")   << 1 << 29800 << true  << Via::Key   << 30000;
    QTest::newRow("question delay up at 30000")     << 1 << 30000 << true  << Via::Mouse << 30000;
    // Going down uses the step for the starting value too. So 1100 down goes to 800 with the 300
    // step, while 1000 up goes to 1100 with the 100 step.
    QTest::newRow("question delay down from 3000")  << 1 << 3000  << false << Via::Key   << 2500;
    QTest::newRow("question delay down from 2500")  << 1 << 2500  << false << Via::Mouse << 2000;
    QTest::newRow("question delay down from 2000")  << 1 << 2000  << false << Via::Key   << 1700;
    QTest::newRow("question delay down from 1100")  << 1 << 1100  << false << Via::Key   << 800;
    QTest::newRow("question delay down from 400")   << 1 << 400   << false << Via::Mouse << 300;
    QTest::newRow("question delay down from 300")   << 1 << 300   << false << Via::Key   << 250;
    QTest::newRow("question delay down from 100")   << 1 << 100   << false << Via::Key   << 50;
    // At 50 the question delay stays put, so 50 is its lower bound.
    QTest::newRow("question delay down at 50")      << 1 << 50    << false << Via::Mouse << 50;
    // The answer delay may reach 0, unlike the question delay. From 50 it drops by the 50 step to
    // 0 and then stays there.
    QTest::newRow("answer delay down from 50")      << 2 << 50    << false << Via::Key   << 0;
    QTest::newRow("answer delay down at 0")         << 2 << 0     << false << Via::Key   << 0;
    QTest::newRow("answer delay up from 0")         << 2 << 0     << true  << Via::Mouse << 50;
    QTest::newRow("answer delay up from 1000")      << 2 << 1000  << true  << Via::Key   << 1100;
    QTest::newRow("answer delay down from 1100")    << 2 << 1100  << false << Via::Mouse << 800;
    QTest::newRow("answer delay up at 30000")       << 2 << 30000 << true  << Via::Key   << 30000;
    // The two counts move by 1 between 1 and 99 for the rotation size. For the repeat limit, the
    // rows pin 1 and 99 as values a press reaches.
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
    // Shows the settings page so the edit can take focus and the arrow buttons can take mouse
    // clicks.
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    // Waits until the window is on screen, because key and mouse events sent earlier could be
    // lost.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const forms::NumericSetting& row = forms::settingsTable().numerics[upDown - 1];
    vcl::UpDown* control = f.*row.upDown;
    QLineEdit* edit = f.*row.edit;
    // The value is reached as the program reaches it, through its change handling.
    control->setPosition(from);
    // Read after setPosition, so the comparisons below measure only what the press itself changed.
    const int timer1 = f.Timer1->interval();
    const int timer2 = f.Timer2->interval();

    if (via == Via::Key) {
        edit->setFocus();
        QTest::keyClick(edit, up ? Qt::Key_Up : Qt::Key_Down);
    } else {
        // The up-down is expected to have exactly two tool buttons, with the up arrow first and
        // the down arrow second.
        const QList<QToolButton*> arrows = control->findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        click(arrows[up ? 0 : 1]);
    }
    QCOMPARE(control->position(), to);
    QCOMPARE(edit->text(), QString::number(to));
    // The delays drive their timers; the counts touch no timer.
    QCOMPARE(f.Timer1->interval(), upDown == 1 ? to : timer1);
    QCOMPARE(f.Timer2->interval(), upDown == 2 ? to : timer2);
    // Neither the press nor the value change reported an error through the fixture.
    QCOMPARE(fx.errors, QStringList());
}

void SettingsTest::restoreSettings_afterChanges_optionsBackLookKept() {
    FormFixture fx;
    forms::TForm1& f = fx.start();
    f.show();
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    changeEverySetting(f);
    // Flipping every flag turns the indicators off, which hides the counter label. The restore can
    // then be seen to show it again.
    QVERIFY(f.Lbl333->isHidden());
    // Taken before the restore, so the fonts and colours can be checked afterwards as left
    // unchanged by it.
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
    // The step follows the restored value, as at start-up.
    QCOMPARE(f.UpDown1->increment(), 500);
    QVERIFY(!f.Lbl333->isHidden());
    QVERIFY(!f.Lbl444->isHidden());
    // Restoring the settings leaves the look alone: every font and colour keeps the value it had
    // before the click.
    for (const forms::FontSetting& s : table.fonts)
        QCOMPARE(restored.*s.field, changed.*s.field);
    for (const forms::ColorSetting& s : table.colors)
        QCOMPARE(restored.*s.field, changed.*s.field);
    // The pop-up menu's item does the same.
    changeEverySetting(f);
    // Only the numeric positions are checked after the menu command.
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
    // These labels' font colour is set to white by the restore, whatever the table's colours are.
    for (vcl::Label* l : {f.Lbl444, f.LblPause, f.lblauto})
        QCOMPARE(forms::fontColor(l), QColor(Qt::white));
    changeEverySetting(f);
    // The menu command restores the look too; only the question panel's colour is checked here.
    f.N37->trigger();
    QCOMPARE(f.Pn1->color(), QColor(Qt::black));
    QCOMPARE(fx.errors, QStringList());
}

void SettingsTest::applyOptions_orderAndAddFlags_laterTrueFlagWinsNoneWhenAllFalse_data() {
    // The first three flags choose what is shown first and the last two choose where entries are
    // added. Within each group the last true flag gives the checked button.
    QTest::addColumn<QList<bool>>("flags");   // question first, answer first, random, top, end
    QTest::addColumn<QList<bool>>("checked"); // RadioButton1 to RadioButton5
    using L = QList<bool>;
    QTest::newRow("one of each") << L{true, false, false, false, true}
                                 << L{true, false, false, false, true};
    // Question and answer first both set: the later one, answer first, wins, and add-at-top gives
    // RadioButton4.
    QTest::newRow("question and answer first")
        << L{true, true, false, true, false} << L{false, true, false, true, false};
    QTest::newRow("question first and random")
        << L{true, false, true, false, true} << L{false, false, true, false, true};
    // All flags true: random (RadioButton3) and add-at-end (RadioButton5) win their groups.
    QTest::newRow("all three, both places")
        << L{true, true, true, true, true} << L{false, false, true, false, true};
    // With every flag false, no button in either group is checked.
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

// The setting drives only the two counter labels and the menu item's check. The pause and manual
// labels keep whatever visibility they had.
void SettingsTest::applyOptions_showIndicators_countersFollowOtherLabelsKept() {
    QFETCH(bool, show);
    QFETCH(bool, pauseShown);
    QFETCH(bool, manualShown);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    // Everything is first set to the opposite state, so each comparison shows a change made by
    // ApplyOptions.
    f.MnShowInd->setChecked(!show);
    f.Lbl333->setVisible(!show);
    f.Lbl444->setVisible(!show);
    f.LblPause->setVisible(pauseShown);
    f.lblauto->setVisible(manualShown);
    core::TSettingsRec rec = f.DefaultSettings;
    rec.ShowIndicators = show;
    forms::ApplyOptions(f, rec);
    QCOMPARE(f.MnShowInd->isChecked(), show);
    // isHidden is used because the window is never shown: isVisible would be false for every
    // label.
    QCOMPARE(f.Lbl333->isHidden(), !show);
    QCOMPARE(f.Lbl444->isHidden(), !show);
    QCOMPARE(f.LblPause->isHidden(), !pauseShown);
    QCOMPARE(f.lblauto->isHidden(), !manualShown);
}

void SettingsTest::applyLook_sizeAndHeight_sizeDecides_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("points");
    // Points per pixel at this screen, used to convert a pixel height into a point size.
    const double perPixel = 72.0 / screenDpi();
    // A positive size wins and the height is ignored, even a contradictory one.
    QTest::newRow("size 12, height -100") << 12 << -100 << 12.0;
    QTest::newRow("size 12, height 0") << 12 << 0 << 12.0;
    // With no usable size, the height's magnitude in pixels sets the font. For example, 40 pixels
    // at 96 DPI gives 40 * 72 / 96 = 30 points.
    QTest::newRow("size 0, height -40") << 0 << -40 << 40 * perPixel;
    // A negative size also falls back to the height, and a positive height is taken the same way
    // as a negative one.
    QTest::newRow("negative size, positive height") << -3 << 40 << 40 * perPixel;
    // Sizes from both routes stop at 512 points.
    QTest::newRow("size beyond the dialog's") << 100000 << -20 << 512.0;
    // The smallest int is written as -2147483647 - 1, because the literal 2147483648 doesn't fit
    // in an int.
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
    // QCOMPARE on doubles uses a fuzzy comparison, so a converted size such as 30.0 matches
    // despite rounding in the division.
    QCOMPARE(f.Pn1->font().pointSizeF(), points);
    QCOMPARE(f.Re1->font().pointSizeF(), points);
    // Written back in the record's convention at this screen's resolution.
    const core::TFontRec written = forms::CollectSettings(f).QuestionFont;
    // The size written back is the rounded point size, and the height is recomputed from it. For
    // 30 points at 96 DPI that gives Size 30 and Height -40.
    QCOMPARE(written.Size, static_cast<std::int32_t>(std::lround(points)));
    QCOMPARE(written.Height, static_cast<std::int32_t>(-std::lround(points * screenDpi() / 72.0)));
}

void SettingsTest::pauseOption_clickOnTextPanelOrBox_toggles_data() {
    QTest::addColumn<QString>("target");
    // Each row names a widget that is meant to toggle the pause check box when clicked.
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
    // Fills the option's state, rect and palette from the check box, so the style reports where
    // this box draws its indicator.
    box.initFrom(f.CheckBox1);
    const QPoint mark = f.CheckBox1->style()
                            ->subElementRect(QStyle::SE_CheckBoxIndicator, &box, f.CheckBox1)
                            .center();
    // (3, 3) lies on the panel's own bevel, outside its children. (8, 8) lies on the caption's
    // text, and the check box is hit on its mark.
    const QPoint at = target == "Panel4"      ? QPoint(3, 3)
                      : target == "CheckBox1" ? mark
                                              : QPoint(8, 8);
    // The box starts checked, as designed.
    QVERIFY(f.CheckBox1->isChecked());
    click(widget, at);
    QVERIFY(!f.CheckBox1->isChecked());
    // A second click must uncheck and then re-check, which shows the target toggles the box rather
    // than setting it.
    click(widget, at);
    QVERIFY(f.CheckBox1->isChecked());
}

void SettingsTest::settingsPage_windowResized_twoEqualColumns_data() {
    QTest::addColumn<int>("pageControlWidth");
    QTest::addColumn<bool>("onSettingsPage");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<int>("rightLeft");
    // The columns are equal and an odd pixel is dropped: 620 and 621 both give 297. The right
    // column starts 12 pixels past the column width, at 309.
    QTest::newRow("620, settings page shown") << 620 << true << 297 << 309;
    QTest::newRow("621, settings page shown") << 621 << true << 297 << 309;
    // The drill page is current here, so the columns must be laid out even while the settings page
    // is not shown. 700 gives 337 and 349.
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
    // Layout follows the resize events, so the width is polled until it arrives.
    QTRY_COMPARE(f.PageControl1->width(), pageControlWidth);
    QTRY_COMPARE(f.Panel3->width(), columnWidth);
    // The left column keeps x = 7 at every width.
    QCOMPARE(f.Panel3->x(), 7);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel4, f.Panel5, f.Button1, f.Button2}) {
        QCOMPARE(w->width(), columnWidth);
        QCOMPARE(w->x(), rightLeft);
    }
    // The edits keep their distance to the left column's right edge (once the page is shown).
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    // The gap between the left column's right edge and Edit1's right edge stays at 259 - 225 = 34
    // pixels after the resize.
    QTRY_COMPARE(f.Panel3->width() - f.Edit1->geometry().right(), 259 - 225);
}

void SettingsTest::settingsPage_design_captionsAndValuesWhereTheDesignPutsThem_data() {
    // The control, its caption, its design place in its panel (a left of -1: set by the page's
    // layout), and the value label on the same line with its design caption (none: no value).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("valueCaption");
    // clang-format off
    const auto row = [](const char* name, const char* caption, const char* panel, QPoint at,
                        const char* value = "", const char* valueCaption = "") {
        // Names and panels are ASCII, while captions are read as UTF-8. A row without a value gets
        // empty strings, which make the test stop after the caption checks.
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                            << QString::fromLatin1(panel) << at << QString::fromLatin1(value)
                            << QString::fromUtf8(valueCaption);
    };
    // The captions are compared exactly, so any change to the design text has to be made here too.
    row("StaticText4",  "Задержка вопроса",      "Panel3", {11, 9});
    row("StaticText1",  "Задержка ответа",       "Panel3", {11, 47});
    row("StaticText3",  "Ротирующихся вопросов", "Panel3", {11, 86});
    row("StaticText2",  "Повторов вопроса",      "Panel3", {11, 126});
    row("RadioButton1", "Сначала вопрос",        "Panel3", {11, 169});
    row("RadioButton2", "Сначала ответ",         "Panel3", {11, 190});
    row("RadioButton3", "Случайно",              "Panel3", {11, 210});
    row("StaticText5",  "Приостанавливать работу при потере активности окна", "Panel4", {37, 9});
    row("Lbl1",         "Время работы",          "Panel5", {12, 9},  "Lbl11", "0:00:00");
    row("Lbl2",         "Время заучивания",      "Panel5", {12, 30}, "Lbl22", "0:00:00");
    row("Lbl4",         "Осталось выучить",      "Panel5", {12, 50}, "Lbl44", "0");
    row("Lbl3",         "Выучено вопросов",      "Panel5", {12, 71}, "Lbl33", "0");
    row("Button1",      "Восстановить настройки",      "Panel2", {-1, 171});
    row("Button2",      "Восстановить цвета и шрифты", "Panel2", {-1, 213});
    // clang-format on
}

// Each caption stands where the design puts it, and each statistic's value label (the one the
// counters and clocks write to) stands on the line of its own caption.
void SettingsTest::settingsPage_design_captionsAndValuesWhereTheDesignPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, panel);
    QFETCH(QPoint, at);
    QFETCH(QString, value);
    QFETCH(QString, valueCaption);
    FormFixture fx;
    forms::TForm1& f = fx.start();
    auto* control = f.TabSheet2->findChild<QWidget*>(name);
    QVERIFY(control);
    const std::map<QString, QWidget*> panels = {
        {"Panel2", f.Panel2}, {"Panel3", f.Panel3}, {"Panel4", f.Panel4}, {"Panel5", f.Panel5}};
    QCOMPARE(control->parentWidget(), panels.at(panel));
    // Captions live in QLabel text or in button text. Any other widget type makes the qobject_cast
    // yield null.
    if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), caption);
    else
        QCOMPARE(qobject_cast<QAbstractButton*>(control)->text(), caption);
    // A left of -1 skips the x check, because the page's layout places those buttons.
    if (at.x() >= 0)
        QCOMPARE(control->x(), at.x());
    QCOMPARE(control->y(), at.y());
    // Only the statistics rows go on to check a value label.
    if (value.isEmpty())
        return;
    const std::map<QString, vcl::Label*> values = {
        {"Lbl11", f.Lbl11}, {"Lbl22", f.Lbl22}, {"Lbl44", f.Lbl44}, {"Lbl33", f.Lbl33}};
    const vcl::Label* shown = values.at(value);
    QCOMPARE(shown->parentWidget(), control->parentWidget());
    // The value label shares its caption's parent and y, so it reads on the same line.
    QCOMPARE(shown->y(), control->y());
    // Every value label starts at the same x, forming one column.
    QCOMPARE(shown->x(), 188);
    QCOMPARE(shown->caption(), valueCaption);
}

// QTEST_MAIN builds the application object and runs every private slot in declaration order. The
// moc include is needed because SettingsTest is declared with Q_OBJECT in this .cpp file.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
