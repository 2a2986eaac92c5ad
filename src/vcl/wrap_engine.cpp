#include "wrap_engine.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace lexorin::vcl {

namespace {

// Appends the display lines of one paragraph (text without line feeds).
void wrapParagraph(const QString& paragraph, const QFont& font, qreal width, QStringList& out) {
    if (paragraph.isEmpty()) {
        out.append(QString());
        return;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.append(paragraph.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
}

} // namespace

QStringList wrapText(const QString& text, const QFont& font, int width) {
    QStringList lines;
    if (text.isEmpty())
        return lines;
    const qreal w = std::max(1, width);
    qsizetype start = 0;
    while (start <= text.size()) {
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
        wrapParagraph(text.mid(start, stop - start), font, w, lines);
        start = end + 1;
    }
    return lines;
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
