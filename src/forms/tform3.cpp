/*
 * Builds the help window, a fixed-size dialog holding a read-only memo filled from helpLines()
 * above an OK button. Enter (seen through the key preview) and the OK button both call close().
 * Closing the visible dialog rejects it and emits finished, which runs FormClose and so the
 * OnClose callback. Both handlers run inside vcl::guarded, so an exception shows the error box
 * instead of reaching Qt.
 */
#include "tform3.h"

#include "design.h"
#include "program_icon.h"

#include "vcl/event_guard.h"

namespace lexorin::forms {

// The constructor joins these lines with '\n'. Each empty QString becomes a blank line between
// sections, and the last one makes the text end with a newline.
QStringList TForm3::helpLines() {
    return {
        QStringLiteral("         Галочкой в нижнем правом углу включается и выключается "
                       "автоматический "),
        QStringLiteral("режим "),
        QStringLiteral("работы."),
        QString(),
        QStringLiteral("         ПРИ ВКЛЮЧЕННОМ АВТОМАТИЧЕСКОМ РЕЖИМЕ:"),
        QStringLiteral(
            "ЩЕЛЧОК МЫШКИ ПО ОСНОВНОЙ ПАНЕЛИ (клавиша \"ENTER\") можно использовать для "),
        QStringLiteral("начала работы вместо меню ФАЙЛ-СТАРТ."),
        QStringLiteral("Следующие щелчки будут приостанавливать и возобновлять работу. При этом "
                       "текст "),
        QStringLiteral("вопросов и ответов не будет исчезать с экрана, как это происходит при "),
        QStringLiteral("использовании "),
        QStringLiteral("меню ФАЙЛ-СТОП."),
        QStringLiteral("СРЕДНЕЙ КНОПКОЙ МЫШКИ (КЛАВИША \"3\") вопросы переводятся в словарь "
                       "\"Выучено\"."),
        QString(),
        QStringLiteral("         ПРИ ВЫКЛЮЧЕННОМ АВТОМАТИЧЕСКОМ РЕЖИМЕ:"),
        QStringLiteral("КЛАВИШЕЙ \"ENTER\" вопрос и ответ вводятся одновременно."),
        QStringLiteral("ЩЕЛЧКОМ МЫШКИ ПО ПАНЕЛИ ВОПРОСОВ (КЛАВИША \"1\") вызывается вопрос. "),
        QStringLiteral("ЩЕЛЧКОМ МЫШКИ ПО ПАНЕЛИ ОТВЕТОВ (КЛАВИША \"2\") вызывается ответ."),
        QStringLiteral("СРЕДНЕЙ КНОПКОЙ МЫШКИ (КЛАВИША \"3\") вопросы переводятся в словарь "
                       "\"Выучено\"."),
        QString(),
    };
}

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Помощь"));
    setWindowIcon(programIcon());
    setWindowFlags(fixedDialogFlags());
    // The memo takes rows 0 to 267 and the button rows 273 to 300, inside the 305-pixel height.
    setFixedSize(582, 305);
    move(193, 60);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 14));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, clGray);
    setPalette(p);

    Memo1 = new vcl::Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // width() is already 582 here because setFixedSize ran first, so the memo spans the whole
    // window.
    Memo1->setGeometry(0, 0, width(), 267);
    Memo1->setColor(clSilver);
    Memo1->setFont(designFont(QStringLiteral("MS Sans Serif"), 15));
    setFontColor(Memo1, clBlack);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(helpLines().join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    // Read-only still takes the focus (to select and copy), and it comes first.
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setAccessibleName(QStringLiteral("Текст помощи"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(236, 273, 110, 27);
    // Enter is the window's own key: the button does not take it as well.
    Button1->setAutoDefault(false);
    // Button1Click calls close(), so a click ends in the same finished signal, and the same
    // OnClose, as every other way of closing.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    setTabOrder(Memo1, Button1);
    // Focus starts in the memo, in line with the tab order memo then button set just above.
    Memo1->setFocus();

    m_keyPreview = new vcl::KeyPreview(this);
    // guarded gets this window as parent, so an error box opens over the help window.
    m_keyPreview->OnKeyPress = [this](QChar key) {
        vcl::guarded(this, [&] { FormKeyPress(key); });
    };
    // finished is emitted however the dialog ends, so OnClose runs for Enter, OK and the title-bar
    // close alike.
    connect(this, &QDialog::finished, this,
            [this] { vcl::guarded(this, [this] { FormClose(); }); });
}

void TForm3::FormKeyPress(QChar key) {
    // QChar(13) is the carriage return that Enter produces; other keys do nothing here.
    if (key == QChar(13))
        close();
}

void TForm3::FormClose() {
    // An unset OnClose is skipped, so the window works without a main window wiring it.
    if (OnClose)
        OnClose();
}

} // namespace lexorin::forms
