#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace lexorin::forms {

// Design sizes are pixels at 120 pixels per inch; a font given by its pixel height (-60)
// becomes a point size (36 pt), so that the platform's scaling does the rest.
inline constexpr double kDesignPpi = 120.0;

// The window frame (caption and borders) that the design's window sizes include.
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 34;

// The caption of the main and About windows: "Lexorin" and the version the build gives.
inline QString programCaption() {
    return QStringLiteral("Lexorin " LEXORIN_VERSION);
}

// A font of the design: family and pixel height at 120 ppi.
QFont designFont(const QString& family, int pixelHeight);

// The design colours used by the windows.
inline const QColor clBlack{0, 0, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clNavy{0, 0, 128};
inline const QColor clYellow{255, 255, 0};
inline const QColor clSilver{192, 192, 192};
inline const QColor clGray{128, 128, 128};
inline const QColor clRed{255, 0, 0};
inline const QColor clDarkBlue{0, 0, 64};    // 4194304
inline const QColor clDarkPurple{64, 0, 64}; // 4194368

// The window type and hints of a fixed dialog (About, Help): a dialog with a caption and a close
// box only, so that a window manager offers no minimise or maximise box; the dialog's fixed size
// (minimum = maximum) tells it that the window cannot be resized either.
inline constexpr Qt::WindowFlags fixedDialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::MSWindowsFixedSizeDialogHint;
}

// The text colour of a widget (its font colour).
void setFontColor(QWidget* widget, const QColor& color);
QColor fontColor(const QWidget* widget);

} // namespace lexorin::forms
