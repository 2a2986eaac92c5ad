#include "wrap_engine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace lexorin::vcl {

namespace {

// A line at least this many pixels wide; every character takes at least a pixel, so a line of
// the wrap width holds at most that many characters.
constexpr int kMaxLineChars = 1 << 15;

// Appends the display lines of one paragraph (text without line feeds), at most `limit` of them
// (negative: all).
void wrapParagraph(QStringView paragraph, const QFont& font, qreal width, qsizetype limit,
                   QStringList& out) {
    if (paragraph.isEmpty()) {
        out.append(QString());
        return;
    }
    if (limit >= 0) {
        // The first lines depend only on the text up to the line after them: laying out only
        // that prefix keeps a card of one endless word as cheap as a short one.
        const qsizetype lineChars = std::min<qsizetype>(kMaxLineChars, std::max(1, int(width)));
        const qsizetype prefix = (limit + 1) * lineChars + 64;
        if (paragraph.size() > prefix)
            paragraph = paragraph.first(prefix);
    }
    const QString text = paragraph.toString();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && limit != 0;
         line = layout.createLine()) {
        line.setLineWidth(width);
        out.append(text.mid(line.textStart(), line.textLength()));
        if (limit > 0)
            --limit;
    }
    layout.endLayout();
}

// The display lines of text, at most `limit` of them (negative: all).
QStringList wrapLines(const QString& text, const QFont& font, int width, qsizetype limit) {
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const qreal w = std::max(1, width);
    qsizetype start = 0;
    while (start <= text.size() && (limit < 0 || lines.size() < limit)) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last)
            end = text.size();
        // A line feed ends a paragraph; so does the CR LF pair of a text read from a file.
        qsizetype stop = end;
        if (!last && stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        // The empty line after a final line feed is not a line.
        if (last && start == text.size())
            break;
        wrapParagraph(QStringView(text).sliced(start, stop - start), font, w,
                      limit < 0 ? -1 : limit - lines.size(), lines);
        start = end + 1;
    }
    return lines;
}

} // namespace

QStringList wrapText(const QString& text, const QFont& font, int width) {
    return wrapLines(text, font, width, -1);
}

QStringList wrapTextHead(const QString& text, const QFont& font, int width, int count) {
    return wrapLines(text, font, width, std::max(0, count));
}

WrapEngine::WrapEngine(QWidget* parent) : QWidget(parent) {}

void WrapEngine::setText(const QString& text) {
    m_text = text;
    // The cached lines stay good only for the very same text.
    if (m_cacheValid && m_text != m_cachedText)
        m_cacheValid = false;
}

void WrapEngine::setBorderWidth(int pixels) {
    m_border = std::max(0, pixels);
}

int WrapEngine::wrapWidth() const {
    return width() - 2 * (kFrame + m_border);
}

void WrapEngine::rewrapIfStale() const {
    const int w = wrapWidth();
    if (m_cacheValid && w == m_cachedWidth && font() == m_cachedFont)
        return;
    m_lines = wrapText(m_text, font(), w);
    m_cachedText = m_text;
    m_cachedFont = font();
    m_cachedWidth = w;
    m_cacheValid = true;
}

int WrapEngine::lineCount() const {
    rewrapIfStale();
    return static_cast<int>(m_lines.size());
}

QString WrapEngine::line(int i) const {
    rewrapIfStale();
    return i >= 0 && i < m_lines.size() ? m_lines.at(i) : QString();
}

QStringList WrapEngine::lines() const {
    rewrapIfStale();
    return m_lines;
}

QStringList WrapEngine::headLines(int count) const {
    if (m_cacheValid && wrapWidth() == m_cachedWidth && font() == m_cachedFont)
        return m_lines.mid(0, count);
    return wrapTextHead(m_text, font(), wrapWidth(), count);
}

void WrapEngine::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (OnResize)
        OnResize();
}

void WrapEngine::copyToClipboard() const {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_text, QClipboard::Clipboard);
}

} // namespace lexorin::vcl
