#include "font_color_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdlib>
#include <iterator>

namespace lexorin::vcl {

namespace {

struct NamedColor {
    const char* name;
    QColor color;
};

// The sixteen basic colours, as a font dialog's colour list offers them.
const NamedColor kBasicColors[] = {
    {"Чёрный", QColor(0, 0, 0)},
    {"Бордовый", QColor(128, 0, 0)},
    {"Зелёный", QColor(0, 128, 0)},
    {"Оливковый", QColor(128, 128, 0)},
    {"Тёмно-синий", QColor(0, 0, 128)},
    {"Фиолетовый", QColor(128, 0, 128)},
    {"Сине-зелёный", QColor(0, 128, 128)},
    {"Серый", QColor(128, 128, 128)},
    {"Серебристый", QColor(192, 192, 192)},
    {"Красный", QColor(255, 0, 0)},
    {"Ярко-зелёный", QColor(0, 255, 0)},
    {"Жёлтый", QColor(255, 255, 0)},
    {"Синий", QColor(0, 0, 255)},
    {"Малиновый", QColor(255, 0, 255)},
    {"Голубой", QColor(0, 255, 255)},
    {"Белый", QColor(255, 255, 255)},
};
constexpr int kBasicCount = static_cast<int>(std::size(kBasicColors));

// The style of the family that comes nearest the font: the same slant, then the nearest weight.
// Qt's font dialog looks for the font's style by name ("Normal") and, not finding it in a
// family whose styles have other names ("Light", "Demi Italic"), would show the first one.
QString nearestStyle(const QString& family, const QFont& font) {
    QString best;
    int bestDistance = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const bool slanted = QFontDatabase::italic(family, style);
        const int distance = (slanted != font.italic() ? 10000 : 0) +
                             std::abs(QFontDatabase::weight(family, style) - font.weight());
        if (best.isEmpty() || distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    return best;
}

QIcon swatch(const QColor& color) {
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

FontColorDialog::FontColorDialog(QWidget* parent)
    : QDialog(parent), m_face(new QFontDialog(this)), m_color(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Шрифт"));

    // Qt's dialog, embedded as a part of this one: its own buttons give way to this dialog's.
    m_face->setWindowFlags(Qt::Widget);
    m_face->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);

    for (const NamedColor& c : kBasicColors)
        m_color->addItem(swatch(c.color), QString::fromUtf8(c.name), c.color);
    m_color->addItem(QStringLiteral("Другой цвет…"));
    connect(m_color, &QComboBox::activated, this, [this](int index) {
        if (index == m_color->count() - 1)
            chooseOtherColor();
        else
            m_lastColorIndex = index;
    });

    auto* colorLabel = new QLabel(QStringLiteral("&Цвет:"), this);
    colorLabel->setBuddy(m_color);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_color);
    colorRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_face);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

void FontColorDialog::setCurrentFont(const Font& font) {
    m_initial = font;
    const QString family = font.qfont.family();
    QFont shown = font.qfont;
    shown.setFamily(QFontDatabase::hasFamily(family) ? family : QFontInfo(font.qfont).family());
    if (font.qfont.styleName().isEmpty())
        shown.setStyleName(nearestStyle(shown.family(), font.qfont));
    m_face->setCurrentFont(shown);
    // As the chooser names it, which may add the foundry ("URW Bookman [urw]").
    m_shownFamily = m_face->currentFont().family();
    setCurrentColor(font.color);
}

Font FontColorDialog::currentFont() const {
    QFont chosen = m_face->currentFont();
    const bool sameFace = chosen.family() == m_shownFamily;
    std::uint8_t pitch = kPitchDefault;
    if (sameFace) {
        chosen.setFamily(m_initial.qfont.family());
        pitch = m_initial.pitch;
        chosen.setFixedPitch(m_initial.qfont.fixedPitch());
    }
    const QColor color = m_color->itemData(m_lastColorIndex).value<QColor>();
    return Font(ownFont(chosen), color, m_initial.charset, pitch);
}

void FontColorDialog::setCurrentColor(const QColor& color) {
    const QColor opaque = color.toRgb();
    int index = -1;
    for (int i = 0; i < m_color->count() - 1 && index < 0; ++i)
        if (m_color->itemData(i).value<QColor>() == opaque)
            index = i;
    if (index < 0) {
        // One entry of its own for a colour outside the basic ones, just before "other".
        index = kBasicCount;
        if (m_color->count() > kBasicCount + 1)
            m_color->removeItem(kBasicCount);
        m_color->insertItem(index, swatch(opaque), opaque.name(), opaque);
    }
    m_color->setCurrentIndex(index);
    m_lastColorIndex = index;
}

void FontColorDialog::chooseOtherColor() {
    const QColor previous = m_color->itemData(m_lastColorIndex).value<QColor>();
    const QColor chosen = QColorDialog::getColor(previous, this);
    if (chosen.isValid())
        setCurrentColor(chosen);
    else
        m_color->setCurrentIndex(m_lastColorIndex);
}

} // namespace lexorin::vcl
