#pragma once

// Small files of every format the load command reads, from the cards given, and damaged on
// request as a user's file may be (for a dictionary, which has no damage: an empty question line
// in the middle, which ends its reading).
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace lexorin::test {

enum class LoadFormat { Dictionary, Csv, Tsv, Kvtml, Anki, KWordQuiz };
inline constexpr int kLoadFormats = 6;

// A name for the numbered file of the format: the name decides a table's reader.
inline QString loadFileName(LoadFormat format, int number) {
    static const char* const kNames[] = {"d%1.txt",   "t%1.csv",     "t%1.tsv",
                                         "k%1.kvtml", "notes%1.txt", "q%1.csv"};
    return QString::fromLatin1(kNames[static_cast<int>(format)]).arg(number);
}

// The file's bytes: the cards (question, answer) in order, then `rest` (a card's text, which a
// damaged file holds where it goes wrong; a KWordQuiz file's title when not damaged).
inline QByteArray loadFileBytes(LoadFormat format,
                                const std::vector<std::pair<QByteArray, QByteArray>>& cards,
                                const QByteArray& rest, bool damaged) {
    QByteArray bytes;
    switch (format) {
    case LoadFormat::Dictionary:
        for (const auto& [q, a] : cards)
            bytes += q + "\r\n" + a + "\r\n";
        if (damaged)
            bytes += "\r\n" + rest + "\r\n";
        return bytes;
    case LoadFormat::Csv:
    case LoadFormat::Tsv:
        for (const auto& [q, a] : cards)
            bytes += '"' + q + '"' + (format == LoadFormat::Csv ? ',' : '\t') + a + "\r\n";
        if (damaged)
            bytes += '"' + rest + ",open\n";
        return bytes;
    case LoadFormat::KWordQuiz:
        bytes = "Title:\t" + rest + "\nAuthor:\tlexorin\n";
        for (const auto& [q, a] : cards)
            bytes += q + '\t' + a + "\n";
        if (damaged)
            bytes += "\"" + rest + "\topen\n";
        return bytes;
    case LoadFormat::Kvtml:
        bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\"><entries>";
        for (std::size_t i = 0; i < cards.size(); ++i)
            bytes += "<entry id=\"" + QByteArray::number(static_cast<qulonglong>(i)) +
                     "\"><translation id=\"0\"><text>" + cards[i].first +
                     "</text></translation><translation id=\"1\"><text>" + cards[i].second +
                     "</text></translation></entry>\n";
        bytes += damaged ? "</entriez></kvtml>\n" : "</entries></kvtml>\n";
        return bytes;
    case LoadFormat::Anki:
        // Damaged: the header names a third column that the rows after the first lack.
        bytes = damaged ? "#separator:tab\n#deck column:3\n" : "#separator:tab\n#html:true\n";
        for (std::size_t i = 0; i < cards.size(); ++i)
            bytes +=
                cards[i].first + '\t' + cards[i].second + (damaged && i > 0 ? "" : "\tdeck") + "\n";
        if (damaged)
            bytes += rest + "\n";
        return bytes;
    }
    return bytes;
}

} // namespace lexorin::test
