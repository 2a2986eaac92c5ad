
#include "vcl/key_preview.h"
#include "vcl/menu_bar_keyboard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

class KeyPreviewTest : public QObject {
    Q_OBJECT

private slots:
    // Key preview
    void keyPreview_key_seenOnceBeforeTheFocusedControl_data();
    void keyPreview_key_seenOnceBeforeTheFocusedControl();
    void keyPreview_handlerMovesTheFocus_seesTheKeyOnce_data();
    void keyPreview_handlerMovesTheFocus_seesTheKeyOnce();
    void keyPreview_keyOfAnotherWindow_ignored();
    void keyPreview_platformWindowMadeAnew_followed();
    void keyPreview_menuBarKeys_leftToTheMenuBar();
    void menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom_data();
    void menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom();
    void menuBarKeyboard_enteredWithAlt_showsTheCurrentEntryHighlighted();
};

using namespace lexorin::vcl;

namespace {

// A window whose platform window can be dropped, to be made anew at its next showing.
class Window : public QWidget {
public:
    using QWidget::destroy;
};

// A window with a line edit that has the focus, and a preview that records each key it sees
// together with what the line edit held at that moment.
struct PreviewedWindow {
    Window window;
    QLineEdit* edit = new QLineEdit(&window);
    KeyPreview* preview = new KeyPreview(&window);
    QList<QChar> keys;
    QStringList editTextSeen;

    PreviewedWindow() {
        (new QVBoxLayout(&window))->addWidget(edit);
        preview->OnKeyPress = [this](QChar c) {
            keys << c;
            editTextSeen << edit->text();
        };
    }
    bool showActive() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        edit->setFocus();
        return edit->hasFocus();
    }
};

} // namespace

void KeyPreviewTest::keyPreview_key_seenOnceBeforeTheFocusedControl_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("seen"); // empty: no character, not previewed
    QTest::addColumn<QString>("typed");
    QTest::newRow("letter") << int(Qt::Key_A) << "a"
                            << "a";
    QTest::newRow("digit") << int(Qt::Key_1) << "1"
                           << "1";
    QTest::newRow("space") << int(Qt::Key_Space) << " "
                           << " ";
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r"
                            << "";
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << "\r"
                                         << "";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b"
                            << "";
    QTest::newRow("arrow") << int(Qt::Key_Left) << ""
                           << "";
    QTest::newRow("function key") << int(Qt::Key_F5) << ""
                                  << "";
}

void KeyPreviewTest::keyPreview_key_seenOnceBeforeTheFocusedControl() {
    QFETCH(int, key);
    QFETCH(QString, seen);
    QFETCH(QString, typed);
    PreviewedWindow w;
    QVERIFY(w.showActive());
    QTest::keyClick(w.window.windowHandle(), Qt::Key(key));
    QCOMPARE(QString(w.keys.constData(), w.keys.size()), seen);
    // The focused control gets the key after the preview, and still gets it.
    if (!seen.isEmpty())
        QCOMPARE(w.editTextSeen, QStringList{QString()});
    QCOMPARE(w.edit->text(), typed);
}

void KeyPreviewTest::keyPreview_handlerMovesTheFocus_seesTheKeyOnce_data() {
    QTest::addColumn<QString>("handler");
    QTest::newRow("clears the focus") << "clear";
    QTest::newRow("leaves the focus in another window") << "other window";
    QTest::newRow("runs a modal dialog") << "modal";
}

// What a modal dialog leaves behind when it closes: no focus until the window system gives the
// window its activation back, or the focus still in another window. The key, not accepted by the
// focused control, then travels on up to the window; it must not be seen a second time there.
void KeyPreviewTest::keyPreview_handlerMovesTheFocus_seesTheKeyOnce() {
    QFETCH(QString, handler);
    PreviewedWindow w;
    QVERIFY(w.showActive());
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    int seen = 0;
    w.preview->OnKeyPress = [&](QChar) {
        ++seen;
        if (handler == "clear") {
            if (QWidget* focus = QApplication::focusWidget())
                focus->clearFocus();
        } else if (handler == "other window") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            otherEdit->setFocus();
        } else {
            QDialog dialog(&w.window);
            QTimer::singleShot(0, &dialog, &QDialog::reject);
            dialog.exec();
        }
    };
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Return);
    QCOMPARE(seen, 1);
}

void KeyPreviewTest::keyPreview_keyOfAnotherWindow_ignored() {
    PreviewedWindow w;
    QVERIFY(w.showActive());
    QWidget other;
    auto* otherEdit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QTest::keyClick(other.windowHandle(), Qt::Key_A);
    QCOMPARE(otherEdit->text(), QStringLiteral("a"));
    QVERIFY(w.keys.isEmpty());
}

void KeyPreviewTest::keyPreview_platformWindowMadeAnew_followed() {
    PreviewedWindow w;
    QVERIFY(w.showActive());
    w.window.destroy();
    QVERIFY(!w.window.windowHandle());
    w.window.hide();
    QVERIFY(w.showActive());
    QTest::keyClick(w.window.windowHandle(), Qt::Key_B);
    QCOMPARE(QString(w.keys.constData(), w.keys.size()), QStringLiteral("b"));
    QCOMPARE(w.edit->text(), QStringLiteral("b"));
}

// After Alt the keys walk the menu bar: Enter opens the menu there, it is no key of the window.
void KeyPreviewTest::keyPreview_menuBarKeys_leftToTheMenuBar() {
    PreviewedWindow w;
    auto* bar = new QMenuBar(&w.window);
    bar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("Exit"));
    w.window.layout()->setMenuBar(bar);
    QVERIFY(w.showActive());
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Alt);
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Return);
    QVERIFY(w.keys.isEmpty());
    QVERIFY(QApplication::activePopupWidget());
    QApplication::activePopupWidget()->close();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Escape);
    w.edit->setFocus();
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Return);
    QCOMPARE(QString(w.keys.constData(), w.keys.size()), QStringLiteral("\r"));
}

// A menu opened from the menu bar by the mouse and closed with Escape gives the keyboard back to
// the window: the next Enter is the window's. So does the menu the pointer slid on to from the
// one it opened (the bar holds the focus for a moment while the first menu closes, and gets it
// back as the last open menu goes). One opened from the keyboard (Alt, Enter) steps back to the
// menu bar, where Enter opens it again.
void KeyPreviewTest::menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<bool>("slidOn");
    QTest::addColumn<bool>("closedByClick");
    QTest::newRow("opened by the mouse") << true << false << false;
    QTest::newRow("opened by the mouse, closed by a click elsewhere") << true << false << true;
    QTest::newRow("opened by the mouse, slid on to the next menu") << true << true << false;
    QTest::newRow("opened by the mouse, slid on, closed by a click") << true << true << true;
    QTest::newRow("opened from the keyboard") << false << false << false;
}

void KeyPreviewTest::menuBarKeyboard_menuClosedByEscape_enterGoesWhereTheMenuWasOpenedFrom() {
    QFETCH(bool, byMouse);
    QFETCH(bool, slidOn);
    QFETCH(bool, closedByClick);
    PreviewedWindow w;
    auto* bar = new QMenuBar(&w.window);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Clear"));
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Font"));
    w.window.layout()->setMenuBar(bar);
    new MenuBarKeyboard(bar);
    QVERIFY(w.showActive());
    w.edit->setFocus();

    if (byMouse) {
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(file->menuAction()).center());
    } else {
        QTest::keyClick(w.window.windowHandle(), Qt::Key_Alt);
        QTest::keyClick(w.window.windowHandle(), Qt::Key_Return);
    }
    QTRY_COMPARE(QApplication::activePopupWidget(), file);
    QMenu* open = file;
    if (slidOn) {
        // The pointer, no button down, over the next entry: the open menu passes the move on to
        // the bar, which switches menus (sent straight to the bar, as the open menu sends it).
        const QPoint over = bar->actionGeometry(view->menuAction()).center();
        QMouseEvent move(QEvent::MouseMove, over, bar->mapToGlobal(over), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
        QTRY_COMPARE(QApplication::activePopupWidget(), view);
        QVERIFY(!file->isVisible());
        open = view;
    }
    if (closedByClick)
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {},
                          w.edit->mapTo(&w.window, w.edit->rect().center()));
    else
        QTest::keyClick(open, Qt::Key_Escape);
    QTRY_VERIFY(!open->isVisible());
    QCoreApplication::processEvents();

    QTest::keyClick(w.window.windowHandle(), Qt::Key_Return);
    if (byMouse) {
        QCOMPARE(QString(w.keys.constData(), w.keys.size()), QStringLiteral("\r"));
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(!bar->hasFocus());
    } else {
        QVERIFY(w.keys.isEmpty());
        QCOMPARE(QApplication::activePopupWidget(), file);
        file->close();
    }
}

// Entered with Alt, the menu bar shows which entry the keys are on before any menu opens.
void KeyPreviewTest::menuBarKeyboard_enteredWithAlt_showsTheCurrentEntryHighlighted() {
    PreviewedWindow w;
    auto* bar = new QMenuBar(&w.window);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Clear"));
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Font"));
    w.window.layout()->setMenuBar(bar);
    new MenuBarKeyboard(bar);
    QVERIFY(w.showActive());
    w.edit->setFocus();
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    // Pixels of an entry, inside its edge, in the highlight's colour.
    const auto highlighted = [&](QMenu* menu) {
        const QImage image = bar->grab().toImage();
        const QRect entry = bar->actionGeometry(menu->menuAction()).adjusted(3, 3, -3, -3);
        int count = 0;
        for (int y = entry.top(); y <= entry.bottom(); ++y)
            for (int x = entry.left(); x <= entry.right(); ++x)
                count += image.pixelColor(x * image.width() / bar->width(),
                                          y * image.height() / bar->height()) == highlight;
        return count;
    };
    QCOMPARE(highlighted(file), 0);

    QTest::keyClick(w.window.windowHandle(), Qt::Key_Alt);
    QTRY_VERIFY(bar->hasFocus());
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(highlighted(file) > 0);
    QCOMPARE(highlighted(view), 0);

    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(highlighted(file), 0);
    QVERIFY(highlighted(view) > 0);
    QTest::keyClick(bar, Qt::Key_Escape);
    QCOMPARE(highlighted(view), 0);
}

QTEST_MAIN(KeyPreviewTest)
#include "key_preview_test.moc"
