#pragma once

#include "font.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDialog>

namespace lexorin::vcl {

// The program's font dialog: Qt's own font dialog (face, style, size and the effects underline
// and strike-out) with the text colour added under the effects, since Qt's dialog has none.
// The colour is chosen from the sixteen basic colours or, through "Другой цвет…", from Qt's
// colour dialog.
//
// A face that the system draws with a substitute ("Bookman Old Style" drawn as URW Bookman) is
// shown as that substitute, the face the user sees; confirming without picking another face
// keeps the font's own name, so that the name the user chose is never replaced by the
// substitute's. Picking another face starts the pitch code afresh; the character set is kept.
class FontColorDialog : public QDialog {
public:
    explicit FontColorDialog(QWidget* parent = nullptr);

    void setCurrentFont(const Font& font);
    // The font as the dialog shows it now.
    Font currentFont() const;

    // The parts of the dialog, for tests that drive it.
    QFontDialog* faceChooser() const { return m_face; }
    QComboBox* colorChooser() const { return m_color; }
    // Makes color the chosen colour, adding it to the list when it is not one of the sixteen.
    void setCurrentColor(const QColor& color);

private:
    // Shows Qt's colour dialog for the entry "Другой цвет…" and takes its answer.
    void chooseOtherColor();

    QFontDialog* m_face;
    QComboBox* m_color;
    Font m_initial;
    // The family the face chooser was opened on, as the system resolved the font's own name.
    QString m_shownFamily;
    int m_lastColorIndex = 0;
};

} // namespace lexorin::vcl
