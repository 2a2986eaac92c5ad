#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace lexorin::vcl {

// The hidden word-wrapping rich edit: it holds a text and gives its display lines at its
// current width and font. Breaks fall after blanks; a word wider than the width is split;
// an empty text has no lines and a final empty line is not counted. The wrapping always
// reflects the current text, width and font when lines are read.
class WrapEngine : public QWidget {
public:
    explicit WrapEngine(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);

    // Inner border (the rich edit's BorderWidth) on each side, inside the widget's frame.
    void setBorderWidth(int pixels);
    // The width the text is wrapped at: the widget's width less its frame and border.
    int wrapWidth() const;

    // Lines.Count and Lines[i]; line(i) past the end is empty.
    int lineCount() const;
    QString line(int i) const;
    QStringList lines() const;
    // The first `count` display lines (fewer when the text has fewer), the same as the start of
    // lines(), at a cost bounded by count and the width, whatever the text's length: a card of
    // one endless word is shown as fast as a short one.
    QStringList headLines(int count) const;

    // Select-all and copy: the whole text goes to the clipboard as plain text.
    void copyToClipboard() const;

    // Runs after every change of the engine's size; the lines then wrap at the new width.
    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rewrapIfStale() const;

    QString m_text;
    int m_border = 8;
    static constexpr int kFrame = 2;

    // Cache of the last wrapping, keyed by what it depends on.
    mutable QStringList m_lines;
    mutable QString m_cachedText;
    mutable QFont m_cachedFont;
    mutable int m_cachedWidth = -1;
    mutable bool m_cacheValid = false;
};

// The display lines of text at width pixels in font: the rule WrapEngine applies.
QStringList wrapText(const QString& text, const QFont& font, int width);
// The first `count` of them, at a cost bounded by count and width (see headLines()).
QStringList wrapTextHead(const QString& text, const QFont& font, int width, int count);

} // namespace lexorin::vcl
